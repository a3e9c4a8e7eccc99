// The log lines that tell of content the demo lacks (a resource the archive
// does not hold, a sprite that keeps no pixels, a level-object scan that
// stopped, an actor record shorter than its type reads), collected while a
// MissingContent lives. Shared by the tests that play the demo's stages.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "runtime/log.h"

namespace e2e {

inline bool tellsOfMissingContent(std::string_view line) {
    static const char* const kTexts[] = {
        "no index entry",             // requireResource, getSpriteById
        "sprite: entry",              // an entry missing, keeping no pixels, holding no picture
        "is empty; nothing to load",  // a loading record naming an empty sprite slot
        "BSprite::load",              // an entry that is not a sprite
        "padded from",                // an actor's params, parts or links shorter than its type reads
        "level objects:",             // the object scan stopped
        "Level record refused",
    };
    for (const char* text : kTexts)
        if (line.find(text) != std::string_view::npos) return true;
    // "Actor subtype N: parameter index I out of range" and the like.
    return line.find("Actor subtype") != std::string_view::npos && line.find("out of range") != std::string_view::npos;
}

// Collects the lines of missing content while it lives; lines `allowed`
// answers true for are counted apart.
class MissingContent {
public:
    using Allowed = bool (*)(std::string_view line);
    explicit MissingContent(Allowed allowed = nullptr) : allowed_(allowed) {
        rt::setLogSink([this](std::string_view line) {
            if (allowed_ && allowed_(line)) ++known_;
            else if (tellsOfMissingContent(line)) lines_.emplace_back(line);
        });
    }
    ~MissingContent() { rt::setLogSink(nullptr); }
    MissingContent(const MissingContent&) = delete;
    MissingContent& operator=(const MissingContent&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }
    int allowedCount() const { return known_; }
    void expectNone(const std::string& what) const {
        for (size_t i = 0; i < lines_.size() && i < 10; ++i) ADD_FAILURE() << what << ": " << lines_[i];
        EXPECT_TRUE(lines_.empty()) << what << ": " << lines_.size() << " lines of missing content";
    }

private:
    Allowed allowed_;
    std::vector<std::string> lines_;
    int known_ = 0;
};

}  // namespace e2e
