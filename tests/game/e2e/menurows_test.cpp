// Every row of every menu pressed by a finger, on the whole program stepped
// headless through the run loop's own pass: the finger goes down on the row
// where it is painted and is lifted after 0 (down and up before one step),
// 1, 3 or 6 steps, with the list at its top and, for a list longer than its
// window, scrolled to its end. The state that follows must be the one that
// row leads to (a row that leads nowhere keeps the menu, with the cursor on
// it). The back key of every screen that shows one is pressed by a finger
// too and must leave the screen. Beside them: the scroll arrows' zones, the
// help pages' first step, the records' first page, and the lives each game
// starts with.
//
// Where a row is painted is worked out as a player sees the screen: rows of
// the header's step stacked around its y in the landscape view, the view
// turned a quarter onto the 480 x 800 canvas (view (x, y) at canvas
// (480 - y, x)); the window of a long list follows the cursor at its edges
// (opened at the top; moved by keys as far as the cursor goes past either
// end).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/behaviour/damage.h"
#include "game/behaviour/death.h"
#include "game/data/progress.h"
#include "game/data/statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/screens/levelstart.h"
#include "game/flow/screens/menus.h"
#include "game/flow/screens/progressrules.h"
#include "game/flow/screens/screens.h"
#include "game/flow/states.h"
#include "game/flow/variables.h"
#include "game/showcase/showcase.h"
#include "tests/runtime/fixture.h"
#include "tests/support/gamedriver.h"

namespace menurows_test {

namespace {

constexpr int32_t kQuestion = 24, kTitle = 3, kMainMenu = 6, kGameMenu = 7, kRecords = 8, kLoading = 11,
                  kPlay = 14, kGameOver = 19, kPause = 20, kHelp = 26, kStages = 28, kDifficulty = 29, kOptions = 31,
                  kCredits = 35, kIntro = 33;
constexpr int kStays = -1, kSkip = -2;
constexpr int32_t kKeyUp = -1, kKeyDown = -2, kKeyFire = -5;
const int kHolds[] = {0, 1, 3, 6};

using Kind = stepdriver::InputEvent::Kind;

struct Point {
    int32_t x, y;
};

// What a row leads to: the state that follows (kStays: the menu stays),
// and a further fact checked once it is reached.
struct RowOutcome {
    int32_t state = kStays;
    std::function<bool()> also;
    std::string what;
};

class MenuRows : public testing::Test {
protected:
    void SetUp() override {
        gamedriver::Options o;
        o.folder = std::filesystem::current_path().string() + "/menu-rows-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name();
        o.seed = 5;
        std::string error;
        ASSERT_TRUE(d.boot(o, error)) << error;
        ASSERT_TRUE(d.stepUntil(kQuestion, 2000)) << trail();
        steps(12);
    }
    std::string trail() const {
        std::string t = "states:";
        for (int32_t s : d.states()) t += " " + std::to_string(s);
        return t;
    }
    void steps(int n) {
        for (int i = 0; i < n && !d.ended(); ++i) d.step();
    }
    void key(int32_t code) {
        d.keyDown(code);
        d.step();
        d.keyUp(code);
        steps(2);
    }
    static std::vector<jint> rows() {
        std::vector<jint> ids;
        for (jint i = 0; i < game::cg().menuMetricA; ++i) ids.push_back(game::listedEntryInts(i)->data()[0]);
        return ids;
    }
    static int shownRows() {
        IntArray* h = game::cg().menuAttrs;
        return std::min<int>(static_cast<int>(rows().size()), h->data()[6]);
    }
    // The canvas point of window row `pos` (0 the top row shown).
    static Point rowPoint(int pos) {
        IntArray* h = game::cg().menuAttrs;
        const int x = h->data()[3], step = h->data()[5];
        int y = h->data()[4];
        if (h->data()[7] & 2) y -= shownRows() * step / 2;
        const int viewY = y + step / 2 + pos * step;
        return {480 - viewY, x};
    }

    // Brings the game to the menu (settled, list at its top).
    using Enter = std::function<void()>;

    // Presses every row of the menu `enter` brings up, each hold, with the
    // list at its top and scrolled to its end; `outcome` names what the row
    // leads to and `leave` takes the game back from there.
    void pressEveryRow(const char* menu, int32_t menuState, const Enter& enter,
                       const std::function<RowOutcome(jint id)>& outcome) {
        enter();
        ASSERT_EQ(d.gameState(), menuState) << menu << "; " << trail();
        const std::vector<jint> ids = rows();
        const int n = static_cast<int>(ids.size()), shown = shownRows();
        ASSERT_GT(n, 0) << menu;
        for (int k = 0; k < n; ++k) {
            const RowOutcome want = outcome(ids[size_t(k)]);
            if (want.state == kSkip) continue;
            // The rows of the first window with the list at its top; those
            // of the last (of a list longer than its window) with the list
            // scrolled to its end; a row between them at the bottom of the
            // window, with the cursor at the window's top.
            enum class Setup { Top, End, Middle };
            std::vector<Setup> setups;
            if (k < shown) setups.push_back(Setup::Top);
            if (n > shown && k >= n - shown) setups.push_back(Setup::End);
            if (setups.empty()) setups.push_back(Setup::Middle);
            for (Setup setup : setups) {
                for (int hold : kHolds) {
                    if (d.ended()) return;
                    enter();
                    ASSERT_EQ(d.gameState(), menuState) << menu << "; " << trail();
                    ASSERT_EQ(rows(), ids) << menu << ": the rows changed between visits";
                    int first = 0;
                    if (setup == Setup::End) {
                        for (int i = 0; i < n - 1; ++i) key(kKeyDown);
                        first = n - shown;
                    } else if (setup == Setup::Middle) {
                        for (int i = 0; i < k; ++i) key(kKeyDown);
                        for (int i = 0; i < shown - 1; ++i) key(kKeyUp);
                        first = k - shown + 1;
                    }
                    steps(4);
                    const char* how = setup == Setup::End      ? ", list scrolled to its end"
                                      : setup == Setup::Middle ? ", row at the window's bottom"
                                                               : "";
                    pressAndCheck(menu, menuState, ids, k, k - first, hold, want, how);
                }
            }
        }
    }

    void pressAndCheck(const char* menu, int32_t menuState, const std::vector<jint>& ids, int k, int pos, int hold,
                       const RowOutcome& want, const char* how) {
        const jint questionBefore = game::questionMenuId();
        const Point p = rowPoint(pos);
        d.addInput({{0, Kind::Touch, 0, p.x, p.y}, {hold, Kind::Lift, 0, p.x, p.y}}, d.stepIndex());
        std::ostringstream where;
        where << menu << " row " << k << " (id 0x" << std::hex << ids[size_t(k)] << std::dec << ") held " << hold
              << " steps" << how << " at canvas (" << p.x << ", " << p.y
              << ")";
        const int limit = hold + 40;
        bool left = false;
        for (int i = 0; i < limit && !d.ended(); ++i) {
            d.step();
            if (d.gameState() != menuState || (menuState == kQuestion && game::questionMenuId() != questionBefore)) {
                left = true;
                break;
            }
        }
        if (want.state == kStays) {
            EXPECT_FALSE(left) << where.str() << ": the menu was left for state " << d.gameState() << "; " << trail();
            EXPECT_EQ(game::cg().menuCursor, k) << where.str() << ": the cursor is not on the row pressed";
        } else {
            EXPECT_EQ(d.gameState(), want.state) << where.str() << ": " << want.what << "; " << trail();
        }
        if (want.also) { EXPECT_TRUE(want.also()) << where.str() << ": " << want.what; }
    }

    // The sound question answered by its keys (the cursor starts on "no").
    void answerSoundQuestion() {
        ASSERT_TRUE(d.pressUntil(kKeyFire, kTitle, 200)) << trail();
    }
    void toMainMenu() {
        if (d.gameState() == kQuestion && game::questionMenuId() == 5) answerSoundQuestion();
        if (d.gameState() == kTitle) { ASSERT_TRUE(d.pressUntil(kKeyFire, kMainMenu, 800)) << trail(); }
        if (d.gameState() != kMainMenu || game::cg().stateStackDepth > 0) {
            game::returnToMainMenu();
            for (int i = 0; i < 3000 && !(d.gameState() == kMainMenu && !game::cg().statePending); ++i) d.step();
        } else {
            // Entered afresh: the list at its top.
            game::requestSetState(kMainMenu);
            steps(2);
        }
        ASSERT_TRUE(d.stepUntil(kMainMenu, 100)) << trail();
        steps(20);
    }
    void pushFromMainMenu(int32_t state) {
        toMainMenu();
        game::requestPushState(state);
        ASSERT_TRUE(d.stepUntil(state, 100)) << trail();
        steps(20);
    }

    // Into play from wherever the game is loading or showing the intro.
    bool reachPlay() {
        for (int i = 0; i < 3000 && d.gameState() != kPlay && !d.ended(); ++i) {
            if (d.gameState() == kIntro) d.pressUntil(kKeyFire, kPlay, 200);
            d.step();
        }
        steps(60);
        return d.gameState() == kPlay;
    }
    // Loses lives until the game is over; the number of lives lost. With
    // `saveAfter` the record is saved once that many lives are lost (as a
    // stage's result saves the lives left).
    int triesUntilGameOver(int saveAfter = -1) {
        int tries = 0;
        for (int guard = 0; guard < 10 && d.gameState() != kGameOver && !d.ended(); ++guard) {
            if (!reachPlay()) break;
            if (tries == saveAfter) game::saveProgress();
            game::behaviour::loseLife(game::cg().hero);
            tries += 1;
            for (int i = 0; i < 600 && (d.gameState() == kPlay || d.gameState() == 22); ++i) d.step();
        }
        return d.gameState() == kGameOver ? tries : -1;
    }
    // The game-over question ("try again?") once it shows, answered.
    void answerTryAgain(bool yes) {
        ASSERT_TRUE(d.stepUntil(kQuestion, 300)) << trail();
        ASSERT_EQ(game::questionMenuId(), 21);
        steps(14);
        game::setMenuCursor(yes ? 0 : 1);
        steps(2);
        d.keyDown(kKeyFire);
        d.step();
        d.keyUp(kKeyFire);
        for (int i = 0; i < 40 && d.gameState() == kQuestion; ++i) d.step();
    }
    // A new game from the game menu: its row that starts the first stage,
    // the first difficulty.
    void newGameFromTheMenu() {
        game::requestPushState(kGameMenu);
        ASSERT_TRUE(d.stepUntil(kGameMenu, 100)) << trail();
        steps(20);
        game::setMenuCursor(2);
        steps(2);
        ASSERT_EQ(game::getMenuSelectedId(game::cg().gameMenu), 0x10007);
        ASSERT_TRUE(d.pressUntil(kKeyFire, kDifficulty, 100)) << trail();
        steps(20);
        ASSERT_TRUE(d.pressUntil(kKeyFire, 11, 100)) << trail();
    }

    // A finger on the row of the open menu listed with `id` (in the list's
    // first window), held 3 steps; the steps until the state is `state`.
    bool touchRowUntil(jint id, int32_t state, int limit = 60) {
        const std::vector<jint> ids = rows();
        const auto at = std::find(ids.begin(), ids.end(), id);
        if (at == ids.end() || at - ids.begin() >= shownRows()) {
            ADD_FAILURE() << "row 0x" << std::hex << id << " is not in the menu's first window";
            return false;
        }
        const Point p = rowPoint(static_cast<int>(at - ids.begin()));
        d.addInput({{0, Kind::Touch, 0, p.x, p.y}, {3, Kind::Lift, 0, p.x, p.y}}, d.stepIndex());
        for (int i = 0; i < limit && d.gameState() != state && !d.ended(); ++i) d.step();
        steps(20);
        return d.gameState() == state;
    }
    // The progress record as the store holds it (its one record file).
    std::string storedRecord() const {
        std::ifstream in(d.appFolder() + "/rs_brambleprogress.rms_r1.rms", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static std::vector<jbyte> recordInMemory() {
        ByteArray* p = game::cg().progress;
        return p ? std::vector<jbyte>(p->data(), p->data() + p->length()) : std::vector<jbyte>{};
    }

    gamedriver::GameDriver d;
};

TEST_F(MenuRows, SoundQuestion) {
    const Enter enter = [&] {
        if (d.gameState() != kQuestion) {
            game::pushQuestionMenu(5, 1);
            steps(2);
        }
        ASSERT_TRUE(d.stepUntil(kQuestion, 100)) << trail();
        steps(14);
    };
    pressEveryRow("sound question", kQuestion, enter, [&](jint id) {
        const bool yes = id == 13;
        return RowOutcome{kTitle, [yes] { return (game::cg().soundOn != 0) == yes; },
                          yes ? "yes turns the sound on" : "no leaves it off"};
    });
}

TEST_F(MenuRows, MainMenu) {
    const Enter enter = [&] { toMainMenu(); };
    pressEveryRow("main menu", kMainMenu, enter, [&](jint id) {
        switch (id) {
        case 0x10004: return RowOutcome{kLoading, {}, "quick play loads the first stage"};
        case 0x10001:
        case 0x10008: return RowOutcome{kGameMenu, {}, "the game menu"};
        case 0x1000F: return RowOutcome{9, {}, "the promotion screen"};
        case 0x10002: return RowOutcome{kOptions, {}, "the options"};
        case 0x10003:
            return RowOutcome{kQuestion, [] { return game::questionMenuId() == 4; }, "the quit question"};
        // Without a browser to hand the link to (headless), the request
        // fails and the game goes on in its menu.
        case 0x1000E: return RowOutcome{kStays, [&] { return !d.ended(); }, "the game goes on"};
        default: return RowOutcome{kStays, {}, "an unknown row"};
        }
    });
}

TEST_F(MenuRows, GameMenuDifficultyAndStages) {
    pressEveryRow("game menu", kGameMenu, [&] { pushFromMainMenu(kGameMenu); }, [&](jint id) {
        switch (id) {
        case 0x10005: return RowOutcome{kLoading, {}, "continue loads the stored stage"};
        case 0x10006: return RowOutcome{kDifficulty, {}, "the difficulty, then the stages"};
        case 0x10007: return RowOutcome{kDifficulty, {}, "the difficulty, then the first stage"};
        default: return RowOutcome{kStays, {}, "an unknown row"};
        }
    });
    // The difficulty reached through the row that goes on to the stage list.
    const Enter difficulty = [&] {
        pushFromMainMenu(kGameMenu);
        game::setMenuCursor(1);
        steps(2);
        ASSERT_EQ(game::getMenuSelectedId(game::cg().gameMenu), 0x10006);
        ASSERT_TRUE(d.pressUntil(kKeyFire, kDifficulty, 100)) << trail();
        steps(20);
    };
    pressEveryRow("difficulty", kDifficulty, difficulty, [&](jint id) {
        // The hard row stays greyed until the next difficulty is unlocked.
        if (id == 0x10016) return RowOutcome{kStays, {}, "a greyed row"};
        return RowOutcome{kStages, {}, "the stage list"};
    });
    const Enter stages = [&] {
        difficulty();
        game::setMenuCursor(0);
        steps(2);
        ASSERT_TRUE(d.pressUntil(kKeyFire, kStages, 100)) << trail();
        steps(20);
    };
    pressEveryRow("stage list", kStages, stages, [&](jint id) {
        // Only the first stage is open on a fresh record.
        if (id == 0x10022) return RowOutcome{kLoading, [] { return game::cg().stage == 0; }, "the first stage"};
        return RowOutcome{kStays, {}, "a locked stage"};
    });
}

TEST_F(MenuRows, OptionsAndTheirScreens) {
    bool soundBefore = false;
    const Enter enter = [&] {
        pushFromMainMenu(kOptions);
        soundBefore = game::cg().soundOn != 0;
    };
    pressEveryRow("options", kOptions, enter, [&](jint id) {
        switch (id) {
        case 9:
            return RowOutcome{kStays, [&] { return (game::cg().soundOn != 0) != soundBefore; }, "the sound toggles"};
        case 0x10009: return RowOutcome{kRecords, {}, "the records"};
        case 0x1000A: return RowOutcome{kHelp, {}, "the help pages"};
        case 0x1000B: return RowOutcome{kCredits, {}, "the credits"};
        case 0x10062: return RowOutcome{kQuestion, {}, "the erase question"};
        default: return RowOutcome{kStays, {}, "an unknown row"};
        }
    });
}

// The pause menu's rows, its three questions (each row of each) and the
// quit question's "yes": tests of their own, so that the shards spread them.
class PauseMenuRows : public MenuRows {
protected:
    void toPlay() {
        if (d.gameState() == kPlay) return;
        toMainMenu();
        game::cg().skipIntro = true;
        game::cg().difficulty = 2;
        game::startLevel(0);
        for (int i = 0; i < 3000 && d.gameState() != kPlay && !d.ended(); ++i) {
            if (d.gameState() == kIntro) d.pressUntil(kKeyFire, kPlay, 200);
            d.step();
        }
        ASSERT_EQ(d.gameState(), kPlay) << trail();
        steps(10);
    }
    // Back to play, then paused afresh (the list at its top).
    void pause() {
        for (int i = 0; i < 8 && d.gameState() != kPlay && d.gameState() != kPause &&
                        game::cg().stateStackDepth > 0 && !d.ended();
             ++i) {
            game::requestPopState();
            steps(20);
        }
        if (d.gameState() == kPause) {
            game::requestSetState(kPlay);
            steps(5);
        }
        toPlay();
        game::requestSetState(kPause);
        ASSERT_TRUE(d.stepUntil(kPause, 100)) << trail();
        steps(20);
        soundBefore = game::cg().soundOn != 0;
    }
    // The pause menu's question: "no" goes back to the pause menu, "yes"
    // does what it asks.
    void pressEveryQuestionRow(jint question) {
        const Enter ask = [&, question] {
            pause();
            game::pushQuestionMenu(question, 1);
            steps(2);
            ASSERT_TRUE(d.stepUntil(kQuestion, 100)) << trail();
            steps(14);
        };
        const std::string name = "question " + std::to_string(question);
        pressEveryRow(name.c_str(), kQuestion, ask, [&, question](jint id) {
            if (id == 16) return RowOutcome{kPause, {}, "no goes back"};
            if (question == 21) return RowOutcome{kLoading, {}, "yes restarts the stage"};
            if (question == 6) return RowOutcome{kLoading, {}, "yes leaves for the main menu"};
            // Yes to the quit question ends the program: pressed once, last.
            return RowOutcome{kSkip, {}, ""};
        });
    }
    bool soundBefore = false;
};

TEST_F(PauseMenuRows, EveryRowOfThePauseMenu) {
    pressEveryRow("pause menu", kPause, [&] { pause(); }, [&](jint id) {
        switch (id) {
        case 2: return RowOutcome{kPlay, {}, "play resumes"};
        case 3: return RowOutcome{kQuestion, [] { return game::questionMenuId() == 21; }, "the restart question"};
        case 9:
            return RowOutcome{kStays, [&] { return (game::cg().soundOn != 0) != soundBefore; }, "the sound toggles"};
        case 0x1000A: return RowOutcome{kHelp, {}, "the help pages"};
        case 0x10000: return RowOutcome{kQuestion, [] { return game::questionMenuId() == 6; }, "the leave question"};
        case 0x10003: return RowOutcome{kQuestion, [] { return game::questionMenuId() == 4; }, "the quit question"};
        default: return RowOutcome{kStays, {}, "an unknown row"};
        }
    });
}

TEST_F(PauseMenuRows, EveryRowOfTheRestartQuestion) { pressEveryQuestionRow(21); }

TEST_F(PauseMenuRows, EveryRowOfTheLeaveQuestion) { pressEveryQuestionRow(6); }

TEST_F(PauseMenuRows, EveryRowOfTheQuitQuestionThenYesQuits) {
    pressEveryQuestionRow(4);
    if (d.ended()) return;
    pause();
    game::pushQuestionMenu(4, 1);
    steps(2);
    ASSERT_TRUE(d.stepUntil(kQuestion, 100)) << trail();
    steps(14);
    const Point yes = rowPoint(0);
    d.addInput({{0, Kind::Touch, 0, yes.x, yes.y}, {3, Kind::Lift, 0, yes.x, yes.y}}, d.stepIndex());
    for (int i = 0; i < 60 && !d.ended() && d.gameState() == kQuestion; ++i) d.step();
    EXPECT_EQ(d.gameState(), 16) << "yes to the quit question quits; " << trail();
}

// The help pages take input from the step they come up on: no in-transition
// holds them, and a back key pressed on that step leaves them.
TEST_F(MenuRows, HelpPagesTakeInputAtOnce) {
    pushFromMainMenu(kOptions);
    game::requestPushState(kHelp);
    d.step();
    ASSERT_EQ(d.gameState(), kHelp) << trail();
    EXPECT_FALSE(game::cg().inTransition) << "the help pages play an in-transition";
    d.keyDown(-7);
    d.step();
    d.keyUp(-7);
    steps(2);
    EXPECT_EQ(d.gameState(), kOptions) << "the back key on the first step; " << trail();
}

// The scroll arrows' zones lie over the arrows as painted: every pixel of
// the lower arrow (the demo paints it 0xE0E0E0) is inside the next-row
// zone, and a tap at the middle of those pixels moves the cursor one row.
TEST_F(MenuRows, ScrollArrowZonesLieOverTheArrows) {
    toMainMenu();
    for (int i = 0; i < 60 && game::cg().inTransition; ++i) d.step();
    ASSERT_GT(static_cast<int>(rows().size()), shownRows()) << "the main menu needs more rows than it shows";
    const uint16_t arrow = (0xE0 >> 3) << 11 | (0xE0 >> 2) << 5 | (0xE0 >> 3);
    IntArray* zone = static_cast<IntArray*>(game::cg().listArrowZones->data()[0]);
    const int zx = zone->data()[0], zy = zone->data()[1], zw = zone->data()[2], zh = zone->data()[3];
    int n = 0, outside = 0;
    long sx = 0, sy = 0;
    for (int cy = 0; cy < 800; ++cy)
        for (int cx = 0; cx < 480; ++cx) {
            if (d.screen()[size_t(cy) * 480 + size_t(cx)] != arrow) continue;
            ++n;
            sx += cx;
            sy += cy;
            outside += !(zx <= cx && cx <= zx + zw && zy <= cy && cy <= zy + zh);
        }
    ASSERT_GT(n, 50) << "no arrow painted";
    EXPECT_EQ(outside, 0) << "arrow pixels outside the next-row zone";
    const jint before = game::cg().menuCursor;
    const Point middle{static_cast<int32_t>(sx / n), static_cast<int32_t>(sy / n)};
    d.addInput({{0, Kind::Touch, 0, middle.x, middle.y}, {1, Kind::Lift, 0, middle.x, middle.y}}, d.stepIndex());
    steps(4);
    EXPECT_EQ(game::cg().menuCursor, before + 1);
    EXPECT_EQ(d.gameState(), kMainMenu);
}

// The painted pixels of a page arrow (the demo paints its arrows 0xE0E0E0)
// around the view's middle row (canvas x 120-360, clear of the corner
// plates): the next page's arrow stands at the view's right edge (canvas y
// above 600), the previous page's at its left (below 200).
struct ArrowPixels {
    int n = 0, outside = 0;
    Point middle{-1, -1}, far{-1, -1};  // the mean pixel, the one farthest from it
};
ArrowPixels pageArrowPixels(const std::vector<uint16_t>& screen, bool next, IntArray* zone) {
    const uint16_t arrow = (0xE0 >> 3) << 11 | (0xE0 >> 2) << 5 | (0xE0 >> 3);
    const int y0 = next ? 600 : 0, y1 = next ? 800 : 200;
    ArrowPixels a;
    long sx = 0, sy = 0;
    std::vector<Point> all;
    for (int cy = y0; cy < y1; ++cy)
        for (int cx = 120; cx < 360; ++cx)
            if (screen[size_t(cy) * 480 + size_t(cx)] == arrow) {
                all.push_back({cx, cy});
                sx += cx;
                sy += cy;
            }
    a.n = static_cast<int>(all.size());
    if (a.n == 0) return a;
    a.middle = {static_cast<int32_t>(sx / a.n), static_cast<int32_t>(sy / a.n)};
    long best = -1;
    for (const Point& p : all) {
        const long d2 = long(p.x - a.middle.x) * (p.x - a.middle.x) + long(p.y - a.middle.y) * (p.y - a.middle.y);
        if (d2 > best) {
            best = d2;
            a.far = p;
        }
        if (zone) {
            const jint* z = zone->data();
            a.outside += !(z[0] <= p.x && p.x <= z[0] + z[2] && z[1] <= p.y && p.y <= z[1] + z[3]);
        }
    }
    return a;
}

// The page arrows of the records and the help pages: every painted pixel
// of an arrow lies in its zone, a finger lifted on the arrow's farthest
// pixel turns the page the arrow points to, and on the records the right
// and left keys turn the pages the way the arrows point (right from the
// first page to the second, left back).
TEST_F(MenuRows, PageArrowsAndKeysTurnThePagesTheyPointTo) {
    auto zone = [](int i) { return static_cast<IntArray*>(game::cg().listArrowZones->data()[i]); };
    auto tapArrow = [&](bool next, const char* where) {
        const ArrowPixels a = pageArrowPixels(d.screen(), next, zone(next ? 0 : 1));
        ASSERT_GT(a.n, 50) << where << ": no " << (next ? "next" : "previous") << " arrow painted";
        EXPECT_EQ(a.outside, 0) << where << ": arrow pixels outside the " << (next ? "next" : "previous")
                                << " page's zone";
        d.addInput({{0, Kind::Touch, 0, a.far.x, a.far.y}, {2, Kind::Lift, 0, a.far.x, a.far.y}}, d.stepIndex());
        steps(8);
    };
    constexpr int32_t kKeyLeft = -3, kKeyRight = -4;

    pushFromMainMenu(kOptions);
    game::requestPushState(kRecords);
    ASSERT_TRUE(d.stepUntil(kRecords, 100)) << trail();
    steps(30);
    ASSERT_EQ(game::cg().difficulty, 2);
    key(kKeyLeft);
    EXPECT_EQ(game::cg().difficulty, 2) << "left on the first page";
    key(kKeyRight);
    EXPECT_EQ(game::cg().difficulty, 3) << "right on the first page";
    key(kKeyRight);
    EXPECT_EQ(game::cg().difficulty, 3) << "right on the last page";
    key(kKeyLeft);
    EXPECT_EQ(game::cg().difficulty, 2) << "left on the last page";
    steps(30);
    tapArrow(true, "records, first page");
    EXPECT_EQ(game::cg().difficulty, 3) << "the records' right arrow";
    steps(30);
    tapArrow(false, "records, last page");
    EXPECT_EQ(game::cg().difficulty, 2) << "the records' left arrow";
    EXPECT_EQ(d.gameState(), kRecords) << trail();

    pushFromMainMenu(kOptions);
    game::requestPushState(kHelp);
    ASSERT_TRUE(d.stepUntil(kHelp, 100)) << trail();
    steps(20);
    ASSERT_EQ(game::cg().menuCursor, 0);
    tapArrow(true, "help, first page");
    EXPECT_EQ(game::cg().menuCursor, 1) << "the help's right arrow";
    tapArrow(true, "help, second page");
    EXPECT_EQ(game::cg().menuCursor, 2) << "the help's right arrow";
    tapArrow(false, "help, third page");
    EXPECT_EQ(game::cg().menuCursor, 1) << "the help's left arrow";
    EXPECT_EQ(d.gameState(), kHelp) << trail();
    EXPECT_TRUE(d.violations().empty());
}

// The credits scroll by their keys and by a finger held on their arrows,
// and never out of sight: held down long, the text stops with its last
// line where the first one started; held up long, back at its start.
TEST_F(MenuRows, CreditsScrollByTheirArrowsAndStayInSight) {
    pushFromMainMenu(kOptions);
    game::requestPushState(kCredits);
    ASSERT_TRUE(d.stepUntil(kCredits, 100)) << trail();
    steps(10);
    const jint start = game::cg().textScroll;
    const jint lines = game::cg().scrollTextLines;
    ASSERT_GT(lines, 2) << "the demo's credits are a few lines";
    // Light pixels (the text) inside the text's clip band, canvas x 39-414.
    auto textShown = [&] {
        int lit = 0;
        for (int cy = 0; cy < 800; ++cy)
            for (int cx = 39; cx < 415; ++cx) {
                const uint16_t v = d.screen()[size_t(cy) * 480 + size_t(cx)];
                lit += ((v >> 11) & 31) + ((v >> 5) & 63) / 2 + (v & 31) > 80;
            }
        return lit;
    };
    ASSERT_GT(textShown(), 100);
    // A finger held on the lower arrow scrolls on.
    IntArray* down = static_cast<IntArray*>(game::cg().listArrowZones->data()[0]);
    const Point downMiddle{down->data()[0] + down->data()[2] / 2, down->data()[1] + down->data()[3] / 2};
    d.addInput({{0, Kind::Touch, 0, downMiddle.x, downMiddle.y}, {5, Kind::Lift, 0, downMiddle.x, downMiddle.y}},
               d.stepIndex());
    steps(8);
    EXPECT_LT(game::cg().textScroll, start) << "a finger on the lower arrow";
    // The down key held long: the text stops in sight.
    d.keyDown(kKeyDown);
    steps(200);
    d.keyUp(kKeyDown);
    steps(2);
    const jint lowest = game::cg().textScroll;
    EXPECT_LT(lowest, start);
    EXPECT_GT(textShown(), 20) << "the text scrolled out of sight";
    steps(10);
    EXPECT_EQ(game::cg().textScroll, lowest);
    // A finger held long on the upper arrow: back at the start, no further.
    IntArray* up = static_cast<IntArray*>(game::cg().listArrowZones->data()[1]);
    const Point upMiddle{up->data()[0] + up->data()[2] / 2, up->data()[1] + up->data()[3] / 2};
    d.addInput({{0, Kind::Touch, 0, upMiddle.x, upMiddle.y}, {200, Kind::Lift, 0, upMiddle.x, upMiddle.y}},
               d.stepIndex());
    steps(204);
    EXPECT_EQ(game::cg().textScroll, start) << "a finger held on the upper arrow";
    EXPECT_EQ(d.gameState(), kCredits) << trail();
}

// The records before any game was played (no difficulty chosen yet) open
// on the first page (difficulty 2) with that page's total, and showing them
// logs nothing.
TEST_F(MenuRows, RecordsOpenOnTheirFirstPageQuietly) {
    ASSERT_EQ(game::cg().difficulty, 0);
    pushFromMainMenu(kOptions);
    LogCapture log;
    game::requestPushState(kRecords);
    ASSERT_TRUE(d.stepUntil(kRecords, 100)) << trail();
    steps(30);
    EXPECT_EQ(game::cg().difficulty, 2) << "the page shown is difficulty - 1";
    EXPECT_EQ(game::cg().levelScore, 0) << "the total of a fresh record's first page";
    for (const std::string& line : log.lines()) ADD_FAILURE() << "logged: " << line;
}

// The back key of every screen that shows it, pressed by a finger: held a
// few steps on the key, then lifted on it. The screen is left for the one
// below it.
TEST_F(MenuRows, BackByTouchLeavesEveryScreenThatShowsIt) {
    // Each screen, the one it is pushed over (kMainMenu: straight from the
    // main menu), and where its back key leads.
    struct Case {
        const char* name;
        int32_t state, over;
    };
    const Case cases[] = {
        {"game menu", kGameMenu, kMainMenu}, {"options", kOptions, kMainMenu}, {"records", kRecords, kOptions},
        {"help", kHelp, kOptions},           {"credits", kCredits, kOptions},  {"difficulty", kDifficulty, kGameMenu},
        {"stage list", kStages, kGameMenu},
    };
    // The corner the back key stands in (the right soft key, the view's
    // bottom right corner), on the canvas.
    const Point back{45, 740};
    for (const Case& c : cases) {
        for (int hold : kHolds) {
            if (c.over == kMainMenu) {
                pushFromMainMenu(c.state);
            } else {
                pushFromMainMenu(c.over);
                game::requestPushState(c.state);
                ASSERT_TRUE(d.stepUntil(c.state, 100)) << trail();
                steps(30);
            }
            d.addInput({{0, Kind::Touch, 0, back.x, back.y}, {hold, Kind::Lift, 0, back.x, back.y}}, d.stepIndex());
            for (int i = 0; i < hold + 30 && d.gameState() == c.state; ++i) d.step();
            EXPECT_EQ(d.gameState(), c.over) << c.name << ", held " << hold << "; " << trail();
        }
    }
    EXPECT_TRUE(d.violations().empty());
}

// The lives a game starts with: two lives are stored on a fresh record and
// a life lost with none left ends the game, so a game holds three tries. A
// game over gives the two lives back, and both roads back into play ("try
// again?" answered yes, and "no" then a new game from the game menu) start
// with them, also when the record last saved held fewer.
TEST_F(MenuRows, EveryGameStartsWithItsTries) {
    toMainMenu();
    newGameFromTheMenu();
    EXPECT_EQ(triesUntilGameOver(), 3) << "a fresh record; " << trail();

    // "Try again?" yes: the stage again, with the tries a game over gives,
    // even though the record was saved with no life left.
    answerTryAgain(true);
    EXPECT_EQ(triesUntilGameOver(2), 3) << "after try again; " << trail();
    answerTryAgain(true);
    EXPECT_EQ(triesUntilGameOver(), 3) << "after try again over a record saved with no life left; " << trail();

    // "No": the main menu; a new game from there.
    answerTryAgain(false);
    for (int i = 0; i < 3000 && !(d.gameState() == kMainMenu && !game::cg().statePending); ++i) d.step();
    ASSERT_EQ(d.gameState(), kMainMenu) << trail();
    steps(20);
    newGameFromTheMenu();
    EXPECT_EQ(triesUntilGameOver(), 3) << "a new game after a game over; " << trail();
    for (const std::string& v : d.violations()) ADD_FAILURE() << v;
}

// A record with stages 0-2 opened on the first difficulty and a best for
// stage 0: the game menu's stage row, chosen by touch through the
// difficulty, lists those three stages to choose from and greys the rest,
// and nothing of the record changes on the way, in memory or in its store.
TEST_F(MenuRows, ChooseStageListsTheOpenedStagesAndKeepsTheRecord) {
    toMainMenu();
    for (jint stage = 0; stage < 3; ++stage) game::setStageOpen(stage, 2);
    game::setSaveSlotField(0, 2, 12345);
    game::saveProgress();
    const std::vector<jbyte> before = recordInMemory();
    const std::string stored = storedRecord();
    ASSERT_FALSE(stored.empty()) << "no record file";
    toMainMenu();
    ASSERT_TRUE(touchRowUntil(0x10001, kGameMenu)) << "the main menu's row into the game; " << trail();
    ASSERT_TRUE(touchRowUntil(0x10006, kDifficulty)) << "the game menu's stage row; " << trail();
    ASSERT_TRUE(touchRowUntil(0x10015, kStages)) << "the first difficulty; " << trail();
    std::vector<jint> selectable;
    for (jint i = 0; i < game::cg().menuMetricA; ++i)
        if (game::listedEntryInts(i)->data()[game::kEntrySelectable] == 1) selectable.push_back(i);
    EXPECT_EQ(selectable, (std::vector<jint>{0, 1, 2})) << "the stages offered";
    EXPECT_EQ(recordInMemory(), before) << "the record changed in memory";
    EXPECT_EQ(storedRecord(), stored) << "the stored record changed";
    // An opened stage chosen by touch loads, the record still whole but for
    // what a start writes (the difficulty played and its current stage).
    ASSERT_TRUE(touchRowUntil(0x10024, kLoading)) << "the third stage; " << trail();
    EXPECT_EQ(game::cg().stage, 2);
    EXPECT_EQ(game::getSaveSlotField(0, 2), 12345) << "the best of stage 0";
    for (jint stage = 0; stage < 3; ++stage) EXPECT_TRUE(game::isStageOpen(stage, 2)) << stage;
    for (const std::string& v : d.violations()) ADD_FAILURE() << v;
}

// A new game, and a stage chosen from the stage list, start with a new
// game's tries whatever the last game left in the record: a stage won on
// the last life saves no lives, and so does a stage left from the pause
// menu on its last life. (A continue plays on with what the record holds.)
// The stage list is reached as a player reaches it: its game-menu row, the
// first difficulty and the stage's row, each touched where it is drawn.
TEST_F(MenuRows, ANewGameHasItsTriesAfterAGameThatSavedNoLives) {
    enum class End { StageWon, LeftFromThePause };
    enum class Road { NewGame, StageList };
    struct Case {
        End end;
        Road road;
    };
    const Case cases[] = {{End::StageWon, Road::NewGame},
                          {End::LeftFromThePause, Road::NewGame},
                          {End::StageWon, Road::StageList},
                          {End::LeftFromThePause, Road::StageList}};
    for (const Case& c : cases) {
        const End end = c.end;
        const std::string how =
            std::string(end == End::StageWon ? "a stage won on the last life" : "a stage left on the last life") +
            (c.road == Road::NewGame ? ", then a new game" : ", then a stage from the list");
        toMainMenu();
        newGameFromTheMenu();
        ASSERT_TRUE(reachPlay()) << how << "; " << trail();
        // Every life but the one in play lost.
        while (game::behaviour::getLives() > 0 && d.gameState() == kPlay) {
            game::behaviour::loseLife(game::cg().hero);
            for (int i = 0; i < 600 && d.gameState() != kPlay; ++i) d.step();
            ASSERT_TRUE(reachPlay()) << how << "; " << trail();
        }
        ASSERT_EQ(game::behaviour::getLives(), 0) << how;
        if (end == End::StageWon) {
            // The level's end, its results confirmed: the record is saved
            // and the next stage starts.
            game::cg().flags |= 4;
            for (int i = 0; i < 3000 && !(d.gameState() == kPlay && game::cg().stage == 1); ++i) {
                if (d.gameState() == 30 || d.gameState() == kIntro) {
                    d.keyDown(kKeyFire);
                    d.step();
                    d.keyUp(kKeyFire);
                }
                d.step();
            }
            ASSERT_EQ(game::cg().stage, 1) << trail();
            game::requestSetState(kPause);
            ASSERT_TRUE(d.stepUntil(kPause, 100)) << trail();
            steps(20);
        } else {
            game::requestSetState(kPause);
            ASSERT_TRUE(d.stepUntil(kPause, 100)) << trail();
            steps(20);
        }
        // Leave to the main menu (the record is saved).
        game::pushQuestionMenu(6, 1);
        ASSERT_TRUE(d.stepUntil(kQuestion, 100)) << trail();
        steps(14);
        game::setMenuCursor(0);
        steps(2);
        d.keyDown(kKeyFire);
        d.step();
        d.keyUp(kKeyFire);
        for (int i = 0; i < 3000 && !(d.gameState() == kMainMenu && !game::cg().statePending); ++i) d.step();
        ASSERT_EQ(d.gameState(), kMainMenu) << how << "; " << trail();
        const jint saved = game::progressByte(game::storedDifficulty() * 62 - 62 + 6);
        EXPECT_EQ(saved, 0) << how << ": the record holds no lives";
        steps(20);
        if (c.road == Road::NewGame) {
            newGameFromTheMenu();
        } else {
            // The main menu's row into the game (PLAY or START, by what the
            // record holds).
            const std::vector<jint> mainRows = rows();
            const jint play =
                std::find(mainRows.begin(), mainRows.end(), 0x10008) != mainRows.end() ? 0x10008 : 0x10001;
            ASSERT_TRUE(touchRowUntil(play, kGameMenu)) << how << ": the main menu's row into the game; " << trail();
            ASSERT_TRUE(touchRowUntil(0x10006, kDifficulty)) << how << ": the game menu's stage row; " << trail();
            ASSERT_TRUE(touchRowUntil(0x10015, kStages)) << how << ": the first difficulty; " << trail();
            ASSERT_TRUE(touchRowUntil(0x10022, kLoading)) << how << ": the first stage; " << trail();
        }
        EXPECT_EQ(triesUntilGameOver(), 3) << how << "; " << trail();
        answerTryAgain(false);
    }
    for (const std::string& v : d.violations()) ADD_FAILURE() << v;
}

// The records screen reads its keys while it comes in, where a press is
// kept for it from step to step: a back key pressed at any step of its
// coming in leaves it (once the coming in ends), from the options menu (the
// right soft key) and at the end of the game, over state 18 (the left).
TEST_F(MenuRows, RecordsLeaveOnABackPressedAtAnyStepOfTheirComingIn) {
    struct Case {
        const char* name;
        int32_t over, key;
    };
    const Case cases[] = {{"over the options", kOptions, -7}, {"at the end of the game", 18, -6}};
    for (const Case& c : cases) {
        int comingIn = -1;
        for (int at = 0; comingIn < 0 || at <= comingIn; ++at) {
            if (c.over == kOptions) {
                pushFromMainMenu(kOptions);
            } else {
                toMainMenu();
                game::requestSetState(18);
                ASSERT_TRUE(d.stepUntil(18, 100)) << trail();
                steps(5);
            }
            game::requestPushState(kRecords);
            ASSERT_TRUE(d.stepUntil(kRecords, 100)) << c.name << "; " << trail();
            if (comingIn < 0) {
                // The length of the coming in, measured once.
                comingIn = 0;
                while (game::cg().inTransition && comingIn < 100) {
                    d.step();
                    ++comingIn;
                }
                ASSERT_GT(comingIn, 2) << c.name << ": the records come in at once";
                game::requestPopState();
                ASSERT_TRUE(d.stepUntil(c.over, 100)) << trail();
                at = -1;
                continue;
            }
            for (int i = 0; i < at; ++i) d.step();
            ASSERT_EQ(d.gameState(), kRecords);
            d.keyDown(c.key);
            d.step();
            d.keyUp(c.key);
            for (int i = 0; i < 3 * comingIn + 40 && d.gameState() == kRecords; ++i) d.step();
            EXPECT_EQ(d.gameState(), c.over) << c.name << ", back pressed at step " << at << " of " << comingIn
                                             << " of the coming in; " << trail();
        }
    }
    for (const std::string& v : d.violations()) ADD_FAILURE() << v;
}

// RGB565 of a 24-bit colour, as the screen holds it.
constexpr uint16_t rgb565(uint32_t c) {
    return static_cast<uint16_t>(((c >> 19) & 31) << 11 | ((c >> 10) & 63) << 5 | ((c >> 3) & 31));
}
int pixelsOf(const std::vector<uint16_t>& screen, uint16_t colour, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += screen[size_t(y) * 480 + size_t(x)] == colour;
    return n;
}

// The soft keys blink while a finger holds their corner: the lit plate
// (the demo paints its rim 0xFFE070) shows on every third step of the
// hold, at counts 2 and 5 of six steps, and not between. The right key on
// the options (BACK), the left one on the message screen (OK).
TEST_F(MenuRows, SoftKeysBlinkWhileTheirCornerIsHeld) {
    const uint16_t lit = rgb565(0xFFE070);
    struct Case {
        const char* name;
        Point finger;                  // on the canvas
        int x0, y0, x1, y1;            // the key's corner of the canvas
        std::function<void()> enter;
        std::function<jint()> count;
    };
    const Case cases[] = {
        {"right key (options)", {45, 740}, 0, 600, 120, 800, [&] { pushFromMainMenu(kOptions); },
         [] { return game::cg().backHeldTicks; }},
        {"left key (message)", {45, 70}, 0, 0, 120, 200,
         [&] {
             pushFromMainMenu(kOptions);
             game::pushQuestionMenu(23, 1);
             ASSERT_TRUE(d.stepUntil(kQuestion, 100)) << trail();
             steps(14);
             game::setMenuCursor(0);
             steps(2);
             d.keyDown(kKeyFire);
             d.step();
             d.keyUp(kKeyFire);
             ASSERT_TRUE(d.stepUntil(25, 60)) << "the erase question's yes shows its message; " << trail();
             steps(5);
         },
         [] { return game::cg().touchRect2Ticks; }},
    };
    for (const Case& c : cases) {
        c.enter();
        const int32_t state = d.gameState();
        EXPECT_EQ(pixelsOf(d.screen(), lit, c.x0, c.y0, c.x1, c.y1), 0) << c.name << ": lit before the finger";
        d.addInput({{0, Kind::Touch, 0, c.finger.x, c.finger.y}}, d.stepIndex());
        std::vector<jint> litAt;
        for (int i = 0; i < 6; ++i) {
            d.step();
            ASSERT_EQ(d.gameState(), state) << c.name;
            const bool shown = pixelsOf(d.screen(), lit, c.x0, c.y0, c.x1, c.y1) > 50;
            EXPECT_EQ(shown, c.count() % 3 == 2) << c.name << " at hold count " << c.count();
            if (shown) litAt.push_back(c.count());
        }
        EXPECT_EQ(litAt, (std::vector<jint>{2, 5})) << c.name;
        d.addInput({{0, Kind::Lift, 0, c.finger.x, c.finger.y}}, d.stepIndex());
        for (int i = 0; i < 40 && d.gameState() == state; ++i) d.step();
        EXPECT_NE(d.gameState(), state) << c.name << ": the key's tap leaves the screen";
    }
    for (const std::string& v : d.violations()) ADD_FAILURE() << v;
}

// The cross-promotion screen by a finger: a press on its left soft key, a
// slide to the middle and a lift leave no key held, so the action button
// then shows pressed (0x5800F2 in a 0xDE9C00 frame) while a finger holds
// it, and not after.
TEST_F(MenuRows, PromotionScreenLetsGoOfItsSoftKeyWhenTheFingerSlidesOff) {
    toMainMenu();
    ASSERT_TRUE(touchRowUntil(0x1000F, 9)) << trail();
    game::ShowcaseStatics* s = game::showcaseStatics();
    for (int i = 0; i < 400 && s->screenState != game::kShowPage; ++i) d.step();
    ASSERT_EQ(s->screenState, game::kShowPage) << "the promotion pages never showed";
    steps(5);
    // Screen point (sx, sy) of the 800 x 480 page is canvas (480 - sy, sx).
    auto canvas = [](jint sx, jint sy) { return Point{480 - sy, sx}; };
    const Point softKey = canvas(s->leftMargin + 6, s->screenHeight - 6);
    const Point middle = canvas(s->screenWidth / 2, s->screenHeight / 2 - 60);
    d.addInput({{0, Kind::Touch, 0, softKey.x, softKey.y},
                {2, Kind::Drag, 0, (softKey.x + middle.x) / 2, (softKey.y + middle.y) / 2},
                {3, Kind::Drag, 0, middle.x, middle.y},
                {4, Kind::Lift, 0, middle.x, middle.y}},
               d.stepIndex());
    steps(8);
    EXPECT_EQ(s->softKeyHeld, 0) << "the left soft key is still held";
    EXPECT_EQ(s->pressedAction, 0);
    ASSERT_EQ(d.gameState(), 9);
    ASSERT_TRUE(s->buttonVisible) << "the page shows no action button";
    const Point button = canvas(s->buttonX + s->buttonW / 2, s->buttonY + s->buttonH / 2);
    const uint16_t pressed = rgb565(0x5800F2);
    d.addInput({{0, Kind::Touch, 0, button.x, button.y}}, d.stepIndex());
    int shownWhileHeld = 0;
    for (int i = 0; i < 6; ++i) {
        d.step();
        EXPECT_EQ(s->pressedAction, game::kActButton) << "held, step " << i;
        shownWhileHeld += pixelsOf(d.screen(), pressed, 0, 0, 480, 800) > 100;
    }
    EXPECT_EQ(shownWhileHeld, 6) << "the pressed button's colour while a finger holds it";
    d.addInput({{0, Kind::Drag, 0, middle.x, middle.y}, {1, Kind::Lift, 0, middle.x, middle.y}}, d.stepIndex());
    steps(4);
    EXPECT_EQ(s->pressedAction, 0);
    EXPECT_EQ(pixelsOf(d.screen(), pressed, 0, 0, 480, 800), 0) << "the button shows pressed after the finger left";
    for (const std::string& v : d.violations()) ADD_FAILURE() << v;
}

}  // namespace

}  // namespace menurows_test
