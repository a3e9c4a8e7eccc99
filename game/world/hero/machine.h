// The hero's state machine and every routine of the hero folder that
// another file calls, grouped under the file that defines it.
// Invariant: every change of state goes through setHeroState or one of the
// forced changes (enterHeroState14/26/27/28, forceHeroFall, resetHeroState,
// resetHero), which share one five-step protocol in machine.cpp.
// Names: a routine of this folder is called by its bare name; the hero
// routines of the actor layer (game/actor/hero.h) are called as game::name,
// and the world's as world::name, so that a call says where it goes.
#pragma once

#include "game/world/hero/state.h"
#include "runtime/object.h"

class cActor;

namespace game::hero {

using Handler = jint (*)(cActor* hero, jint phase);

// --- machine.cpp: the handler table, the change protocol, PLAY_ACTION,
// letting go, the boxes by kind ---

// The handler of a state; null for 24 and numbers outside 0-40.
Handler handlerFor(jint state);
jint heroStateDispatch(cActor* hero, jint state, jint phase);
// The plain change: EXIT, the state's flags and tables on a real change,
// store with ticks 0, the camera back to its default (not for JUMP nor
// under a script's camera), ENTER.
jint setHeroState(cActor* hero, jint state);
// One UPDATE of the current state, then its ticks + 1.
void tickHeroState(cActor* hero);
// The forced STAND of a reset: the change, then the scroll and camera
// reset and the world's reset mark.
void resetHeroState(cActor* hero);
// Moves any actor to (x, y); the hero also lets go (heroDropCarried) and
// is forced to STAND.
void resetHero(cActor* actor, jint x, jint y);
// Entering SWIM, MIRE, CLIMB and ICE from the special cells: the change
// and the medium's mode byte.
void enterHeroState14(cActor* hero);
void enterHeroState26(cActor* hero);
void enterHeroState27(cActor* hero);
void enterHeroState28(cActor* hero);
// FALL forced from outside (a pit): the five steps without a camera reset.
void forceHeroFall(cActor* hero);
// The four mode bytes (swim, mire, climb, ice) cleared.
void clearHeroModes();
void applyHeroStateTables(cActor* hero, jint state);
// PLAY_ACTION: store the animation and what follows, then change.
void playAction(cActor* hero, jint anim, jint next);
jint heroState23(cActor* h, jint phase);
// Letting go. cancelHeroGrab ends the hold on the grabbed actor (grab mode
// 10, none grabbed; a lifted actor gets its box back, a held one AI 9).
// heroDropCarried does that and also drops what rides on the hero (AI 27,
// subtype 112 thrown off), then sets the standing or walking animation.
// (Starting GRAB_COMBO on a partner is game::dropCarried, and its test
// game::tryDropCarried, in game/actor/hero.h: they let go of nothing.)
void cancelHeroGrab();
jint heroDropCarried(cActor* hero);
// Boxes by kind: the hero kinds (0, 242, 50, 215), the small kinds (113,
// 237; a negative width leaves them alone) and subtype 3010 (its type
// parameters 6 and 7); other subtypes keep their box.
void setBoxByKind(cActor* hero, jint heroW, jint heroH, jint smallW, jint smallH);
// Standing and low boxes.
void setStandingBox(cActor* hero);
void setLowBox(cActor* hero);

// --- ground.cpp: STAND, WALK, CROUCH, SKID, ROLL, ICE and the ground
// action tests (1 when they acted) ---
jint heroStateIdle(cActor* h, jint phase);
jint heroState1(cActor* h, jint phase);
jint heroState4(cActor* h, jint phase);
jint heroState6(cActor* h, jint phase);
jint heroState16(cActor* h, jint phase);
jint heroState28(cActor* h, jint phase);
jint tryHeroAction(cActor* h);
jint tryCrouch(cActor* h);
jint tryStandUp(cActor* h);

// --- air.cpp: FALL, JUMP, FLOAT_UP, UPDRAFT, HOP and their landing ---
jint heroState2(cActor* h, jint phase);
jint heroState3(cActor* h, jint phase);
jint heroState13(cActor* h, jint phase);
jint heroState34(cActor* h, jint phase);
jint heroState36(cActor* h, jint phase);
// The landing rule of FALL, JUMP and HOP.
void landHero(cActor* h);
void initJumpState(cActor* h);

// --- jumps.cpp: small routines the handlers share ---
bool hasHeadroom(cActor* h);
jint getJumpDirection(cActor* h, bool useSpeed);
void takeOff(cActor* h, jint direction);
void leapOff(cActor* h, jint direction, bool flag);
void jumpFromMedium(cActor* h);
jint getHeroIdleAnim(cActor* h);
jint getHeroMoveAnim(cActor* h, jint vx);
bool canEnterState16(cActor* h);
bool tryEnterState16(cActor* h);
void applyRunSpeed(cActor* h);
void addForcedPush(cActor* h);
void shiftHero(cActor* h, jint dx, jint dy);
void applyFixedSpeed(cActor* h);

// --- dash.cpp: DASH, POWER_RUN, SLOPE_SLIDE, LAUNCHED, HURLED, KNOCKBACK ---
jint heroState5(cActor* h, jint phase);
jint heroState8(cActor* h, jint phase);
jint heroState9(cActor* h, jint phase);
jint heroState10(cActor* h, jint phase);
jint heroState11(cActor* h, jint phase);
jint heroState20(cActor* h, jint phase);

// --- grab.cpp: GRAB_COMBO, SPECIAL, PICKUP, USE_OBJECT, SWITCH_HERO,
// AIM_THROW ---
jint heroState12(cActor* h, jint phase);
jint heroState18(cActor* h, jint phase);
jint heroState19(cActor* h, jint phase);
jint heroState22(cActor* h, jint phase);
jint heroState32(cActor* h, jint phase);
jint heroState35(cActor* h, jint phase);

// --- swim.cpp: SWIM ---
jint heroState14(cActor* h, jint phase);

// --- medium.cpp: SWIM_STROKE, PADDLE, MIRE and the swimming box ---
jint heroState15(cActor* h, jint phase);
jint heroState25(cActor* h, jint phase);
jint heroState26(cActor* h, jint phase);
void setSwimBox(cActor* h);

// --- stomp.cpp: STOMP, ORBIT and the swim effect ---
jint heroState7(cActor* h, jint phase);
jint heroState31(cActor* h, jint phase);
void updateSwimEffect(cActor* h);

// --- cruise.cpp: CRUISE, SCRIPT_HOLD ---
jint heroState17(cActor* h, jint phase);
jint heroState29(cActor* h, jint phase);

// --- climb.cpp: CLIMB ---
jint heroState27(cActor* h, jint phase);

// --- vehicle.cpp: TOWED, BORNE ---
jint heroState21(cActor* h, jint phase);
jint heroState39(cActor* h, jint phase);
void heroState21Step(cActor* h, jint kind, jint b, jint subtype);

// --- swing.cpp: SWING ---
jint heroState30(cActor* h, jint phase);

// --- operate.cpp: OPERATE ---
jint heroState33(cActor* h, jint phase);

// --- fly.cpp: FLY ---
jint heroState38(cActor* h, jint phase);
// FLY speeds: base x f >> 8 over 64 bits.
jint flySpeed(jint base, jint f);
// FLY's shot: a level actor of template 199 at (x + 70, y - 24) of the
// hero, made in play (flag 0x80000), its counter 0 of a limit of 3 and
// physics flag 0x200; null when the level actor pool is full.
cActor* fireShot(cActor* hero);

// --- autorun.cpp: AUTO_RUN ---
jint heroState40(cActor* h, jint phase);

// --- steering.cpp: left and right input into facing and speed ---
void steerHero(cActor* h, bool fullSpeed);
bool steerHeroFacing(cActor* h, jint minSpeed, jint maxSpeed, bool withJumpBits);
bool applyHeroWalkInput(cActor* h, jint minSpeed, jint maxSpeed, bool keepOpposite, bool withJumpBits);

// --- update.cpp: the hero's behaviour routine, once a step ---
void updateHero(cActor* h);
void tryClimbTile(cActor* h);

}  // namespace game::hero
