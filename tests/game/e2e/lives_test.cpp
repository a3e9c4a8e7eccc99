// The lives a game starts with, on the whole program stepped headless: two
// lives are stored on a fresh record and a life lost with none left ends
// the game, so a game holds three tries. A game over gives the two lives
// back, and both roads back into play ("try again?" answered yes, and "no"
// then a new game from the game menu) start with them, also when the
// record last saved held fewer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/behaviour/death.h"
#include "game/data/progress.h"
#include "game/data/statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/screens/levelstart.h"
#include "game/flow/screens/menus.h"
#include "game/flow/states.h"
#include "game/flow/variables.h"
#include "tests/support/gamedriver.h"

namespace {

constexpr int32_t kQuestion = 24, kTitle = 3, kMainMenu = 6, kGameMenu = 7, kPlay = 14, kGameOver = 19,
                  kDifficulty = 29, kIntro = 33;
constexpr int32_t kKeyFire = -5, kKeyDown = -2;

class Lives : public testing::Test {
protected:
    void SetUp() override {
        gamedriver::Options o;
        o.folder = std::filesystem::current_path().string() + "/lives";
        o.seed = 9;
        std::string error;
        ASSERT_TRUE(d.boot(o, error)) << error;
        ASSERT_TRUE(d.stepUntil(kQuestion, 2000)) << trail();
        ASSERT_TRUE(d.pressUntil(kKeyFire, kTitle, 200)) << trail();
        ASSERT_TRUE(d.pressUntil(kKeyFire, kMainMenu, 800)) << trail();
        steps(20);
    }
    std::string trail() const {
        std::string t = "states:";
        for (int32_t s : d.states()) t += " " + std::to_string(s);
        return t;
    }
    void steps(int n) {
        for (int i = 0; i < n && !d.ended(); ++i) d.step();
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

    gamedriver::GameDriver d;
};

TEST_F(Lives, EveryGameStartsWithItsTries) {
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

}  // namespace
