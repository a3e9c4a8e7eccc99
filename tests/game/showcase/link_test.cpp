// The general promotion link and the opening of links: the platform request
// gets exactly the link, the program is asked to end, failures keep the
// screen where it was.
#include "tests/game/showcase/support.h"

namespace showcasetest {
namespace {

using game::Showcase;
using game::showcaseStatics;

struct Recorder {
    std::vector<std::string> urls;
    int destroyed = 0;
};
Recorder g_rec;

// Builds a world with the demo pack and the given descriptor properties, starts it and sets up the
// screen, and only then resets the recorder and installs its handlers. Anything the setup itself
// might request is therefore never recorded. The request handler reports success, so each test
// starts from the path where the link opens.
void startWith(const kit::JadProperties& props) {
    World world;
    world.pack = kit::encodeShowcase(kit::demoShowcase());
    world.properties = props;
    start(world);
    setupScreen();
    g_rec = Recorder{};
    // The lambdas capture nothing and reach the recorder only through the global g_rec.
    bramble::io::setPlatformRequestHandler([](const std::string& url) {
        g_rec.urls.push_back(url);
        return true;
    });
    bramble::io::setNotifyDestroyedHandler([] { ++g_rec.destroyed; });
}

using LinkTest = ShowcaseTest;

// buildLink returns whether a general link was made and mirrors that result into linkReady.
// promoLink is compared only where a case names the expected text.
TEST_F(LinkTest, BuildLinkTable) {
    struct Case {
        const char* name;
        kit::JadProperties props;
        bool insertLanguage;
        bool want;
        const char* link;
    };
    const char* tmpl = "http://promo.example.com/about";
    // Promo-More carries a pair of "##" markers. If the second marker sits on the last character,
    // or no second marker follows, there is no link. With no Promo-Url template only Promo-Ready
    // can give one. With insertLanguage the template gains "&p=##".
    const Case cases[] = {
        {"marker pair", {{"Promo-Url", tmpl}, {"Promo-More", "a##x##b"}}, false, true, "http://promo.example.com/about"},
        {"marker pair with the language", {{"Promo-Url", tmpl}, {"Promo-More", "a##x##b"}}, true, true,
         "http://promo.example.com/about&p=##"},
        {"second marker ends at the last character", {{"Promo-Url", tmpl}, {"Promo-More", "a##x##"}}, false, false, nullptr},
        {"second marker missing", {{"Promo-Url", tmpl}, {"Promo-More", "a##xy##b"}}, false, false, nullptr},
        {"empty template", {{"Promo-More", "a##x##b"}}, false, false, nullptr},
        {"ready link without a marker", {{"Promo-More", "plain"}, {"Promo-Ready", "http://r/"}}, false, true, "http://r/"},
        {"no property at all", {}, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startWith(c.props);
        // Set after startWith, so setup runs with the default and only buildLink reads the case's
        // value.
        showcaseStatics()->insertLanguage = c.insertLanguage;
        EXPECT_EQ(Showcase::buildLink(), c.want);
        EXPECT_EQ(showcaseStatics()->linkReady, c.want);
        if (c.link) {
            EXPECT_EQ(utf8(showcaseStatics()->promoLink), c.link);
        }
        // Each case stops its world, so the next startWith begins from fresh statics.
        stop();
    }
    // Without the promoted language code there is never a link.
    startWith({{"Promo-Ready", "http://r/"}});
    // A one-element list holding only "DE" replaces the language codes; even the ready link of
    // Promo-Ready is then refused.
    ObjectArray* codes = newObjectArray(cid::String, 1);
    codes->data()[0] = String::fromUtf8("DE");
    showcaseStatics()->languageCodes = codes;
    EXPECT_FALSE(Showcase::buildLink());
}

// The link is requested only while painting. doAction merely moves the screen into kShowEntryLink,
// and false from doAction means the screen stays open. After the paint the program is asked to end
// once, and the screen returns to its page with no pending link.
TEST_F(LinkTest, EntryLinkOpensAtTheNextPaintAndEndsTheProgram) {
    startWith(demoProperties());
    enterAndLoad();
    Screen screen;
    game::ShowcaseStatics* s = showcaseStatics();
    // From the first entry kActNext reaches the entry whose link is the river page.
    EXPECT_FALSE(Showcase::doAction(game::kActNext));
    EXPECT_FALSE(Showcase::doAction(game::kActSelect));
    EXPECT_EQ(s->screenState, game::kShowEntryLink);
    EXPECT_FALSE(Showcase::doAction(0));
    EXPECT_TRUE(g_rec.urls.empty());
    Showcase::paint(screen.g);
    EXPECT_EQ(g_rec.urls, std::vector<std::string>{"http://promo.example.com/river"});
    EXPECT_EQ(g_rec.destroyed, 1);
    EXPECT_EQ(s->screenState, game::kShowPage);
    EXPECT_EQ(s->pendingUrl, nullptr);
}

// requestLink is the menu's route to the general link. After a successful paint the state becomes
// kShowLeave, so the next plain update returns true and closes the screen.
TEST_F(LinkTest, PromotionLinkFromTheMenu) {
    startWith(demoProperties());
    Screen screen;
    game::ShowcaseStatics* s = showcaseStatics();
    Showcase::requestLink();
    EXPECT_EQ(s->screenState, game::kShowPromoLink);
    EXPECT_FALSE(Showcase::doAction(0));
    Showcase::paint(screen.g);
    EXPECT_EQ(g_rec.urls, std::vector<std::string>{"http://promo.example.com/"});
    EXPECT_EQ(g_rec.destroyed, 1);
    EXPECT_EQ(s->screenState, game::kShowLeave);
    EXPECT_TRUE(Showcase::doAction(0));
}

// Where the connect question cannot be shown the player is never asked: no
// browser is started, the request fails, and the program goes on.
TEST_F(LinkTest, PromotionLinkNobodyWasAskedAboutKeepsTheGame) {
    startWith(demoProperties());
    // This handler records the attempt but reports failure, as a platform does when the question
    // cannot be shown.
    bramble::io::setPlatformRequestHandler([](const std::string& url) {
        g_rec.urls.push_back(url);
        return false;
    });
    Screen screen;
    game::ShowcaseStatics* s = showcaseStatics();
    Showcase::requestLink();
    EXPECT_FALSE(Showcase::doAction(0));
    Showcase::paint(screen.g);
    EXPECT_EQ(g_rec.urls, std::vector<std::string>{"http://promo.example.com/"}) << "the question was attempted";
    EXPECT_EQ(g_rec.destroyed, 0) << "the program goes on";
    EXPECT_EQ(s->pendingUrl, nullptr) << "the link is dropped";
    // A failed request leaves no Java exception pending for the game thread.
    EXPECT_EQ(Application::pendingException(), nullptr);
}

// No properties means no link: the next update closes at once and painting requests nothing.
TEST_F(LinkTest, RequestWithoutALinkClosesAtOnce) {
    startWith({});
    Showcase::requestLink();
    EXPECT_TRUE(Showcase::doAction(0));
    Screen screen;
    Showcase::paint(screen.g);
    EXPECT_TRUE(g_rec.urls.empty());
    EXPECT_EQ(g_rec.destroyed, 0);
}

TEST_F(LinkTest, EmptyLinkIsKeptAndAFailedRequestLeavesTheState) {
    startWith(demoProperties());
    game::ShowcaseStatics* s = showcaseStatics();
    // An empty pending link is neither requested nor cleared by openLink.
    s->pendingUrl = String::fromUtf8("");
    Showcase::openLink();
    ASSERT_NE(s->pendingUrl, nullptr);
    EXPECT_EQ(s->pendingUrl->length(), 0);
    EXPECT_TRUE(g_rec.urls.empty());

    // The capture starts before the failing call so its log line is seen.
    LogCapture log;
    s->pendingUrl = String::fromUtf8("http://x/");
    s->screenState = game::kShowEntryLink;
    s->midlet = nullptr;  // the request raises
    Showcase::openLink();
    // Even when the request raises, the link is dropped, the state stays where it was and no
    // exception is left pending.
    EXPECT_EQ(s->pendingUrl, nullptr);
    EXPECT_EQ(s->screenState, game::kShowEntryLink);
    EXPECT_EQ(g_rec.destroyed, 0);
    EXPECT_EQ(Application::pendingException(), nullptr);
    EXPECT_TRUE(log.contains("opening the link failed"));
}

}  // namespace
}  // namespace showcasetest

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "platform/process/process.h"

namespace showcasetest {
namespace {

// The browser command the platform starts gets exactly the entry's link.
TEST_F(LinkTest, BrowserCommandGetsTheLink) {
    startWith(demoProperties());
    // The record file carries the process id so test processes running at once do not share it.
    const std::string record =
        (std::filesystem::temp_directory_path() / ("showcase-browser-" + std::to_string(getpid()) + ".txt")).string();
    std::filesystem::remove(record);
    // sh -c binds the first argument after the script to $0, so the script appends exactly that
    // argument and a newline to the record file.
    setenv("BRAMBLE_BROWSER", ("/bin/sh -c 'printf \"%s\\n\" \"$0\" >> " + record + "'").c_str(), 1);
    bramble::io::setPlatformRequestHandler([](const std::string& url) {
        platform::openUrl(url);
        return true;
    });
    enterAndLoad();
    Screen screen;
    game::ShowcaseStatics* s = showcaseStatics();
    // resetPage follows the entry change so the page's rows belong to the new entry; one row down
    // and select then pick the shop link.
    s->currentEntry = 5;  // the second sub-list
    Showcase::resetPage();
    Showcase::doAction(game::kActRowDown);
    Showcase::doAction(game::kActSelect);
    Showcase::doAction(0);
    Showcase::paint(screen.g);
    EXPECT_EQ(g_rec.destroyed, 1);
    std::string seen;
    // The browser's line is there once it ends with its newline (the file
    // exists before it is written); hang guard: a minute.
    for (int i = 0; i < 600 && (seen.empty() || seen.back() != '\n'); ++i) {
        std::ifstream in(record);
        std::stringstream text;
        text << in.rdbuf();
        seen = text.str();
        if (seen.empty() || seen.back() != '\n') std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The variable and the file are removed before the comparison, which does not stop the test
    // when it fails.
    unsetenv("BRAMBLE_BROWSER");
    std::filesystem::remove(record);
    EXPECT_EQ(seen, "http://promo.example.com/shop\n");
}

}  // namespace
}  // namespace showcasetest
