// Only the hero runs the hero's update. An actor of the hero's type (0)
// that is not the hero (a boss's drop or a flying hero's shot made of type
// 0) keeps nothing of the hero's: the hero's state, place and speed step by
// step are those of a run without it, its update is skipped with one log
// line for its subtype, and a flying hero with the fire key held fires one
// shot every third step, none of them firing. In the demo's own stages no
// actor but the hero is of the hero's type.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "game/actor/actor.h"
#include "game/actor/pool.h"
#include "game/data/statics.h"
#include "game/world/hero/machine.h"
#include "runtime/log.h"
#include "tests/support/stepdriver.h"

namespace {

constexpr jint kDropTemplate = 3013;  // the waypoint boss's drop
constexpr jint kShotTemplate = 199;   // the flying hero's shot
constexpr jint kFly = 38;
constexpr int32_t kFireKey = -5;
constexpr std::string_view kSkipLine = "type 0 but not the hero";

// The hero's line of every step, its live-actor count left out.
std::vector<std::string> heroLines(const std::vector<std::string>& trace) {
    std::vector<std::string> out;
    for (const std::string& l : trace)
        if (l.find(" hero ") != std::string::npos) out.push_back(l.substr(0, l.find(" actors=")));
    return out;
}

class LogLines {
public:
    LogLines() {
        rt::setLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogLines() { rt::setLogSink(nullptr); }
    int count(std::string_view text) const {
        int n = 0;
        for (const std::string& l : lines) n += l.find(text) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines;
};

// Stage 9 for `steps` steps with no keys; with `strays`, three of the
// boss's drops stand on the floor behind the hero from the first step on,
// each made of type 0 (the tables give them their own type now). Answers the hero's lines; `activeSteps` counts the steps
// after which a stray was in the active list (its update ran).
std::vector<std::string> stageNine(bool strays, int steps, int* activeSteps = nullptr) {
    stepdriver::StepDriver d;
    stepdriver::Options o;
    o.level = "stage:9";
    o.seed = 9;
    std::string error;
    EXPECT_TRUE(d.load(o, error)) << error;
    std::vector<cActor*> dropped;
    if (strays) {
        cActor* h = game::cg().hero;
        for (int k = 1; k <= 3; ++k) {
            cActor* a = game::spawnFromTemplate(kDropTemplate, h->posX - 60 * k, h->posY);
            EXPECT_NE(a, nullptr);
            if (!a) continue;
            // Of the hero's type, as the drops once were, and out of the
            // way of what the boss throws (not solid).
            a->type = 0;
            a->flags &= ~0x80;
            dropped.push_back(a);
        }
    }
    for (int i = 0; i < steps; ++i) {
        d.step();
        bool active = false;
        for (jint k = 0; k < game::cg().activeActorCount; ++k)
            for (cActor* a : dropped) active = active || game::activeActor(k) == a;
        if (activeSteps && active) ++*activeSteps;
    }
    for (const std::string& v : d.violations()) ADD_FAILURE() << v;
    EXPECT_EQ(game::cg().hero != nullptr, true);
    return heroLines(d.trace());
}

TEST(HeroOnly, TheBossDropsOfTheHerosTypeLeaveTheHeroAsItWouldBe) {
    const std::vector<std::string> alone = stageNine(false, 120);
    LogLines log;
    int activeSteps = 0;
    const std::vector<std::string> withDrops = stageNine(true, 120, &activeSteps);
    EXPECT_GT(activeSteps, 100) << "the drops were not in play, so their update never ran";
    ASSERT_EQ(alone.size(), withDrops.size());
    for (size_t i = 0; i < alone.size(); ++i) ASSERT_EQ(alone[i], withDrops[i]) << "the drops moved the hero";
    EXPECT_EQ(log.count(kSkipLine), 1) << "one line for the drops' subtype";
}

TEST(HeroOnly, AFlyingHeroWithFireHeldFiresAShotEveryThirdStep) {
    LogLines log;
    stepdriver::StepDriver d;
    stepdriver::Options o;
    o.level = "flat";
    o.heroX = 200;
    o.heroY = 360;
    std::string error;
    ASSERT_TRUE(d.load(o, error)) << error;
    for (int i = 0; i < 3; ++i) d.step();
    cActor* h = game::cg().hero;
    ASSERT_NE(h, nullptr);
    game::hero::setHeroState(h, kFly);
    d.keyDown(kFireKey);
    std::vector<int> shotSteps;
    for (int i = 0; i < 30; ++i) {
        d.step();
        for (const std::string& l : d.lastLines())
            if (l.find(" spawn ") != std::string::npos && l.find(" sub=" + std::to_string(kShotTemplate)) != std::string::npos)
                shotSteps.push_back(i);
        ASSERT_EQ(game::cg().hero, h);
        EXPECT_EQ(game::ca().heroState, kFly) << "step " << i;
        // No actor but the hero has the hero's type: the shots have their own.
        for (jint k = 0; k < game::cg().activeActorCount; ++k) {
            cActor* a = game::activeActor(k);
            if (a && a != h) {
                EXPECT_NE(a->type, 0) << "actor " << a->uniqueId << " of subtype " << a->subtype
                                      << " has the hero's type";
            }
        }
    }
    d.keyUp(kFireKey);
    ASSERT_EQ(shotSteps.size(), 10u) << "shots: " << testing::PrintToString(shotSteps);
    for (size_t k = 1; k < shotSteps.size(); ++k) EXPECT_EQ(shotSteps[k] - shotSteps[k - 1], 3);
    EXPECT_LE(log.count(kSkipLine), 1);
    for (const std::string& v : d.violations()) ADD_FAILURE() << v;
}

// Every demo stage played with the run and fire keys pressed by turns: the
// actors the stages make (their records and what is spawned in play) are
// never of the hero's type, so none is skipped as "not the hero".
TEST(HeroOnly, NoActorOfTheDemoStagesButTheHeroIsOfTheHerosType) {
    LogLines log;
    int spawns = 0;
    for (int stage = 0; stage <= 10; ++stage) {
        stepdriver::StepDriver d;
        stepdriver::Options o;
        o.level = "stage:" + std::to_string(stage);
        o.seed = 3;
        std::string error;
        ASSERT_TRUE(d.load(o, error)) << error;
        for (int i = 0; i < 600; ++i) {
            if (i % 40 == 0) d.keyDown(-4);  // right
            if (i % 40 == 30) d.keyUp(-4);
            if (i % 13 == 0) d.keyDown(kFireKey);
            if (i % 13 == 2) d.keyUp(kFireKey);
            d.step();
            for (const std::string& l : d.lastLines()) spawns += l.find(" spawn ") != std::string::npos;
            for (jint k = 0; k < game::cg().activeActorCount; ++k) {
                const cActor* a = game::activeActor(k);
                if (a && a != game::cg().hero && a->type == 0) {
                    ADD_FAILURE() << "stage " << stage << " step " << i << ": actor " << a->uniqueId
                                  << " of subtype " << a->subtype << " has the hero's type";
                    return;
                }
            }
        }
    }
    EXPECT_GT(spawns, 0) << "the stages made no actor while played";
    EXPECT_EQ(log.count(kSkipLine), 0);
}

}  // namespace
