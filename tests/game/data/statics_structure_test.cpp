// The game's static state is one block per class: reads every field list
// (#define NAME(X) ... X(type, name) ...) and every BRAMBLE_STATICS block in
// the headers under game/, and cActor's instance fields (the members of
// class cActor in game/actor/actor.h), and fails when a field name is
// declared in two blocks or two lists, when a list belongs to no block,
// when a block is not one of the classes' own, or when a field is declared
// under both of its names. The names table (field_names.txt beside this
// file) gives every name of each cGame and cActor field, static or (for
// cActor) instance, and the second names of the boss constants' fields,
// and the one the code declares, as "Class.field" when
// another class holds it; each second name must stay undeclared in its
// class and be written beside the field. Game state kept at file scope
// under game/ fails unless it is one of the run-time seams listed here.
// The sprite engine and the showcase keep statics of their own classes and
// are not read. The parse is checked against the compiled field tables of
// cGame and cActor.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/actor/actor.h"
#include "game/data/statics.h"
#include "game/flow/flow_statics.h"

namespace {

namespace fs = std::filesystem;

// The block of each class that has statics.
const std::set<std::string> kClassBlocks = {"cGameStatics",       "cActorStatics",        "UtilStatics",
                                            "BossMordleStatics",  "BossMagicianStatics", "KTLibPlayerStatics"};
// Names that two classes own each (one field per class, not a copy).
const std::map<std::string, std::set<std::string>> kTwoOwners = {
    {"frameRect", {"cGameStatics", "cActorStatics"}},
    {"stepTable", {"cActorStatics", "BossMordleStatics", "BossMagicianStatics"}},
};
// File-scope variables under game/ that are not game state: the run loop's
// clock and counters, the wiring of states, types and the hero routine,
// the statics registrations, hooks tests replace, the input queue between
// the window and the game, and a constant table's ids.
const std::set<std::string> kRunTimeSeams = {
    "g_runCounts",     "g_rejected",       "g_conditionErrors", "g_builtinSteps",   "g_steps",
    "g_queue",         "g_queueHead",      "g_handlers",        "g_maker",          "g_systemClock",
    "g_clock",         "g_startsThread",   "g_repaints",        "g_stepCameIn",     "g_rows",
    "g_heroUpdate",    "g_behaviourSetUp", "g_cGameStatics",    "g_UtilStatics",    "g_BossMordleStatics",
    "g_BossMagicianStatics", "g_KTLibPlayerStatics", "kTemplateIds",
};

// One row of the names table: a field's name as the class knows it and
// the name the code declares ("Class.field" when another class holds it).
struct FieldName {
    std::string cls, name, declared;
    // The class that declares the field and its name there.
    std::string ownerClass() const {
        const size_t dot = declared.find('.');
        return dot == std::string::npos ? cls : declared.substr(0, dot);
    }
    std::string field() const {
        const size_t dot = declared.find('.');
        return dot == std::string::npos ? declared : declared.substr(dot + 1);
    }
};

// The statics block of each class the names table names.
std::string blockOf(const std::string& cls) { return cls + "Statics"; }

std::vector<FieldName> readNamesTable(const fs::path& file) {
    std::vector<FieldName> rows;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        FieldName r;
        if (fields >> r.cls >> r.name >> r.declared) rows.push_back(r);
    }
    return rows;
}

struct FieldList {
    std::string file;
    std::vector<std::string> fields;    // X(type, name) rows, in order
    std::vector<std::string> included;  // OTHER(X) rows
};

struct Headers {
    std::map<std::string, FieldList> lists;             // by macro name
    std::map<std::string, std::string> blocks;          // struct -> list macro
    std::map<std::string, std::string> blockFiles;      // struct -> file
    std::set<std::string> actorMembers;                 // class cActor's instance fields
};

std::string stripComments(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "//") == 0) {
            while (i < text.size() && text[i] != '\n') ++i;
            if (i < text.size()) out += '\n';
        } else if (text.compare(i, 2, "/*") == 0) {
            const size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 1;
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

// The data members of a class defined in the (comment-free) text: the
// statements at the class's own brace depth that declare no function.
std::vector<std::string> classMembers(const std::string& text, const std::string& cls) {
    std::vector<std::string> out;
    static const std::regex head(R"(\bclass\s+(\w+)\s*(?::[^{;]*)?\{)");
    for (std::sregex_iterator it(text.begin(), text.end(), head), e; it != e; ++it) {
        if ((*it)[1] != cls) continue;
        size_t i = static_cast<size_t>(it->position() + it->length());
        int depth = 1;
        std::string statement;
        for (; i < text.size() && depth > 0; ++i) {
            const char c = text[i];
            if (c == '{') {
                ++depth;
            } else if (c == '}') {
                if (--depth == 1) statement.clear();  // an inline body ends a function
            } else if (depth == 1 && c == ';') {
                static const std::regex label(R"(^\s*(public|private|protected)\s*:)");
                std::string s = std::regex_replace(statement, label, "");
                statement.clear();
                if (s.find('(') != std::string::npos || s.find("using") != std::string::npos ||
                    s.find("friend") != std::string::npos || s.find("static") != std::string::npos)
                    continue;
                // "Type a, b" : the last word of the first part, then the others.
                std::vector<std::string> parts;
                std::stringstream ss(s);
                for (std::string p; std::getline(ss, p, ',');) parts.push_back(p);
                static const std::regex lastWord(R"((\w+)\s*$)");
                for (const std::string& p : parts) {
                    std::smatch m;
                    if (std::regex_search(p, m, lastWord)) out.push_back(m[1]);
                }
            } else if (depth == 1) {
                statement += c;
            }
        }
    }
    return out;
}

// Reads one header's lists and blocks into h.
void readHeader(const std::string& name, const std::string& raw, Headers& h) {
    std::string text = stripComments(raw);
    // Join continuation lines.
    std::string joined;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\n') {
            joined += ' ';
            ++i;
        } else {
            joined += text[i];
        }
    }
    // The head alone: a list's body runs to the end of its joined line, which
    // can be thousands of characters, and std::regex recurses once per
    // character it matches (deep enough to end a sanitizer build's stack).
    static const std::regex define(R"(#define\s+(\w+)\(X\))");
    static const std::regex row(R"(\bX\(\s*([^,()]+?(?:<[^>]*>)?)\s*,\s*(\w+)\s*\))");
    static const std::regex include(R"(\b([A-Z][A-Z0-9_]*)\(X\))");
    static const std::regex block(R"(\bBRAMBLE_STATICS\(\s*(\w+)\s*,\s*(\w+)\s*\))");
    std::istringstream lines(joined);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, define)) {
            FieldList& l = h.lists[m[1]];
            l.file = name;
            const std::string body = m.suffix();
            for (std::sregex_iterator it(body.begin(), body.end(), row), e; it != e; ++it)
                l.fields.push_back((*it)[2]);
            for (std::sregex_iterator it(body.begin(), body.end(), include), e; it != e; ++it)
                l.included.push_back((*it)[1]);
        } else if (line.find("#define BRAMBLE_STATICS") == std::string::npos && std::regex_search(line, m, block)) {
            h.blocks[m[1]] = m[2];
            h.blockFiles[m[1]] = name;
        }
    }
    for (const std::string& n : classMembers(text, "cActor")) h.actorMembers.insert(n);
}

// Field names of a list with the lists it includes; the lists reached go
// into `used`.
void expand(const Headers& h, const std::string& list, std::vector<std::string>& out, std::set<std::string>& used,
            std::vector<std::string>& problems) {
    auto it = h.lists.find(list);
    if (it == h.lists.end()) {
        problems.push_back("block list " + list + " is not defined under game/");
        return;
    }
    if (!used.insert(list).second) {
        problems.push_back("list " + list + " is included twice");
        return;
    }
    out.insert(out.end(), it->second.fields.begin(), it->second.fields.end());
    for (const std::string& inner : it->second.included) expand(h, inner, out, used, problems);
}

// Every rule of the one-state layout, as messages (empty: all hold).
std::vector<std::string> check(const Headers& h, const std::vector<FieldName>& names,
                               std::map<std::string, std::set<std::string>>* fieldsOf = nullptr) {
    std::vector<std::string> problems;
    std::set<std::string> used;
    std::map<std::string, std::set<std::string>> blocksOf;  // field -> blocks
    for (const auto& [block, list] : h.blocks) {
        if (!kClassBlocks.count(block))
            problems.push_back("statics block " + block + " (" + h.blockFiles.at(block) +
                               ") is not a class's own block: its fields belong in cg() or ca()");
        std::vector<std::string> names;
        expand(h, list, names, used, problems);
        for (const std::string& n : names) {
            blocksOf[n].insert(block);
            if (fieldsOf) (*fieldsOf)[block].insert(n);
        }
    }
    // A name in two lists.
    std::map<std::string, std::vector<std::string>> listsOf;
    for (const auto& [list, l] : h.lists)
        for (const std::string& n : l.fields) listsOf[n].push_back(list + " (" + l.file + ")");
    for (const auto& [n, lists] : listsOf) {
        if (lists.size() < 2 || kTwoOwners.count(n)) continue;
        std::string where;
        for (const std::string& l : lists) where += (where.empty() ? "" : ", ") + l;
        problems.push_back("field " + n + " is declared in " + std::to_string(lists.size()) + " lists: " + where);
    }
    // A name in two blocks.
    for (const auto& [n, blocks] : blocksOf) {
        if (blocks.size() < 2) continue;
        auto owners = kTwoOwners.find(n);
        bool allowed = owners != kTwoOwners.end();
        for (const std::string& b : blocks) allowed = allowed && owners->second.count(b);
        if (allowed) continue;
        std::string where;
        for (const std::string& b : blocks) where += (where.empty() ? "" : ", ") + b;
        problems.push_back("field " + n + " is declared in blocks " + where);
    }
    // A list in no block.
    for (const auto& [list, l] : h.lists)
        if (!used.count(list) && !l.fields.empty())
            problems.push_back("field list " + list + " (" + l.file + ") belongs to no statics block");
    // Both names of one field; a table row whose declared name is no field
    // of its class (a static of the class's block, or a cActor member).
    auto declaredIn = [&](const std::string& cls, const std::string& n) {
        auto b = blocksOf.find(n);
        if (b != blocksOf.end() && b->second.count(blockOf(cls))) return true;
        return cls == "cActor" && h.actorMembers.count(n) > 0;
    };
    for (const FieldName& r : names) {
        if (!declaredIn(r.ownerClass(), r.field()))
            problems.push_back(r.cls + "." + r.name + ": " + r.declared + " is declared in no block");
        else if (r.name != r.declared && declaredIn(r.cls, r.name))
            problems.push_back("one field under two names: " + r.declared + " and " + r.name);
    }
    return problems;
}

// A second name is written beside its field: on the declaration's line or
// one of the two above it.
std::vector<std::string> secondNamesUnwritten(const fs::path& root, const std::vector<FieldName>& names) {
    std::map<std::string, std::vector<std::string>> lines;  // header -> lines
    for (const auto& e : fs::recursive_directory_iterator(root / "game")) {
        if (!e.is_regular_file() || e.path().extension() != ".h") continue;
        std::ifstream in(e.path());
        auto& l = lines[e.path().generic_string()];
        for (std::string line; std::getline(in, line);) l.push_back(line);
    }
    std::vector<std::string> problems;
    for (const FieldName& r : names) {
        if (r.name == r.declared) continue;
        // A static's X(type, name) row, or a cActor member's declaration line.
        const std::regex decl("\\bX\\(\\s*[^,()]+?\\s*,\\s*" + r.field() + "\\s*\\)");
        const std::regex member("^\\s*[\\w:<>\\*]+[\\s\\*]+(\\w+\\s*,\\s*)*" + r.field() + "\\s*[,;]");
        const bool maybeMember = r.ownerClass() == "cActor";
        const std::regex other("\\b" + r.name + "\\b");
        bool written = false, found = false;
        for (const auto& [file, l] : lines)
            for (size_t i = 0; i < l.size(); ++i) {
                // Both patterns hold the field's name: a line without it is
                // no declaration (and the regular expressions are slow).
                if (l[i].find(r.field()) == std::string::npos) continue;
                const bool isMember = maybeMember && file.size() >= 18 &&
                                      file.compare(file.size() - 18, 18, "game/actor/actor.h") == 0 &&
                                      std::regex_search(l[i], member);
                if (!std::regex_search(l[i], decl) && !isMember) continue;
                found = true;
                for (size_t j = i >= 2 ? i - 2 : 0; j <= i; ++j) {
                    const size_t c = std::min(l[j].find("/*"), l[j].find("//"));
                    written = written || (c != std::string::npos && std::regex_search(l[j].substr(c), other));
                }
            }
        if (found && !written)
            problems.push_back(r.cls + "." + r.name + ": " + r.declared + " does not say it is also named " + r.name);
    }
    return problems;
}

// Variables at file scope in the game's sources (outside the sprite engine
// and the showcase) that are not run-time seams: game state belongs in the
// class blocks.
std::vector<std::string> fileScopeState(const std::string& file, const std::string& text) {
    static const std::regex var(
        R"(^(?:static\s+|thread_local\s+|inline\s+)*(?!(?:return|using|namespace|typedef|const|constexpr|extern|)"
        R"(template|struct|class|enum|case|default|public|private|protected|if|else|for|while|switch|do|goto|)"
        R"(friend|static_assert|void|explicit|operator)\b)[A-Za-z_][\w:<>,\*& ]*?[\*&\s>]\s*([A-Za-z_]\w*)\s*)"
        R"((?:=(?!=)|;|\{|\[))");
    std::vector<std::string> found;
    std::istringstream lines(text);
    int n = 0;
    for (std::string line; std::getline(lines, line);) {
        ++n;
        std::smatch m;
        if (!std::regex_search(line, m, var)) continue;
        if (line.substr(0, static_cast<size_t>(m.position(1))).find('(') != std::string::npos) continue;
        if (!kRunTimeSeams.count(m[1])) found.push_back(file + ":" + std::to_string(n) + " " + m[1].str());
    }
    return found;
}

Headers readGameHeaders(const fs::path& root) {
    Headers h;
    for (const auto& e : fs::recursive_directory_iterator(root / "game")) {
        if (!e.is_regular_file()) continue;
        const std::string ext = e.path().extension().string();
        if (ext != ".h" && ext != ".hpp" && ext != ".inc") continue;
        const std::string rel = fs::relative(e.path(), root).generic_string();
        if (rel.rfind("game/sprite/", 0) == 0 || rel.rfind("game/showcase/", 0) == 0) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        readHeader(rel, ss.str(), h);
    }
    return h;
}

template <typename T>
std::set<std::string> compiledNames() {
    std::set<std::string> names;
    for (const game::FieldInfo& f : T::fields()) names.insert(f.name);
    return names;
}

std::string joinProblems(const std::vector<std::string>& problems) {
    std::string s;
    for (const std::string& p : problems) s += "  " + p + "\n";
    return s;
}

TEST(StaticsStructure, EveryFieldIsDeclaredOnceInItsClasssBlock) {
    const char* root = std::getenv("BRAMBLE_SOURCE_DIR");
    ASSERT_NE(root, nullptr) << "BRAMBLE_SOURCE_DIR is not set";
    const Headers h = readGameHeaders(root);
    ASSERT_TRUE(h.blocks.count("cGameStatics") && h.blocks.count("cActorStatics")) << "the two class blocks not found";
    const std::vector<FieldName> names = readNamesTable(fs::path(root) / "tests/game/data/field_names.txt");
    ASSERT_GT(names.size(), 0u) << "the names table is missing";
    std::map<std::string, std::set<std::string>> fieldsOf;
    const std::vector<std::string> problems = check(h, names, &fieldsOf);
    EXPECT_TRUE(problems.empty()) << joinProblems(problems);
    // The headers as read are the blocks as compiled.
    EXPECT_EQ(fieldsOf["cGameStatics"], compiledNames<game::cGameStatics>());
    EXPECT_EQ(fieldsOf["cActorStatics"], compiledNames<game::cActorStatics>());
    EXPECT_EQ(fieldsOf["KTLibPlayerStatics"], compiledNames<game::KTLibPlayerStatics>());
    // Each row's field is in its owner's block or is a member of cActor;
    // a row names cGame, cActor or another class with a statics block (the
    // boss constants, for their fields' second names), and (for a field
    // another class holds) that class with the field.
    EXPECT_GT(h.actorMembers.size(), 50u) << "class cActor's members not found";
    for (const FieldName& r : names) {
        EXPECT_TRUE(r.cls == "cGame" || r.cls == "cActor" || kClassBlocks.count(blockOf(r.cls)))
            << r.cls << "." << r.name;
        const bool member = r.ownerClass() == "cActor" && h.actorMembers.count(r.field());
        EXPECT_TRUE(fieldsOf[blockOf(r.ownerClass())].count(r.field()) || member)
            << r.cls << "." << r.name << " -> " << r.declared;
    }
}

TEST(StaticsStructure, EverySecondNameIsWrittenBesideItsField) {
    const char* root = std::getenv("BRAMBLE_SOURCE_DIR");
    ASSERT_NE(root, nullptr) << "BRAMBLE_SOURCE_DIR is not set";
    const std::vector<FieldName> names = readNamesTable(fs::path(root) / "tests/game/data/field_names.txt");
    const std::vector<std::string> problems = secondNamesUnwritten(root, names);
    EXPECT_TRUE(problems.empty()) << joinProblems(problems);
}

TEST(StaticsStructure, NoGameStateAtFileScope) {
    const char* root = std::getenv("BRAMBLE_SOURCE_DIR");
    ASSERT_NE(root, nullptr) << "BRAMBLE_SOURCE_DIR is not set";
    std::vector<std::string> problems;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(root) / "game")) {
        if (!e.is_regular_file() || e.path().extension() != ".cpp") continue;
        const std::string rel = fs::relative(e.path(), root).generic_string();
        if (rel.rfind("game/sprite/", 0) == 0 || rel.rfind("game/showcase/", 0) == 0) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        for (const std::string& p : fileScopeState(rel, ss.str())) problems.push_back(p);
    }
    EXPECT_TRUE(problems.empty()) << "game state outside the class blocks:\n" << joinProblems(problems);
}

// The checker itself, on small headers that break each rule.
TEST(StaticsStructure, TheCheckFindsEachKindOfCopy) {
    const std::vector<FieldName> kFixtureNames = {{"cGame", "checkpointNoticeTicks", "checkpointTimer"},
                                                  {"cActor", "stateTimer", "timer"},
                                                  {"cGame", "segmentObjects", "cActor.segments"}};
    struct Case {
        const char* what;
        std::string header;
        const char* expected;  // a fragment of the one problem reported
    } cases[] = {
        {"the same name in two class blocks",
         "#define A(X) X(jint, stage) X(jint, mine)\nBRAMBLE_STATICS(cGameStatics, A)\n"
         "#define B(X) X(jint, stage)\nBRAMBLE_STATICS(cActorStatics, B)\n",
         "field stage is declared in 2 lists"},
        {"a block of a library's own",
         "#define A(X) X(jint, stage)\nBRAMBLE_STATICS(cGameStatics, A)\n"
         "#define W(X) X(jint, lookAheadX)\nBRAMBLE_STATICS(WorldStatics, W)\n",
         "statics block WorldStatics"},
        {"a list that no block includes",
         "#define A(X) X(jint, stage)\nBRAMBLE_STATICS(cGameStatics, A)\n#define W(X) X(jint, lookAheadX)\n",
         "field list W"},
        {"one field under both of its names",
         "#define A(X) X(jint, checkpointTimer) W(X)\nBRAMBLE_STATICS(cGameStatics, A)\n"
         "#define W(X) X(jint, checkpointNoticeTicks)\n",
         "one field under two names: checkpointTimer and checkpointNoticeTicks"},
        {"a table row naming no field",
         "#define A(X) X(jint, stage)\nBRAMBLE_STATICS(cGameStatics, A)\n",
         "checkpointTimer is declared in no block"},
        {"a second name kept as a member of its own",
         "#define A(X) X(jint, stage)\nBRAMBLE_STATICS(cGameStatics, A)\n#define C(X) X(jint, idCounter)\n"
         "BRAMBLE_STATICS(cActorStatics, C)\n"
         "class cActor : public Object {\npublic:\n    void update() { jint t = 0; }\n    jint timer;\n"
         "    jint counter, stateTimer;\n};\n",
         "one field under two names: timer and stateTimer"},
        {"a row naming another class's field that class lacks",
         "#define A(X) X(jint, stage) X(jint, checkpointTimer)\nBRAMBLE_STATICS(cGameStatics, A)\n"
         "#define C(X) X(jint, idCounter)\nBRAMBLE_STATICS(cActorStatics, C)\n",
         "cGame.segmentObjects: cActor.segments is declared in no block"},
        {"a two-owner name in a third block",
         "#define A(X) X(IntArray*, frameRect)\nBRAMBLE_STATICS(cGameStatics, A)\n"
         "#define U(X) X(IntArray*, frameRect)\nBRAMBLE_STATICS(UtilStatics, U)\n",
         "field frameRect is declared in blocks UtilStatics, cGameStatics"},
    };
    for (const Case& c : cases) {
        Headers h;
        readHeader("fixture.h", c.header, h);
        const std::vector<std::string> problems = check(h, kFixtureNames);
        bool found = false;
        for (const std::string& p : problems) found = found || p.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << c.what << ":\n" << joinProblems(problems);
    }
    // The layout as it should be: the class lists joined into one block,
    // the two-owner names once per class, comments ignored.
    Headers good;
    readHeader("fixture.h",
               "#define A(X) X(jint, stage) /* X(jint, old) */ B(X) // X(jint, older)\n"
               "#define B(X) X(IntArray*, frameRect) \\\n  X(jint, lookAheadX)\n"
               "BRAMBLE_STATICS(cGameStatics, A)\n#define C(X) X(IntArray*, frameRect)\n"
               "BRAMBLE_STATICS(cActorStatics, C)\n",
               good);
    std::map<std::string, std::set<std::string>> fieldsOf;
    EXPECT_TRUE(check(good, {}, &fieldsOf).empty()) << joinProblems(check(good, {}));
    EXPECT_EQ(fieldsOf["cGameStatics"], (std::set<std::string>{"stage", "frameRect", "lookAheadX"}));
    // State at file scope: a game value, a private statics struct's
    // instance; not a seam, a function, a constant or a local.
    const std::string source =
        "namespace {\nbool g_ambientOn = true;\ncActor* g_bossMinion = nullptr;\nGameClock* g_clock = nullptr;\n"
        "constexpr jint kLimit = 3;\nvoid f(jint a = 0);\n    jint local = 0;\njint count() { return 0; }\n}\n";
    EXPECT_EQ(fileScopeState("x.cpp", source), (std::vector<std::string>{"x.cpp:2 g_ambientOn", "x.cpp:3 g_bossMinion"}));
}

}  // namespace
