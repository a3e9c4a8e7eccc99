// The hero's state machine: handler table, the five-step change protocol
// shared by every change (plain and forced), the per-state table step,
// PLAY_ACTION and the let-go routines.
// Invariants: a number without a handler (24, below 0, above 40) is stored
// but runs nothing and indexes no table; ticks are 0 after every change.
#include "game/world/hero/machine.h"

#include "game/actor/helpers.h"
#include "game/actor/hero.h"
#include "game/actor/levels.h"
#include "game/flow/sound.h"
#include "game/flow/states.h"
#include "game/flow/variables.h"
#include "game/sprite/sprite.h"
#include "game/world/body.h"
#include "game/world/hero/util.h"
#include "runtime/log.h"

namespace game::hero {

namespace {

// SCRIPT_TRIGGER's handler is the framework's (cActor.heroState37).
jint scriptTrigger(cActor* hero, jint phase) {
    // Always returns 0, whatever the framework handler does.
    game::heroState37(hero, phase);
    return 0;
}

// Indexed by state number 0-40. Slot 24 is null, so dispatching it does nothing.
constexpr Handler kHandlers[kHeroStateCount] = {
    heroStateIdle, heroState1,  heroState2,  heroState3,  heroState4,  heroState5,  heroState6,
    heroState7,    heroState8,  heroState9,  heroState10, heroState11, heroState12, heroState13,
    heroState14,   heroState15, heroState16, heroState17, heroState18, heroState19, heroState20,
    heroState21,   heroState22, heroState23, nullptr,     heroState25, heroState26, heroState27,
    heroState28,   heroState29, heroState30, heroState31, heroState32, heroState33, heroState34,
    heroState35,   heroState36, scriptTrigger, heroState38, heroState39, heroState40,
};

// Physics flags every newly entered state starts with.
constexpr jint kFreshStateFlags = 0x1000203;
// Camera value 74 is a script's camera, which a change keeps. Value 9 is the default restored
// otherwise.
constexpr jint kCameraScripted = 74;
constexpr jint kCameraDefault = 9;

// Steps 1-4 of a change; the caller runs ENTER (step 5). `resetCamera`
// false keeps the camera flags whatever they are.
void leaveAndStore(cActor* hero, jint s) {
    // EXIT runs first, while heroState still holds the old number.
    heroStateDispatch(hero, ca().heroState, HeroPhase::EXIT);
    // Re-entering the same state keeps its physics flags, animation and effect.
    if (s != ca().heroState) {
        hero->physicsFlags = kFreshStateFlags;
        applyHeroStateTables(hero, s);
    }
    // The camera is read before the store. A JUMP target also keeps whatever camera it had.
    jint camera = cg().cameraFlags;
    ca().heroState = s;
    ca().heroStateTicks = 0;
    if (camera != kCameraScripted && s != HeroState::JUMP) cg().cameraFlags = kCameraDefault;
}

jint changeState(cActor* hero, jint s) {
    leaveAndStore(hero, s);
    // ENTER runs after the store, so the handler sees the new number with ticks 0. Its result is
    // returned.
    return heroStateDispatch(hero, s, HeroPhase::ENTER);
}

}  // namespace

// Guards the table index; any number outside it gives null.
Handler handlerFor(jint state) { return isHeroState(state) ? kHandlers[state] : nullptr; }

jint heroStateDispatch(cActor* hero, jint state, jint phase) {
    Handler h = handlerFor(state);
    return h ? h(hero, phase) : 0;
}

jint setHeroState(cActor* hero, jint state) { return changeState(hero, state); }

void tickHeroState(cActor* hero) {
    heroStateDispatch(hero, ca().heroState, HeroPhase::UPDATE);
    // The tick count rises after UPDATE. If UPDATE changed state, the new state's ticks read 1 on
    // the next step.
    ca().heroStateTicks += 1;
}

void resetHeroState(cActor* hero) {
    // Cleared before the change, so STAND's ENTER sees 0.
    ca().landingMode = 0;
    changeState(hero, HeroState::STAND);
    cg().scrollDelay = -1;
    cg().scrollStepX = 0;
    cg().scrollStepY = 0;
    // Set after the change, so even a script camera (74) returns to 9.
    cg().cameraFlags = kCameraDefault;
    hero->flags &= ~0x200;
    ca().worldFlags |= 32;
}

void resetHero(cActor* actor, jint x, jint y) {
    // x and y are whole units, scaled by 256.
    cActor::moveTo(actor, x * 256, y * 256);
    // Other actors are only moved.
    if (actor != cg().hero) return;
    heroDropCarried(actor);
    changeState(actor, HeroState::STAND);
}

void enterHeroState14(cActor* hero) {
    playSound(14);
    // The mode byte is set after the change, so SWIM's ENTER sees its old value.
    changeState(hero, HeroState::SWIM);
    ca().heroAltMode = 1;
    jint surface = world::scanTileColumn(hero, hero->posX, hero->box->data()[1], 0x800000);
    // The splash is placed 36 below the scanned 0x800000 cell.
    cActor::spawnChild(hero, getSpriteById(8, 18), 13, 0, hero->posX, surface + 36, 11, 0xE000);
    setVy(hero, 1024);
}

void enterHeroState26(cActor* hero) {
    // Same order as swimming: change first, then the mode byte and vertical speed.
    changeState(hero, HeroState::MIRE);
    ca().heroMireMode = 1;
    setVy(hero, 1280);
}

void enterHeroState27(cActor* hero) {
    changeState(hero, HeroState::CLIMB);
    ca().heroClimbMode = 1;
}

void enterHeroState28(cActor* hero) {
    changeState(hero, HeroState::ICE);
    ca().heroIceMode = 1;
}

void forceHeroFall(cActor* hero) { changeState(hero, HeroState::FALL); }

void clearHeroModes() {
    ca().heroAltMode = 0;
    ca().heroMireMode = 0;
    ca().heroClimbMode = 0;
    ca().heroIceMode = 0;
}

void applyHeroStateTables(cActor* hero, jint s) {
    IntArray* anims = ca().heroStateAnims;
    // Without the animation table, or with s out of its range, neither animation nor effect
    // changes.
    if (!anims || !anims->inBounds(s)) return;
    jint a = getHeroConst(s);
    // A negative entry, or the running animation, leaves the animation alone, so it is not
    // restarted.
    if (a >= 0 && a != hero->anim) hero->setAnim(a);
    jint effect = getStateEffect(s);
    // A state without an effect lets go of a lasting one (flags 0x200000,
    // DASH's) at once: such a child never counts as finished, so waiting
    // for that would keep it on the hero, and keep every later effect off.
    if (effect == -1) {
        if (hero->child && (hero->child->paintFlags & 0x200000) != 0) hero->releaseChild();
        return;
    }
    // A new effect starts only once the previous child has finished; otherwise none is spawned.
    if (hero->isChildFinished())
        cActor::spawnChild(hero, getSpriteById(8, 18), effect, 0, hero->posX, hero->posY, 2, getStateFlag(s));
}

void cancelHeroGrab() {
    cActor* g = ca().grabbedActor;
    if (g) {
        // Mode 3, a lifted actor, gets width 33 and its type parameter 7 as height.
        if (ca().grabMode == 3)
            world::setBoxSize(g, 33, g->getTypeParam(7));
        else if (ca().grabMode == 7)
            g->aiState = 9;
    }
    // Grab mode 10 and a null pointer are stored even when nothing was grabbed.
    ca().grabMode = 10;
    ca().grabbedActor = nullptr;
}

jint heroDropCarried(cActor* hero) {
    cancelHeroGrab();
    if (cActor* c = hero->carried) {
        if (c->subtype == 112) {
            // Subtype 112 is thrown the way the hero faces (facing 1 gives -1).
            game::throwActor(c, 0, hero->facing == 1 ? -1 : 1, 0, 0);
            hero->carried = nullptr;
            cancelHeroGrab();
        } else {
            // Other riders get flag 0x20000 and AI 27.
            c->flags |= 0x20000;
            c->aiState = 27;
            hero->carried = nullptr;
        }
    }
    // Only STAND and WALK get their animation refreshed, WALK at speed 0.
    if (ca().heroState == HeroState::STAND)
        hero->setAnim(getHeroIdleAnim(hero));
    else if (ca().heroState == HeroState::WALK)
        hero->setAnim(getHeroMoveAnim(hero, 0));
    return 0;
}

void playAction(cActor* hero, jint a, jint next) {
    // Stored before the change, so PLAY_ACTION's ENTER reads them.
    ca().actionAnim = a;
    ca().actionNextState = next;
    setHeroState(hero, HeroState::PLAY_ACTION);
}

jint heroState23(cActor* h, jint phase) {
    if (phase == HeroPhase::ENTER) {
        if (ca().actionAnim != h->anim) h->setAnim(ca().actionAnim);
        return 0;
    }
    // Nothing happens until the animation is done.
    if (phase != HeroPhase::UPDATE || !h->isAnimDone()) return 0;
    jint next = ca().actionNextState;
    // The low 16 bits name the next state. With bit 0x1000000 they instead go to requestSetState;
    // for example, 0x1000005 requests 5.
    if ((next & 0x1000000) == 0) {
        setHeroState(h, next & 0xFFFF);
        return 0;
    }
    requestSetState(next & 0xFFFF);
    if (game::isHeroDead(cg().heroStatus)) {
        // Hold the last frame; an animation without frames stays at 0.
        jint frames = h->sprite ? h->sprite->getAFrameCount(h->anim) : 0;
        h->frame = frames > 0 ? frames - 1 : 0;
        h->animTicks = 0;
        return 0;
    }
    // Unless the hero is dead, STAND follows the request.
    setHeroState(h, HeroState::STAND);
    return 0;
}

void setBoxByKind(cActor* h, jint heroW, jint heroH, jint smallW, jint smallH) {
    jint st = h->subtype;
    // Hero kinds 0, 242, 50 and 215 take the hero size.
    if (st == 0 || st == 242 || st == 50 || st == 215)
        world::setBoxSize(h, heroW, heroH);
    else if ((st == 113 || st == 237) && smallW >= 0)
        world::setBoxSize(h, smallW, smallH);
    else if (st == 3010)
        world::setBoxSize(h, h->getTypeParam(6), h->getTypeParam(7));
}

// Standing: hero 33×85, small kinds 35×50. Low: hero 33×50, small kinds 50×33.
void setStandingBox(cActor* h) { setBoxByKind(h, 33, 85, 35, 50); }
void setLowBox(cActor* h) { setBoxByKind(h, 33, 50, 50, 33); }

}  // namespace game::hero
