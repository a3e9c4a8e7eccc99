// The keys-only player (bot.h): a look at the hero, the cells around it and
// the actors in play each step, then one key held, pressed or released.
#include "tests/game/e2e/bot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "game/actor/actor.h"
#include "game/actor/pool.h"
#include "game/behaviour/enemies.h"
#include "game/data/statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/variables.h"
#include "game/world/camera.h"
#include "game/world/map.h"
#include "game/world/scripts.h"
#include "tests/game/e2e/missing_content.h"
#include "tests/support/stepdriver.h"
#include "tools/kit/demo_game.h"

namespace e2e {

namespace {

constexpr int32_t kLeft = -3, kRight = -4, kUp = -1, kDown = -2, kFire = -5, kSkip = -7, kSpecial = '0';
constexpr int32_t kJumpLeft = '1', kJumpUp = '2', kJumpRight = '3', kRollLeft = '7', kRollRight = '9';
constexpr int kPlay = 14, kAfterDeath = 22, kGameOver = 19, kLevelDone = 21, kGameDone = 18, kEndState = 16;
// The demo stage's exit trigger (stage 0 is the world's demo level).
constexpr int kStageZeroExitX = 4050;
// How far the end zone reaches either side of the stage's end x.
constexpr int kEndZoneHalf = 36;

const std::set<int>& bossTypes() {
    static const std::set<int> t = {21, 24, 33, 56, 92, 94, 97, 102};
    return t;
}

const std::set<int>& foeTypes() {
    static const std::set<int> t = [] {
        std::set<int> s(bossTypes());
        s.insert(6);
        for (jint e : game::behaviour::kCommonEnemyTypes) s.insert(e);
        return s;
    }();
    return t;
}

const std::set<int>& hazardTypes() {
    static const std::set<int> t = {27, 28, 31, 32, 37, 38, 40, 43, 46, 47, 48, 49,
                                    57, 63, 66, 71, 77, 78, 81, 83, 91, 109, 3};
    return t;
}

constexpr int kCompanionType = 111;
// The flag of an actor with a body; how far ahead a foe without one is
// heeded, and how far before it the hero takes off to jump it.
constexpr int kBodyFlag = 0x80, kBodilessSeen = 200, kBodilessTakeoff = 80;
// How far on a standing jump comes to rest (its landing and the slide
// after it), and how far from a foe with no body it may.
constexpr int kJumpLands = 145, kLandMargin = 45;
constexpr int kNone = -1 << 30;
// A speed (1/256 px a step) below which the hero stands still enough.
constexpr int kStill = 256;
// How many steps ahead a shot's arrival is seen to (a jump clears the
// floor in about that many).
constexpr int kShotWarning = 9;
constexpr int kMeleeBoss = 97;
// The waypoint boss, its AI states as it rests aloft, flies off, waits
// aloft, chases the hero's x and winds up a dive.
constexpr int kWaypointBoss = 21, kRestAloft = 2, kFlyOff = 3, kWaitAloft = 4, kChase = 7, kDiveWindUp = 23;
// How near over the hero its dive reaches, the room a roll out from under
// it needs, how far from its resting spot the player waits, and how far
// above the hero's feet its flight passes low enough to touch a standing
// hero.
constexpr int kDiveReach = 60, kDiveRoom = 100, kDiveWait = 200, kLowFlight = 120;
// How near the floor its flight skims (no crouch gets under it).
constexpr int kSkimming = 50;
constexpr int kPatternBoss = 102;
constexpr int kArenaBoss = 92;
constexpr int kBoomerang = 99;
constexpr int kCompanionCaught = 48;  // the companion's AI state while the hero holds it
// Hero states the player makes moves of its own in.
constexpr int kStand = 0, kFall = 2, kSwim = 14, kSwimStroke = 15, kSpecialMove = 18, kTowed = 21, kUseObject = 22,
              kMire = 26, kClimb = 27, kOrbit = 31, kOperate = 33, kUpdraft = 34, kAimThrow = 35, kRing = 37, kFly = 38,
              kBorne = 39;
// The ring's radius (1/256 px) below which it counts as small.
constexpr int kSmallRing = 3840;
// The flying hero's shot (its template) and its animation when a push
// zone throws it.
constexpr int kFlyShotTemplate = 199, kFlyThrownAnim = 84;
// An item (type 2) and its AI state at rest.
constexpr int kItemType = 2, kItemResting = 18;
// The carriers the hero hangs from: a chain, a bar, a rider.
constexpr int kChainType = 52, kBarType = 61, kRiderType = 75;
// The partner mode of an actor that offers itself to be taken.
constexpr int kTakeOffer = 2;

// How a boss is fought: the AI states in which a hit lands, those in which
// it attacks (the player keeps its distance then), and that distance.
struct BossPlan {
    int type;
    std::set<int> open, attacking;
    int keepAway;
    bool standStill;  // between attacks the player waits where it is
};
const BossPlan kBossPlans[] = {
    // The waypoint boss: it flies, chases the hero's x and dives; landed it
    // waits 80 steps, open to hits.
    {21, {21}, {3, 9, 20, 23}, 110, true},
    // The anchor bosses: they rise at an anchor and attack from it (a
    // scratch, a throw, a drop from above), hurting on touch; after a round
    // they stand open to hits for a while.
    {24, {2}, {3, 4, 20}, 130, false},
    {33, {2}, {3, 4, 20}, 130, false},
    {56, {2}, {3, 4, 20}, 130, false},
    // The companion boss: hurt only by its own companion, caught and thrown
    // back; the player waits at a distance, facing it.
    {94, {}, {0, 1, 2, 3, 45, 46, 47, 48, 49, 50, 51}, 220, false},
};

const BossPlan* planFor(int type) {
    for (const BossPlan& p : kBossPlans)
        if (p.type == type) return &p;
    return nullptr;
}

int cellClass(int c, int r) {
    const jint v = game::world::collisionCell(c, r);
    return v < 0 ? -1 : (v & 0x1FFF);
}
bool solidCell(int c, int r) {
    const int k = cellClass(c, r);
    return k >= 0 && k < 32 && ((game::world::kStandableClasses >> k) & 1);
}
bool wallCell(int c, int r) { return cellClass(c, r) == game::world::kWall; }
bool harmfulCell(int c, int r) {
    const int k = cellClass(c, r);
    return k == 15 || k == 16 || k == 17;
}

// The one key a thumb holds.
class Thumb {
public:
    explicit Thumb(stepdriver::StepDriver& d) : d_(d) {}
    // Holds `code` for `steps` steps (0: until changed).
    void hold(int32_t code, int steps = 0) {
        if (held_ != code) {
            release();
            d_.keyDown(code);
            held_ = code;
        }
        left_ = steps;
    }
    void tap(int32_t code) { hold(code, 1); }
    void release() {
        if (held_) d_.keyUp(held_);
        held_ = 0;
        left_ = 0;
    }
    // After a step: a timed key comes up when its time is over.
    void tick() {
        if (held_ && left_ > 0 && --left_ == 0) release();
    }
    bool busy() const { return held_ && left_ > 0; }
    int32_t held() const { return held_; }

private:
    stepdriver::StepDriver& d_;
    int32_t held_ = 0;
    int left_ = 0;
};

struct Seen {
    cActor* actor;
    int dx, dy;  // from the hero's feet
};

class Bot {
public:
    Bot(stepdriver::StepDriver& d, int stage, uint32_t seed) : d_(d), thumb_(d), stage_(stage), random_(seed) {
        for (const kit::DemoStage& s : kit::demoStages())
            if (s.stage == stage) {
                endX_ = s.bossEnd ? -1 : s.endX;
                bossStage_ = s.bossEnd;
            }
        if (stage == 0) endX_ = kStageZeroExitX;
    }

    // One decision before a step.
    void decide() {
        const jint state = game::cg().gameState;
        if (game::cg().cutsceneSkippable && !game::cg().skipCutscene) {
            // A scene that may be skipped: the skip key, again every few
            // steps while the scene goes on (a press while the side panel
            // slides in is not seen).
            if (skipPressed_ == 0) thumb_.tap(kSkip);
            skipPressed_ = (skipPressed_ + 1) % 4;
            return;
        }
        skipPressed_ = 0;
        if (state != kPlay) {
            if (thumb_.held() && !thumb_.busy()) thumb_.release();
            return;
        }
        cActor* h = game::cg().hero;
        if (!h) return;
        rule_ = "";
        // A boss or a thrown companion offering itself: taken with the
        // action key at once, facing it (its window is short); a common foe
        // once the move under way is over.
        cActor* p = game::ca().partnerActor;
        const bool bossOffer =
            p && ((bossTypes().count(p->type) && openToHits(p)) ||
                  (p->type == kCompanionType && p->aiState != kCompanionCaught));
        // A common foe that still offers itself after a few taps (a clinch
        // the taps do not end, while it pushes and hurts) is broken off:
        // the player jumps away from it and leaves it be for a while.
        if (p != offered_) {
            offered_ = p;
            offerTaps_ = 0;
        }
        bool foeOffer = p && !bossOffer && foeTypes().count(p->type) && !bossTypes().count(p->type) &&
                        ignoreOffer_ == 0;
        if (ignoreOffer_ > 0) --ignoreOffer_;
        if (foeOffer && offerTaps_ >= 4 && !thumb_.busy()) {
            offerTaps_ = 0;
            ignoreOffer_ = 60;
            jump(p->posX < h->posX ? 1 : -1, 14);
            rule_ = "break off";
            return;
        }
        // A container or an item offering itself to be taken (partner mode
        // 2): taken with the action key.
        if (p && !bossOffer && !foeOffer && game::ca().partnerMode == kTakeOffer && !thumb_.busy() &&
            !foeTypes().count(p->type)) {
            if (!facing(h, p->posX) && p->posX != h->posX) thumb_.hold(p->posX < h->posX ? kLeft : kRight, 1);
            else strike();
            rule_ = "take";
            return;
        }
        if (bossOffer || (foeOffer && !thumb_.busy())) {
            if (!facing(h, p->posX) && p->posX != h->posX) {
                thumb_.hold(p->posX < h->posX ? kLeft : kRight, 1);
            } else {
                if (foeOffer && sinceStrike_ >= 3) ++offerTaps_;
                strike();
            }
            rule_ = "offer";
            return;
        }
        if (thumb_.busy()) return;
        look(h);
        rule_ = "state";
        if (moveInState(h)) return;
        rule_ = "carrier";
        if (grounded_ && catchCarrier(h)) return;
        rule_ = "back off";
        if (backOff_ > 0) {
            --backOff_;
            thumb_.hold(dir_ > 0 ? kLeft : kRight);
            if (backOff_ == 0) longJump();
            return;
        }
        rule_ = "fetch";
        if (fetch_) {
            fetchStep(h);
            return;
        }
        rule_ = "boss";
        if (boss_ && boss_->type == kMeleeBoss && fightMeleeBoss(h)) return;
        // Something flying at the hero: jumped.
        rule_ = "incoming";
        if (grounded_ && incoming_) {
            jump(incomingFrom_, 12);
            return;
        }
        rule_ = "boss";
        if (boss_ && boss_->type == kPatternBoss && fightPatternBoss(h)) return;
        if (boss_ && boss_->type == kArenaBoss && fightArenaBoss(h)) return;
        if (boss_ && boss_->type == kWaypointBoss && dodgeTheDive(h)) return;
        if (boss_ && std::abs(boss_->posX - h->posX) < 600 && fightBoss(h)) return;
        if (foe_ && hasBody(foe_) && std::abs(foeSeen_.dx) < 80 && std::abs(foeSeen_.dy) < 80) {
            // In reach: a strike, or now and then a jump onto it.
            rule_ = "foe";
            if (random_() % 4 == 0)
                jump(foeSeen_.dx > 0 ? 1 : -1, 10);
            else
                strike();
            return;
        }
        // A foe with no body on the floor ahead: the player comes to a stop
        // a little way before it and jumps it from there (a jump from a
        // run carries the hero on too far, onto whatever stands beyond),
        // from further back if the jump would come down on the next one;
        // nearer than that with another just behind, it jumps at once if
        // it comes down clear.
        if (grounded_ && bodiless_) {
            rule_ = "jump over";
            const int first = bodiless_->posX;
            int takeoff = first - dir_ * kBodilessTakeoff;
            if (const int blocker = landingBlocker(takeoff); blocker != kNone) {
                const int earlier = blocker - dir_ * (kLandMargin + kJumpLands);
                if ((first - earlier) * dir_ >= kBodilessTakeoff && (first - earlier) * dir_ <= 2 * kBodilessTakeoff &&
                    landingBlocker(earlier) == kNone)
                    takeoff = earlier;
            }
            const bool near = std::abs(first - h->posX) < kBodilessTakeoff;
            const bool now = near && bodilessBehind_ && landingBlocker(h->posX) == kNone;
            const int off = takeoff - h->posX;
            // The jump goes from a stand (one while the hero still slides
            // goes the slide's way first); near the spot, single steps.
            const jint vx = h->motion ? h->motion->data()[2] : 0;
            const bool still = std::abs(vx) < kStill;
            if (std::abs(off) > 60 && !now) walkTo(h, takeoff, 8);
            else if (!still) thumb_.release();
            else if (std::abs(off) <= 20 || now) jump(dir_, 14);
            else thumb_.hold(off > 0 ? kRight : kLeft, 1);
            return;
        }
        // Near the end zone, standing with no foe about, the player tries
        // the special move once (it shakes the view and holds the hero a
        // moment).
        if (!specialDone_ && endX_ >= 0 && std::abs(endX_ - h->posX) < 400 && game::ca().heroState == kStand &&
            !foe_ && !boss_) {
            thumb_.tap(kSpecial);
            rule_ = "special";
            return;
        }
        // (A body that jumps do not clear, say under something hanging
        // above it, is left to the tries of the stuck.)
        const bool bodyInTheWay = bodyAhead_ && stuckFor_ <= 60;
        if (grounded_ && (hazardAhead_ || gapAhead_ || wallAhead_ || harmAhead_ || bodyInTheWay)) {
            jump(dir_, wallAhead_ ? 12 : bodyAhead_ ? 16 : 14);
            rule_ = "obstacle";
            return;
        }
        rule_ = "stuck";
        if (stuckFor_ > 60) {
            unstick(h);
            return;
        }
        rule_ = "walk";
        thumb_.hold(dir_ > 0 ? kRight : kLeft);
    }

    // After a step: progress and the stuck count.
    void after() {
        thumb_.tick();
        watchWaypointBoss();
        ++sinceStrike_;
        if (game::ca().heroState == kSpecialMove) specialDone_ = true;
        cActor* h = game::cg().hero;
        if (!h || game::cg().gameState != kPlay) return;
        const int goal = goalX(h);
        const int distance = std::abs(goal - h->posX);
        if (distance + 8 < best_ || goal != lastGoal_) {
            best_ = distance;
            stuckFor_ = 0;
            lastGoal_ = goal;
        } else {
            ++stuckFor_;
        }
    }

    // What the hero is near, for the failure message.
    std::string describeStuck() const {
        cActor* h = game::cg().hero;
        std::string s = "game state " + std::to_string(game::cg().gameState);
        if (!h) return s + ", no hero";
        s += ", hero state " + std::to_string(game::ca().heroState) + " at (" + std::to_string(h->posX) + ", " +
             std::to_string(h->posY) + ") towards x " + std::to_string(goalX(h));
        cActor* near = nullptr;
        int bestD = 1 << 30;
        for (jint k = 0; k < game::cg().activeActorCount; ++k) {
            cActor* a = game::activeActor(k);
            if (!a || a == h) continue;
            const bool boss = bossTypes().count(a->type);
            const int d = std::abs(a->posX - h->posX) + std::abs(a->posY - h->posY) - (boss ? 100000 : 0);
            if (d < bestD) {
                bestD = d;
                near = a;
            }
        }
        if (near)
            s += "; stuck on actor " + std::to_string(near->uniqueId) + " type " + std::to_string(near->type) +
                 " subtype " + std::to_string(near->subtype) + " AI state " + std::to_string(near->aiState) + " at (" +
                 std::to_string(near->posX) + ", " + std::to_string(near->posY) + ")" +
                 (near->parts && near->parts->length() > 2 ? " hp " + std::to_string(near->parts->data()[2]) : "");
        return s;
    }

    void releaseAll() { thumb_.release(); }

    void traceLine(int step) const {
        cActor* h = game::cg().hero;
        std::printf("bot %d: [%s] game %d key %d script %d limit %d", step, rule_, game::cg().gameState, thumb_.held(),
                    game::world::isAnyScriptActive() ? 1 : 0, game::world::cameraLimit(2));
        if (h)
            std::printf(" hero s%d (%d,%d) f%d health %d lives %d", game::ca().heroState, h->posX, h->posY, h->facing,
                        game::getVariable(3), game::getVariable(5));
        if (boss_) {
            const int hp = boss_->parts && boss_->parts->length() > 2 ? boss_->parts->data()[2] : -1;
            std::printf(" boss t%d ai%d (%d,%d) hp %d pattern %d/%d step %d/%d anim %d", boss_->type, boss_->aiState,
                        boss_->posX, boss_->posY, hp, game::ca().bossStep, game::ca().bossEventCount, boss_->step,
                        boss_->stepB, boss_->anim);
        }
        if (cActor* p = game::ca().partnerActor) std::printf(" partner t%d mode %d", p->type, game::ca().partnerMode);
        if (cActor* m = game::cg().bossMinion)
            std::printf(" minion t%d s%d ai%d (%d,%d)", m->type, m->subtype, m->aiState, m->posX, m->posY);
        if (h && h->attackBox)
            std::printf(" reach [%d,%d %d,%d]", h->attackBox->data()[0], h->attackBox->data()[1], h->attackBox->data()[2],
                        h->attackBox->data()[3]);
        std::printf(" mask %x lock %x", game::ca().heroActionMask, game::ca().heroInputLock);
        // The restart script and the running scripts' ids.
        std::printf(" restart %d running", game::cg().currentScriptId);
        for (jint i = 0; i < game::world::scriptCount(); ++i)
            if (game::cg().scriptStates->data()[i] >= 0) std::printf(" %d", game::cg().scriptIds->data()[i]);
        for (jint k = 0; h && k < game::cg().activeActorCount; ++k) {
            cActor* a = game::activeActor(k);
            if (!a || a == h || a == boss_ || (std::abs(a->posX - h->posX) > 200 && !std::getenv("BRAMBLE_BOT_ALL"))) continue;
            std::printf(" [t%d s%d ai%d (%d,%d) vx %d box %d,%d %d,%d f%x]", a->type, a->subtype, a->aiState, a->posX, a->posY,
                        a->motion ? a->motion->data()[2] : 0, ShortArray::at(a->box, 0), ShortArray::at(a->box, 1),
                        ShortArray::at(a->box, 2), ShortArray::at(a->box, 3), a->flags);
        }
        std::printf("\n");
    }

private:
    int goalX(cActor* h) const {
        if (boss_) return boss_->posX;
        if (endX_ >= 0) return endX_;
        // A boss stage with no boss in play: on towards the next arena.
        return std::min<int>(h->posX + 400, game::cg().mapPixelWidth - 60);
    }

    void look(cActor* h) {
        grounded_ = (game::ca().collisionResult & 8) != 0;
        boss_ = nullptr;
        foe_ = nullptr;
        companion_ = nullptr;
        hazardAhead_ = false;
        bodyAhead_ = false;
        incoming_ = false;
        bodiless_ = nullptr;
        bodilessBehind_ = false;
        bodilessAbout_.clear();
        for (jint k = 0; k < game::cg().activeActorCount; ++k) {
            cActor* a = game::activeActor(k);
            if (!a || a == h) continue;
            // A beaten boss (its defeat under way, state 30 or 1) is left.
            const bool beaten = a->aiState == 30 || a->aiState == 1;
            if (bossTypes().count(a->type) && !beaten && (!boss_ || a->posX > boss_->posX)) boss_ = a;
        }
        const int goal = goalX(h);
        dir_ = goal >= h->posX ? 1 : -1;
        int foeD = 1 << 30;
        for (jint k = 0; k < game::cg().activeActorCount; ++k) {
            cActor* a = game::activeActor(k);
            if (!a || a == h) continue;
            const int dx = a->posX - h->posX, dy = a->posY - h->posY;
            if (a->type == kCompanionType) companion_ = a;
            // A beaten boss stands where it fell until its script is over:
            // no foe, but a body in the way, jumped as a wall is.
            if (bossTypes().count(a->type) && (a->aiState == 30 || a->aiState == 1)) {
                if (dx * dir_ > 0 && dx * dir_ < 90 && std::abs(dy) < 60) bodyAhead_ = true;
                continue;
            }
            if (foeTypes().count(a->type) && std::abs(dx) + std::abs(dy) < foeD && std::abs(dy) < 120) {
                foeD = std::abs(dx) + std::abs(dy);
                foe_ = a;
                foeSeen_ = {a, dx, dy};
            }
            if (hazardTypes().count(a->type) && dx * dir_ > 0 && dx * dir_ < 110 && std::abs(dy) < 110)
                hazardAhead_ = true;
            // The foes with no body (nothing stands on it, a stomp goes
            // through it and it hurts on touch) on the floor or hanging low
            // over it, short of the end zone (a jump into the zone ends the
            // stage first); the nearest on the floor ahead, and whether one
            // stands just behind.
            if (foeTypes().count(a->type) && !bossTypes().count(a->type) && !hasBody(a) && a->aiState != 1 &&
                dy > -150 && dy < 40 && std::abs(dx) < 2 * kBodilessSeen &&
                (endX_ < 0 || (a->posX - (endX_ - kEndZoneHalf * dir_)) * dir_ < 0)) {
                const bool floor = std::abs(dy) < 40;
                bodilessAbout_.push_back({a, dx, dy});
                if (floor && dx * dir_ >= 0 && dx * dir_ < kBodilessSeen &&
                    (!bodiless_ || std::abs(dx) < std::abs(bodiless_->posX - h->posX)))
                    bodiless_ = a;
                if (floor && dx * dir_ < 0 && dx * dir_ > -kBodilessTakeoff) bodilessBehind_ = true;
            }
            // An item resting on the floor in the way that is never taken
            // (amount 0: the ones shaken out of a chest stay there, solid):
            // jumped as a wall is.
            if (a->type == kItemType && a->aiState == kItemResting && (a->flags & 0x80) && a->params &&
                a->params->length() > 0 && a->params->data()[0] == 0 && dx * dir_ > 0 && dx * dir_ < 60 &&
                std::abs(dy) < 30)
                bodyAhead_ = true;
            // A thrown thing closing in fast (a foe's shot too, but no boss
            // or companion): jumped when it would arrive within a few
            // steps, however fast it flies.
            if (a->motion && !bossTypes().count(a->type) && a->type != kCompanionType && std::abs(dy) < 60 &&
                std::abs(dx) > 30) {
                const jint vx = a->motion->data()[2];
                const bool closing = (dx > 0 && vx < -768) || (dx < 0 && vx > 768);
                if (closing && (std::abs(dx) < 170 || std::abs(dx) * 256 < std::abs(vx) * kShotWarning)) {
                    incoming_ = true;
                    incomingFrom_ = dx > 0 ? 1 : -1;
                }
            }
        }
        // The cells ahead: a wall at body height, no floor, a harmful floor.
        const int c = (h->posX + dir_ * 30) / game::world::kCell;
        const int feetRow = (h->posY - 1) / game::world::kCell;
        wallAhead_ = false;
        for (int r = feetRow; r > feetRow - 2; --r) wallAhead_ = wallAhead_ || wallCell(c, r);
        gapAhead_ = true;
        harmAhead_ = false;
        for (int dc = 1; dc <= 2; ++dc) {
            const int cc = (h->posX + dir_ * (20 + 30 * dc)) / game::world::kCell;
            bool floor = false;
            for (int r = feetRow + 1; r <= feetRow + 4; ++r) {
                if (harmfulCell(cc, r) || harmfulCell(cc, feetRow)) harmAhead_ = true;
                floor = floor || solidCell(cc, r);
            }
            gapAhead_ = gapAhead_ && !floor;
        }
    }

    // The moves of the hero's states that the ordinary rules do not make:
    // on a ladder, in water, in a mire, aiming a held item. False leaves
    // the step to them.
    bool moveInState(cActor* h) {
        const int state = game::ca().heroState;
        const int c = h->posX / game::world::kCell;
        const int feetRow = (h->posY - 1) / game::world::kCell;
        switch (state) {
        case kAimThrow:
            // Aiming a held item: thrown at once.
            strike();
            return true;
        case kClimb: {
            // Up the ladder until the feet are level with the top of the
            // wall beside it (toward the goal), then off onto it.
            const int side = c + dir_;
            if (solidCell(side, feetRow) || !solidCell(side, feetRow + 1)) thumb_.hold(kJumpUp, 2);
            else thumb_.hold(dir_ > 0 ? kRight : kLeft, 2);
            return true;
        }
        case kSwim:
        case kSwimStroke: {
            // Swum toward the goal with strokes; near the far side, jumped
            // out (the jump key toward it also swims that way).
            const int ahead = (h->posX + dir_ * 60) / game::world::kCell;
            const bool shore = solidCell(ahead, feetRow) || solidCell(ahead, feetRow - 1);
            if (state == kSwim && !shore && sinceStrike_ >= 20) {
                strike();
                return true;
            }
            jump(dir_, 3);
            return true;
        }
        case kMire:
            // Struggled out upward, toward the goal.
            jump(dir_, 3);
            return true;
        case kOperate:
            // Hanging from a chain: a ride, then a leap off toward the goal.
            if (cActor* chain = game::ca().heroChain) ridden_.insert(chain);
            if (game::ca().heroStateTicks > 24) jump(dir_, 3);
            else thumb_.release();
            return true;
        case kTowed:
        case kBorne: {
            // Hanging from a bar or a rider: carried along toward the goal to
            // its end, then off with the down key.
            markNearestRidden(h, state == kTowed ? 61 : 75);
            IntArray* v = game::ca().heroStateVars;
            const int end = !v || v->length() < 9 ? h->posX
                            : state == kTowed       ? v->data()[8]
                                                    : v->data()[8] + v->data()[2] - 28;
            if (dir_ > 0 && h->posX < end - 4 && game::ca().heroStateTicks < 120) thumb_.hold(kRight, 2);
            else thumb_.hold(kDown, 4);
            return true;
        }
        case kUpdraft:
            // Lifted by a push zone: let it lift a while (a bar may hang
            // above it), then on toward the goal.
            if (game::ca().heroStateTicks < 40) thumb_.release();
            else thumb_.hold(dir_ > 0 ? kRight : kLeft, 4);
            return true;
        case kFly:
            flyStep(h);
            return true;
        case kUseObject:
            // Holding an object to shake: the action key, shake after shake.
            strike();
            return true;
        case kRing:
            // In the ring: the special-move key while the ring is small.
            if (game::ca().ringRadius < kSmallRing) thumb_.tap(kSpecial);
            else thumb_.release();
            return true;
        case kOrbit:
            // Sitting in a launcher: fired off while it holds at its
            // steepest angle (the one nearest straight up).
            if (cActor* l = game::ca().orbitActor; l && game::ca().orbitFlightTicks < 0) {
                int steepest = 360;
                for (jint i = 0; l->params && i < 8 && i < l->params->length() && l->params->data()[i] >= 0; ++i)
                    steepest = std::min<int>(steepest, l->params->data()[i]);
                const bool holding = l->counter >= 14;
                if (holding && l->parts && l->parts->length() > 1 && l->parts->data()[1] == steepest) strike();
                else thumb_.release();
            }
            return true;
        case kFall:
            // Falling onto a foe with a body: a stomp.
            if (foe_ && hasBody(foe_) && std::abs(foeSeen_.dx) < 50 && foeSeen_.dy > 20 && foeSeen_.dy < 200) {
                thumb_.hold(kDown, 4);
                return true;
            }
            return false;
        default:
            return false;
        }
    }

    // In flight the view scrolls on by itself: the player steers through
    // the gap of a pillar or block ahead, shoots a foe ahead at its height,
    // flies round one too close to shoot, and keeps up with the view.
    void flyStep(cActor* h) {
        const int y = h->posY;  // the box's bottom; the box is 26 px tall
        int target = -1;
        for (int x = h->posX + 40; x <= h->posX + 220 && target < 0; x += 18) {
            const int c = x / game::world::kCell;
            bool blocked = false;
            for (int r = 0; r < 12; ++r) blocked = blocked || solidCell(c, r);
            if (!blocked) continue;
            // The free run of rows nearest the hero's height.
            int best = -1, bestD = 1 << 30;
            for (int r = 0; r + 1 < 12; ++r) {
                if (solidCell(c, r) || solidCell(c, r + 1)) continue;
                const int mid = (r + 1) * game::world::kCell + 13;
                if (std::abs(mid - y) < bestD) bestD = std::abs(mid - y), best = mid;
            }
            target = best;
        }
        cActor* shootAt = nullptr;
        cActor* tooNear = nullptr;
        for (jint k = 0; k < game::cg().activeActorCount; ++k) {
            cActor* a = game::activeActor(k);
            if (!a || a == h || !foeTypes().count(a->type) || a->aiState == 1) continue;
            const int dx = a->posX - h->posX, dy = a->posY - y;
            if (dx > 40 && dx < 360 && std::abs(dy) < 24) shootAt = a;
            if (dx > -30 && dx < 150 && std::abs(dy) < 60) tooNear = a;
        }
        if (shootAt && sinceStrike_ >= 4) {
            strike();
            return;
        }
        if (target < 0 && tooNear && !shootAt) target = tooNear->posY > y - 40 ? y - 90 : y + 90;
        if (target >= 0 && std::abs(target - y) > 4) {
            thumb_.hold(target < y ? kUp : kDown, 1);
            return;
        }
        if (h->posX - game::cg().cameraX < -100) thumb_.hold(kRight, 2);
        else thumb_.release();
    }

    // A carrier hanging over the way (a chain, a bar or a rider) not yet
    // ridden: jumped into from under it. True when a jump was made.
    bool catchCarrier(cActor* h) {
        const int reachTop = h->posY - 185;  // the hero's box top at the top of a jump
        for (jint k = 0; k < game::cg().activeActorCount; ++k) {
            cActor* a = game::activeActor(k);
            if (!a || ridden_.count(a) || catchTries_[a] >= 3) continue;
            bool under = false;
            if (a->type == kChainType && a->parts && a->params && a->params->length() > 0) {
                // A chain long enough to reach: the player waits under its
                // anchor for a link to swing by (a while at most).
                const jint links = std::min<jint>(a->params->data()[0], (a->parts->length() - 2) / 3);
                if (std::abs(a->posX - h->posX) > 60 || a->posY + links * 21 < reachTop + 20) continue;
                for (jint i = 0; i < links && !under; ++i) {
                    const int px = a->posX + (a->parts->data()[3 * i + 2] >> 8);
                    const int py = a->posY + (a->parts->data()[3 * i + 3] >> 8);
                    under = std::abs(px - h->posX) < 40 && py > reachTop && py < h->posY - 40;
                }
                if (!under) {
                    if (++chainWait_ > 150) ridden_.insert(a);
                    thumb_.release();
                    return true;
                }
                chainWait_ = 0;
            } else if ((a->type == kBarType || a->type == kRiderType) && a->box && a->box->length() >= 4) {
                const jshort* b = a->box->data();
                under = h->posX > b[0] + 20 && h->posX < b[2] - 20 && b[3] > reachTop && b[3] < h->posY - 40;
            }
            if (!under) continue;
            ++catchTries_[a];
            thumb_.hold(kJumpUp, 14);
            return true;
        }
        return false;
    }
    void markNearestRidden(cActor* h, int type) {
        cActor* best = nullptr;
        int bestD = 1 << 30;
        for (jint k = 0; k < game::cg().activeActorCount; ++k) {
            cActor* a = game::activeActor(k);
            if (!a || a->type != type) continue;
            const int d = std::abs(a->posX - h->posX) + std::abs(a->posY - h->posY);
            if (d < bestD) bestD = d, best = a;
        }
        if (best) ridden_.insert(best);
    }

    // One move against the boss in play; false leaves the step to the
    // ordinary rules.
    bool fightBoss(cActor* h) {
        const BossPlan* plan = planFor(boss_->type);
        const int dx = boss_->posX - h->posX, dy = boss_->posY - h->posY;
        const int towards = dx >= 0 ? 1 : -1;
        if (plan && plan->attacking.count(boss_->aiState) && std::abs(dx) < plan->keepAway) {
            // Away from it; against the arena's edge, over it.
            const int away = -towards;
            const int edge = away > 0 ? game::world::cameraLimit(2) - 60 : game::world::cameraLimit(0) + 60;
            if ((away > 0 && h->posX >= edge) || (away < 0 && h->posX <= edge)) {
                // Cornered: under it when it is high, else low and still.
                if (dy < -90) thumb_.hold(towards > 0 ? kRight : kLeft);
                else thumb_.hold(kDown, 2);
            } else {
                thumb_.hold(away > 0 ? kRight : kLeft);
            }
            return true;
        }
        const bool open = !plan || plan->open.count(boss_->aiState);
        if (!open && plan->standStill) {
            if ((h->facing == 1) != (towards < 0)) thumb_.hold(towards > 0 ? kRight : kLeft, 1);
            else thumb_.release();
            return true;
        }
        if (!open) {
            // Wait at the plan's distance, facing it.
            if (std::abs(dx) > plan->keepAway + 40) thumb_.hold(towards > 0 ? kRight : kLeft);
            else if (std::abs(dx) < plan->keepAway - 20) thumb_.hold(towards > 0 ? kLeft : kRight, 2);
            else if ((h->facing == 1) != (towards < 0)) thumb_.hold(towards > 0 ? kRight : kLeft, 1);
            else thumb_.release();
            return true;
        }
        // Open: on it, a roll into it, or a stomp from above.
        if (!grounded_ && dy > 20 && std::abs(dx) < 40) {
            thumb_.hold(kDown, 4);
            return true;
        }
        if (grounded_ && std::abs(dx) < 150 && std::abs(dy) < 80) {
            thumb_.hold(towards > 0 ? kRollRight : kRollLeft, 8);
            return true;
        }
        if (grounded_ && dy < -60 && std::abs(dx) < 120) {
            jump(towards, 14);
            return true;
        }
        thumb_.hold(towards > 0 ? kRight : kLeft);
        return true;
    }

    // A foe with no body that a standing jump from x comes down on, or
    // one hanging low over the way the jump goes: its x, or kNone.
    int landingBlocker(int x) const {
        cActor* h = game::cg().hero;
        const int lands = x + dir_ * kJumpLands;
        int found = kNone;
        for (const Seen& s : bodilessAbout_) {
            const int ax = s.actor->posX;
            const bool floor = std::abs(s.dy) < 40;
            const bool onLanding = std::abs(ax - lands) < kLandMargin;
            const bool overTheWay = !floor && (ax - x) * dir_ > 0 && (ax - lands) * dir_ < kLandMargin;
            if ((onLanding || overTheWay) && (found == kNone || std::abs(ax - h->posX) < std::abs(found - h->posX)))
                found = ax;
        }
        return found;
    }
    // Whether an actor has a body the hero meets (stands on, stomps).
    static bool hasBody(cActor* a) { return (a->flags & kBodyFlag) != 0; }
    // Where the waypoint boss rests (its AI state says so) or turns back in
    // its flight: the spot it flies back to after a dive.
    void watchWaypointBoss() {
        cActor* b = nullptr;
        for (jint k = 0; k < game::cg().activeActorCount; ++k)
            if (cActor* a = game::activeActor(k); a && a->type == kWaypointBoss) b = a;
        if (!b) return;
        const jint vx = b->motion ? b->motion->data()[2] : 0;
        const int way = vx > 0 ? 1 : vx < 0 ? -1 : 0;
        if (b->aiState == kRestAloft || (b->aiState == kFlyOff && way != 0 && way == -bossFlightWay_))
            bossRestX_ = b->posX;
        if (way != 0) bossFlightWay_ = way;
    }

    // The waypoint boss (type 21) rests aloft at a spot, flies off to
    // another, then chases the hero's x, stops over it, winds up and dives
    // straight down; landed it is open to hits, and when it takes off it
    // flies back to its resting spot, through whatever stands in its way.
    // The player waits well to the side of that spot (the side with room),
    // rolls out from under the boss as it winds up (or as it comes to a stop
    // over the hero: a roll passes under it), away from its resting spot,
    // so that it comes down between the hero and that spot and takes off
    // away from the hero; it crouches under it when it flies low nearby.
    // False leaves the step to the plan (the strikes while it is landed).
    bool dodgeTheDive(cActor* h) {
        cActor* b = boss_;
        const int dx = b->posX - h->posX;
        const int left = game::world::cameraLimit(0), right = game::world::cameraLimit(2);
        if (!grounded_) return false;
        const int rest = bossRestX_ != kNone ? bossRestX_ : (left + right) / 2;
        // The side of the resting spot the player keeps to: the hero's,
        // unless it has too little room.
        int side = h->posX < rest ? -1 : 1;
        if ((side < 0 ? rest - left : right - rest) < 2 * kDiveRoom) side = -side;
        const bool over = (b->aiState == kDiveWindUp || b->aiState == kChase) && std::abs(dx) < kDiveReach;
        if (over) {
            int away = b->posX > rest ? 1 : b->posX < rest ? -1 : side;
            if ((away < 0 ? h->posX - left : right - h->posX) < kDiveRoom) away = -away;
            thumb_.hold(away > 0 ? kRollRight : kRollLeft, 8);
            return true;
        }
        if (b->aiState == kFlyOff) {
            // Flying off toward the hero near the floor: run on ahead of
            // it, out of its way; higher up, crouched under it.
            const jint vx = b->motion ? b->motion->data()[2] : 0;
            const bool coming = vx != 0 && (vx > 0) == (dx < 0);
            if (coming && std::abs(dx) < 3 * kDiveReach && b->posY > h->posY - kSkimming) {
                thumb_.hold(vx > 0 ? kRight : kLeft, 2);
                return true;
            }
            if (std::abs(dx) < kDiveReach + 40 && b->posY > h->posY - kLowFlight) {
                thumb_.hold(kDown, 2);
                return true;
            }
        }
        if (b->aiState == kChase || b->aiState == kWaitAloft || b->aiState == kRestAloft) {
            // To the waiting spot, unless the boss is in the way there.
            const int wait = std::clamp(rest + side * kDiveWait, left + kDiveRoom, right - kDiveRoom);
            const bool inTheWay = (b->posX - h->posX) * (wait - b->posX) > 0;
            if (!inTheWay && !walkTo(h, wait, 30)) return true;
            if (!facing(h, b->posX)) turnTo(h, b->posX);
            else thumb_.release();
            return true;
        }
        return false;
    }

    // The hero faces x (facing 1 is to the left).
    static bool facing(cActor* h, int x) { return h->facing == 1 ? x < h->posX : x > h->posX; }
    // Turns the hero toward x with a short press (a press against the
    // facing turns a standing hero without a step).
    void turnTo(cActor* h, int x) { thumb_.hold(x < h->posX ? kLeft : kRight, 1); }
    // Walks toward x; true once within tol.
    // At full speed the hero skids about 40 px after the key comes up: the
    // key is let go that far before x.
    bool walkTo(cActor* h, int x, int tol) {
        const int dx = x - h->posX;
        if (std::abs(dx) <= tol) {
            if (thumb_.held() == kLeft || thumb_.held() == kRight) thumb_.release();
            return true;
        }
        const jint vx = h->motion ? h->motion->data()[2] : 0;
        if (std::abs(dx) < tol + 40 && std::abs(vx) > 2880 && (vx > 0) == (dx > 0)) {
            thumb_.release();
            return false;
        }
        // Near it, short steps.
        if (std::abs(dx) < tol + 60 && grounded_) {
            if (std::abs(vx) < 1200) thumb_.hold(dx > 0 ? kRight : kLeft, 2);
            else thumb_.release();
            return false;
        }
        thumb_.hold(dx > 0 ? kRight : kLeft);
        return false;
    }

    // Whether a boss can be hurt now, as its pose shows: the pattern boss in
    // the moves of its pattern that open it, the arena boss after its rush,
    // the melee boss in its recoveries; other bosses always (their routines
    // say when a hit lands).
    static bool openToHits(cActor* b) {
        switch (b->type) {
        case kPatternBoss: {
            const int code = patternCode();
            return b->aiState != 21 && b->aiState != 42 && b->aiState != 30 &&
                   (code == 3 || code == 10 || code == 17 || code == 23 || (code == 14 && b->aiState == 4));
        }
        case kMeleeBoss: return b->aiState == 52 || b->aiState == 53 || b->aiState == 55;
        case kArenaBoss: {
            const int code = arenaCode();
            return b->aiState != 21 && b->aiState != 30 && (code == 9 || code == 18);
        }
        default: return true;
        }
    }
    // The code the pattern boss plays now.
    static int patternCode() {
        IntArray* t = game::mordle().stepTable;
        const jint i = game::ca().bossStep;
        return t && i >= 0 && i < t->length() ? t->data()[i] : -1;
    }
    // The code the arena boss plays now.
    static int arenaCode() {
        IntArray* t = game::magician().stepTable;
        const jint i = game::ca().bossEventCount;
        return t && i >= 0 && i < t->length() ? t->data()[i] : -1;
    }
    // An actor still in the pool (a removed one may be reused).
    static bool live(cActor* a) {
        return a && a->poolSlot >= 0 && a->poolSlot < game::cg().actorCount && game::poolActor(a->poolSlot) == a;
    }

    // The pattern boss (type 102) fights from a platform: it is open to hits
    // only in some moves of its pattern (its rests and its shots); between
    // them it jumps high, crosses the arena and summons a minion, which it
    // waits for before it goes on. The player strikes it when it is open and
    // near the ground, strikes the minion it waits for, and otherwise keeps
    // a few steps away from it, out of the way of its crossing.
    bool fightPatternBoss(cActor* h) {
        cActor* b = boss_;
        const int code = patternCode();
        const int dx = b->posX - h->posX;
        cActor* m = game::cg().bossMinion;
        const bool minion = live(m) && m->type == 6 && m->aiState != 1;
        if (!grounded_) return true;
        if (openToHits(b) && b->posY >= 360) {
            if (!walkTo(h, b->posX - (dx > 0 ? 44 : -44), 14)) return true;
            if (!facing(h, b->posX)) turnTo(h, b->posX);
            else strike();
            return true;
        }
        if (minion) {
            // On to the minion; the offer it makes is struck above.
            if (!walkTo(h, m->posX, 30)) return true;
            if (!facing(h, m->posX)) turnTo(h, m->posX);
            else strike();
            return true;
        }
        // The crossing (code 19) runs to the arena's left: the player waits
        // on its right.
        const int keep = code == 19 ? game::world::cameraLimit(2) - 120 : b->posX + (dx > 0 ? -130 : 130);
        if (!walkTo(h, std::clamp(keep, game::world::cameraLimit(0) + 60, game::world::cameraLimit(2) - 60), 20))
            return true;
        if (!facing(h, b->posX)) turnTo(h, b->posX);
        else thumb_.release();
        return true;
    }

    // The arena boss (type 92) flies about the arena, comes down to the
    // floor on the side away from the hero's half (the left half brings it
    // down at the left quarter) and rushes to the far wall along the floor;
    // there it stands open to hits for a while. Later it drops pairs of
    // droppers from the ceiling. The player waits in the left half, a little
    // right of where the boss comes down (so the rush runs away from it and
    // no pair falls on it), jumps a rush that comes at it all the same, and
    // goes for the boss once it stands open.
    bool fightArenaBoss(cActor* h) {
        cActor* b = boss_;
        if (!grounded_) return true;
        if (openToHits(b) && b->posY >= 380) {
            const int dx = b->posX - h->posX;
            if (!walkTo(h, b->posX - (dx > 0 ? 40 : -40), 12)) return true;
            if (!facing(h, b->posX)) turnTo(h, b->posX);
            else strike();
            return true;
        }
        const int home = game::world::cameraLimit(0) + 266;
        // A dropper falling on the hero: out from under it.
        for (jint k = 0; k < game::cg().activeActorCount; ++k) {
            cActor* a = game::activeActor(k);
            if (!a || a->type != 100 || a->posY > h->posY - 40 || std::abs(a->posX - h->posX) > 50) continue;
            thumb_.hold(a->posX > h->posX ? kLeft : kRight, 2);
            return true;
        }
        // A rush under way toward the hero: jumped toward it as it comes
        // (the jump clears it when it starts some 230 to 345 px off).
        const int code = arenaCode();
        const int towards = b->posX > h->posX ? -1 : 1;  // the rush's way when it runs at the hero
        const jint vx = b->motion ? b->motion->data()[2] : 0;
        if ((code == 2 || code == 17) && b->aiState == 24 && vx != 0 && (vx > 0) == (towards > 0) &&
            std::abs(b->posX - h->posX) < 290) {
            jump(-towards, 14);
            return true;
        }
        if (!walkTo(h, home, 16)) return true;
        if (!facing(h, b->posX)) turnTo(h, b->posX);
        else thumb_.release();
        return true;
    }

    // The melee boss (type 97) strikes a hero who comes near (within its
    // attack box), throws boomerangs along the floor at one further off, and
    // later charges to the arena's wall; it can be hurt only in the
    // recoveries after its third blow, its throws and its charge. The player
    // keeps just outside the reach of its blows but inside its own (the
    // boss's blow reaches 94 px ahead of it, the hero's strike 83 px ahead
    // of the hero, the boss's body is 34 px either side of its x), so the
    // blows miss, and strikes in the recoveries; it hops over the boomerangs,
    // jumps the charge as it comes and runs after it to the wall. A strike
    // brings the hero up to the boss: it steps back out before the next
    // blow.
    bool fightMeleeBoss(cActor* h) {
        cActor* b = boss_;
        const int s = b->aiState;
        const int dx = b->posX - h->posX, adx = std::abs(dx);
        const int towards = dx >= 0 ? 1 : -1;
        constexpr int kOutOfReach = 112, kInReach = 116;
        // A charge: jumped when it comes close, then followed.
        if (s == 48) {
            const jint vx = b->motion ? b->motion->data()[2] : 0;
            const bool coming = vx != 0 && (vx > 0) == (dx < 0);
            if (grounded_ && coming && adx < 130) jump(towards, 14);
            else if (grounded_ && !coming) walkTo(h, b->posX - towards * 100, 10);
            return true;
        }
        if (!grounded_ || game::ca().heroState == 12) return true;
        // A boomerang about to meet the hero, going out or coming back: a
        // hop straight up lets it pass under.
        for (jint k = 0; k < game::cg().activeActorCount; ++k) {
            cActor* a = game::activeActor(k);
            if (!a || a->type != kBoomerang || !a->motion) continue;
            const int gap = a->posX - h->posX;
            const jint vx = a->motion->data()[2];
            if (std::abs(gap) < 70 && vx != 0 && (vx > 0) == (gap < 0)) {
                thumb_.hold(kJumpUp, 12);
                return true;
            }
        }
        // Open: strike, from where the hero stands if the boss is in reach,
        // else after a step toward it.
        if (openToHits(b)) {
            if (adx > kInReach) {
                walkTo(h, b->posX - towards * (kInReach - 4), 3);
                return true;
            }
            if (!facing(h, b->posX)) turnTo(h, b->posX);
            else strike();
            return true;
        }
        // Otherwise just beyond its blows, facing it.
        if (adx < kOutOfReach) {
            walkTo(h, b->posX - towards * (kOutOfReach + 2), 1);
            return true;
        }
        if (adx > kInReach + 30) {
            walkTo(h, b->posX - towards * (kInReach - 2), 2);
            return true;
        }
        if (!facing(h, b->posX)) turnTo(h, b->posX);
        else thumb_.release();
        return true;
    }

    void jump(int towards, int holdSteps) {
        thumb_.hold(towards > 0 ? kJumpRight : kJumpLeft, holdSteps);
    }
    void longJump() { jump(dir_, 16); }
    // The action key, tapped; a thumb lifts it for a moment before the
    // next tap.
    void strike() {
        if (sinceStrike_ < 3) return;
        thumb_.tap(kFire);
        sinceStrike_ = 0;
    }

    void unstick(cActor* h) {
        stuckFor_ = 40;  // another try in 20 steps
        switch (tries_++ % 5) {
        case 0: strike(); break;
        case 1: longJump(); break;
        case 2: {
            // The nearest actor that is no foe: fetched.
            int bestD = 1 << 30;
            fetch_ = nullptr;
            for (jint k = 0; k < game::cg().activeActorCount; ++k) {
                cActor* a = game::activeActor(k);
                if (!a || a == h || foeTypes().count(a->type) || hazardTypes().count(a->type)) continue;
                const int d = std::abs(a->posX - h->posX) + std::abs(a->posY - h->posY);
                if (d < bestD && d < 600) {
                    bestD = d;
                    fetch_ = a;
                }
            }
            fetchSteps_ = 90;
            break;
        }
        case 3: backOff_ = 20 + static_cast<int>(random_() % 20); break;
        default: thumb_.hold(kUp, 4 + static_cast<int>(random_() % 10)); break;
        }
    }

    void fetchStep(cActor* h) {
        bool live = false;
        for (jint k = 0; k < game::cg().activeActorCount; ++k) live = live || game::activeActor(k) == fetch_;
        if (!live || --fetchSteps_ <= 0) {
            fetch_ = nullptr;
            return;
        }
        const int dx = fetch_->posX - h->posX;
        if (std::abs(dx) < 30) {
            strike();
            fetch_ = nullptr;
            return;
        }
        if (grounded_ && wallAhead_) {
            jump(dx > 0 ? 1 : -1, 12);
            return;
        }
        thumb_.hold(dx > 0 ? kRight : kLeft);
    }

    stepdriver::StepDriver& d_;
    Thumb thumb_;
    int stage_;
    std::mt19937 random_;
    int endX_ = -1;
    bool bossStage_ = false;
    int skipPressed_ = 0;
    // What the last look saw.
    bool grounded_ = false, wallAhead_ = false, gapAhead_ = false, harmAhead_ = false, hazardAhead_ = false;
    bool bodyAhead_ = false;
    bool incoming_ = false;
    int incomingFrom_ = 1;
    int dir_ = 1;
    cActor* boss_ = nullptr;
    cActor* foe_ = nullptr;
    cActor* bodiless_ = nullptr;
    bool bodilessBehind_ = false;
    std::vector<Seen> bodilessAbout_;
    cActor* companion_ = nullptr;
    Seen foeSeen_{};
    // Progress.
    int best_ = 1 << 30, lastGoal_ = -1, stuckFor_ = 0, tries_ = 0, backOff_ = 0, sinceStrike_ = 100;
    cActor* fetch_ = nullptr;
    int fetchSteps_ = 0;
    // The foe offering itself, the taps given it, and how long offers are
    // left alone after one was broken off.
    cActor* offered_ = nullptr;
    int offerTaps_ = 0, ignoreOffer_ = 0;
    // Carriers ridden (not caught again) and the jumps made at each.
    std::set<cActor*> ridden_;
    std::map<cActor*, int> catchTries_;
    int chainWait_ = 0;
    bool specialDone_ = false;
    // Where the waypoint boss last rested or turned back, and the way it
    // last flew.
    int bossRestX_ = kNone, bossFlightWay_ = 0;
    // The rule that made the last decision (for the trace).
    const char* rule_ = "";
};

}  // namespace

const std::vector<int>& frameworkTypes() {
    static const std::vector<int> t = {3, 59, 61, 62, 64, 74, 75, 80};
    return t;
}

PlayResult playStage(int stage, uint32_t seed, int maxSteps) {
    PlayResult r;
    r.stage = stage;
    MissingContent missing;
    stepdriver::StepDriver d;
    stepdriver::Options o;
    o.level = "stage:" + std::to_string(stage);
    o.seed = seed;
    o.newGame = true;
    std::string error;
    if (!d.load(o, error)) {
        r.stuckOn = "stage did not load: " + error;
        return r;
    }
    Bot bot(d, stage, seed);
    // BRAMBLE_BOT_TRACE=N prints a line a step for stage N (the rule that
    // decided, the actors within 200 px of the hero; with BRAMBLE_BOT_ALL=1
    // every actor in play).
    const char* traceStage = std::getenv("BRAMBLE_BOT_TRACE");
    const bool trace = traceStage && std::atoi(traceStage) == stage;
    int previousState = game::cg().gameState;
    std::map<cActor*, int> foeStates;  // the rule-driven foes' AI states after the last step
    for (int i = 0; i < maxSteps; ++i) {
        bot.decide();
        const bool skippable = game::cg().cutsceneSkippable && !game::cg().skipCutscene;
        d.step();
        bot.after();
        r.steps = i + 1;
        if (trace) bot.traceLine(i);
        const jint state = game::cg().gameState;
        // The skip ends the scene within the step (its flag is cleared again
        // by then): its sound tells it.
        if (skippable)
            for (const std::string& l : d.lastLines())
                if (l.size() > 12 && l.compare(l.size() - 12, 12, " sound id=34") == 0) r.sceneSkipped = true;
        if (state == kAfterDeath && previousState != kAfterDeath) ++r.livesLost;
        previousState = state;
        if (cActor* h = game::cg().hero; h && state == kPlay) {
            r.updatedTypes.insert(h->type);
            r.heroStates.insert(game::ca().heroState);
        }
        // (Only the hero runs the hero's routine: another actor of type 0 is
        // left alone.)
        for (jint k = 0; k < game::cg().activeActorCount; ++k)
            if (cActor* a = game::activeActor(k); a && (a->flags & 0x20) && (a->type != 0 || a == game::cg().hero))
                r.updatedTypes.insert(a->type);
        if (cActor* h = game::cg().hero; h && game::ca().heroState == kFly && h->anim == kFlyThrownAnim)
            r.flightPush = true;
        // A rule-driven foe that starts dying beside a flying hero's shot.
        for (jint k = 0; k < game::cg().activeActorCount; ++k) {
            cActor* a = game::activeActor(k);
            if (!a || a->type != 6) continue;
            const int was = foeStates.count(a) ? foeStates[a] : -1;
            foeStates[a] = a->aiState;
            if (a->aiState != 1 || was == 1) continue;
            for (jint j = 0; j < game::cg().activeActorCount; ++j)
                if (cActor* s = game::activeActor(j); s && s->subtype == kFlyShotTemplate &&
                                                      std::abs(s->posX - a->posX) < 80 && std::abs(s->posY - a->posY) < 80)
                    r.flightShotHit = true;
        }
        if (game::cg().bannerTimer > 0) r.banner = true;
        if (game::cg().fireworksOn && state == kPlay) r.show = true;
        if (game::ca().type2Countdown > 0) r.rewardOverlay = true;
        r.secretsTotal = std::max<int>(r.secretsTotal, game::cg().secretsTotal);
        if (game::cg().levelFinished || state == kLevelDone || state == kGameDone || state == kEndState) {
            r.finished = true;
            break;
        }
        if (state == kGameOver) {
            r.gameOver = true;
            break;
        }
    }
    if (!r.finished) r.stuckOn = (r.gameOver ? "game over: " : "not finished in " + std::to_string(r.steps) + " steps: ") + bot.describeStuck();
    bot.releaseAll();
    r.missingContent = missing.lines();
    r.violations = d.violations();
    return r;
}

}  // namespace e2e
