// The demo played whole by the screen-only player (bot.h, player.h), and
// by the careless player (careless.h) for the touches a good player avoids:
// over the play-through of every stage, seen by an effect watcher apart from
// the player, every actor type does what it exists for, the hero enters every
// state a level can offer, the game's rarer moments happen, and no log
// line tells of content the demo lacks; a stage's opening
// gives the player time to move; stage 0's first ramp, stage 5's ledge
// thrower's drops and stage 8's rush.
// (Every stage finished for seeds 1-10: stageplay_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/actor/actor.h"
#include "game/actor/pool.h"
#include "game/behaviour/types.h"
#include "game/data/statics.h"
#include "game/flow/screens/dialog.h"
#include "game/flow/variables.h"
#include "game/world/hero/state.h"
#include "tests/game/e2e/bot.h"
#include "tests/game/e2e/effect_table.h"
#include "tests/game/e2e/effects.h"
#include "tests/support/stepdriver.h"
#include "tools/kit/demo_game.h"

namespace playthrough_test {

namespace {

constexpr uint32_t kDefaultSeed = 31;

// BRAMBLE_PLAY_SEED=N plays with another seed (the lists below are for the
// default one).
uint32_t seed() {
    const char* s = std::getenv("BRAMBLE_PLAY_SEED");
    return s ? static_cast<uint32_t>(std::strtoul(s, nullptr, 10)) : kDefaultSeed;
}

// Steps a stage may take (the longest, stage 8's two fights, takes about
// 4,200).
int stepBound(int) { return 12000; }

std::vector<int> stages() {
    std::vector<int> v = {0};
    for (const kit::DemoStage& d : kit::demoStages()) v.push_back(d.stage);
    return v;
}

// What the actors did in each stage's play (effects.h), watched apart from
// the player.
std::map<int, e2e::EffectWatcher::Facts>& effectsSeen() {
    static std::map<int, e2e::EffectWatcher::Facts> seen;
    return seen;
}

// What the actors did in each stage under the careless player
// (careless.h): the touches a player who keeps clear of things never takes.
std::map<int, e2e::EffectWatcher::Facts>& carelessEffectsSeen() {
    static std::map<int, e2e::EffectWatcher::Facts> seen;
    return seen;
}

// Each stage is also played carelessly, once per run of the program: once
// by the runner, three times by the lapsing player, once by the visitor and
// once by the onlooker, each play from the stage's start to its end, a game
// over or the step bound.
constexpr int kCarelessPlays = 6, kCarelessSteps = 6000;
e2e::CarelessWay carelessWay(int k) {
    return k == 1   ? e2e::CarelessWay::Runner
           : k == 5 ? e2e::CarelessWay::Visitor
           : k == 6 ? e2e::CarelessWay::Onlooker
                    : e2e::CarelessWay::Lapsing;
}
void playedCarelessly(int stage) {
    if (carelessEffectsSeen().count(stage)) return;
    e2e::EffectWatcher watching(stage);
    int finished = 0, steps = 0, lives = 0;
    for (int k = 1; k <= kCarelessPlays; ++k) {
        const e2e::PlayResult r =
            e2e::playStageCarelessly(stage, seed() + static_cast<uint32_t>(k), kCarelessSteps, carelessWay(k));
        finished += r.finished;
        steps += r.steps;
        lives += r.livesLost;
        for (const std::string& v : r.violations) ADD_FAILURE() << "stage " << stage << " (careless): " << v;
    }
    carelessEffectsSeen()[stage] = watching.facts();
    std::printf("stage %d, careless: %d of %d plays finished, %d steps, %d lives lost\n", stage, finished,
                kCarelessPlays, steps, lives);
}

// Each stage is played once per run of the program; the coverage tests
// read the same plays.
const e2e::PlayResult& played(int stage) {
    static std::map<int, e2e::PlayResult> plays;
    auto it = plays.find(stage);
    if (it == plays.end()) {
        e2e::EffectWatcher watching(stage);
        it = plays.emplace(stage, e2e::playStage(stage, seed(), stepBound(stage))).first;
        effectsSeen()[stage] = watching.facts();
        const e2e::PlayResult& r = it->second;
        std::printf("stage %d: %s in %d steps, %d lives lost%s%s\n", stage,
                    r.finished ? "finished" : "not finished", r.steps, r.livesLost, r.finished ? "" : "; ",
                    r.stuckOn.c_str());
    }
    return it->second;
}

// While the side panel slides in as a stage opens, the keys do not move the
// hero: nothing may hurt a hero standing at its start then, nor in the
// steps a player needs after it to see a danger and jump (a foe's first
// throw must not be on it before the hero can move).
class StageOpening : public testing::TestWithParam<int> {};

TEST_P(StageOpening, NothingHurtsTheHeroBeforeItsKeysCanMoveIt) {
    constexpr int kReaction = 12;  // steps to see a danger and jump from a stand
    stepdriver::StepDriver d;
    stepdriver::Options o;
    o.level = "stage:" + std::to_string(GetParam());
    o.newGame = true;
    std::string error;
    ASSERT_TRUE(d.load(o, error)) << error;
    const jint health = game::getVariable(3);
    int step = 0;
    for (; step < 200 && game::hasPanelOffset(); ++step) d.step();
    ASSERT_LT(step, 200) << "the panel never came in";
    for (int i = 0; i < kReaction; ++i) d.step();
    EXPECT_EQ(game::getVariable(3), health) << "the hero was hurt within " << step << " + " << kReaction
                                           << " steps of the opening";
    EXPECT_EQ(game::cg().gameState, 14);
    for (const std::string& v : d.violations()) ADD_FAILURE() << v;
}

INSTANTIATE_TEST_SUITE_P(Demo, StageOpening, testing::ValuesIn(stages()),
                         [](const testing::TestParamInfo<int>& info) { return "stage" + std::to_string(info.param); });

// Stage 4's spinner, played by the screen-only player: the hero lands on
// the platform hung from it and rides it, off the spinner's middle; each
// such step turns the spinner toward the hero's side by the spin the
// game's own constants give (a quarter turn step from rest, never past the
// turn step), the platform carries the hero as it swings, and once the
// hero is off it the spinner comes to rest.
class SpinnerWatch : public stepdriver::StepWatcher {
public:
    struct Step {
        bool ridden = false;  // the hero rode the hung platform through the step
        int off = 0;          // the hero's x less the spinner's, after the step
        int turn = 0, spin = 0;
        bool carried = false;  // the platform moved with the hero on it
    };
    void loaded(const stepdriver::StepDriver&) override {
        seen_ = false;
        quarter = game::ca().turnStepQuarter;
        most = game::ca().turnStep;
    }
    void stepped(const stepdriver::StepDriver&) override {
        // Looked up each step (an actor out of play may be collected).
        cActor* h = game::cg().hero;
        cActor* spinner = nullptr;
        cActor* hung = nullptr;
        for (jint k = 0; k < game::cg().activeActorCount; ++k)
            if (cActor* a = game::activeActor(k); a && a->type == 101) spinner = a;
        for (jint k = 0; k < game::cg().activeActorCount && spinner; ++k)
            if (cActor* a = game::activeActor(k);
                a && a->type == 8 && a->params && a->params->length() > 1 && a->params->data()[1] == spinner->uniqueId)
                hung = a;
        if (!spinner || !hung || !h) {
            seen_ = false;
            return;
        }
        const bool riding = hung->carried == h;
        if (seen_) {
            Step s;
            s.ridden = riding && wasRidden_;
            s.off = h->posX - spinner->posX;
            s.turn = spinner->angle - angle_;
            s.spin = spinner->getParamOr(4);
            s.carried = s.ridden && std::make_pair(hung->posX, hung->posY) != at_;
            steps.push_back(s);
        }
        seen_ = true;
        wasRidden_ = riding;
        angle_ = spinner->angle;
        at_ = {hung->posX, hung->posY};
    }
    std::vector<Step> steps;
    int quarter = 0, most = 0;  // the game's spin constants, read as the stage loads

private:
    bool seen_ = false, wasRidden_ = false;
    int angle_ = 0;
    std::pair<int, int> at_;
};

TEST(StageFour, ARiddenSpinnerTurnsByTheGamesOwnSpin) {
    SpinnerWatch watch;
    const e2e::PlayResult r = e2e::playStage(4, seed(), stepBound(4));
    ASSERT_TRUE(r.finished) << r.stuckOn;
    const int quarter = watch.quarter, most = watch.most;
    ASSERT_GT(quarter, 0) << "the spin constants have values";
    int ridden = 0, turned = 0, carried = 0;
    for (size_t i = 0; i < watch.steps.size(); ++i) {
        const SpinnerWatch::Step& s = watch.steps[i];
        EXPECT_GE(s.spin, 0);
        EXPECT_LE(s.spin, most) << "step " << i;
        if (!s.ridden) continue;
        ++ridden;
        carried += s.carried;
        if (s.off > 6 || s.off < -6) {
            EXPECT_EQ(s.turn, (s.off > 0 ? 1 : -1) * quarter) << "ridden step " << i << ", " << s.off << " px off";
            turned += s.turn != 0;
        }
    }
    EXPECT_GT(turned, 0) << "the hero never rode the hung platform off the spinner's middle (" << ridden
                         << " ridden steps)";
    EXPECT_GT(carried, 0) << "the platform never carried the hero as it swung";
    // Once the hero is off, the spin runs down from at most a quarter turn
    // step: the spinner is at rest a step later.
    for (size_t i = 1; i < watch.steps.size(); ++i) {
        if (!watch.steps[i].ridden && !watch.steps[i - 1].ridden) {
            EXPECT_EQ(watch.steps[i].turn, 0) << "step " << i;
        }
    }
}

// The rarer moments of play, and which of them no stage brings about yet.
struct Moment {
    const char* name;
    bool (*happened)(const e2e::PlayResult&);
};
const Moment kMoments[] = {
    {"the all-pieces banner", [](const e2e::PlayResult& r) { return r.banner; }},
    {"a scripted fireworks show", [](const e2e::PlayResult& r) { return r.show; }},
    {"the reward counter's overlay", [](const e2e::PlayResult& r) { return r.rewardOverlay; }},
    {"a skipped scene", [](const e2e::PlayResult& r) { return r.sceneSkipped; }},
    {"a secrets total above 0", [](const e2e::PlayResult& r) { return r.secretsTotal > 0; }},
    {"a push zone throwing the flying hero", [](const e2e::PlayResult& r) { return r.flightPush; }},
    {"the flying hero's shot taking a foe", [](const e2e::PlayResult& r) { return r.flightShotHit; }},
};
const std::set<std::string> kMomentsNotYetMet = {};

// Log lines of missing content today's demo still gives (the content kit's
// to mend); each is expected while listed.
const std::set<std::string> kContentLinesNotYetMended = {};

TEST(PlayThroughCoverage, EveryRareMomentHappensWithNothingMissing) {
    std::map<std::string, bool> moments;
    std::set<std::string> missing;
    for (int stage : stages()) {
        const e2e::PlayResult& r = played(stage);
        for (const Moment& m : kMoments) moments[m.name] = moments[m.name] || m.happened(r);
        for (const std::string& l : r.missingContent) missing.insert(l);
    }
    for (const auto& [name, happened] : moments) {
        if (kMomentsNotYetMet.count(name))
            EXPECT_FALSE(happened) << name << " happens now: take it off the list";
        else
            EXPECT_TRUE(happened) << name << " never happened in play";
    }
    auto listed = [](const std::string& line) {
        for (const std::string& known : kContentLinesNotYetMended)
            if (line.find(known) != std::string::npos) return true;
        return false;
    };
    for (const std::string& l : missing) EXPECT_TRUE(listed(l)) << "missing content: " << l;
    for (const std::string& known : kContentLinesNotYetMended)
        EXPECT_TRUE(std::any_of(missing.begin(), missing.end(),
                                [&](const std::string& l) { return l.find(known) != std::string::npos; }))
            << "no longer logged, take it off the list: " << known;
}

// Effects no stage of today's demo lets a player see yet, by type and the
// facts looked for, with what stops them. The content kit's mends take rows
// off; a row whose effect is seen fails the test until it is taken off.
const std::map<std::pair<int, std::string>, const char*> kEffectsNotYetSeen = {
    {{72, "ai:6"},
     "it waits in its state 2 until another routine moves it to 6, and none of the game's routines does (no "
     "message, script command or hero action sets that state of a type-72 actor)"},
};

// Every actor type with a routine (the behaviour table's and the
// framework's own) does in play what it exists for: the effect table
// (effect_table.h) names, per type, the fact that shows it, and the effect
// watcher sees it in some stage's play, the screen-only player's or the
// careless player's. A type the table does not name fails too: a routine
// added needs its effect named.
TEST(PlayThroughCoverage, EveryRoutineDoesWhatItExistsFor) {
    e2e::EffectWatcher::Facts facts, good;
    for (int stage : stages()) {
        played(stage);
        playedCarelessly(stage);
    }
    for (const auto* seen : {&effectsSeen(), &carelessEffectsSeen()})
        for (const auto& [stage, f] : *seen)
            for (const auto& [type, byFact] : f)
                for (const auto& [fact, ss] : byFact) {
                    facts[type][fact].insert(ss.begin(), ss.end());
                    if (seen == &effectsSeen()) good[type][fact].insert(ss.begin(), ss.end());
                }
    auto stagesOf = [&](int type, const std::string& fact) {
        std::set<int> out;
        auto t = facts.find(type);
        if (t == facts.end()) return out;
        auto f = t->second.find(fact);
        if (f != t->second.end()) out = f->second;
        return out;
    };
    std::vector<int> routines;
    for (jint t = 0; t < game::behaviour::kTypeCount; ++t)
        if (game::behaviour::updateFor(t)) routines.push_back(t);
    for (int t : e2e::frameworkTypes()) routines.push_back(t);
    std::set<int> named;
    for (const e2e::ExpectedEffect& e : e2e::kExpectedEffects) named.insert(e.type);
    for (int t : routines) EXPECT_TRUE(named.count(t)) << "type " << t << " has a routine but no effect named for it";
    std::string table;
    int shown = 0;
    for (const e2e::ExpectedEffect& e : e2e::kExpectedEffects) {
        std::set<int> where;
        std::string seenAs;
        for (std::string rest = e.facts; !rest.empty();) {
            const size_t bar = rest.find('|');
            const std::string fact = rest.substr(0, bar);
            rest = bar == std::string::npos ? "" : rest.substr(bar + 1);
            const std::set<int> s = stagesOf(e.type, fact);
            if (!s.empty() && seenAs.empty()) seenAs = fact;
            where.insert(s.begin(), s.end());
        }
        shown += !where.empty();
        bool byGood = false;
        if (auto t = good.find(e.type); t != good.end())
            for (std::string rest = e.facts; !rest.empty() && !byGood;) {
                const size_t bar = rest.find('|');
                byGood = t->second.count(rest.substr(0, bar)) > 0;
                rest = bar == std::string::npos ? "" : rest.substr(bar + 1);
            }
        table += "  " + std::to_string(e.type) + ": " + e.what + " -> " +
                 (where.empty() ? std::string("not seen")
                                : seenAs + " in stage " + testing::PrintToString(where) + (byGood ? "" : " (careless)")) +
                 "\n";
        auto known = kEffectsNotYetSeen.find({e.type, e.facts});
        if (known != kEffectsNotYetSeen.end()) {
            EXPECT_TRUE(where.empty()) << "type " << e.type << " (" << e.what << ") is seen now: take it off the list ("
                                       << known->second << ")";
            continue;
        }
        if (!where.empty()) continue;
        std::string ran;
        for (int s : stagesOf(e.type, "ran")) ran += " " + std::to_string(s);
        std::string seen;
        if (auto t = facts.find(e.type); t != facts.end())
            for (const auto& [fact, ss] : t->second)
                if (fact.rfind("ai:", 0) != 0 && fact.rfind("anim:", 0) != 0 && fact.rfind("sound:", 0) != 0 &&
                    fact.rfind("spawn:", 0) != 0)
                    seen += " " + fact;
        ADD_FAILURE() << "type " << e.type << " never showed what it exists for: " << e.what << " (looked for "
                      << e.facts << "; it ran in stages" << (ran.empty() ? " none" : ran) << "; seen:" << seen << ")";
    }
    std::printf("effects seen in play (%d of %zu):\n%s", shown, std::size(e2e::kExpectedEffects), table.c_str());
    // BRAMBLE_EFFECTS_TYPE=N prints every fact seen of type N, with its stages.
    if (const char* t = std::getenv("BRAMBLE_EFFECTS_TYPE"))
        if (auto f = facts.find(std::atoi(t)); f != facts.end())
            for (const auto& [fact, ss] : f->second) std::printf("  type %s: %s in %s\n", t, fact.c_str(), testing::PrintToString(ss).c_str());
}

// Hero states no stage lets a player meet, with the reason: none of them
// has an entry of its own that a level could offer.
const std::map<int, const char*> kHeroStatesNotMet = {
    {game::HeroState::HURLED,
     "entered only by a level script's change of state (command 110), and nothing fills its target point "
     "(state variables 0 and 3) before it: the hero would be thrown at whatever the last state left there"},
    {game::HeroState::PADDLE,
     "entered only by a level script's change of state (command 110) and left only from outside; over water "
     "the forced swim entry takes the hero out of it whenever its middle is in the water"},
    {game::HeroState::SWING,
     "asked for by the hero's swing request and ridden on the actor the hero holds, which nothing sets: the "
     "tilting actor's routine (type 41) only waits while the hero swings on it"},
    {game::HeroState::HOP,
     "the jump of the subtype-3010 hero kind, which is no character of the demo (a level would need one in its "
     "character slots; its hops come only from a launcher's hero-move command and a tow's exit)"},
};

// Every hero state with a handler is entered in play (the hero is in it
// after some step of some stage), but for the ones listed above.
TEST(PlayThroughCoverage, EveryHeroStateIsEnteredInPlay) {
    std::map<int, std::set<int>> where;
    for (int stage : stages())
        for (int st : played(stage).heroStates) where[st].insert(stage);
    std::string list;
    for (const auto& [st, ss] : where) {
        list += " " + std::to_string(st) + " (stage";
        for (int s : ss) list += " " + std::to_string(s);
        list += ")";
    }
    std::printf("hero states met in play (%zu):%s\n", where.size(), list.c_str());
    for (int st = 0; st < game::kHeroStateCount; ++st) {
        if (!game::isHeroState(st)) continue;
        auto known = kHeroStatesNotMet.find(st);
        if (known == kHeroStatesNotMet.end())
            EXPECT_TRUE(where.count(st)) << "hero state " << st << " is never entered in play";
        else
            EXPECT_FALSE(where.count(st)) << "hero state " << st << " is entered now (stages "
                                          << testing::PrintToString(where[st]) << "): take it off the list ("
                                          << known->second << ")";
    }
}

// Stage 0's first ramp meets the block at its top so that a walk carries
// on over it: holding right from the start, the hero walks up the ramp,
// along the block's top (y 612, x 504-720) and down its far side, with no
// jump.
TEST(StageZero, HoldingRightWalksUpTheRampAlongTheBlockAndDownItsFarSide) {
    stepdriver::Options o;
    o.level = "stage:0";
    o.steps = 160;
    std::string error;
    ASSERT_TRUE(stepdriver::parseInputScript("0 down right\n159 up right\n", o.input, error)) << error;
    const stepdriver::Run run = stepdriver::runLevel(o);
    ASSERT_TRUE(run.ok) << run.error;
    for (const std::string& v : run.violations) ADD_FAILURE() << v;
    auto field = [](const std::string& line, const char* name) {
        const size_t at = line.find(std::string(" ") + name + "=");
        return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + std::strlen(name) + 2);
    };
    bool onTheBlock = false, pastIt = false;
    for (const std::string& line : run.trace) {
        if (line.find(" hero ") == std::string::npos) continue;
        EXPECT_NE(field(line, "state"), 3) << "a jump: " << line;
        const int x = field(line, "x"), y = field(line, "y");
        if (x >= 504 && x < 720 && y == 612) onTheBlock = true;
        if (onTheBlock && x > 760 && y == 648) pastIt = true;
    }
    EXPECT_TRUE(onTheBlock) << "the hero never walked onto the block's top";
    EXPECT_TRUE(pastIt) << "the hero never came down the block's far side";
}

// Stage 5's second thrower stands on planks over the way (x 1872-2052,
// their top at y 288) and lets its drops go at its feet: each drop (type
// 85) passes the planks and comes down on the way, in play all the while.
// A hero standing on the way under the thrower is hit by a drop, which
// comes into sight on the ledge at least two reactions (8 steps) before it
// reaches him: time to see it and step out from under it. One standing
// 80 px beside the planks' end is never met by a drop.
TEST(StageFive, TheLedgeThrowersDropComesDownThroughThePlanksInSight) {
    constexpr int kUnder = 1962, kBeside = 1792, kFloor = 432, kPlanksBottom = 324;
    for (const int standAt : {kUnder, kBeside}) {
        SCOPED_TRACE("the hero standing at x " + std::to_string(standAt));
        stepdriver::StepDriver d;
        stepdriver::Options o;
        o.level = "stage:5";
        o.newGame = true;
        std::string error;
        ASSERT_TRUE(d.load(o, error)) << error;
        int step = 0;
        for (; step < 200 && game::hasPanelOffset(); ++step) d.step();
        std::map<int, int> seenAt;  // each drop's id: the step it came into play
        int met = 0, hurtByDrop = 0, fastest = 1 << 30;
        bool pastPlanks = false;
        for (int i = 0; i < 400; ++i) {
            cActor* h = game::cg().hero;
            ASSERT_NE(h, nullptr);
            // The hero stands where the test puts him, wherever the keys,
            // knocks and throws would move him.
            cActor::moveTo(h, standAt * 256, kFloor * 256);
            const jint health = game::getVariable(3);
            d.step();
            h = game::cg().hero;
            for (jint k = 0; k < game::cg().activeActorCount; ++k) {
                cActor* a = game::activeActor(k);
                if (!a || a->type != 85 || std::abs(a->posX - kUnder) > 40) continue;
                seenAt.emplace(a->uniqueId, i);
                pastPlanks = pastPlanks || ShortArray::at(a->box, 3) > kPlanksBottom;
                if (h && cActor::rectsIntersect(a->box, h->box)) {
                    ++met;
                    fastest = std::min(fastest, i - seenAt[a->uniqueId]);
                    hurtByDrop += game::getVariable(3) < health;
                }
            }
        }
        EXPECT_GE(seenAt.size(), 2u) << "the thrower let fewer than two drops go in 400 steps";
        EXPECT_TRUE(pastPlanks) << "no drop came down through the planks";
        if (standAt == kUnder) {
            EXPECT_GT(hurtByDrop, 0) << "no drop hit the hero under the thrower (" << met << " met him)";
            EXPECT_GE(fastest, 2 * e2e::kReactionSteps) << "a drop reached the hero's head soon after it showed";
        } else {
            EXPECT_EQ(met, 0) << "a drop met the hero beside the planks";
        }
        for (const std::string& v : d.violations()) ADD_FAILURE() << v;
    }
}

// Stage 8's arena boss comes down on the side of the arena away from the
// hero's half and rushes along the floor to the far wall: a hero on the
// half it rushes into must get over it. A jump toward it as it comes
// clears it (its body is lower than the hero's jump), from any place on
// that half: no energy is lost to the rush.
TEST(StageEight, TheArenaBossRushIsJumpedFromAnyPlaceOnItsWay) {
    constexpr int32_t kRight = -4, kJumpLeft = '1';
    // The jump key goes down when the boss is this far off (it clears the
    // boss when pressed from about 230 to 345 px off, some six steps).
    constexpr int kJumpDistance = 280;
    for (int waitX : {560, 640, 720, 790}) {
        SCOPED_TRACE("waiting at x " + std::to_string(waitX));
        stepdriver::StepDriver d;
        stepdriver::Options o;
        o.level = "stage:8";
        o.newGame = true;
        std::string error;
        ASSERT_TRUE(d.load(o, error)) << error;
        bool walking = false, rushSeen = false, jumped = false;
        int held = 0, jumpAt = -1;
        jint energyBefore = -1;
        for (int i = 0; i < 900 && !rushSeen; ++i) {
            cActor* h = game::cg().hero;
            cActor* boss = nullptr;
            for (jint k = 0; k < game::cg().activeActorCount; ++k)
                if (cActor* a = game::activeActor(k); a && a->type == 92) boss = a;
            if (h && game::cg().gameState == 14) {
                if (held > 0 && --held == 0) d.keyUp(kJumpLeft);
                if (!walking && h->posX < waitX - 40) {
                    d.keyDown(kRight);
                    walking = true;
                } else if (walking && h->posX >= waitX - 40) {
                    d.keyUp(kRight);
                    walking = false;
                }
                IntArray* t = game::magician().stepTable;
                const jint code = t ? IntArray::at(t, game::ca().bossEventCount) : -1;
                const jint vx = boss && boss->motion ? boss->motion->data()[2] : 0;
                const bool rushing = boss && boss->aiState == 24 && (code == 2 || code == 17) && vx > 0;
                if (rushing && energyBefore < 0) energyBefore = game::getVariable(3);
                if (rushing && !jumped && boss->posX > h->posX - kJumpDistance) {
                    d.keyDown(kJumpLeft);
                    held = 14;
                    jumped = true;
                    jumpAt = boss->posX - h->posX;
                }
                if (jumped && !rushing && held == 0) rushSeen = true;
            }
            d.step();
        }
        ASSERT_TRUE(rushSeen) << "no rush toward the hero";
        EXPECT_EQ(game::getVariable(3), energyBefore) << "the rush hurt the hero (jumped at dx " << jumpAt << ")";
        for (const std::string& v : d.violations()) ADD_FAILURE() << v;
    }
}

}  // namespace

}  // namespace playthrough_test
