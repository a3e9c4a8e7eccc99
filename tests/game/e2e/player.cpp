// The screen-only player (player.h): each frame it looks at the screen
// view, works out what moved and where, and holds, presses or lifts one
// key; the key line carries the key to the game a reaction time later.
// This file reads the screen view and nothing of the game.
#include "tests/game/e2e/player.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <initializer_list>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace e2e {

namespace {

constexpr int32_t kLeft = -3, kRight = -4, kUp = -1, kDown = -2, kFire = -5, kSkip = -7, kSpecial = '0';
constexpr int32_t kJumpLeft = '1', kJumpUp = '2', kJumpRight = '3', kRollLeft = '7', kRollRight = '9';
constexpr int kNone = -1 << 30;

// --- what the pictures are --------------------------------------------------
//
// The demo's pictures, as a player comes to know them: figures built like
// the hero (the bosses, their companions and minions), beetles, spiked
// balls, flames, jaws, platforms and bars, gems and carryable things,
// blocks, chains, a launcher, a chest, sparks (shots, thrown things, small
// pickups), and the movers' own looks.

enum class Kind {
    Figure,
    Beetle,
    Spikes,
    Platform,
    Item,
    Block,
    Chain,
    Spark,
    Slab,
    Holder,
    Hourglass,
    Crate,
    Flames,
    Spinner,
    Switch,
    Bump,
    SmallBeetle,
    SmallSpikes,
    Gem,
    Flag,
    Jaws,
    Launcher,
    Chest,
    Rock,
    Unknown,
};

// The bosses' pictures: one a look, from this number on.
constexpr int kFirstBossPicture = 19040, kBossLooks = 8;
// What the bosses throw and drop: a star.
constexpr int kThrownPicture = 19048;

Kind kindOf(int picture) {
    // Pictures are numbered group * 1000 + number.
    switch (picture) {
    case 19001: case 19006: return Kind::Figure;
    case 19002: return Kind::Beetle;
    case 19003: return Kind::Spikes;
    case 19004: return Kind::Platform;
    case 19005: return Kind::Item;
    case 19007: return Kind::Block;
    case 19008: return Kind::Chain;
    case 18008: return Kind::Spark;
    default: break;
    }
    // From number 9 on: the movers' looks; from 26 on the hazards' and
    // props'; from 40 on the bosses' own (figures in colours of their own).
    static const Kind movers[] = {Kind::Slab,   Kind::Holder,      Kind::Hourglass,   Kind::Crate,
                                  Kind::Flames, Kind::Spinner,     Kind::Switch,      Kind::Bump,
                                  Kind::SmallBeetle, Kind::SmallSpikes, Kind::Gem,    Kind::Flag,
                                  Kind::Rock};
    // After the chest: the arena's bridge and the mortar (seen, not told
    // apart), the pusher's stone wall, then the small things taken on
    // touch (the mushroom, the scrap of map, the winged boot).
    static const Kind hazards[] = {Kind::Flames,  Kind::Jaws,    Kind::Spikes, Kind::Item,
                                   Kind::Launcher, Kind::Chest,  Kind::Unknown, Kind::Unknown,
                                   Kind::Block,   Kind::Item,    Kind::Item,   Kind::Item};
    if (picture >= 19009 && picture < 19009 + static_cast<int>(std::size(movers))) return movers[picture - 19009];
    if (picture >= 19026 && picture < 19026 + static_cast<int>(std::size(hazards))) return hazards[picture - 19026];
    if (picture >= kFirstBossPicture && picture < kFirstBossPicture + kBossLooks) return Kind::Figure;
    if (picture == kThrownPicture) return Kind::Spark;
    return Kind::Unknown;
}

// The block picture's drawing of cracked stone: a wall a thrown rock breaks.
constexpr int kCrackedStoneDrawing = 2;

// Pictures that hurt on touch.
bool hurts(Kind k) {
    return k == Kind::Beetle || k == Kind::Spikes || k == Kind::SmallBeetle || k == Kind::SmallSpikes ||
           k == Kind::Flames || k == Kind::Spinner || k == Kind::Jaws;
}

// --- the hero's poses (its drawings) ------------------------------------------
//
// The hero's drawings, as a player comes to know them (its picture's
// frames): the poses they show. Some drawings serve several moves; the
// frames around them tell those apart (a hero hanging under a chain or a
// bar, sitting in a launcher or falling, carrying or throwing).

enum HeroDrawing : int {
    kStanding, kLow, kLying, kBreathing, kStepA, kStepB, kRising, kFalling, kStrikeAhead, kStrikeUp, kStrikeDown,
    kCarrying, kCarryStep, kHurt, kRolled, kReaching, kThrowing, kClimbing, kDead, kFlying, kDashing, kSliding,
    kHanging, kSwimStroke, kGliding, kGlidingAhead, kGlidingBack,
};

enum class Pose {
    Stand, Walk, Jump, Fall, Roll, Crouch, Strike, Swim, Climb, Hang, Fly, Carry, Reach, Hurt, Other,
};

Pose poseOf(int drawing) {
    switch (drawing) {
    case kStanding: case kBreathing: case kThrowing: return Pose::Stand;
    case kStepA: case kStepB: case kDashing: case kCarryStep: return Pose::Walk;
    case kRising: return Pose::Jump;
    case kFalling: return Pose::Fall;
    case kRolled: return Pose::Roll;
    case kLow: return Pose::Crouch;
    case kStrikeAhead: case kStrikeUp: case kStrikeDown: return Pose::Strike;
    case kLying: case kSwimStroke: return Pose::Swim;
    case kClimbing: return Pose::Climb;
    case kHanging: return Pose::Hang;
    case kFlying: case kGliding: case kGlidingAhead: case kGlidingBack: return Pose::Fly;
    case kCarrying: return Pose::Carry;
    case kReaching: return Pose::Reach;
    case kHurt: return Pose::Hurt;
    default: return Pose::Other;
    }
}

// --- the bosses, as a player learns them --------------------------------------

enum class Boss { None, Waypoint, Anchor, Pattern, Arena, Thrower, Melee };

// The bosses' drawings (their pictures' frames): the hero's, then their own.
enum BossDrawing : int {
    kSwordRaised = 24,  // a wind-up: the sword raised high behind
    kSwordDrawnLow,     // a wind-up: crouched, the sword drawn back low
    kSlam,              // the blow that brings the sword down to the ground
    kKneeling,          // winded on one knee: open to hits
    kArmsSpread,        // a taunt, arms spread
    kHandsOnHips,       // a taunt, hands on hips
    kPanting,           // bent over, hands on the knees
    kArmsRaised,        // a summons, or what it drops
    kHovering,          // aloft
    kCrouched,          // about to charge, or to dive
    kArmOut,            // waiting for its blade
    kBladeBack,         // about to throw
    kImpBall = 41,      // the thrower's companion rolled up in flight
    kArmsFolded = 37,   // the pattern boss waiting (on the platform, open to hits)
};

// The bosses of each stage, in the order their arenas come.
std::vector<Boss> bossesOf(int stage) {
    switch (stage) {
    case 6: return {Boss::Pattern, Boss::Anchor};
    case 8: return {Boss::Arena, Boss::Anchor};
    case 9: return {Boss::Waypoint, Boss::Thrower};
    case 10: return {Boss::Anchor, Boss::Melee};
    default: return {};
    }
}

// A figure this tall or wide is a boss; the companions, minions and thrown
// figures are smaller.
constexpr int kBossHeight = 56, kBossWidth = 60;
bool bossBuild(const Rect& box) { return box.height() >= kBossHeight || box.width() >= kBossWidth; }
int sizeOf(const Rect& box) { return box.width() * box.height(); }
// The gate between a boss stage's two arenas: past it, the second boss.
constexpr int kGateX = 864;

// Cells: what the tiles in view show.
constexpr int kWallClass = 6;
constexpr int kStandable = 0x5EEF81FF;
bool standable(int k) { return k >= 0 && k < 32 && ((kStandable >> k) & 1); }
bool harmfulClass(int k) { return k == 15 || k == 16 || k == 17; }

// The hero's strike reaches this far ahead of its feet, from this high
// above them to just above them.
constexpr int kReach = 83, kReachTop = 116;
// The band above its feet the hero's body fills while it walks, and how
// high a jump carries its head.
constexpr int kWalkBand = 80, kJumpHeight = 260;
// How fast the hero runs along the floor (px a step).
constexpr int kRunSpeed = 18;

struct Thing {
    const Drawn* d = nullptr;
    Kind kind = Kind::Unknown;
    int dx = 0, dy = 0;   // from the hero's feet
    int vx = 0, vy = 0;   // px a step since the last frame
    bool seenBefore = false;
};

}  // namespace

struct Player::Impl {
    Impl(int stage, uint32_t seed, KeyLine& keys) : keys_(keys), random_(seed), bosses_(bossesOf(stage)) {
        // How far it keeps from a boss and how long it looks before it
        // starts: the player's own, drawn once a play.
        margin_ = static_cast<int>(random_() % (2 * kMostMargin + 1)) - kMostMargin;
        // (Seeds in a row look for different times.)
        lookAround_ = static_cast<int>((seed * 7) % (kLongestLook + 1));
    }

    // --- the thumb ---------------------------------------------------------------
    // A key acts the reaction time after the frame, and a step later when
    // the thumb hesitates on this frame; it is let go as late as it was
    // pressed, so that it is held as long as the thumb meant.
    void press(int32_t code) {
        pressLate_ = hesitation_;
        keys_.press(now_ + pressLate_, code);
    }
    void lift(int32_t code) { keys_.lift(now_ + pressLate_, code); }
    // Holds `code` for `steps` frames (0: until changed).
    void hold(int32_t code, int steps = 0) {
        if (code == 0) {
            // A pause: nothing held for a while.
            release();
            pause_ = steps;
            return;
        }
        if (held_ != code) {
            release();
            press(code);
            held_ = code;
        }
        left_ = steps;
    }
    void tap(int32_t code) { hold(code, 1); }
    void release() {
        if (held_) lift(held_);
        held_ = 0;
        left_ = 0;
    }
    void tick() {
        if (pause_ > 0) --pause_;
        if (held_ && left_ > 0 && --left_ == 0) release();
        if (!(held_ && left_ > 0) && pause_ == 0 && !combo_.empty()) {
            hold(combo_.front().first, combo_.front().second);
            combo_.pop_front();
        }
    }
    bool busy() const { return (held_ && left_ > 0) || pause_ > 0 || !combo_.empty(); }
    // Keys played one after the other, each held its frames, without a
    // look between them (a move a person knows by heart).
    void combo(std::initializer_list<std::pair<int32_t, int>> moves) {
        combo_.assign(moves.begin(), moves.end());
        hold(combo_.front().first, combo_.front().second);
        combo_.pop_front();
    }

    // --- seeing --------------------------------------------------------------
    void see(const ScreenView& v) {
        // What look() made of the last frame points into it: dropped with
        // it, so that a frame without the hero leaves nothing stale.
        things_.clear();
        boss_ = crackedWall_ = rockHeld_ = nullptr;
        previous_ = std::move(current_);
        current_ = v;
        now_ = v.step;
        // In a boss fight the eye follows more than one thing: a key now and
        // then comes a step later.
        hesitation_ = v.hud.gauge && random_() % kHesitateOneIn == 0 ? 1 : 0;
        tick();
        ++sinceStrike_;
        if (current_.screen != Screen::Play) {
            if (held_ && !busy()) release();
            lastX_ = kNone;
            return;
        }
        if (!current_.hasHero) return;
        look();
        decide();
        progress();
    }

    void look() {
        const Drawn& h = current_.hero;
        const bool continuous = previous_.screen == Screen::Play && previous_.hasHero;
        heroVx_ = continuous ? h.x - previous_.hero.x : 0;
        heroVy_ = continuous ? h.y - previous_.hero.y : 0;
        stillFor_ = heroVx_ == 0 ? stillFor_ + 1 : 0;
        pose_ = poseOf(h.image);
        // Hurt in flight (a push zone throws it): still flying.
        if (pose_ == Pose::Hurt && flying_ > 0) pose_ = Pose::Fly;
        grounded_ = continuous && heroVy_ == 0 && pose_ != Pose::Jump && pose_ != Pose::Fall &&
                    pose_ != Pose::Fly && pose_ != Pose::Swim;
        if (pose_ == Pose::Fly) flying_ = 8;
        else if (flying_ > 0) --flying_;
        things_.clear();
        std::map<uintptr_t, const Drawn*> before;
        for (const Drawn& d : previous_.actors) before[d.id] = &d;
        for (const Drawn& d : current_.actors) {
            Thing t;
            t.d = &d;
            t.kind = kindOf(d.picture);
            t.dx = d.x - h.x;
            t.dy = d.y - h.y;
            if (auto it = before.find(d.id); it != before.end() && it->second->picture == d.picture) {
                t.vx = d.x - it->second->x;
                t.vy = d.y - it->second->y;
                t.seenBefore = true;
            }
            things_.push_back(t);
        }
        // The boss: while its gauge shows hits left, the widest figure of a
        // boss's build in view (its pointer shows where it is while it is
        // beyond the view). Which boss it is: the first arena's, or past
        // the gate the second's.
        boss_ = nullptr;
        const bool fight = current_.hud.gauge && current_.hud.gaugeValue > 0;
        for (const Thing& t : things_)
            if (fight && t.kind == Kind::Figure && bossBuild(t.d->box) && (!boss_ || sizeOf(t.d->box) > sizeOf(boss_->d->box)))
                boss_ = &t;
        fighting_ = fight;
        const size_t arena = h.x < kGateX ? 0 : 1;
        bossKind_ = arena < bosses_.size() ? bosses_[arena] : Boss::None;
        dir_ = goalX() >= h.x ? 1 : -1;
        // What the view shows around the hero.
        foe_ = nullptr;
        hazardAhead_ = hazardOver_ = bodyAhead_ = incoming_ = false;
        int foeD = 1 << 30;
        for (const Thing& t : things_) {
            if (&t == boss_) continue;
            if (t.kind == Kind::Figure && bossBuild(t.d->box)) {
                // A boss with no gauge (beaten, lying where it fell): a body
                // in the way.
                if (t.dx * dir_ > 0 && t.dx * dir_ < 90 && std::abs(t.dy) < 60) bodyAhead_ = true;
                continue;
            }
            const bool foe = t.kind == Kind::Figure && !bossBuild(t.d->box) && t.d->box.width() > 30;
            if (foe && std::abs(t.dx) + std::abs(t.dy) < foeD && std::abs(t.dy) < 120) {
                foeD = std::abs(t.dx) + std::abs(t.dy);
                foe_ = &t;
            }
            if (hurts(t.kind)) {
                // In the way: across the band the hero walks in, ahead within
                // what it covers before a jump takes it off the floor.
                const Rect& b = t.d->box;
                const int near = dir_ > 0 ? b.left - h.box.right : h.box.left - b.right;
                const int reach = 110 + kReactionSteps * std::abs(heroVx_);
                if (b.bottom > h.y - kWalkBand && b.top < h.y && near > -20 && near < reach) hazardAhead_ = true;
                // Over the way, where a jump would meet it.
                if (b.bottom <= h.y - kWalkBand && b.bottom > h.y - kJumpHeight && near > -40 && near < 160)
                    hazardOver_ = true;
            }
            // Something flying at the hero fast: jumped when it would arrive
            // within a few steps (at the speed they close on each other: a
            // hero on its way toward a shot, at a run soon, meets it sooner).
            if (t.seenBefore && std::abs(t.dy) < 60 && std::abs(t.dx) > 30 && t.kind != Kind::Figure) {
                const bool closing = (t.dx > 0 && t.vx <= -3) || (t.dx < 0 && t.vx >= 3);
                const int closingSpeed = std::abs(t.vx) + (t.dx * dir_ > 0 ? std::max(std::abs(heroVx_), kRunSpeed) : 0);
                if (closing && (std::abs(t.dx) < 170 || std::abs(t.dx) < closingSpeed * kShotWarning)) {
                    incoming_ = true;
                    incomingFrom_ = t.dx > 0 ? 1 : -1;
                }
            }
        }
        // The cells ahead: a wall at body height, no floor, a harmful floor.
        const int c = (h.x + dir_ * 30) / kCellSize;
        const int feetRow = (h.y - 1) / kCellSize;
        wallAhead_ = false;
        for (int r = feetRow; r > feetRow - 2; --r) wallAhead_ = wallAhead_ || cell(c, r) == kWallClass;
        lookAtRockWall();
        gapAhead_ = true;
        harmAhead_ = false;
        // Where the hero will be when a jump pressed now leaves the floor
        // (the reaction, then the jump's wind-up, at its speed).
        const int lead = std::abs(heroVx_) * kReactionSteps;
        for (int dc = 1; dc <= 2; ++dc) {
            const int cc = (h.x + dir_ * (20 + 30 * dc + lead)) / kCellSize;
            bool floor = false;
            for (int r = feetRow + 1; r <= feetRow + 4; ++r) {
                if (harmfulClass(cell(cc, r)) || harmfulClass(cell(cc, feetRow))) harmAhead_ = true;
                floor = floor || standable(cell(cc, r));
            }
            gapAhead_ = gapAhead_ && !floor;
        }
    }

    // A wall of cracked stone ahead (the nearest in view, to the right),
    // which of its cells still stand (the map shows a cell where a block's
    // cell is drawn; the stone over the wall is no part of it), and a rock
    // the hero holds over his head.
    void lookAtRockWall() {
        const Drawn& h = current_.hero;
        crackedWall_ = nullptr;
        rockHeld_ = nullptr;
        for (const Thing& t : things_) {
            if (t.kind == Kind::Block && t.d->image == kCrackedStoneDrawing && t.d->box.right > h.x &&
                (!crackedWall_ || t.d->box.left < crackedWall_->d->box.left))
                crackedWall_ = &t;
            if (t.kind == Kind::Rock && std::abs(t.dx) < 40 && t.dy < -25 && t.dy > -110) rockHeld_ = &t;
        }
        wallBars_ = wallStub_ = false;
        if (!crackedWall_) return;
        const int col = (crackedWall_->d->box.left + kCellSize / 2) / kCellSize;
        const int feetRow = (h.y - 1) / kCellSize;
        const int top = std::max(feetRow - 3, crackedWall_->d->box.top / kCellSize);
        for (int r = top; r < feetRow; ++r) wallBars_ = wallBars_ || cell(col, r) >= 0;
        wallStub_ = !wallBars_ && cell(col, feetRow) >= 0;
    }

    // Stage 4's way on: a wall of cracked stone that only a thrown rock
    // breaks. Standing at it with a rock over his head, the player throws
    // once the aim's marker shows, then steps back and waits; a stone left
    // at his feet is hopped.
    // Without a rock he goes to the nearest one lying in view (back to the
    // left and again to the wall when none shows), stands on it and lifts
    // it with the action key.
    bool rockWall() {
        const Drawn& h = current_.hero;
        if (!crackedWall_) {
            if (!rockHeld_) return false;
            // A rock in hand and no wall in view yet: carried on.
            hold(kRight);
            return true;
        }
        const int near = crackedWall_->d->box.left - h.box.right;
        // A chest on the way to the wall is seen to first (the ordinary
        // rules open it, and it lets the hero by).
        if (!rockHeld_)
            for (const Thing& t : things_)
                if (t.kind == Kind::Chest && t.dx > -20 && t.d->box.left < crackedWall_->d->box.left) return false;
        if (wallStub_) {
            if (near > 70) return false;
            jump(1, 12);
            return true;
        }
        if (!wallBars_) return false;
        if (rockHeld_) {
            thrownFor_ = 0;
            // Carried up to the wall (each time he stands with it he aims,
            // and the key is pressed again to walk on).
            if (near > 8) {
                if (held_ == kRight && stillFor_ >= 2) release();
                else hold(kRight);
                return true;
            }
            if (held_) {
                release();
                return true;
            }
            if (heroVx_ != 0 || !markerBy(*rockHeld_)) return true;
            strike();
            thrownFor_ = 1;
            return true;
        }
        if (thrownFor_ > 0 && thrownFor_ < 40) {
            // Thrown: a step back and a wait while the rock flies and the
            // wall breaks.
            if (thrownFor_++ == 4) hold(kLeft, 8);
            return true;
        }
        const Thing* rock = nullptr;
        for (const Thing& t : things_)
            if (t.kind == Kind::Rock && std::abs(t.dy) < 30 && (!rock || std::abs(t.dx) < std::abs(rock->dx))) rock = &t;
        if (!rock) {
            // None in view: back to the left a while, where they lay (a
            // thrown one lies there again once its place has left the
            // view), then on to the wall again.
            hold(searchFor_++ % 120 < 70 ? kLeft : kRight);
            return true;
        }
        searchFor_ = 0;
        const Rect& b = rock->d->box;
        const bool onIt = Rect{h.box.left, h.box.top, h.box.right + 1, h.box.bottom + 1}.meets(
            Rect{b.left, b.top, b.right + 1, b.bottom + 1});
        if (onIt && heroVx_ == 0 && stillFor_ >= 2) {
            tap(kFire);
            return true;
        }
        if (!walkTo(rock->d->x, 20) || heroVx_ != 0) return true;
        if (!onIt) hold(rock->dx > 0 ? kRight : kLeft, 1);
        return true;
    }

    // The aim's marker: a mark about 100 px from the rock held.
    bool markerBy(const Thing& rock) const {
        for (const Drawn& e : current_.effects) {
            const int dx = e.x - rock.d->x, dy = e.y - rock.d->y;
            const int d2 = dx * dx + dy * dy;
            if (d2 > 70 * 70 && d2 < 130 * 130) return true;
        }
        return false;
    }

    int cell(int c, int r) const { return current_.map.at(c, r); }
    bool solid(int c, int r) const { return standable(cell(c, r)); }

    // Where the hero heads: the boss in play, its pointer, else the right.
    int goalX() const {
        const Drawn& h = current_.hero;
        if (boss_) return boss_->d->x;
        if (current_.hud.pointer && fighting_) return h.x + current_.hud.pointerDx;
        return h.x + 400;
    }


    bool facing(int x) const { return current_.hero.mirrored ? x < current_.hero.x : x > current_.hero.x; }
    void turnTo(int x) { hold(x < current_.hero.x ? kLeft : kRight, 1); }
    void jump(int towards, int steps) { hold(towards > 0 ? kJumpRight : kJumpLeft, steps); }
    void longJump() { jump(dir_, 16); }
    void strike() {
        if (sinceStrike_ < 3) return;
        tap(kFire);
        sinceStrike_ = 0;
    }
    // Walks toward x; true once within tol. At full speed the hero skids
    // some 40 px after the key comes up, and the key comes up a reaction
    // later: it is let go well before x.
    bool walkTo(int x, int tol) {
        const int dx = x - current_.hero.x;
        const int ahead = heroVx_ * kReactionSteps;  // where the reaction carries it
        if (std::abs(dx) <= tol) {
            if (held_ == kLeft || held_ == kRight) release();
            return true;
        }
        if (std::abs(dx - ahead) <= tol || (std::abs(dx) < tol + 40 + std::abs(ahead) && std::abs(heroVx_) >= 10 && (heroVx_ > 0) == (dx > 0))) {
            release();
            return false;
        }
        if (std::abs(dx) < tol + 60 && grounded_) {
            if (std::abs(heroVx_) < 5) hold(dx > 0 ? kRight : kLeft, 2);
            else release();
            return false;
        }
        hold(dx > 0 ? kRight : kLeft);
        return false;
    }

    // Whether a thing stands in the hero's reach, on the side it faces or
    // would face.
    bool inReach(const Thing& t) const {
        const Drawn& h = current_.hero;
        const Rect reach = t.dx >= 0 ? Rect{h.x, h.y - kReachTop, h.x + kReach, h.y - 3}
                                     : Rect{h.x - kReach, h.y - kReachTop, h.x, h.y - 3};
        return Rect{reach.left, reach.top, reach.right + 1, reach.bottom + 1}.meets(
            Rect{t.d->box.left, t.d->box.top, t.d->box.right + 1, t.d->box.bottom + 1});
    }

    // --- deciding ----------------------------------------------------------------
    void decide() {
        rule_ = "";
        if (current_.hud.rightKeyLabel == kSkipLabel) {
            // A scene that may be skipped: the skip key, again every few
            // frames while the scene goes on.
            if (skipPressed_ == 0) tap(kSkip);
            skipPressed_ = (skipPressed_ + 1) % 4;
            rule_ = "skip";
            return;
        }
        skipPressed_ = 0;
        if (current_.panelSliding) {
            // The side panel slides in: the hero does not move yet.
            release();
            lookFor_ = lookAround_;
            return;
        }
        if (lookFor_ > 0) {
            // A life's first moments: a look at the screen before the first
            // key, as long as this player takes.
            --lookFor_;
            rule_ = "look";
            return;
        }
        if (pose_ == Pose::Climb && busy() && held_ != kJumpUp && held_ != kLeft && held_ != kRight) {
            // On a ladder a jump still held from below is let go: the ladder
            // is climbed.
            combo_.clear();
            release();
        }
        if (busy()) return;
        rule_ = "rock wall";
        if (grounded_ && rockWall()) return;
        rule_ = "pose";
        if (moveInPose()) return;
        rule_ = "carrier";
        if (grounded_ && catchCarrier()) return;
        rule_ = "back off";
        if (backOff_ > 0) {
            --backOff_;
            hold(dir_ > 0 ? kLeft : kRight);
            if (backOff_ == 0) longJump();
            return;
        }
        rule_ = "boss";
        if (boss_ && fightBoss()) return;
        rule_ = "incoming";
        if (grounded_ && incoming_) {
            jump(incomingFrom_, 12);
            return;
        }
        // A foe in reach: struck (a few strikes at most; then jumped).
        if (foe_ && inReach(*foe_) && grounded_) {
            rule_ = "foe";
            if (foe_->d->id != struckFoe_) {
                struckFoe_ = foe_->d->id;
                foeStrikes_ = 0;
            }
            if (foeStrikes_ < 3) {
                if (!facing(foe_->d->x)) {
                    turnTo(foe_->d->x);
                } else if (sinceStrike_ >= 3) {
                    ++foeStrikes_;
                    strike();
                }
                return;
            }
        }
        // Something that can be taken on the floor ahead (a gem, a
        // carryable thing, or a big spark resting there: a chest): the
        // player stops beside it (the action key takes only from a stand)
        // and presses the action key, once.
        for (const Thing& t : things_) {
            const bool thing = t.kind == Kind::Item || t.kind == Kind::Chest ||
                               (t.kind == Kind::Spark && t.seenBefore && t.vx == 0 && t.vy == 0 && t.d->box.width() >= 32);
            if (!thing || !grounded_ || std::abs(t.dy) > 40 || tried_.count(t.d->id)) continue;
            if (t.dx * dir_ < -40 || t.dx * dir_ > 200 || hazardAhead_) continue;
            if (wallAhead_ || stuckFor_ > 30) {
                // Out of reach behind a wall: left.
                tried_.insert(t.d->id);
                continue;
            }
            rule_ = "take";
            if (!walkTo(t.d->x - dir_ * 40, 12)) return;
            if (std::abs(heroVx_) > 0) {
                release();
                return;
            }
            tried_.insert(t.d->id);
            if (!facing(t.d->x)) combo({{t.dx > 0 ? kRight : kLeft, 1}, {0, 2}, {kFire, 1}});
            else tap(kFire);
            return;
        }
        // A switch on the floor ahead: the player stops short of it and
        // jumps at it, to stomp on it (once); come on it too fast, it walks
        // back to where the jump starts.
        for (const Thing& t : things_) {
            if (t.kind != Kind::Switch || !grounded_ || std::abs(t.dy) > 40 || tried_.count(t.d->id)) continue;
            if (t.dx * dir_ < -40 || t.dx * dir_ > 240 || hazardAhead_ || foe_) continue;
            rule_ = "switch";
            if (!walkTo(t.d->x - dir_ * 80, 24)) return;
            if (std::abs(heroVx_) > 0) {
                release();
                return;
            }
            tried_.insert(t.d->id);
            switchJumped_ = t.d->id;
            jump(dir_, 8);
            return;
        }
        // The special move, tried once a stage when nothing is about.
        if (!specialDone_ && grounded_ && pose_ == Pose::Stand && !foe_ && !boss_ && !hazardAhead_ && now_ > 200) {
            tap(kSpecial);
            specialDone_ = true;
            rule_ = "special";
            return;
        }
        const bool bodyInTheWay = bodyAhead_ && stuckFor_ <= 60;
        if (grounded_ && hazardOver_ && !gapAhead_ && !harmAhead_ && !hazardAhead_) {
            // Something hangs over the way: walked under, not jumped into.
            rule_ = "under";
            hold(dir_ > 0 ? kRight : kLeft);
            return;
        }
        if (grounded_ && (hazardAhead_ || gapAhead_ || wallAhead_ || harmAhead_ || bodyInTheWay)) {
            jump(dir_, wallAhead_ ? 12 : bodyAhead_ ? 16 : 14);
            rule_ = "obstacle";
            return;
        }
        rule_ = "stuck";
        if (stuckFor_ > 60) {
            unstick();
            return;
        }
        rule_ = "walk";
        hold(dir_ > 0 ? kRight : kLeft);
    }

    // Moves of the poses the ordinary rules do not make; false leaves the
    // frame to them.
    bool moveInPose() {
        const Drawn& h = current_.hero;
        const int c = h.x / kCellSize;
        const int feetRow = (h.y - 1) / kCellSize;
        if (current_.ring) {
            // In the ring: the special-move key while the ring is small.
            if (current_.ringRadius < kSmallRing) tap(kSpecial);
            else release();
            return true;
        }
        if (flying_ > 0) {
            flyStep();
            return true;
        }
        // Sitting in a launcher (drawn as in a fall, but still, the
        // launcher's cup at the feet).
        const Thing* launcher = nullptr;
        if (pose_ == Pose::Fall && heroVy_ == 0)
            for (const Thing& t : things_)
                if (t.kind == Kind::Launcher && std::abs(t.dx) < 12 && std::abs(t.dy + 20) < 12) launcher = &t;
        if (launcher || (seatedFor_ > 0 && pose_ == Pose::Fall && heroVy_ == 0)) {
            // It turns from aim to aim and holds each a while. Fired off
            // while it holds the steepest aim seen (the one nearest straight
            // up) once it has shown its aims.
            ++seatedFor_;
            if (!launcher) {
                release();
                return true;
            }
            const int angle = ((launcher->d->angle % 360) + 360) % 360;
            const bool holding = angle == launcherAngle_;
            launcherAngle_ = angle;
            if (holding) steepest_ = std::min(steepest_, angle);
            if (holding && seatedFor_ > kLauncherLook && angle == steepest_) strike();
            else release();
            return true;
        }
        switch (pose_) {
        case Pose::Carry:
            // Holding something still: thrown (or shaken, a chest).
            if (heroVx_ != 0) break;
            strike();
            return true;
        case Pose::Climb: {
            const int side = c + dir_;
            if (solid(side, feetRow) || !solid(side, feetRow + 1)) hold(kJumpUp, 2);
            else hold(dir_ > 0 ? kRight : kLeft, 2);
            return true;
        }
        case Pose::Swim: {
            const int ahead = (h.x + dir_ * 60) / kCellSize;
            const bool shore = solid(ahead, feetRow) || solid(ahead, feetRow - 1);
            if (!shore && sinceStrike_ >= 20) {
                strike();
                return true;
            }
            jump(dir_, 3);
            return true;
        }
        case Pose::Hang: {
            // Hanging from a chain (its links at the hands): a ride, then a
            // leap off to the right.
            bool chain = false;
            for (const Thing& t : things_)
                for (const auto& p : t.d->pieces)
                    chain = chain || (t.kind == Kind::Chain && std::abs(p.first - h.x) < 50 && p.second < h.y - 60 &&
                                      p.second > h.y - 200);
            if (chain) {
                if (++hangFor_ > 24) jump(dir_, 3);
                else release();
                return true;
            }
            // Hanging from a bar or a rider: carried along to its end, then
            // off with the down key.
            const Thing* bar = nullptr;
            for (const Thing& t : things_)
                if (t.kind == Kind::Platform && t.d->box.left <= h.x && t.d->box.right >= h.x && t.dy < 0 &&
                    (!bar || t.dy > bar->dy))
                    bar = &t;
            if (bar) ridden_.insert(bar->d->id);
            ++towedFor_;
            const int end = bar ? bar->d->box.right - 28 : h.x;
            if (dir_ > 0 && h.x < end - 4 && towedFor_ < 120) hold(kRight, 2);
            else hold(kDown, 4);
            return true;
        }
        case Pose::Reach:
            // Reaching into something held before it (a chest): shaken.
            strike();
            return true;
        case Pose::Jump:
        case Pose::Fall:
            // Falling onto a foe (a figure or a beetle): a stomp. Nearing
            // the switch it jumped at: a stomp, rising or falling, that
            // comes down on it a reaction time later.
            for (const Thing& t : things_) {
                const bool foe = (t.kind == Kind::Figure && !bossBuild(t.d->box)) || t.kind == Kind::Beetle ||
                                 t.kind == Kind::SmallBeetle;
                if (foe && pose_ == Pose::Fall && std::abs(t.dx) < 50 && t.dy > 20 && t.dy < 200) {
                    hold(kDown, 4);
                    return true;
                }
                if (t.kind == Kind::Switch && t.d->id == switchJumped_ && t.dx * dir_ > 10 && t.dx * dir_ < 70 &&
                    t.dy > 20 && t.dy < 200) {
                    switchJumped_ = 0;
                    hold(kDown, 6);
                    return true;
                }
            }
            return false;
        default:
            hangFor_ = 0;
            towedFor_ = 0;
            seatedFor_ = 0;
            steepest_ = 360;
            break;
        }
        // In a mire (the cell at the feet shows it): struggled out upward.
        if (cell(c, feetRow) == kMireClass || cell(c, feetRow + 1) == kMireClass) {
            if (pose_ == Pose::Walk || pose_ == Pose::Stand) {
                jump(dir_, 3);
                return true;
            }
        }
        return false;
    }

    // In flight the view scrolls on by itself: steered through the gap of a
    // pillar or block ahead, a foe ahead at the hero's height shot, one too
    // near flown round, and the view kept up with.
    void flyStep() {
        const Drawn& h = current_.hero;
        const int y = h.y;
        int target = -1;
        for (int x = h.x + 40; x <= h.x + 220 && target < 0; x += 18) {
            const int c = x / kCellSize;
            // Stone in rows 1-11 is in the way; row 0 alone is a ceiling.
            bool blocked = false;
            for (int r = 1; r < 12; ++r) blocked = blocked || solid(c, r);
            if (!blocked) continue;
            int best = -1, bestD = 1 << 30;
            for (int r = 0; r + 1 < 12; ++r) {
                if (solid(c, r) || solid(c, r + 1)) continue;
                const int mid = (r + 1) * kCellSize + 13;
                if (std::abs(mid - y) < bestD) bestD = std::abs(mid - y), best = mid;
            }
            target = best;
        }
        const Thing* shootAt = nullptr;
        const Thing* tooNear = nullptr;
        for (const Thing& t : things_) {
            if (t.kind != Kind::Figure && t.kind != Kind::Beetle && t.kind != Kind::SmallBeetle) continue;
            const int dy = t.d->y - y;
            if (t.dx > 40 && t.dx < 360 && std::abs(dy) < 24) shootAt = &t;
            if (t.dx > -30 && t.dx < 150 && std::abs(dy) < 60) tooNear = &t;
        }
        if (shootAt && sinceStrike_ >= 4) {
            strike();
            return;
        }
        if (target < 0 && tooNear && !shootAt) target = tooNear->d->y > y - 40 ? y - 90 : y + 90;
        if (target >= 0 && std::abs(target - y) > 4) {
            hold(target < y ? kUp : kDown, 1);
            return;
        }
        if (h.x - current_.view.midX() < -100) hold(kRight, 2);
        else release();
    }

    // A carrier hanging over the way (a chain, a bar or a rider) not yet
    // ridden: jumped into from under it.
    bool catchCarrier() {
        const Drawn& h = current_.hero;
        const int reachTop = h.y - 185;
        for (const Thing& t : things_) {
            if (ridden_.count(t.d->id) || catchTries_[t.d->id] >= kCatchTries) continue;
            bool under = false;
            if (t.kind == Kind::Chain && !t.d->pieces.empty()) {
                // A chain whose links a jump reaches, ahead: the player stops
                // under its anchor and waits for a link to swing by.
                int lowest = t.d->y;
                for (const auto& p : t.d->pieces) lowest = std::max(lowest, p.second);
                if (lowest < reachTop + 20) continue;
                if (t.dx * dir_ < -60 || t.dx * dir_ > 200) continue;
                if (std::abs(t.dx) > 30) {
                    walkTo(t.d->x, 20);
                    return true;
                }
                for (const auto& p : t.d->pieces)
                    under = under || (std::abs(p.first - h.x) < 40 && p.second > reachTop && p.second < h.y - 40);
                if (!under) {
                    if (++chainWait_ > 150) ridden_.insert(t.d->id);
                    release();
                    return true;
                }
                chainWait_ = 0;
            } else if (t.kind == Kind::Platform) {
                const Rect& b = t.d->box;
                under = h.x > b.left + 20 && h.x < b.right - 20 && b.bottom > reachTop && b.bottom < h.y - 40 &&
                        b.height() < 40;
            }
            if (!under) continue;
            ++catchTries_[t.d->id];
            hold(kJumpUp, 14);
            return true;
        }
        return false;
    }

    // --- bosses ------------------------------------------------------------------
    bool fightBoss() {
        switch (bossKind_) {
        case Boss::Anchor: return fightAnchor();
        case Boss::Melee: return fightMelee();
        case Boss::Waypoint: return fightWaypoint();
        case Boss::Thrower: return fightThrower();
        case Boss::Pattern: return fightPattern();
        case Boss::Arena: return fightArena();
        default: return false;
        }
    }

    // Out from under marks over the hero (a drop comes down where a mark
    // shows at the top of the view); true when it moved.
    bool dodgeMarks() {
        const Drawn& h = current_.hero;
        for (const Drawn& e : current_.effects) {
            if (e.picture != kMarkPicture || e.y > current_.view.top + 120) continue;
            const int dx = e.x - h.x;
            if (std::abs(dx) > kMarkRoom) continue;
            int away = dx > 0 ? -1 : 1;
            if ((away < 0 && h.x - current_.view.left < 120) || (away > 0 && current_.view.right - h.x < 120)) away = -away;
            hold(away > 0 ? kRight : kLeft, 3);
            rule_ = "mark";
            return true;
        }
        return false;
    }

    // Keeps `keep` px from the boss, on the side with room, facing it.
    void keepFrom(int keep) {
        const Drawn& h = current_.hero;
        const int dx = boss_->d->x - h.x;
        const int towards = dx >= 0 ? 1 : -1;
        const int roomBehind = towards > 0 ? h.x - current_.view.left : current_.view.right - h.x;
        if (std::abs(dx) < keep && roomBehind > 80) {
            hold(towards > 0 ? kLeft : kRight, 2);
        } else if (std::abs(dx) < keep) {
            // Cornered: past it, under it while it is high.
            hold(towards > 0 ? kRight : kLeft, 2);
        } else if (std::abs(dx) > keep + 80) {
            walkTo(boss_->d->x - towards * (keep + 30), 30);
        } else if (!facing(boss_->d->x)) {
            turnTo(boss_->d->x);
        } else {
            release();
        }
    }

    // The melee boss's poses: crouched before a charge and dashing in it;
    // kneeling winded after its last blow, a throw or a charge (open to
    // hits), reeling from a hit (open too); standing, stepping back or
    // waiting for its blade, an arm out (idle).
    static bool meleeCharge(int d) { return d == kCrouched || d == kDashing; }
    static bool meleeOpen(int d) { return d == kKneeling || d == kHurt; }
    static bool meleeIdle(int d) { return d == kStanding || d == kStepA || d == kStepB || d == kArmOut; }

    // The melee boss strikes a hero who comes near with blows that reach
    // 94 px ahead of it, throws boomerangs along the floor at one further
    // off, and later charges to the arena's wall; after its third blow, a
    // throw or a charge it crouches, open to hits. The player keeps just
    // beyond its blows but within its own strike (the boss's body is 34 px
    // either side of its x, the hero's strike reaches 83 px ahead), steps
    // back from a wind-up that would reach it, strikes in the recoveries,
    // hops over the boomerangs and jumps the charge.
    bool fightMelee() {
        const Drawn& h = current_.hero;
        const Drawn& b = *boss_->d;
        const int dx = b.x - h.x, adx = std::abs(dx);
        const int towards = dx >= 0 ? 1 : -1;
        const int32_t in = towards > 0 ? kRight : kLeft, out = towards > 0 ? kLeft : kRight;
        // Its blows reach 94 px ahead of it (the hero's body is 16 px
        // either side of its x); it starts them at a hero within 146 px; the
        // hero's strike reaches its body from 117 px. The player waits
        // beyond the blows, where it draws them, and steps in to strike
        // when the boss crouches after them.
        constexpr int kBlows = 110, kInReach = 117, kWait = 124, kDrawn = 140;
        if (meleeCharge(b.image)) {
            // A charge: jumped when it comes close, then followed.
            const bool coming = boss_->vx != 0 && (boss_->vx > 0) == (dx < 0);
            rule_ = "charge";
            if (grounded_ && coming && adx < 130 + kReactionSteps * std::abs(boss_->vx)) jump(towards, 14);
            else if (grounded_ && !coming && adx > kDrawn) walkTo(b.x - towards * kWait, 10);
            else release();
            return true;
        }
        if (!grounded_) return true;
        // A boomerang about to meet the hero: a hop straight up lets it pass
        // under.
        for (const Thing& t : things_) {
            if (t.kind != Kind::Figure || t.d->box.width() > 30 || !t.seenBefore || t.vx == 0) continue;
            const int gap = t.dx;
            const int closing = std::abs(t.vx) + std::abs(heroVx_);
            if (std::abs(gap) < 40 + (kReactionSteps + 3) * closing && std::abs(gap) > 8 && (t.vx > 0) == (gap < 0)) {
                rule_ = "boomerang";
                hold(kJumpUp, 12);
                return true;
            }
        }
        // Its second kind of blow (after the wind-up that reaches lower) is
        // the last of a round: it crouches after it. The player steps in as
        // the blow ends and strikes once (a strike brings the hero up to
        // it), and steps back out as it rises.
        const bool lastBlow = b.image == kSlam;
        if ((meleeOpen(b.image) || lastBlow) && strikeFor_ != openRound_) {
            rule_ = "melee open";
            if (lastBlow || meleeOpen(b.image)) {
                if (lastBlow && adx <= kBlows + 4) return true;  // its blow still out
                strikeFor_ = openRound_;
                // (The action key takes only from a stand.)
                if (adx > kInReach - 10) combo({{in, adx > kInReach + 12 ? 2 : 1}, {0, 3}, {kFire, 1}});
                else if (!facing(b.x)) combo({{in, 1}, {0, 1}, {kFire, 1}});
                else tap(kFire);
                return true;
            }
        }
        if (!meleeOpen(b.image) && !lastBlow) ++openRound_;
        // Reeling from the blow, it takes one more: the first blow threw
        // the hero against it, and he strikes again from where he landed.
        if (b.image == kHurt && reelStrikeFor_ != openRound_ && strikeFor_ == openRound_ && adx <= kInReach) {
            rule_ = "melee reel";
            reelStrikeFor_ = openRound_;
            if (!facing(b.x)) combo({{in, 1}, {0, 1}, {kFire, 1}});
            else tap(kFire);
            return true;
        }
        if (meleeOpen(b.image)) {
            rule_ = "melee struck";
            // Still kneeling after the blow: it lands as the hero is
            // thrown against it, and the reel shows it.
            if (b.image == kKneeling && reelStrikeFor_ != openRound_) {
                release();
                return true;
            }
            if (adx < kWait - 10) hold(out, 2);
            return true;
        }
        const bool idle = meleeIdle(b.image);
        if (adx < kBlows + 8) {
            // Too near for its blows: out.
            rule_ = "melee out";
            hold(out, 2);
            return true;
        }
        rule_ = "melee wait";
        if (idle && adx > kDrawn) {
            if (adx > kDrawn + 60) walkTo(b.x - towards * kWait, 20);
            else hold(in, 1), nudgeWait_ = kReactionSteps;
            return true;
        }
        if (nudgeWait_ > 0) --nudgeWait_;
        if (!facing(b.x)) turnTo(b.x);
        else release();
        return true;
    }

    // The pattern boss plays a fixed pattern of moves: jumps between the
    // floor and a perch high above, walks, crosses the arena, throws from
    // the perch and summons minions, which it waits for; it takes hits
    // only in a few moves, which show poses of their own (a taunt, a slam
    // and its landing). The player strikes the minions it summons, strikes
    // the boss in those poses when it is down on the floor, and otherwise
    // keeps out of its way.
    bool fightPattern() {
        const Drawn& h = current_.hero;
        const Drawn& b = *boss_->d;
        const int dx = b.x - h.x, adx = std::abs(dx);
        if (!grounded_) return true;
        const Thing* minion = nullptr;
        for (const Thing& t : things_)
            if (t.kind == Kind::Figure && t.d->box.width() > 30 && !bossBuild(t.d->box) &&
                (!minion || std::abs(t.dx) < std::abs(minion->dx)))
                minion = &t;
        if (minion) {
            rule_ = "minion";
            if (!walkTo(minion->d->x - (minion->dx > 0 ? 50 : -50), 16)) return true;
            if (!facing(minion->d->x)) turnTo(minion->d->x);
            else strike();
            return true;
        }
        const bool low = b.y >= h.y - 60;
        // (Waiting with its arms folded on the floor, or standing still in
        // its plain pose: open too.)
        const bool still = boss_->seenBefore && boss_->vx == 0 && boss_->vy == 0;
        const bool open = b.image == kPanting || b.image == kArmsSpread || b.image == kHandsOnHips ||
                          b.image == kArmsFolded || (b.image == kStanding && still);
        if (low && open) {
            rule_ = "boss open";
            if (!walkTo(b.x - (dx > 0 ? 50 : -50), 16)) return true;
            if (!facing(b.x)) turnTo(b.x);
            else strike();
            return true;
        }
        rule_ = "boss away";
        if (incoming_) return false;
        if (low) {
            // Out of its way: away from where it heads.
            if (adx < 160) {
                int away = dx > 0 ? -1 : 1;
                if (boss_->vx != 0) away = boss_->vx > 0 ? (dx > 0 ? -1 : 1) : (dx < 0 ? 1 : -1);
                const int room = away < 0 ? h.x - current_.view.left : current_.view.right - h.x;
                if (room < 100) away = -away;
                hold(away > 0 ? kRight : kLeft, 2);
                return true;
            }
            if (!facing(b.x)) turnTo(b.x);
            else release();
            return true;
        }
        // On its perch: wait under the middle of the arena, facing it.
        const int mid = current_.view.midX();
        if (std::abs(h.x - mid) > 80) walkTo(mid, 40);
        else if (!facing(b.x)) turnTo(b.x);
        else release();
        return true;
    }

    // The arena boss flies about the arena, comes down to the floor on the
    // side away from the hero and rushes along it to the far wall, where it
    // stands panting a while (open to hits); later, its arms raised, it
    // drops pairs of beetles from the ceiling down a few columns. The player
    // waits a little way in from the left wall (a rush comes down beyond it
    // and runs away), jumps a rush that comes at it all the same, stands
    // between the columns it has seen drops come down, steps from under
    // what else falls, and strikes the boss while it pants.
    // A ledge of plank cells (class 22) in view by the left wall with a
    // step of planks below it and to its right: its row, its far (left)
    // end's x, the step's row, the x under both, where a jump straight up
    // from the floor and again from the step climbs it, and the x past the
    // step's end, where a walk from the ledge comes down on the floor.
    struct Ledge {
        bool found = false;
        int row = 0, stepRow = 0, farX = 0, climbX = 0, downX = 0;
    };
    Ledge ledgeInView() const {
        const MapInView& m = current_.map;
        Ledge l;
        int firstRow = -1, secondRow = -1;
        for (int r = m.firstRow; r < m.firstRow + m.rows && secondRow < 0; ++r)
            for (int c = m.firstCol; c < m.firstCol + m.cols; ++c) {
                if (cell(c, r) != kPlankClass) continue;
                if (firstRow < 0) firstRow = r;
                else if (r != firstRow) secondRow = r;
                break;
            }
        if (firstRow < 0 || secondRow < 0) return l;
        int farCol = -1, stepCol = -1;
        for (int c = m.firstCol; c < m.firstCol + m.cols; ++c) {
            if (farCol < 0 && cell(c, firstRow) == kPlankClass) farCol = c;
            if (stepCol < 0 && cell(c, secondRow) == kPlankClass) stepCol = c;
        }
        // The step's first cell under the ledge: a jump from there lands on it.
        if (farCol < 0 || stepCol < 0 || cell(stepCol, firstRow) != kPlankClass) return l;
        l.found = true;
        l.row = firstRow;
        l.stepRow = secondRow;
        l.farX = farCol * kCellSize + kCellSize / 2 + 8;
        l.climbX = stepCol * kCellSize + kCellSize / 2;
        int stepEnd = stepCol;
        while (cell(stepEnd + 1, secondRow) == kPlankClass) ++stepEnd;
        l.downX = (stepEnd + 1) * kCellSize + 30;
        return l;
    }

    bool fightArena() {
        const Drawn& h = current_.hero;
        const Drawn& b = *boss_->d;
        const int dx = b.x - h.x, adx = std::abs(dx);
        if (!grounded_) return true;
        const bool low = b.y >= h.y - 40;
        const Ledge l = ledgeInView();
        if (low && (b.image == kPanting || b.image == kHurt)) {
            rule_ = "boss open";
            if (l.found && h.y < b.y - 40) {
                // Up on the ledge or its step, above the boss: down past
                // the step's end first.
                walkTo(l.downX, 10);
                return true;
            }
            if (!walkTo(b.x - (dx > 0 ? 40 : -40), 12)) return true;
            if (!facing(b.x)) turnTo(b.x);
            else strike();
            return true;
        }
        if (l.found) {
            // A ledge of planks up by the left wall, a step below it: out
            // of the rush's way and of most drops. The player goes up there
            // (a jump straight up through each plank comes down on it) and
            // waits at its far end until the boss pants on the floor.
            rule_ = "ledge";
            const int feetRow = h.y / kCellSize;
            if (feetRow == l.row) {
                if (!walkTo(l.farX, 10)) return true;
                if (!facing(b.x)) turnTo(b.x);
                else release();
                return true;
            }
            if (feetRow == l.stepRow || feetRow > l.stepRow) {
                if (!walkTo(l.climbX, 6)) return true;
                if (std::abs(heroVx_) > 0) {
                    release();
                    return true;
                }
                hold(kJumpUp, 12);
                return true;
            }
        }
        // What it drops falls in pairs down a few columns of the arena: the
        // player learns them as it sees them fall, and while the boss drops
        // (its arms raised) or something falls, it stands where no column
        // comes down.
        bool falling = false;
        for (const Thing& t : things_) {
            if (!hurts(t.kind) || t.vy <= 0 || t.d->y > h.y - 60) continue;
            falling = true;
            bool known = false;
            for (int c : dropColumns_) known = known || std::abs(c - t.d->x) < 24;
            if (!known) dropColumns_.push_back(t.d->x);
        }
        if ((falling || b.image == kArmsRaised) && !dropColumns_.empty()) {
            // The middle between the columns on either side of the hero (or
            // the arena's walls): no column is crossed on the way there.
            int lo = current_.view.left + 20, hi = current_.view.right - 20;
            for (int c : dropColumns_) {
                if (c <= h.x && c > lo) lo = c;
                if (c > h.x && c < hi) hi = c;
            }
            const int spot = (lo + hi) / 2;
            rule_ = "drops";
            if (!walkTo(spot, 10)) return true;
            if (!facing(b.x)) turnTo(b.x);
            else release();
            return true;
        }
        for (const Thing& t : things_) {
            // Something falls on the hero it has not learnt the place of:
            // out from under it.
            if (!hurts(t.kind) || t.dy > -40 || std::abs(t.dx) > 70 || t.vy <= 0) continue;
            rule_ = "falling";
            hold(t.dx > 0 ? kLeft : kRight, 2);
            return true;
        }
        // A rush coming at the hero: jumped toward it, timed for the hero to
        // be high as they cross.
        const bool coming = boss_->vx != 0 && (boss_->vx > 0) == (dx < 0);
        if (low && coming && std::abs(boss_->vx) >= 10 && adx < kRushJump && adx > kRushJump - 120) {
            rule_ = "rush";
            jump(dx > 0 ? 1 : -1, 14);
            return true;
        }
        rule_ = "boss wait";
        if (incoming_) return false;
        if (low && !coming && adx < kRushJump - 120) {
            // Down on the floor and near: away from it, toward the side with
            // more room (a rush from near is not jumped in time).
            const int roomLeft = h.x - current_.view.left, roomRight = current_.view.right - h.x;
            const int away = dx > 0 ? (roomLeft > 90 ? -1 : 1) : (roomRight > 90 ? 1 : -1);
            if ((away > 0) == (dx > 0)) {
                // Cornered: past it is the only way out; jumped over it.
                jump(away, 14);
            } else {
                hold(away > 0 ? kRight : kLeft, 2);
            }
            rule_ = "boss away";
            return true;
        }
        const int home = current_.view.left + kArenaHome + margin_;
        if (std::abs(home - h.x) > 40 && !(low && coming && adx < kRushJump)) {
            walkTo(home, 20);
            return true;
        }
        if (!facing(b.x)) turnTo(b.x);
        else release();
        return true;
    }

    // The thrower boss throws its companion (a small imp, rolled into a
    // ball in flight) along a line at chest height; caught (the action key
    // as it passes within the hero's reach) it is held a moment and thrown
    // back at the boss, which catches it and throws it again, faster each
    // time, until one gets through and costs it a hit point. Its fast
    // throws dip to the knees and cannot be caught. While it fights, the
    // hero cannot walk (a jump straight up and the action key are all he
    // has). The player faces it; it catches a ball that flies level at chest height
    // (its key timed for the ball to be in reach when it arrives), and
    // jumps over what it cannot catch.
    bool fightThrower() {
        const Drawn& h = current_.hero;
        const Drawn& b = *boss_->d;
        if (!grounded_) return true;
        // The balls coming at the hero, with the steps until each meets the
        // hero's body (its box and the ball's overlap from 36 px apart).
        struct Ball {
            const Thing* t;
            int contact;
            bool catchable;
        };
        std::vector<Ball> balls;
        for (const Thing& t : things_) {
            if (t.kind != Kind::Figure || bossBuild(t.d->box) || !t.seenBefore || t.d->image != kImpBall) continue;
            const int v = t.vx;
            if (v == 0 || (v > 0) == (t.dx > 0)) continue;  // not coming at the hero
            const int gap = std::max(0, std::abs(t.dx) - 36);
            // A ball that is falling, or flies at the knees, cannot be caught.
            const bool level = t.vy == 0 && t.dy <= kChestHeight;
            balls.push_back({&t, gap / std::abs(v), level});
        }
        std::sort(balls.begin(), balls.end(), [](const Ball& x, const Ball& y) { return x.contact < y.contact; });
        if (!balls.empty()) {
            const Ball& first = balls.front();
            const Thing& t = *first.t;
            if (first.catchable && caughtAt_ + kCatchRest <= now_) {
                // Where it will be when a key pressed now arrives, against
                // the reach ahead of the hero (it meets the reach from 103
                // px ahead of the hero's x until 20 px behind it; a thumb may
                // be a step late).
                // (Pressed with nothing in reach, the key dashes the hero at
                // the boss: it is pressed for the ball to be mid-reach.)
                const int ahead = (t.dx > 0 ? 1 : -1) * (t.d->x + t.vx * kReactionSteps - h.x);
                if (ahead <= kCatchMid + std::abs(t.vx) / 2 + 4 && ahead >= kCatchMid - std::abs(t.vx) / 2 - 4) {
                    rule_ = "catch";
                    if (!facing(t.d->x)) {
                        turnTo(t.d->x);
                    } else {
                        tap(kFire);
                        caughtAt_ = now_;
                    }
                    return true;
                }
                if (ahead < kCatchMid - std::abs(t.vx) / 2 - 4 && jumpClears(t)) {
                    // Missed: over it.
                    rule_ = "ball";
                    hold(kJumpUp, 12);
                    return true;
                }
            } else if (!first.catchable) {
                // Jumped (straight up: while the boss fights the hero's feet
                // are held where they stand), timed for his feet to be high
                // as it passes.
                if (jumpClears(t)) {
                    rule_ = "jump ball";
                    hold(kJumpUp, 12);
                    return true;
                }
            }
        }
        // Waiting for the throw where the fight holds the hero, facing it.
        rule_ = "boss wait";
        if (!facing(b.x)) turnTo(b.x);
        else release();
        return true;
    }

    // Whether a jump straight up, pressed now, carries the hero's feet over
    // a thing flying level at the hero as it passes: the key acts a
    // reaction time on, the hero crouches 2 steps and leaves the floor; its
    // feet rise as kJumpRise gives them, step by step from the take-off;
    // the thing's box (its bottom at its feet, 40 px high) and the hero's
    // overlap across while their x are under 36 px apart.
    bool jumpClears(const Thing& t) const {
        // The thing's bottom above the hero's feet (a thing seen falling as
        // it flies is a fast throw, which levels out at the knees).
        const int bottom = t.vy != 0 ? kKneeHeight : -t.dy;
        bool met = false;
        for (int k = 0; k < 40; ++k) {
            const int air = k - kReactionSteps - 2;  // steps since the take-off
            const int rise = air < 0 ? 0 : air < static_cast<int>(std::size(kJumpRise)) ? kJumpRise[air] : 0;
            const int gap = std::abs(t.dx + t.vx * k);
            if (gap >= 36) {
                if (met) return true;  // passed
                continue;
            }
            met = true;
            // Over it: the feet above the top of its 40 px box.
            if (rise < bottom + 40) return false;
        }
        return false;
    }

    // The waypoint boss rests aloft, flies from waypoint to waypoint,
    // throws or drops from aloft (marks show where drops come down), then
    // chases the hero's x along the top, stops over it, winds up (a pose of
    // its own) and dives; landed it sits open to hits a while, then flies
    // back up. The player waits well to the side while it is aloft, rolls
    // out from under it when it stops over the hero or winds up, crouches
    // under it when it flies low nearby, and strikes it once it has landed.
    bool fightWaypoint() {
        const Drawn& h = current_.hero;
        const Drawn& b = *boss_->d;
        const int dx = b.x - h.x, adx = std::abs(dx);
        const int left = current_.view.left, right = current_.view.right;
        if (!grounded_) return true;
        const bool landed = (b.image == kKneeling || b.image == kHurt) && b.y > h.y - 40;
        if (landed) {
            rule_ = "boss open";
            if (!walkTo(b.x - (dx > 0 ? 50 : -50), 16)) return true;
            if (!facing(b.x)) turnTo(b.x);
            else strike();
            return true;
        }
        if (dodgeMarks()) return true;
        const bool still = boss_->vx == 0 && boss_->vy == 0;
        // It stops 20 px from the hero's x and dives 4 frames later: the
        // roll goes as it comes within a few frames of its stop.
        const bool closingIn = b.image == kHovering && boss_->vx != 0 && (boss_->vx > 0) == (dx < 0) && adx < kDiveCue;
        const bool over = closingIn || ((b.image == kCrouched || (b.image == kHovering && still)) && adx < 60) ||
                          (b.image == kFlying && boss_->vy > 0 && adx < 70);
        if (over) {
            // Out from under it, toward the side with room.
            int away = dx > 0 ? -1 : 1;
            if ((away < 0 ? h.x - left : right - h.x) < 130) away = -away;
            rule_ = "dive";
            hold(away > 0 ? kRollRight : kRollLeft, 8);
            return true;
        }
        if (b.image == kFlying || b.image == kRising) {
            // Flying low toward the hero (its body reaches down to the
            // hero's): run on ahead of it, out of its way.
            const bool coming = boss_->vx != 0 && (boss_->vx > 0) == (dx < 0);
            if (adx < 220 && b.box.bottom > h.y - 90 && coming) {
                rule_ = "flee";
                hold(boss_->vx > 0 ? kRight : kLeft, 3);
                return true;
            }
        }
        // Aloft: wait well to its side, on the side with room, facing it.
        rule_ = "boss wait";
        int side = dx > 0 ? -1 : 1;
        if ((side < 0 ? b.x - left : right - b.x) < 260) side = -side;
        const int wait = std::clamp(b.x + side * 200, left + 90, right - 90);
        if (b.image == kHovering && !still) {
            // It chases the hero's x: let it come (it stops over the hero).
            if (!facing(b.x)) turnTo(b.x);
            else release();
            return true;
        }
        if (std::abs(wait - h.x) > 60) {
            walkTo(wait, 30);
            return true;
        }
        if (!facing(b.x)) turnTo(b.x);
        else release();
        return true;
    }

    // The anchor bosses sink into the floor, rise at one of their anchors
    // (a mark at the top of the view shows which), stand a moment and
    // attack from there (a blow, a throw along the floor, drops from above),
    // a round of them; then they stand slumped (open to hits) a while.
    bool fightAnchor() {
        const Drawn& b = *boss_->d;
        if (!grounded_) return true;
        if (dodgeMarks()) return true;
        const bool open = b.image == kKneeling || b.image == kHurt;
        if (open) {
            const int dx = b.x - current_.hero.x;
            rule_ = "boss open";
            if (!walkTo(b.x - (dx > 0 ? 50 : -50), 16)) return true;
            if (!facing(b.x)) turnTo(b.x);
            else strike();
            return true;
        }
        rule_ = "boss away";
        if (incoming_) return false;
        keepFrom(150 + margin_);
        return true;
    }

    void unstick() {
        stuckFor_ = 40;
        switch (tries_++ % 4) {
        case 0: strike(); break;
        case 1: longJump(); break;
        case 2: backOff_ = 20 + static_cast<int>(random_() % 20); break;
        default: hold(kUp, 4 + static_cast<int>(random_() % 10)); break;
        }
    }

    // The stuck count: frames without coming nearer the goal.
    void progress() {
        const int goal = goalX();
        const int distance = std::abs(goal - current_.hero.x);
        const int goalKey = boss_ ? 1 : 0;
        if (distance + 8 < best_ || goalKey != lastGoalKey_ || lastX_ == kNone) {
            best_ = distance;
            stuckFor_ = 0;
            lastGoalKey_ = goalKey;
        } else if (!boss_) {
            // Heading right: progress is the furthest x reached.
            if (current_.hero.x > furthest_ + 8) {
                furthest_ = current_.hero.x;
                stuckFor_ = 0;
            } else {
                ++stuckFor_;
            }
        } else {
            ++stuckFor_;
        }
        if (!boss_ && current_.hero.x > furthest_) furthest_ = current_.hero.x;
        lastX_ = current_.hero.x;
    }

    std::string describe() const {
        char buf[512];
        const Drawn& h = current_.hero;
        std::snprintf(buf, sizeof buf, "[%s] boss %d key %d hero (%d,%d) drawing %d%s v(%d,%d) health %d gauge %s%d stuck %d",
                      rule_, static_cast<int>(bossKind_), held_, h.x, h.y, h.image, grounded_ ? " grounded" : "", heroVx_, heroVy_,
                      current_.hud.health, current_.hud.gauge ? "" : "-", current_.hud.gaugeValue, stuckFor_);
        std::string s = buf;
        if (boss_) {
            std::snprintf(buf, sizeof buf, " boss [%d..%d] (%d,%d) drawing %d v(%d,%d)", boss_->d->box.left - h.x,
                          boss_->d->box.right - h.x, boss_->d->x, boss_->d->y, boss_->d->image, boss_->vx,
                          boss_->vy);
            s += buf;
        }
        for (const Drawn& e : current_.effects) {
            std::snprintf(buf, sizeof buf, " {%d d%d (%d,%d)}", e.picture, e.image, e.x - h.x, e.y - h.y);
            s += buf;
        }
        for (const Thing& t : things_) {
            if (std::abs(t.dx) > 250 || &t == boss_) continue;
            std::snprintf(buf, sizeof buf, " [%d d%d (%d,%d) v(%d,%d) w%d", t.d->picture, t.d->image,
                          t.dx, t.dy, t.vx, t.vy, t.d->box.width());
            s += buf;
            for (const auto& p : t.d->pieces) {
                std::snprintf(buf, sizeof buf, " <%d,%d>", p.first - h.x, p.second - h.y);
                s += buf;
            }
            s += "]";
        }
        return s;
    }

    // How often the thumb hesitates a step more on a frame of a fight.
    static constexpr int kHesitateOneIn = 6;
    // How much nearer or further than its plan the player waits for a boss,
    // and how many steps it looks at the screen as a life starts.
    static constexpr int kMostMargin = 12, kLongestLook = 12;
    static constexpr int kSkipLabel = 15;
    static constexpr int kCatchTries = 6;
    static constexpr int kRushJump = 400, kArenaHome = 330;
    static constexpr int kCatchMid = 50, kCatchRest = 3;
    // A ball flying no lower than this (from the hero's feet) is at chest
    // height; a fast throw levels out this high.
    static constexpr int kChestHeight = -30, kKneeHeight = 21;
    // A jump's rise step by step from its take-off.
    static constexpr int kJumpRise[] = {20, 39, 56, 71, 84, 94, 100, 102, 101, 97, 89, 77, 50, 23, 0};
    static constexpr int kDiveCue = 44;
    static constexpr int kMarkPicture = 18010, kMarkRoom = 60;
    static constexpr int kShotWarning = 9;
    static constexpr int kSmallRing = 15;
    static constexpr int kMireClass = 20, kPlankClass = 22;
    static constexpr int kLauncherLook = 60;  // frames to see a launcher's aims

    KeyLine& keys_;
    std::mt19937 random_;
    int hesitation_ = 0, pressLate_ = 0, margin_ = 0, lookAround_ = 0, lookFor_ = 0;
    std::vector<Boss> bosses_;
    int now_ = 0;
    int32_t held_ = 0;
    int left_ = 0, pause_ = 0;
    std::deque<std::pair<int32_t, int>> combo_;
    ScreenView previous_, current_;
    std::vector<Thing> things_;
    Pose pose_ = Pose::Other;
    bool grounded_ = false;
    int heroVx_ = 0, heroVy_ = 0;
    int flying_ = 0;
    const Thing* boss_ = nullptr;
    const Thing* foe_ = nullptr;
    Boss bossKind_ = Boss::None;
    bool fighting_ = false;
    int dir_ = 1;
    bool wallAhead_ = false, gapAhead_ = false, harmAhead_ = false, hazardAhead_ = false, hazardOver_ = false;
    bool bodyAhead_ = false;
    const Thing* crackedWall_ = nullptr;  // a wall of cracked stone ahead
    const Thing* rockHeld_ = nullptr;     // the rock over the hero's head
    bool wallBars_ = false, wallStub_ = false;
    int thrownFor_ = 0, stillFor_ = 0, searchFor_ = 0;
    bool incoming_ = false;
    int incomingFrom_ = 1;
    int skipPressed_ = 0, sinceStrike_ = 100;
    uintptr_t struckFoe_ = 0;
    int foeStrikes_ = 0;
    bool specialDone_ = false;
    int best_ = 1 << 30, lastGoalKey_ = -1, stuckFor_ = 0, tries_ = 0, backOff_ = 0, furthest_ = kNone, lastX_ = kNone;
    int nudgeWait_ = 0, openRound_ = 0, strikeFor_ = -1, reelStrikeFor_ = -1, caughtAt_ = -100;
    int hangFor_ = 0, towedFor_ = 0, seatedFor_ = 0, chainWait_ = 0, launcherAngle_ = -1, steepest_ = 360;
    std::set<uintptr_t> ridden_, tried_;
    uintptr_t switchJumped_ = 0;  // the switch the last jump was aimed at
    std::map<uintptr_t, int> catchTries_;
    std::vector<int> dropColumns_;  // where the arena boss's drops have come down
    const char* rule_ = "";
};

Player::Player(int stage, uint32_t seed, KeyLine& keys) : impl_(std::make_unique<Impl>(stage, seed, keys)) {}
Player::~Player() = default;
void Player::see(const ScreenView& view) { impl_->see(view); }
void Player::liftAll(int shownStep) {
    impl_->now_ = std::max(impl_->now_, shownStep);
    impl_->release();
}
std::string Player::describe() const { return impl_->describe(); }

}  // namespace e2e
