// Stage 8 ("The Chase") as a person sees it, played on the run loop's own
// pass: the chaser starts in sight, drawn clear of the on-screen controls;
// nothing is drawn as a coin in a stage whose results count no coins (the
// run-speed pickup is drawn as what it is). A person who acts only once the
// stage's opening has ended, a reaction time after he sees, is not caught
// before he can act, after a life lost too, runs on from clear of the pad
// and finishes with a new game's lives; the chaser's body is its drawing;
// the winged boot is drawn clear of the controls and a hop on sight takes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/actor/actor.h"
#include "game/actor/pool.h"
#include "game/data/statics.h"
#include "game/flow/screens/dialog.h"
#include "tests/game/e2e/bot.h"
#include "tests/game/e2e/controlscover.h"
#include "tests/game/e2e/screenview.h"
#include "tests/support/gamedriver.h"

namespace chasestage_test {

namespace {

constexpr int kStage = 7;
constexpr int kStepBound = 3000;
constexpr jint kChaserType = 109;
constexpr jint kDrawnFlag = 0x80;
// The coin's picture (the actor looks' group 19, its item look).
constexpr int kCoinPicture = 19005;
// The first steps of play, in which the chaser is to be seen.
constexpr int kOpeningSteps = 12;

cActor* chaser() {
    for (jint k = 0; k < game::cg().activeActorCount; ++k)
        if (cActor* a = game::activeActor(k); a && a->type == kChaserType) return a;
    return nullptr;
}

TEST(ChaseStage, TheChaserStartsInSightAndNothingLooksLikeACoin) {
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        e2e::ControlsCover controls;
        bool measured = false;
        int playSteps = 0, chaserSeen = 0, chaserCovered = 0, coinsDrawn = 0, coinsCounted = 0;
        std::string where;
        const e2e::PlayResult r =
            e2e::playStageWith(kStage, seed, kStepBound, e2e::screenOnlyPlayer(kStage, seed), [&](int step) {
                const e2e::ScreenView v = e2e::captureScreen(step);
                if (v.screen != e2e::Screen::Play || !v.hasHero) return;
                if (!measured) {
                    controls.measure();
                    measured = true;
                }
                for (const e2e::Drawn& a : v.actors) coinsDrawn += a.picture == kCoinPicture;
                coinsCounted = std::max(coinsCounted, static_cast<int>(game::cg().itemsTotal));
                if (++playSteps > kOpeningSteps) return;
                cActor* c = chaser();
                if (!c) return;
                if (!(c->flags & kDrawnFlag)) return;
                const e2e::Rect p = e2e::paintedRect(c);
                const e2e::MapBox b{p.left, p.top, p.right, p.bottom};
                // Seen whole: its picture within the view's edges.
                const bool inView = b.r > b.l && b.l >= v.view.left && b.r <= v.view.right && b.t >= v.view.top &&
                                    b.b <= v.view.bottom;
                if (!inView) return;
                ++chaserSeen;
                const int under = controls.under(b, v.view.left, v.view.top);
                if (under > 0) {
                    ++chaserCovered;
                    if (where.empty())
                        where = "step " + std::to_string(step) + ": drawn at view x " + std::to_string(b.l - v.view.left) +
                                ".." + std::to_string(b.r - v.view.left) + ", " + std::to_string(under) +
                                " pixels under the controls";
                }
            });
        std::printf("seed %u: %s in %d steps, %d lives lost, %d keys pressed in the opening; the chaser seen %d of the "
                    "first %d steps, covered %d\n",
                    seed, r.finished ? "finished" : "not finished", r.steps, r.livesLost, r.keysInOpening, chaserSeen,
                    kOpeningSteps, chaserCovered);
        EXPECT_TRUE(r.finished) << r.stuckOn;
        EXPECT_EQ(r.keysInOpening, 0) << "the player pressed keys while the stage's opening ran";
        EXPECT_EQ(chaserSeen, kOpeningSteps) << "the chaser is not wholly in view as the run starts";
        EXPECT_EQ(chaserCovered, 0) << "the chaser under the controls, first at " << where;
        EXPECT_EQ(coinsCounted, 0) << "the results count coins here";
        EXPECT_EQ(coinsDrawn, 0) << "a coin drawn where the results count none";
        for (const std::string& v : r.violations) ADD_FAILURE() << v;
    }
}


constexpr int32_t kLeftKey = -3, kRightKey = -4, kUpKey = -1;
constexpr jint kCaughtState = 1;
// The winged boot's picture (the actor looks' group 19).
constexpr int kBootPicture = 19037;

// What a person does in a life of the run.
enum class Plan {
    HoldBack,   // holds Left from the first moment he can act (caught in the end)
    NoKey,      // lets the hero run by himself
    HoldRight,  // holds Right
};

// A person's thumb: it acts only on a frame of play with the stage's
// opening over (the side panel at rest), its keys reach the game a reaction
// time after that frame (the key line), and after a life lost it waits for
// the next opening's end. Each life follows its plan (the last one for the
// lives after); with `hop`, it hops (Up) once it sees the winged boot ahead
// of the hero within a hop's reach.
class Person : public e2e::Thumb {
public:
    Person(e2e::KeyLine& keys, std::vector<Plan> plans, bool hop) : keys_(keys), plans_(std::move(plans)), hop_(hop) {}
    void see(const e2e::ScreenView& v) override {
        const bool dying = v.screen == e2e::Screen::Dying;
        if (dying && !dying_) ++life_;
        dying_ = dying;
        if (v.screen != e2e::Screen::Play || !v.hasHero || v.panelSliding) {
            hold(0, v.step);
            return;
        }
        const Plan p = plans_[std::min(life_, plans_.size() - 1)];
        int32_t want = p == Plan::HoldBack ? kLeftKey : p == Plan::HoldRight ? kRightKey : 0;
        if (hop_ && hopFrames_ == 0)
            for (const e2e::Drawn& a : v.actors)
                // The boot ahead, as near as the hero runs in a reaction
                // time and the hop's rise.
                if (a.picture == kBootPicture && a.x > v.hero.x && a.x - v.hero.x <= 120) hopFrames_ = 3;
        if (hopFrames_ > 0) {
            want = kUpKey;
            if (--hopFrames_ == 0) hop_ = false;
        }
        hold(want, v.step);
    }
    void liftAll() override { hold(0, 0); }
    std::string describe() const override { return "a person, life " + std::to_string(life_ + 1); }

private:
    void hold(int32_t key, int step) {
        if (held_ == key) return;
        if (held_) keys_.lift(step, held_);
        if (key) keys_.press(step, key);
        held_ = key;
    }
    e2e::KeyLine& keys_;
    std::vector<Plan> plans_;
    bool hop_;
    size_t life_ = 0;
    bool dying_ = false;
    int32_t held_ = 0;
    int hopFrames_ = 0;
};

e2e::MakeThumb person(std::vector<Plan> plans, bool hop = false) {
    return [plans, hop](e2e::KeyLine& keys) -> std::unique_ptr<e2e::Thumb> {
        return std::make_unique<Person>(keys, plans, hop);
    };
}

const char* planName(Plan p) {
    return p == Plan::HoldBack ? "holds back" : p == Plan::NoKey ? "no key" : "holds Right";
}

// The person's lives in the run, as the referee sees them: the first step
// of each life a person can act in, where the hero is drawn then, and the
// step the chaser caught him.
struct Life {
    int canAct = -1;
    int caught = -1;
    int heroViewX = 0;
    int heroUnderControls = 0;
};

TEST(ChaseStage, APersonIsNotCaughtBeforeHeCanActAndRunsOnAfterALifeLost) {
    struct Case {
        std::vector<Plan> plans;
        int livesLost;  // -1: a game over
    };
    // Holding back loses a life; the life after it is run with no key, or
    // holding Right; a person who holds back every life is still caught
    // only after he could act.
    const Case cases[] = {
        {{Plan::NoKey}, 0},
        {{Plan::HoldRight}, 0},
        {{Plan::HoldBack, Plan::NoKey}, 1},
        {{Plan::HoldBack, Plan::HoldRight}, 1},
        {{Plan::HoldBack, Plan::HoldBack, Plan::HoldRight}, 2},
        {{Plan::HoldBack}, -1},
    };
    e2e::ControlsCover controls;
    bool measured = false;
    for (const Case& c : cases) {
        std::string name;
        for (Plan p : c.plans) name += std::string(name.empty() ? "" : ", then ") + planName(p);
        SCOPED_TRACE(name);
        std::vector<Life> lives;
        bool inLife = false;
        const e2e::PlayResult r = e2e::playStageWith(kStage, 1, kStepBound, person(c.plans), [&](int step) {
            const e2e::ScreenView v = e2e::captureScreen(step);
            if (v.screen != e2e::Screen::Play || !v.hasHero) {
                inLife = false;
                return;
            }
            if (!measured) {
                controls.measure();
                measured = true;
            }
            if (!inLife) {
                lives.push_back({});
                inLife = true;
            }
            Life& l = lives.back();
            if (l.canAct < 0 && !v.panelSliding) {
                l.canAct = step;
                l.heroViewX = v.hero.x - v.view.left;
                const e2e::Rect p = e2e::paintedRect(game::cg().hero);
                l.heroUnderControls = controls.under({p.left, p.top, p.right, p.bottom}, v.view.left, v.view.top);
            }
            if (cActor* ch = chaser(); ch && ch->aiState == kCaughtState && l.caught < 0) l.caught = step;
        });
        for (size_t k = 0; k < lives.size(); ++k) {
            const Life& l = lives[k];
            std::printf("%s: life %zu: can act from step %d, hero drawn at view x %d, %s\n", name.c_str(), k + 1,
                        l.canAct, l.heroViewX,
                        l.caught < 0 ? "not caught" : ("caught at step " + std::to_string(l.caught)).c_str());
            if (l.caught >= 0) {
                // Caught neither in the opening nor before a key he pressed
                // on his first sight of the play could act, and a reaction more.
                if (l.canAct < 0 || l.caught < l.canAct)
                    ADD_FAILURE() << "life " << k + 1 << ": caught while the opening still ran";
                else
                    EXPECT_GE(l.caught, l.canAct + 2 * e2e::kReactionSteps)
                        << "life " << k + 1 << ": caught " << l.caught - l.canAct << " steps after he could act";
            }
            if (l.canAct < 0) continue;
            EXPECT_EQ(l.heroUnderControls, 0) << "life " << k + 1 << ": the hero starts under the controls";
        }
        EXPECT_EQ(r.keysInOpening, 0) << "a key pressed while the opening ran";
        if (c.livesLost < 0) {
            EXPECT_TRUE(r.gameOver) << r.stuckOn;
        } else {
            EXPECT_TRUE(r.finished) << r.stuckOn;
            EXPECT_EQ(r.livesLost, c.livesLost);
        }
        for (const std::string& v : r.violations) ADD_FAILURE() << v;
    }
}


// The chaser's body (what catches the hero) is the beetle drawn: within its
// drawing's extent, a few pixels of legs aside, and the catch comes only
// when the drawings of the two touch (within a step's run); it runs on the floor drawn under it.
TEST(ChaseStage, TheChasersBodyIsItsDrawing) {
    constexpr int kSlack = 2;       // pixels of legs beyond the body
    constexpr int kCatchSlack = 8;  // the catch's frame lags the touch by a step's run at most
    constexpr int kFloorY = 648;  // the run's floor
    int seen = 0, outside = 0, offFloor = 0, catches = 0;
    std::string firstOutside, catchGap;
    cActor* lastChaser = nullptr;
    jint lastState = -1;
    // Holding back, the person is caught each life.
    const e2e::PlayResult r = e2e::playStageWith(kStage, 1, kStepBound, person({Plan::HoldBack}), [&](int step) {
        if (game::cg().gameState != 14) return;
        cActor* c = chaser();
        cActor* h = game::cg().hero;
        if (!c || !h || !(c->flags & kDrawnFlag) || !c->box) return;
        const e2e::Rect p = e2e::paintedRect(c);
        if (p.right <= p.left) return;
        const jshort* b = c->box->data();
        ++seen;
        if (b[0] < p.left - kSlack || b[2] > p.right + kSlack || b[1] < p.top - kSlack || b[3] > p.bottom + kSlack) {
            if (outside++ == 0)
                firstOutside = "step " + std::to_string(step) + ": body " + std::to_string(b[0]) + ".." +
                               std::to_string(b[2]) + " x " + std::to_string(b[1]) + ".." + std::to_string(b[3]) +
                               ", drawn " + std::to_string(p.left) + ".." + std::to_string(p.right) + " x " +
                               std::to_string(p.top) + ".." + std::to_string(p.bottom);
        }
        if (c->aiState != kCaughtState && c->posY != kFloorY) ++offFloor;
        const bool caught = c->aiState == kCaughtState && !(c == lastChaser && lastState == kCaughtState);
        lastChaser = c;
        lastState = c->aiState;
        if (caught) {
            ++catches;
            const e2e::Rect hp = e2e::paintedRect(h);
            const int gap = std::max(hp.left - p.right, p.left - hp.right);
            if (gap > kCatchSlack && catchGap.empty())
                catchGap = "step " + std::to_string(step) + ": caught with the drawings " + std::to_string(gap) +
                           " px apart";
        }
    });
    std::printf("the chaser drawn in %d steps, its body beyond its drawing in %d, off the floor in %d; %d catches\n",
                seen, outside, offFloor, catches);
    EXPECT_GT(seen, 0);
    EXPECT_EQ(outside, 0) << "first at " << firstOutside;
    EXPECT_EQ(offFloor, 0) << "the chaser left the floor it runs on";
    EXPECT_GT(catches, 0);
    EXPECT_TRUE(catchGap.empty()) << catchGap;
    EXPECT_TRUE(r.gameOver) << r.stuckOn;
}


// The winged boot is drawn clear of the on-screen controls all the way in,
// and a person who hops when he sees it ahead takes it (the run goes
// faster), running by himself or holding Right.
TEST(ChaseStage, TheWingedBootIsSeenClearOfTheControlsAndAHopOnSightTakesIt) {
    e2e::ControlsCover controls;
    bool measured = false;
    for (Plan plan : {Plan::NoKey, Plan::HoldRight}) {
        SCOPED_TRACE(planName(plan));
        int seen = 0, covered = 0;
        bool taken = false;
        std::string where;
        const e2e::PlayResult r = e2e::playStageWith(kStage, 1, kStepBound, person({plan}, true), [&](int step) {
            const e2e::ScreenView v = e2e::captureScreen(step);
            if (v.screen != e2e::Screen::Play || !v.hasHero) return;
            if (!measured) {
                controls.measure();
                measured = true;
            }
            taken = taken || game::ca().runSpeedFactor > 256;
            if (taken) return;
            for (const e2e::Drawn& a : v.actors) {
                if (a.picture != kBootPicture) continue;
                const e2e::Rect& p = a.drawn;
                if (p.left < v.view.left || p.right > v.view.right) continue;
                ++seen;
                const int under = controls.under({p.left, p.top, p.right, p.bottom}, v.view.left, v.view.top);
                if (under > 0 && covered++ == 0)
                    where = "step " + std::to_string(step) + ": drawn at view " + std::to_string(p.left - v.view.left) +
                            "," + std::to_string(p.top - v.view.top) + ", " + std::to_string(under) +
                            " pixels under the controls";
            }
        });
        std::printf("%s: the boot seen whole in %d steps, under the controls in %d; %s\n", planName(plan), seen, covered,
                    taken ? "taken" : "not taken");
        EXPECT_GT(seen, 0);
        EXPECT_EQ(covered, 0) << "first at " << where;
        EXPECT_TRUE(taken) << "a hop on sight did not take the boot";
        EXPECT_TRUE(r.finished) << r.stuckOn;
        EXPECT_EQ(r.livesLost, 0);
    }
}


// Entered as a player enters it (the whole program from its first screen,
// the menus answered, the intro confirmed), the stage's first life: with no
// key at all the hero runs from the opening on, and the chaser, in sight,
// stays behind him; it has not reached him two reaction times after the
// first frame he can act in, nor at the run's end.
TEST(ChaseStage, EnteredThroughTheMenusTheHeroRunsAheadOfTheChaser) {
    constexpr int32_t kPlay = 14, kLevelComplete = 21;
    gamedriver::GameDriver d;
    gamedriver::Options o;
    o.folder = std::filesystem::current_path().string() + "/chasestage";
    std::string error;
    ASSERT_TRUE(d.boot(o, error)) << error;
    ASSERT_TRUE(d.enterStage(kStage, 2)) << "the stage never came into play";
    const jint startX = game::cg().hero ? game::cg().hero->posX : 0;
    int canAct = -1, caught = -1, played = 0;
    for (; played < kStepBound && d.gameState() == kPlay && !game::cg().levelFinished; ++played) {
        ASSERT_TRUE(d.step());
        if (canAct < 0 && !game::hasPanelOffset()) canAct = played;
        if (cActor* c = chaser(); c && c->aiState == kCaughtState && caught < 0) caught = played;
        if (canAct >= 0 && played == canAct + 2 * e2e::kReactionSteps) {
            cActor* h = game::cg().hero;
            ASSERT_NE(h, nullptr);
            std::printf("from the menus: the hero at x %d %d steps into play (from %d), can act from step %d\n",
                        h->posX, played, startX, canAct);
            EXPECT_GT(h->posX - startX, 11 * played / 2) << "the hero did not run";
        }
    }
    const bool finished = game::cg().levelFinished || d.gameState() == kLevelComplete;
    std::printf("from the menus: %s after %d steps, %s\n", finished ? "finished" : "not finished",
                played, caught < 0 ? "not caught" : ("caught at step " + std::to_string(caught)).c_str());
    ASSERT_GE(canAct, 0) << "the opening never ended";
    EXPECT_LT(caught, 0) << "caught " << caught - canAct << " steps after he could act";
    EXPECT_TRUE(finished) << "state " << d.gameState();
    for (const std::string& v : d.violations()) ADD_FAILURE() << v;
}

}  // namespace

}  // namespace chasestage_test
