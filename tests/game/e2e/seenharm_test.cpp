// What hurts the hero and what holds him up, as the frames the game paints
// show them. On the step the hero's health drops, the actors that meet him
// then (what hurt him) must show pixels of their own in that step's frame,
// enough for a person to make out (kSeenPixels): their drawing as the play
// paint draws them, left uncovered by what is painted after them, where
// their bodies are. And while the hero stands where no map cell holds him
// up, the actor he stands on must show pixels of its own just under his
// feet. The frame is the offscreen screen the run loop's repaint paints
// after each step; an actor's own pixels are those the play paint's actor
// painter draws for it alone on a blank screen, counted where the frame
// holds the same colour. What hurt him counts as drawn too when it showed
// that much within a reaction time before the hit (a faller that bursts as
// it lands), and where the hero, painted after it, stands over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "display/lcdui/graphics.h"
#include "display/lcdui/image.h"
#include "game/actor/actor.h"
#include "game/actor/paint.h"
#include "game/actor/pool.h"
#include "game/behaviour/damage.h"
#include "game/data/statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/variables.h"
#include "game/world/camera.h"
#include "game/world/map.h"
#include "tests/game/e2e/bot.h"
#include "tests/game/e2e/careless.h"
#include "tests/game/e2e/controlscover.h"
#include "tests/game/e2e/player.h"
#include "tests/game/e2e/screenview.h"
#include "tests/support/stepdriver.h"
#include "tools/kit/demo_game.h"

namespace seenharm_test {

namespace {

using Image = javax_microedition_lcdui_Image;

constexpr int kPlay = 14;
constexpr int kCanvasW = 480, kCanvasH = 800;
constexpr int kCell = 36;  // the map's cell size
constexpr uint16_t kBlank = e2e::ViewCover::kBlank;
// A patch of 10 x 10 pixels: what a person makes out at a glance. The
// effect sprite's spark, 20 to 56 pixels, is less.
constexpr int kSeenPixels = 100;
// Under the feet: a row of the hero's width.
constexpr int kFootPixels = 20;
// How far from the hero's body a thing that hurt him may be (knockbacks
// and attack boxes reach a little beyond the bodies).
constexpr int kReach = 8;
// What comes this near the hero is watched frame by frame.
constexpr int kNear = 48;
// Hero states of standing on something: standing, walking, skidding.
constexpr int kStand = 0, kWalk = 1, kSkid = 6;

struct Box {
    int l = 0, t = 0, r = 0, b = 0;
    bool meets(const Box& o) const { return l < o.r && o.l < r && t < o.b && o.t < b; }
    Box grown(int d) const { return {l - d, t - d, r + d, b + d}; }
};

Box boxOf(ShortArray* a) {
    if (!a || a->length() < 4) return {};
    return {a->data()[0], a->data()[1], a->data()[2], a->data()[3]};
}

// The on-screen controls' plates, which let what lies under them show
// through (their own tests keep the stages' hazards clear of them).
class ControlsMask : public e2e::ControlsCover {
public:
    bool covers(size_t i) const { return i < covered_.size() && covered_[i]; }
};

const ControlsMask& controls() {
    static const ControlsMask mask = [] {
        ControlsMask m;
        m.measure();
        return m;
    }();
    return mask;
}

// The pixels of `frame` that the actor's own paint covers within `within`
// (map pixels) and that show its colour, or lie under the controls'
// plates, or that `cover` (the paint of the hero it meets, drawn after it)
// covers.
int ownPixelsShown(cActor* a, ShortArray* frame, const Box& within, const std::vector<uint16_t>* cover = nullptr) {
    const std::vector<uint16_t> own = e2e::ViewCover::actorAlone(a);
    const int left = game::world::getLayerX(a->layer) - 400, top = game::world::getLayerY(a->layer) - 240;
    int shown = 0;
    for (int vy = std::max(0, within.t - top); vy < std::min(kCanvasW, within.b - top); ++vy)
        for (int vx = std::max(0, within.l - left); vx < std::min(kCanvasH, within.r - left); ++vx) {
            const size_t i = size_t(kCanvasW - 1 - vy) + size_t(vx) * kCanvasW;
            if (own[i] == kBlank) continue;
            shown += static_cast<uint16_t>(frame->data()[i]) == own[i] || controls().covers(i) ||
                     (cover && (*cover)[i] != kBlank);
        }
    return shown;
}

std::string who(cActor* a) {
    return "type " + std::to_string(a->type) + " subtype " + std::to_string(a->subtype) + " at (" + std::to_string(a->posX) +
           ", " + std::to_string(a->posY) + ")";
}

// Whether a map cell holds the hero up: a cell that is not empty in the
// row under his feet, across his body.
bool onMap(cActor* h, const Box& body) {
    const int row = h->posY / kCell;
    for (int x = body.l; x < body.r; x += 6)
        if (game::world::collisionCell(x / kCell, row) >= 0) return true;
    return false;
}

// Checks each step of play and keeps what it finds: one line a fault.
class Referee {
public:
    // `standing`: also check what the hero stands on (of type `standOn`
    // alone when it is 0 or more).
    explicit Referee(bool standing, int standOn = -1) : standing_(standing), standOn_(standOn) {}
    void stepped(int step) {
        if (game::cg().gameState != kPlay) {
            health_ = -1;
            return;
        }
        cActor* h = game::cg().hero;
        if (!h || !h->box) return;
        ShortArray* frame = Image::getPixelShorts(game::cg().graphics->getTarget());
        const Box body = boxOf(h->box);
        // What comes near him, and the last step each showed itself.
        for (jint k = 0; k < game::cg().activeActorCount; ++k) {
            cActor* a = game::activeActor(k);
            if (!a || a == h || !(a->flags & 0x80) || !a->box || !boxOf(a->box).meets(body.grown(kNear))) continue;
            if (ownPixelsShown(a, frame, boxOf(a->box).grown(kReach)) >= kSeenPixels) seen_[a->uniqueId] = step;
        }
        const int health = game::getVariable(3);
        if (health_ >= 0 && health < health_) hurt(step, h, body, frame);
        health_ = health;
        const jint state = game::ca().heroState;
        if (standing_ && (state == kStand || state == kWalk || state == kSkid) && !onMap(h, body))
            stands(step, h, body, frame);
    }
    const std::vector<std::string>& faults() const { return faults_; }
    int hits() const { return hits_; }
    int standsOnActors() const { return stands_; }

private:
    void hurt(int step, cActor* h, const Box& body, ShortArray* frame) {
        std::vector<cActor*> near;
        for (jint k = 0; k < game::cg().activeActorCount; ++k) {
            cActor* a = game::activeActor(k);
            if (!a || a == h || !(a->flags & 0x20) || !a->box) continue;
            if (boxOf(a->box).meets(body.grown(kReach)) || (a->attackBox && boxOf(a->attackBox).meets(body)))
                near.push_back(a);
        }
        if (near.empty()) return;  // a harmful cell or a script
        ++hits_;
        // The hero is painted over the actors of his layer: where he stands
        // over what hurts him, it was in view until he met it.
        const std::vector<uint16_t> hero = e2e::ViewCover::actorAlone(h);
        int best = 0;
        std::string names;
        for (cActor* a : near) {
            int n = ownPixelsShown(a, frame, boxOf(a->box).grown(kReach), &hero);
            // Seen coming a moment ago counts: a faller bursts as it lands.
            const auto last = seen_.find(a->uniqueId);
            if (last != seen_.end() && step - last->second <= e2e::kReactionSteps) n = std::max(n, kSeenPixels);
            best = std::max(best, n);
            names += (names.empty() ? "" : ", ") + who(a) + ": " + std::to_string(n) + " px";
        }
        if (best < kSeenPixels)
            add("step " + std::to_string(step) + ": the hero was hurt by what the frame hardly shows (" + names + ")");
    }

    void stands(int step, cActor* h, const Box& body, ShortArray* frame) {
        std::vector<cActor*> under;
        for (jint k = 0; k < game::cg().activeActorCount; ++k) {
            cActor* a = game::activeActor(k);
            if (!a || a == h || !a->box || (standOn_ >= 0 && a->type != standOn_)) continue;
            const Box b = boxOf(a->box);
            if (b.t >= h->posY - 2 && b.t <= h->posY + 3 && b.l < body.r && body.l < b.r) under.push_back(a);
        }
        if (under.empty()) return;
        ++stands_;
        const Box feet{body.l, h->posY - 2, body.r, h->posY + 20};
        int best = 0;
        std::string names;
        for (cActor* a : under) {
            const int n = ownPixelsShown(a, frame, feet);
            best = std::max(best, n);
            names += (names.empty() ? "" : ", ") + who(a) + ": " + std::to_string(n) + " px";
        }
        if (best < kFootPixels)
            add("step " + std::to_string(step) + ": the hero at (" + std::to_string(h->posX) + ", " + std::to_string(h->posY) +
                ") stands on what the frame does not show under his feet (" + names + ")");
    }

    void add(const std::string& line) {
        if (faults_.size() < 12) faults_.push_back(line);
    }

    bool standing_;
    int standOn_;
    std::map<jint, int> seen_;
    int health_ = -1;
    int hits_ = 0, stands_ = 0;
    std::vector<std::string> faults_;
};

std::vector<int> stages() {
    std::vector<int> v = {0};
    for (const kit::DemoStage& d : kit::demoStages()) v.push_back(d.stage);
    return v;
}

constexpr int kStepBound = 6000;

// Each stage played by the screen-only player and by the careless runner,
// who runs into what comes.
class SeenHarm : public testing::TestWithParam<int> {};

TEST_P(SeenHarm, WhatHurtsTheHeroIsDrawnWhereItMeetsHim) {
    const int stage = GetParam();
    struct Play {
        const char* name;
        e2e::MakeThumb thumb;
    };
    const std::vector<Play> plays = {
        {"screen-only player", e2e::screenOnlyPlayer(stage, 1)},
        {"careless runner",
         [stage](e2e::KeyLine& keys) -> std::unique_ptr<e2e::Thumb> {
             struct Runner : e2e::Thumb {
                 e2e::CarelessThumb t;
                 Runner(int s, e2e::KeyLine& k) : t(s, 1, k, e2e::CarelessWay::Runner) {}
                 void see(const e2e::ScreenView& v) override { t.see(v); }
                 void liftAll() override { t.liftAll(); }
                 std::string describe() const override { return t.describe(); }
             };
             return std::make_unique<Runner>(stage, keys);
         }},
    };
    for (const Play& p : plays) {
        Referee referee(false);
        const e2e::PlayResult r =
            e2e::playStageWith(stage, 1, kStepBound, p.thumb, [&](int step) { referee.stepped(step); });
        std::printf("stage %d, %s: %d steps, %d hits by actors, %d steps standing on actors\n", stage, p.name, r.steps,
                    referee.hits(), referee.standsOnActors());
        for (const std::string& f : referee.faults()) ADD_FAILURE() << "stage " << stage << ", " << p.name << ": " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(Demo, SeenHarm, testing::ValuesIn(stages()),
                         [](const testing::TestParamInfo<int>& info) { return "stage" + std::to_string(info.param); });

// Stage 6's first arena: the pattern boss's platform spans the arena's
// middle, 432 px, the boss landing where it meets it. A hero who jumps up
// onto it beside its middle stands on its drawing there.
TEST(SeenHarm, TheArenaPlatformIsDrawnWhereTheHeroStandsOnIt) {
    constexpr int32_t kRight = -4, kJumpUp = '2';
    stepdriver::StepDriver d;
    stepdriver::Options o;
    o.level = "stage:6";
    o.seed = 1;
    o.newGame = true;
    std::string error;
    ASSERT_TRUE(d.load(o, error)) << error;
    Referee referee(true);
    int step = 0;
    auto run = [&](int n) {
        for (int i = 0; i < n; ++i, ++step) {
            d.step();
            referee.stepped(step);
        }
    };
    run(40);
    ASSERT_NE(game::cg().hero, nullptr);
    // On to the platform's right-hand part, well clear of its middle.
    d.keyDown(kRight);
    for (int i = 0; i < 200 && game::cg().hero && game::cg().hero->posX < 560; ++i) run(1);
    d.keyUp(kRight);
    run(4);
    d.keyDown(kJumpUp);
    run(3);
    d.keyUp(kJumpUp);
    run(40);
    ASSERT_NE(game::cg().hero, nullptr);
    EXPECT_GT(referee.standsOnActors(), 0) << "the hero never stood on the platform: at (" << game::cg().hero->posX << ", "
                                           << game::cg().hero->posY << ")";
    for (const std::string& f : referee.faults()) ADD_FAILURE() << f;
}

// Stage 10's second arena: a companion that bounces off the hero or the
// thrower flies up and falls on through the floor until it leaves the
// camera's limits. Below the floor line it is in the ground, which is drawn
// in front of the actors there: no pixel of its own shows in the frame.
TEST(SeenHarm, ACompanionFallingThroughTheFloorIsHiddenByTheGround) {
    constexpr jint kCompanion = 111, kBouncedOff = 1;
    constexpr int kFloorLine = 432;
    int below = 0, shown = 0, worst = 0;
    std::string where;
    const e2e::PlayResult r = e2e::playStageWith(9, 1, 12000, e2e::screenOnlyPlayer(9, 1), [&](int step) {
        if (game::cg().gameState != kPlay) return;
        ShortArray* frame = Image::getPixelShorts(game::cg().graphics->getTarget());
        for (jint k = 0; k < game::cg().activeActorCount; ++k) {
            cActor* a = game::activeActor(k);
            if (!a || a->type != kCompanion || a->aiState != kBouncedOff || !(a->flags & 0x80) || !a->box) continue;
            const Box b = boxOf(a->box);
            if (b.t < kFloorLine + 8) continue;
            ++below;
            const std::vector<uint16_t> own = e2e::ViewCover::actorAlone(a);
            const int left = game::world::getLayerX(a->layer) - 400, top = game::world::getLayerY(a->layer) - 240;
            int n = 0;
            for (size_t i = 0; i < own.size(); ++i) {
                if (own[i] == kBlank || controls().covers(i)) continue;
                const int vy = kCanvasW - 1 - int(i % kCanvasW);
                if (vy + top < kFloorLine) continue;
                n += static_cast<uint16_t>(frame->data()[i]) == own[i];
            }
            if (n > 0) ++shown;
            if (n > worst) {
                worst = n;
                where = "step " + std::to_string(step) + ": " + who(a) + " layer " + std::to_string(a->layer) + " view x " + std::to_string(a->posX - left);
            }
        }
    });
    EXPECT_TRUE(r.finished) << r.stuckOn;
    EXPECT_GT(below, 0) << "no companion fell below the floor line";
    EXPECT_EQ(shown, 0) << shown << " of " << below << " steps show a companion inside the ground; most " << worst
                        << " px at " << where;
}

// Stage 10's second boss holds the hero where he stands while it fights
// (his keys but the jump straight up and the action do nothing): what
// holds him is drawn, from the fight's first step. On every step of the
// fight that he stands, the frame shows the bramble tangle over his legs
// (while he is not blinking after a hit): of his own pixels in each band,
// his feet (the 10 px above them) and his shins (16 to 26 px up, where a
// low tuft of grass would not reach), a part (at least kTangled) is drawn
// over.
TEST(SeenHarm, TheThrowersHoldIsDrawnAsATangleOverTheHerosLegs) {
    constexpr jint kThrower = 94, kSetUp = 0, kGone = 30;
    constexpr int kTangled = 10;
    struct Band {
        const char* name;
        int from, to;  // px above his feet
    };
    constexpr Band kBands[] = {{"feet", 0, 10}, {"shins", 16, 26}};
    int held = 0, firstHeld = -1;
    int shown[2] = {0, 0}, least[2] = {1 << 30, 1 << 30};
    std::string where[2];
    const e2e::PlayResult r = e2e::playStageWith(9, 1, 12000, e2e::screenOnlyPlayer(9, 1), [&](int step) {
        if (game::cg().gameState != kPlay) return;
        cActor* h = game::cg().hero;
        bool fighting = false;
        for (jint k = 0; k < game::cg().activeActorCount; ++k)
            if (cActor* a = game::activeActor(k); a && a->type == kThrower && a->aiState != kSetUp && a->aiState != kGone)
                fighting = true;
        if (!fighting || !h || !h->box || game::ca().heroState != kStand || h->timer > 0) return;
        ++held;
        if (firstHeld < 0) firstHeld = step;
        ShortArray* frame = Image::getPixelShorts(game::cg().graphics->getTarget());
        const std::vector<uint16_t> own = e2e::ViewCover::actorAlone(h);
        const int left = game::world::getLayerX(h->layer) - 400, top = game::world::getLayerY(h->layer) - 240;
        for (size_t b = 0; b < 2; ++b) {
            int covered = 0;
            for (int vy = h->posY - kBands[b].to - top; vy < h->posY - kBands[b].from - top; ++vy)
                for (int vx = h->box->data()[0] - left; vx < h->box->data()[2] - left; ++vx) {
                    if (vy < 0 || vy >= kCanvasW || vx < 0 || vx >= kCanvasH) continue;
                    const size_t i = size_t(kCanvasW - 1 - vy) + size_t(vx) * kCanvasW;
                    if (own[i] != kBlank && !controls().covers(i) && static_cast<uint16_t>(frame->data()[i]) != own[i])
                        ++covered;
                }
            if (covered >= kTangled) ++shown[b];
            if (covered < least[b]) {
                least[b] = covered;
                where[b] = "step " + std::to_string(step) + ", the hero at (" + std::to_string(h->posX) + ", " +
                           std::to_string(h->posY) + ")";
            }
        }
    });
    EXPECT_TRUE(r.finished) << r.stuckOn;
    ASSERT_GT(held, 0) << "the hero never stood in the fight";
    for (size_t b = 0; b < 2; ++b)
        EXPECT_EQ(shown[b], held) << "steps held with nothing drawn over his " << kBands[b].name << " (of " << held
                                  << " from step " << firstHeld << "); least " << least[b] << " px at " << where[b];
}

// Stage 10's second arena, entered: the companions the thrower throws at
// the hero come where a person sees them first. Each is drawn in the frame
// a reaction and the time an answer takes (kAnswerSteps: a jump straight
// up, started well before a fast one comes, or the action key held as a
// slow one comes within his catch) or more before it can reach him: within
// his catch (kCatchReach in front of his body) or at his body. Watched from
// his entry as the thrower's fight starts and holds him, and again from his
// entry after a life lost there (his health taken at once a while into the
// fight).
TEST(SeenHarm, EachCompanionThrownAtTheHeldHeroIsDrawnAReactionAndAnAnswerBeforeItReachesHim) {
    constexpr jint kThrower = 94, kCompanion = 111, kSetUp = 0, kGone = 30, kThrown = 49, kThrownFast = 52;
    constexpr int kCatchReach = 62, kAnswerSteps = 8, kLostAfter = 300;
    struct Seen {
        int drawnAt = -1, reachedAt = -1;
        jint x = 0;
    };
    std::map<cActor*, Seen> seen;
    std::vector<Seen> reached;
    int entries = 0, fightSteps = 0;
    jint health = -1;
    bool inFight = false;
    const e2e::PlayResult r = e2e::playStageWith(9, 1, 12000, e2e::screenOnlyPlayer(9, 1), [&](int step) {
        cActor* h = game::cg().hero;
        cActor* boss = nullptr;
        for (jint k = 0; k < game::cg().activeActorCount && !boss; ++k)
            if (cActor* a = game::activeActor(k); a && a->type == kThrower) boss = a;
        const bool fight = game::cg().gameState == kPlay && h && h->box && boss && boss->aiState != kSetUp &&
                           boss->aiState != kGone;
        const jint now = game::getVariable(3);
        // A new entry: the fight's start, or its first step after a life
        // lost (the level taken back to its camp, health full again).
        if (fight && (!inFight || now > health)) {
            ++entries;
            seen.clear();
        }
        inFight = fight;
        health = now;
        if (!fight) return;
        if (++fightSteps == kLostAfter && entries == 1) game::behaviour::damageHeroBy(now, 0);
        const e2e::ScreenView v = e2e::captureScreen(step);
        const jshort* hb = h->box->data();
        for (jint k = 0; k < game::cg().activeActorCount; ++k) {
            cActor* c = game::activeActor(k);
            if (!c || c->type != kCompanion || !c->box) continue;
            Seen& s = seen[c];
            if (s.drawnAt < 0)
                for (const e2e::Drawn& d : v.actors)
                    if (d.x == c->posX && d.y == c->posY) s.drawnAt = step;
            if (s.reachedAt >= 0 || (c->aiState != kThrown && c->aiState != kThrownFast)) continue;
            const jshort* cb = c->box->data();
            const bool fromTheRight = c->posX > h->posX;
            const int gap = fromTheRight ? cb[0] - hb[2] : hb[0] - cb[2];
            if (gap > (c->aiState == kThrown ? kCatchReach : 0)) continue;
            s.reachedAt = step;
            s.x = c->posX;
            reached.push_back(s);
        }
    });
    EXPECT_TRUE(r.finished) << r.stuckOn;
    EXPECT_EQ(entries, 2) << "the fight entered once and again after a life lost";
    ASSERT_FALSE(reached.empty()) << "no companion came at the hero";
    int worst = 1 << 30;
    std::string list;
    for (const Seen& s : reached) {
        const int ahead = s.drawnAt < 0 ? -1 : s.reachedAt - s.drawnAt;
        worst = std::min(worst, ahead);
        list += " [step " + std::to_string(s.reachedAt) + " at x " + std::to_string(s.x) + ": drawn " +
                std::to_string(ahead) + " steps before]";
    }
    std::printf("companions that reached the hero over %d entries:%s\n", entries, list.c_str());
    EXPECT_GE(worst, e2e::kReactionSteps + kAnswerSteps) << "companions that reached the hero:" << list;
}

}  // namespace

}  // namespace seenharm_test
