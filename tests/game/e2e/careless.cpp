// The careless player (careless.h): one key at a time, its choices drawn
// from a seeded generator, on what the screen view shows of the hero and
// the things around it.
#include "tests/game/e2e/careless.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <utility>

namespace e2e {

namespace {

constexpr int32_t kRight = -4, kLeft = -3, kDown = -2, kFire = -5, kJumpRight = '3', kJumpUp = '2', kRollRight = '9';
// What the runner tries, one at a time, where walking and jumping on get it
// nowhere: let go or drop (down), the action, a jump up, a walk back.
constexpr int32_t kTries[] = {kDown, kFire, kJumpUp, kLeft};
constexpr int kStuckSteps = 24;   // steps without moving before the runner jumps
constexpr int kLapseOneIn = 2;    // one thing in this many is walked into
constexpr int kReach = 200;       // how far ahead a thing is weighed
constexpr int kOverlap = 8;       // how far into a thing the lapse walks
constexpr int kStandSteps = 60;   // steps stood in the thing's way (a timed hazard's cycle, 56)
constexpr int kLapseSteps = 150;  // a lapse that gets nowhere ends
constexpr int kWeighAgain = 300;  // steps after which a thing still about is weighed again
// The lapsing player has a lapse in hand at a life's start and one more
// (up to kLapsesInHand) for every kLapseGround px of new ground or
// kLapseEvery steps of play; and it lapses on a thing once a play (it
// learns): its lapses fall all along a stage, not only on its first things.
constexpr int kLapsesInHand = 3, kLapseGround = 250, kLapseEvery = 300;

// A thing on the hero's way: its box reaches the band of the hero's body.
bool onTheWay(const Drawn& a, const Drawn& hero) {
    return a.box.bottom > hero.box.top && a.box.top < hero.box.bottom;
}
// A thing over the way, that a jump from under it reaches.
bool overhead(const Drawn& a, const Drawn& hero) {
    return a.box.bottom <= hero.box.top && a.box.bottom > hero.box.top - 150;
}

}  // namespace

struct CarelessThumb::Impl {
    Impl(int stage, uint32_t seed, KeyLine& keys, CarelessWay way) : keys_(keys), random_(seed), way_(way) {
        if (way_ == CarelessWay::Lapsing) good_ = std::make_unique<Player>(stage, seed, keys);
    }

    int draw(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }

    // --- the thumb ------------------------------------------------------------
    // Holds `code` for `steps` frames (0: until changed).
    void hold(int32_t code, int steps) {
        if (held_ != code) {
            release();
            keys_.press(now_, code);
            held_ = code;
        }
        left_ = steps;
    }
    void release() {
        if (held_) keys_.lift(now_, held_);
        held_ = 0;
        left_ = 0;
    }

    void see(const ScreenView& v) {
        now_ = v.step;
        const bool play = v.screen == Screen::Play && v.hasHero;
        if (!play) {
            // A life's end (or a screen between): the lapse is over, and the
            // things met are weighed anew in the next life.
            lapse_ = 0;
            weighed_.clear();
            release();
            newLife_ = true;
        } else {
            stuck_ = v.hero.x == lastX_ ? stuck_ + 1 : 0;
            lastX_ = v.hero.x;
            if (held_ && left_ > 0 && --left_ == 0) release();
        }
        if (way_ == CarelessWay::Runner) {
            if (play) run(v);
            return;
        }
        if (play && newLife_) {
            lapsesLeft_ = 1;
            furthest_ = v.hero.x;
            creditFrom_ = now_;
            newLife_ = false;
        }
        if (play && (v.hero.x >= furthest_ + kLapseGround || now_ - creditFrom_ >= kLapseEvery)) {
            lapsesLeft_ = std::min(lapsesLeft_ + 1, kLapsesInHand);
            furthest_ = std::max(furthest_, v.hero.x);
            creditFrom_ = now_;
        }
        if (play && (lapse_ || startLapse(v)) && walkInto(v)) return;
        good_->see(v);
    }

    // The runner: right, with a jump, a roll or a strike now and then.
    void run(const ScreenView&) {
        if (held_ && held_ != kRight && left_ > 0) return;  // a move runs its course
        if (standing_ > 0) {
            --standing_;
            return;
        }
        if (stuck_ >= kStuckSteps) {
            // Stuck: a roll into what stops it (a wall may break), then a
            // jump on; stuck still, one of the other tries.
            stuck_ = 0;
            switch (++stuckTimes_ % 3) {
            case 1: hold(kRollRight, 10); break;
            case 2: hold(kJumpRight, 14); break;
            default: hold(kTries[draw(4)], 6 + draw(20)); break;
            }
            return;
        }
        if (draw(45) == 0) {
            hold(kJumpRight, 8 + draw(9));
        } else if (draw(120) == 0) {
            hold(kRollRight, 2);
        } else if (draw(120) == 0) {
            hold(kFire, 1);
        } else if (draw(150) == 0) {
            release();
            standing_ = 20 + draw(41);
        } else {
            hold(kRight, 0);
        }
    }

    // The lapsing player: the nearest thing that comes up ahead on its way
    // is weighed (again when it is still about kWeighAgain steps later);
    // one in kLapseOneIn is walked into.
    bool startLapse(const ScreenView& v) {
        const Drawn& h = v.hero;
        if (lapsesLeft_ <= 0) return false;
        const Drawn* next = nullptr;
        for (const Drawn& a : v.actors) {
            const int gap = a.box.left - h.box.right;
            auto w = weighed_.find(a.id);
            if ((w != weighed_.end() && now_ - w->second < kWeighAgain) || !(onTheWay(a, h) || overhead(a, h)) ||
                gap < 0 || gap > kReach || learned_.count(knownAs(a)))
                continue;
            if (!next || a.box.left < next->box.left) next = &a;
        }
        if (!next) return false;
        weighed_[next->id] = now_;
        if (draw(kLapseOneIn) != 0) return false;
        good_->liftAll(now_);
        --lapsesLeft_;
        lapse_ = next->id;
        learned_.insert(knownAs(*next));
        lapseFrom_ = now_;
        healthBefore_ = v.hud.health;
        standing_ = 0;
        return true;
    }

    // Into the thing (or against it, when it stops the hero; under it,
    // hopping, when it is over the way), a while there, or until it hurts;
    // false when the lapse is over and the good player plays on.
    bool walkInto(const ScreenView& v) {
        const Drawn& h = v.hero;
        const Drawn* thing = nullptr;
        for (const Drawn& a : v.actors)
            if (a.id == lapse_) thing = &a;
        if (v.hud.health < healthBefore_) {
            standing_ = 0;
            thing = nullptr;
        }
        if (standing_ > 0) {
            // Under a thing over the way: hop up into it, again and again.
            if (hopping_ && !held_) hold(kJumpUp, 10);
            if (--standing_ > 0) return true;
        } else if (thing && now_ - lapseFrom_ < kLapseSteps) {
            const bool into = h.box.right - thing->box.left >= kOverlap && thing->box.right - h.box.left >= kOverlap;
            if (into || (stuck_ >= 6 && std::abs(thing->box.midX() - h.box.midX()) < h.box.width() + 24)) {
                release();
                hopping_ = overhead(*thing, h);
                standing_ = kStandSteps;
            } else {
                hold(thing->box.midX() > h.box.midX() ? kRight : kLeft, 0);
            }
            return true;
        }
        release();
        lapse_ = 0;
        return false;
    }

    // A thing as the player remembers it from life to life: its picture
    // and the stretch of the way where it was first weighed.
    static std::pair<int, int> knownAs(const Drawn& a) { return {a.picture, a.x / 200}; }

    std::string describe() const {
        if (way_ == CarelessWay::Runner)
            return "runner key " + std::to_string(held_) + (standing_ > 0 ? " standing" : "");
        if (lapse_) return "lapse key " + std::to_string(held_) + (standing_ > 0 ? " standing" : "");
        return good_->describe();
    }

    KeyLine& keys_;
    std::mt19937 random_;
    CarelessWay way_;
    int now_ = 0;
    int32_t held_ = 0;
    int left_ = 0;      // steps the held key stays down (0: until changed)
    int standing_ = 0;  // steps still to stand
    int stuck_ = 0, stuckTimes_ = 0, lastX_ = -1;
    uintptr_t lapse_ = 0;  // the thing walked into, while the lapse lasts
    int lapseFrom_ = 0, healthBefore_ = 0;
    bool hopping_ = false;  // the lapse's thing is over the way
    bool newLife_ = true;
    int lapsesLeft_ = 0, furthest_ = 0, creditFrom_ = 0;
    std::set<std::pair<int, int>> learned_;  // the things it lapsed on, this play
    std::map<uintptr_t, int> weighed_;  // thing -> the step it was weighed
    std::unique_ptr<Player> good_;  // the lapsing player's good play
};

CarelessThumb::CarelessThumb(int stage, uint32_t seed, KeyLine& keys, CarelessWay way)
    : impl_(std::make_unique<Impl>(stage, seed, keys, way)) {}
CarelessThumb::~CarelessThumb() = default;
void CarelessThumb::see(const ScreenView& view) { impl_->see(view); }
void CarelessThumb::liftAll() {
    impl_->release();
    if (impl_->good_) impl_->good_->liftAll();
}
std::string CarelessThumb::describe() const { return impl_->describe(); }

}  // namespace e2e
