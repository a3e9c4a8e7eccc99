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

// The thing drawn this step that an eye has followed as `id`, or none.
const Drawn* drawnById(const ScreenView& v, uintptr_t id) {
    for (const Drawn& a : v.actors)
        if (a.id == id) return &a;
    return nullptr;
}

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
// The visitor's stop at a thing: 75 steps (two throws of a thrower that
// throws every 30 steps, and one more after a hurt hero's 53 steps of
// guard), or, once hurt there, 75 steps after each hurt up to two; it
// stands still 40 steps before it tries stomping; it leaves sooner with
// its health at 4 or less.
constexpr int kVisitSteps = 75, kVisitHurts = 2, kLowHealth = 4, kStandStill = 40;
// The onlooker's stand beside a boss: kBesideMin to kBesideMax px clear of
// its body (within a short blow's reach), up to kLookSteps from when it
// sets off (or until hurt), then kLookAgain steps of good play before the
// next, kLooksABoss stands a boss a play (its health, which it does not get
// back, lasts for the bosses after); a thing at least kBossHeight px tall
// is taken for the boss. It lets go of a run toward the boss kLetGo px
// short, and taps on once the hero has stood kSettle steps.
constexpr int kLetGo = 150, kSettle = 6;
constexpr int kBesideMin = 2, kBesideMax = 20, kLookSteps = 200, kLookAgain = 200, kLooksABoss = 2, kBossHeight = 60;
constexpr int kTouching = 2;  // boxes this close touch
constexpr int kNear = 12;     // stopped this close, the hero is against it
constexpr int kSlow = 4;      // px a step a thing the visitor stops at moves at most
// A hero that runs on at kRunPace px a step or more with no direction key
// held kCoast steps (a walking hero skids to a stop) runs by itself; it
// hops for a thing overhead kHopAhead steps of its pace ahead of it (the
// reaction, the take-off).
constexpr int kCoast = 3, kRunPace = 12, kHopAhead = 6;
// How far before a thing that cost it a life the runner's jump over it
// takes off (at its pace, a reaction time later).
constexpr int kDeadlyJump = 60;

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
        if (way_ == CarelessWay::Lapsing || way_ == CarelessWay::Onlooker)
            good_ = std::make_unique<Player>(stage, seed, keys);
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
            // A life lost at a thing: that look is not stopped at again.
            if (visiting_) deadly_.insert(visitingAs_.first);
            visiting_ = 0;
        } else {
            stuck_ = v.hero.x == lastX_ ? stuck_ + 1 : 0;
            pace_ = lastX_ < 0 ? 0 : v.hero.x - lastX_;
            lastX_ = v.hero.x;
            if (held_ && left_ > 0 && --left_ == 0) release();
        }
        if (way_ == CarelessWay::Runner) {
            if (play) run(v);
            return;
        }
        if (way_ == CarelessWay::Visitor) {
            if (play && !visit(v)) run(v);
            return;
        }
        if (way_ == CarelessWay::Onlooker) {
            if (!play) onlooking_ = 0;
            if (play && (onlooking_ || startLook(v)) && lookOn(v)) return;
            good_->see(v);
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

    // The runner: right, with a jump, a roll or a strike now and then. A
    // thing whose look has cost it a life is jumped as it comes up ahead
    // (it learns that much).
    void run(const ScreenView& v) {
        if (held_ && held_ != kRight && left_ > 0) return;  // a move runs its course
        if (standing_ > 0) {
            --standing_;
            return;
        }
        for (const Drawn& a : v.actors) {
            const int gap = a.box.left - v.hero.box.right;
            if (deadly_.count(a.picture) && onTheWay(a, v.hero) && gap > 0 && gap < kDeadlyJump + kHopAhead * pace_) {
                hold(kJumpRight, 14);
                return;
            }
        }
        if (stuck_ >= kStuckSteps) {
            // Stuck: a roll into what stops it (a wall may break), then a
            // jump on; stuck still, one of the other tries.
            stuck_ = 0;
            switch (++stuckTimes_ % 3) {
            case 1: hold(kRollRight, 10); break;
            case 2: hold(kJumpRight, 14); break;
            default: {
                // The steps drawn first, then the try, one statement each:
                // in a call's arguments the compiler picks the order, and
                // a play must be the same whatever built it.
                const int steps = 6 + draw(20);
                hold(kTries[draw(4)], steps);
                break;
            }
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

    // The visitor's stop at a thing standing still or moving slowly on its
    // way ahead (or over it, within a jump), once a thing (as remembered
    // from life to life), while its health is above kLowHealth:
    // it goes to it and stands in it (or under it, hopping up into it;
    // unhurt a while, it stomps on it too) kVisitSteps, or, once hurt there,
    // until kVisitHurts hurts or
    // kVisitSteps after the last one; it gives up on a thing it cannot get
    // into in kVisitSteps, and leaves sooner when its health runs low. A
    // thing that cost it a life it never stops at again. Under a thing
    // that comes down at it, it stands and watches it come.
    bool visit(const ScreenView& v) {
        const Drawn& h = v.hero;
        std::map<uintptr_t, std::pair<int, int>> at;
        for (const Drawn& a : v.actors) at[a.id] = {a.x, a.y};
        const std::map<uintptr_t, std::pair<int, int>> before = std::move(lastAt_);
        lastAt_ = std::move(at);
        if (!visiting_) {
            if (v.hud.health <= kLowHealth) return false;
            // Something coming down at it from above: it stands and watches
            // it come.
            for (const Drawn& a : v.actors) {
                auto was = before.find(a.id);
                if (was != before.end() && a.y > was->second.second && a.box.bottom <= h.box.top &&
                    a.box.right > h.box.left - kOverlap && a.box.left < h.box.right + kOverlap && !deadly_.count(a.picture)) {
                    release();
                    return true;
                }
            }
            const Drawn* next = nullptr;
            for (const Drawn& a : v.actors) {
                auto was = before.find(a.id);
                const bool slow = was != before.end() && std::abs(a.x - was->second.first) <= kSlow &&
                                  std::abs(a.y - was->second.second) <= kSlow;
                if (!slow || visited_.count(knownAs(a)) || deadly_.count(a.picture) || !(onTheWay(a, h) || overhead(a, h)))
                    continue;
                const int gap = a.box.left - h.box.right;
                if (gap > kReach || a.box.right - h.box.left < kOverlap) continue;
                if (!next || a.box.left < next->box.left) next = &a;
            }
            if (!next) return false;
            visitingAs_ = knownAs(*next);
            visited_.insert(visitingAs_);
            visiting_ = next->id;
            hopping_ = overhead(*next, h);
            visitFrom_ = now_;
            inside_ = false;
            hurts_ = 0;
            lastHealth_ = v.hud.health;
        }
        if (v.hud.health < lastHealth_) {
            ++hurts_;
            visitFrom_ = now_;
        }
        lastHealth_ = v.hud.health;
        const Drawn* thing = drawnById(v, visiting_);
        if (!thing || now_ - visitFrom_ >= kVisitSteps || hurts_ >= kVisitHurts || v.hud.health <= kLowHealth) {
            // Its health gone at the thing (a touch that kills): the life is
            // lost there, as when the screen goes.
            if (v.hud.health <= 0) deadly_.insert(visitingAs_.first);
            visiting_ = 0;
            release();
            return false;
        }
        // To it (a short step at a time near it, once the hero stands),
        // into it or against it (a solid thing stops the hero at its side),
        // then still.
        const int gap = thing->box.midX() - h.box.midX();
        const int apart = std::max(thing->box.left - h.box.right, h.box.left - thing->box.right);
        coast_ = held_ == kRight || held_ == kLeft ? 0 : coast_ + 1;
        if (hopping_ && coast_ >= kCoast && std::abs(pace_) >= kRunPace && pace_ * gap > 0 &&
            apart <= std::abs(pace_) * kHopAhead) {
            // Over the way, and the hero runs on toward it with no key held
            // (an auto-run: it cannot stop under it): the hop goes up
            // before it gets there.
            if (!held_) hold(kJumpUp, 10);
            return true;
        }
        if (apart < 0 && h.box.bottom <= thing->box.top + kTouching && !hopping_) {
            // Standing on it (a solid thing): off it again, back the way it came.
            if (!held_) hold(kLeft, 4);
            return true;
        }
        if (apart > kTouching && !(stuck_ > 2 && apart >= 0 && apart <= kNear)) {
            if (held_ == kRight || held_ == kLeft) {
                if (std::abs(gap) < 150) release();
            } else if (stuck_ > 0 || std::abs(gap) >= 150) {
                hold(gap > 0 ? kRight : kLeft, std::abs(gap) >= 150 ? 0 : 1);
            }
            return true;
        }
        if (!inside_) {
            inside_ = true;
            visitFrom_ = now_;
        }
        if (held_ == kRight || held_ == kLeft) release();
        // Under a thing over the way, it hops up into it; at one on the
        // way, unhurt a while, it tries stomping on it too (up, then down).
        if (hopping_ && !held_) {
            hold(kJumpUp, 10);
        } else if (hurts_ == 0 && now_ - visitFrom_ >= kStandStill && !held_) {
            hold(stomp_ ? kDown : kJumpUp, 6);
            stomp_ = !stomp_;
        }
        return true;
    }

    // The onlooker: while the boss gauge is drawn and its health holds,
    // kLookAgain steps after its last stand, it takes the tallest thing in
    // view (the nearest of those) for the boss and goes to stand beside it,
    // kLooksABoss times a boss.
    bool startLook(const ScreenView& v) {
        const Drawn& h = v.hero;
        if (!v.hud.gauge || v.hud.health <= kLowHealth || now_ < nextLook_) return false;
        const Drawn* boss = nullptr;
        for (const Drawn& a : v.actors) {
            if (a.box.height() < kBossHeight || looked_[a.picture] >= kLooksABoss) continue;
            if (!boss || a.box.height() > boss->box.height() ||
                (a.box.height() == boss->box.height() &&
                 std::abs(a.box.midX() - h.box.midX()) < std::abs(boss->box.midX() - h.box.midX())))
                boss = &a;
        }
        if (!boss) return false;
        good_->liftAll(now_);
        ++looked_[boss->picture];
        onlooking_ = boss->id;
        lookFrom_ = now_;
        healthBefore_ = v.hud.health;
        return true;
    }

    // To the boss's side, clear of its body within a short reach (short
    // steps near it), then still; false when the stand is over (hurt, the
    // boss gone from view, or kLookSteps up) and the good player plays on.
    bool lookOn(const ScreenView& v) {
        const Drawn& h = v.hero;
        const Drawn* boss = drawnById(v, onlooking_);
        if (!boss || v.hud.health < healthBefore_ || now_ - lookFrom_ >= kLookSteps) {
            release();
            onlooking_ = 0;
            nextLook_ = now_ + kLookAgain;
            return false;
        }
        const int beside = (kBesideMin + kBesideMax) / 2;
        const int dx = h.box.midX() < boss->box.midX() ? boss->box.left - beside - h.box.right
                                                        : boss->box.right + beside - h.box.left;
        // Its keys reach the hero a reaction later and a running hero
        // skids on: a run toward it is let go well short, and near it the
        // hero is stepped a tap at a time, each once it stands again.
        const bool walking = held_ == kRight || held_ == kLeft;
        if (walking && std::abs(dx) < kLetGo) {
            release();
        } else if (!held_ && std::abs(dx) > (kBesideMax - kBesideMin) / 2 &&
                   (std::abs(dx) >= kLetGo || stuck_ >= kSettle)) {
            hold(dx > 0 ? kRight : kLeft, std::abs(dx) >= kLetGo ? 0 : 1);
        }
        return true;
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
        const Drawn* thing = drawnById(v, lapse_);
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
        if (way_ == CarelessWay::Visitor)
            return "visitor key " + std::to_string(held_) + (visiting_ ? " at a thing" : "");
        if (onlooking_) return "onlooker key " + std::to_string(held_) + " beside a boss";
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
    int pace_ = 0;  // px the hero moved in the last step
    int coast_ = 0;  // steps the visitor has held no direction key
    uintptr_t lapse_ = 0;  // the thing walked into, while the lapse lasts
    int lapseFrom_ = 0, healthBefore_ = 0;
    bool hopping_ = false;  // the lapse's (or the visitor's stop's) thing is over the way
    uintptr_t visiting_ = 0;     // the thing the visitor stops at
    std::pair<int, int> visitingAs_;
    int visitFrom_ = 0, hurts_ = 0, lastHealth_ = 0;
    bool inside_ = false;        // the hero has reached it
    bool stomp_ = false;         // the next try on it comes down (a stomp)
    std::set<std::pair<int, int>> visited_;  // the things the visitor has stopped at, this play
    std::set<int> deadly_;       // the pictures of things that cost the visitor a life there
    std::map<uintptr_t, std::pair<int, int>> lastAt_;  // where the things stood in the last frame
    uintptr_t onlooking_ = 0;  // the boss the onlooker stands beside, while it does
    int lookFrom_ = 0, nextLook_ = 0;
    std::map<int, int> looked_;  // picture -> the stands beside it, this play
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
