// cActor (class id 128): the one class behind every moving or interactive
// thing in play, its static fields, and the framework's operations on it.
// Behaviour is chosen by data: the type picks the per-frame routine, the
// subtype a row of the parameter table, the level record the parameters.
//
// Invariants: every reference field is registered with the collector by
// resetFields; a pooled level actor's poolSlot equals its index in the
// pool; an effect actor is never in the level pool and vice versa; actors
// are reused, never freed.
#pragma once

#include "game/behaviour/behaviour_fields.h"
#include "game/data/fields.h"
#include "game/world/hero/hero_fields.h"
#include "game/world/world_fields.h"
#include "runtime/array.h"
#include "runtime/jint.h"
#include "runtime/object.h"

class BSprite;

class cActor : public Object {
public:
    // The pooled constructor (initFields); the level constructor is
    // makeFromRecord below.
    cActor();

    // Slots 6-9.
    virtual void release();                                   // 6
    virtual void update();                                    // 7
    virtual void freezeForScript();                           // 8
    virtual void handleEvent(jint kind, jint a, jint b, jint count);  // 9

    // --- initialisers ---
    void resetFields();
    void initFields();
    void resetForReuse();
    // cActor.cActor(table, length, offset): a level actor made from a record.
    static cActor* makeFromRecord(ShortArray* table, jint length, jint offset);

    // --- animation ---
    jint setAnim(jint a);
    jint setAnimThen(jint a, jint next, jboolean steps);
    void resetAnim();
    void clearSprite();
    bool isAnimDone() const;
    jint getAnimBit() const;
    jint getChildAnim() const;
    bool isOnLastFrame() const;
    void updateAnimation();
    static void setStepTable(ShortArray* table);

    // --- accessors ---
    void setPosition(jint x, jint y) { posX = x; posY = y; }
    jint getX() const { return posX; }
    jint getYAbove() const { return posY - 160; }
    void deactivateQuick();
    void setStateTimer(jint v) { timer = v; }
    void setAiState(jint s, bool replace);
    void setRecordIndex(jint tag, jint index);
    void setAiState6() { aiState = 6; }
    void setAiState5For(jint t);
    void setAiState42If2(jint t);
    void setTimedState8(jint t, jint p);
    void setFacingRaw(jint f);
    void startFlyAway(jint ax, jint t);
    void setHitBits(jint m) { contactFlags |= m; }
    bool testHitBits(jint m) const { return (contactFlags & m) != 0; }
    jint takeHitBits(jint m);
    void clearRider();
    static jint getHitValue(jint kind) { return kind == 2 ? 2 : kind == 82 ? 7 : 0; }
    static jint getFixedValue() { return 1072; }
    jint getTypeParam(jint i) const { return getSubtypeParam(subtype, i); }
    void setTypeParam(jint i, jint v);
    static jint getSubtypeParam(jint subtype, jint i);
    jint getParam(jint i);
    // params[i], or 0 when absent, without a log line (painting asks freely).
    jint getParamOr(jint i) const { return params && i >= 0 && i < params->length() ? params->data()[i] : 0; }
    void setParam(jint i, jint v);
    void setParams1to4(jint a, jint b, jint c, jint d);
    void setRespawnInfo(jint x, jint y, jint p);
    void setRespawnCountdown(jint v);
    void setBoxFromRect(IntArray* r);
    void getBounds(ShortArray* out) const;
    static void copyBox(ShortArray* src, ShortArray* dst);
    void setBoxAround();
    static void boundsOfRecords(ShortArray* out, ObjectArray* recs, jint n);
    bool prevBoxIntersects(ShortArray* r);
    jint getTileRow(jint mode) const;
    jint getTileColumn(jint dir) const;
    jint getBoxYByMode(jint mode) const;
    bool isChildFinished() const;
    bool decrementPartsCounter(jint n);
    jint getPart(jint i);
    void setPart(jint i, jint v);
    jint setAttackBox(jint dx, jint dy, jint w, jint h);
    static bool rectsIntersect(ShortArray* a, ShortArray* b);
    static bool boxContains(ShortArray* box, jint x, jint y);
    static jint overlapX(cActor* a, cActor* b);
    static jint overlapY(cActor* a, cActor* b);
    static bool isBelowOverlapping(ShortArray* a, ShortArray* b);
    static void getRecordBox(ShortArray* table, jint offset, ShortArray* out, cActor* actor, jint subtype);
    jint box0() const { return ShortArray::at(box, 0); }

    // --- motion and boxes ---
    static void moveBy(cActor* a, jint dx, jint dy);
    static void moveTo(cActor* a, jint x256, jint y256);
    static void stopMotion(cActor* a);
    static void stopHeroMotion();
    static void clearVelocityLimitsX(cActor* a);
    static void clearVelocityLimitsY(cActor* a);
    static void applyAcceleration(cActor* a);
    static bool approachLimit(cActor* a, jint v, jint i, jint j, bool adjust);
    static bool clampMoveX(cActor* a, jint v, bool adjust) { return approachLimit(a, v, 2, 4, adjust); }
    static bool clampMoveY(cActor* a, jint v, bool adjust) { return approachLimit(a, v, 3, 5, adjust); }
    static bool isAnchorReachable(cActor* a, jint x256, jint y256);
    static void setBox(ShortArray* box, jint l, jint t, jint r, jint b);
    static void offsetBox(ShortArray* box, jint dx, jint dy);
    static jint getWidth(const cActor* a);
    static jint getHeight(const cActor* a);
    static void updateBoxFromFrameBounds(cActor* a);
    static void offsetDrawAndBox(cActor* a, jint dx, jint dy);
    static void setHeroAttackBox(cActor* a, jint w, jint h, jint c);
    static void setFacing(cActor* a, jint f);
    static jint toScreenX(jint x, jint layer);
    static jint toScreenY(jint y, jint layer);
    void allocMotionState();
    bool hasMotionState() const { return motion != nullptr; }
    void setVelocityLimitsX(jint lo, jint hi);
    void setVelocityLimitsY(jint lo, jint hi);

    // --- visibility, respawn, timed state ---
    static void updateScreenBox(cActor* a);
    static jint isRecordInView(jint subtype, ShortArray* box, jint flags, jint layer);
    static void updateRespawn(cActor* a);
    static void updateStateTimer(cActor* a);

    // --- effects and children ---
    static cActor* obtainEffect();
    static void updateEffect(cActor* a);
    static void updateEffectsFrom(jint layer);
    static cActor* spawnEffect(BSprite* sprite, jint anim, jint x, jint y, jint layer, jint paintFlags);
    static cActor* spawnEffectPlain(BSprite* sprite, jint anim, jint x, jint y, jint layer) {
        return spawnEffect(sprite, anim, x, y, layer, 0);
    }
    static void spawnChild(cActor* parent, BSprite* sprite, jint anim, jint palette, jint x, jint y, jint layer,
                           jint paintFlags);
    static void attachEffect(cActor* parent, jint anim, jint layer, jint paintFlags);
    static void attachEffectAt(cActor* parent, jint anim, jint x, jint y, jint layer, jint paintFlags);
    static cActor* attachEffectTo(cActor* parent, jint x, jint y, jint anim);
    static jint hitFlash(cActor* a, jint baseAnim, jint deathAnim, jint hurtAnim, jint heavyHurtAnim);
    static void setupSpriteAndBox(cActor* a);
    static void updateBoxFromSprite(cActor* a);
    static void setRowBox(cActor* a);
    // Scale to target over duration steps (a tween slot), or at once.
    static void startScaleTween(cActor* a, jint target, jint duration);
    void releaseChild();
    void deactivate();

    // --- fields, in declaration order ---
    jint poolSlot;
    jboolean auxFlag;
    jint viewRating;
    jint posX, posY;  // the position in pixels (also named x and y)
    ShortArray* box;
    ShortArray* attackBox;
    jint scale;
    jint angle;
    IntArray* motion;
    jint flags;
    jbyte facing;
    jint uniqueId;
    jint recordIndex;
    jint subtype;
    jint type;
    jint layer;
    ShortArray* params;
    jint linkIndex;
    IntArray* parts;
    Object* linked;  // also named auxRef
    jint aiState;
    jint nextState;  // also named nextAiState
    jint timer;  // also named stateTimer
    jboolean auxFlag2;
    jint counter, aux112, aux116;  // also named pathPoint
    jboolean hitImmune;  // also named auxFlag3
    cActor* carried;  // also named rider
    jint contactFlags;  // also named hitFlags
    jint originX;  // also named throwStartX
    jint anchorX;
    jint bossStage, hitCount;
    IntArray* respawnRecord;
    ShortArray* savedBox;  // also named prevBox
    jint physicsFlags;  // also named stateFlags
    jint palette;
    jint animBase;  // also named aux164
    jint anim;
    jint frame;
    jint frameTick;
    jint animTicks;  // also named animTick
    jint paintFlags;  // also named effectFlags
    jint nextAnim;
    jint animPasses;
    jint fade;  // also named alpha
    jboolean stepsByTable;
    BSprite* sprite;
    cActor* child;  // also named attachedChain
    jboolean scriptHold;
    jint scriptValue;
    jint prevX, prevY;
    jboolean auxFlag4;
    jint work232;
    // baseAnim: the resting animation of a type-9 launcher; its launch
    // animation is baseAnim + 1 (also named launchAnimBase).
    jint baseAnim, effectParam, counterLimit;
    Object* tileBlock;
    jint originY;
    jint drawOffsetX, drawOffsetY;
    jboolean flightSteer;
    jbyte swingSide;
    jint spanRight, step;
    jint aux280;
    jint stepB, stepTimer, cycleCount;
    IntArray* bobTable;
    jint bobStep;
    jint bouncePower;
    jint cycleCountB;
    jint pickupLanded;  // also named aux312 (set on a boss helper when its pickup lands)
    jint cycleTicks;
    jbyte work320;
    jint lifeTicks, work328, chainMode, swingBoost;
    jint tune340, tune344, tune348, tune352, tune356, tune360;
    jint work364;
    IntArray* stageReturns;  // also named tuneA
    IntArray* stageFastThrows;  // also named tuneB

private:
    void setInitialValues();
};

namespace game {

// The tile rows cActor::getTileRow probes by the actor's box (the world's
// getSolidTile takes them too); any other number probes the row of posY.
namespace TileRow {
enum : int32_t {
    HEAD = 0,        // 18 px above the box's top
    BODY = 1,        // the box's middle
    FEET = 2,        // the box's bottom
    ABOVE_HEAD = 3,  // 54 px above the box's top
    BELOW_FEET = 4,  // 36 px below the box's bottom
};
}  // namespace TileRow

// The tile columns cActor::getTileColumn probes: the box's edge behind the
// facing, posX, the box's edge ahead.
namespace TileColumn {
enum : int32_t { BACK = -1, MIDDLE = 0, FRONT = 1 };
}  // namespace TileColumn

// --- cActor's static fields -------------------------------------------------

// One block for the class: the framework's own list and the lists of the
// world, the hero and the behaviours (each name in one list only).
#define CACTOR_FIELDS(X) CACTOR_FRAMEWORK_FIELDS(X) WORLD_ACTOR_FIELDS(X) HERO_FIELDS(X) BEHAVIOUR_ACTOR_FIELDS(X)

// A field known by a second name says so beside it. "Written only": the
// game sets it and no routine reads it (a starting value, or a record kept
// for no reader); it stays so the block holds every field of the class.
#define CACTOR_FRAMEWORK_FIELDS(X)                                                              \
    X(jshort, idCounter) X(jint, heroState)                                           \
    /* heroInputMode: also named heroLockValue */                                     \
    X(jint, heroInputMode)                                                            \
    /* levelMark, hurtMark, farX, farY: written only (starting values; the */        \
    /* target's clear sets levelMark back to -1) */                                  \
    X(jint, levelMark)                                                                \
    X(jint, grabMode) X(jint, hurtMark) \
    X(jint, farX) X(jint, farY) X(jint, orbitScale)                                   \
    /* the spinners' constants: turnStep, three degrees in angle steps (17), */      \
    /* the most a spinner turns in a step (also named spinMax) */                    \
    X(jint, turnStep)                                                                 \
    /* turnStepQuarter, a quarter of it (4): what a ridden hang adds to its */       \
    /* spinner's spin and a free spinner loses, each step (also named spinDecay) */  \
    X(jint, turnStepQuarter)                                                          \
    /* behaviourMark, heroParam, heroScriptMark: written only */                     \
    X(jint, behaviourMark) X(jint, speedParam) X(jboolean, heroFlagA) X(jint, heroParam) \
    X(jint, heroScriptMark)                                                           \
    /* boxC: written only (made at start-up; no routine uses the third box) */       \
    X(ShortArray*, boxA) X(ShortArray*, boxB) X(ShortArray*, boxC)                    \
    /* heroStateVars: also named heroVars */                                          \
    X(IntArray*, heroStateVars)                                                       \
    /* physicsA, physicsB, physicsBox: written only (made at start-up) */            \
    X(ShortArray*, spareBox) X(IntArray*, physicsA) X(IntArray*, physicsB) X(ShortArray*, physicsBox) \
    X(ObjectArray*, effectPool) X(IntArray*, frameRect) X(IntArray*, partRectsA) X(IntArray*, partRectsB) \
    /* flagQuad: written only (its starting value; no reader) */                      \
    X(ShortArray*, partBoxA) X(ShortArray*, partBoxB) X(ShortArray*, flagQuad) X(ObjectArray*, heroHistory) \
    /* itemCounts: [0] counts the special items (also named specialItems) */          \
    X(IntArray*, itemCounts)                                                          \
    /* segments: the three segment records (also named segmentObjects) */              \
    X(ObjectArray*, segments) X(IntArray*, rectIds) X(ShortArray*, rects)             \
    X(ShortArray*, rectRow) X(ShortArray*, items) X(IntArray*, itemIds) X(IntArray*, linkIds) \
    /* trackA, trackB, trackC: written only (made at start-up) */                    \
    X(IntArray*, links) X(IntArray*, linkRow) X(IntArray*, trackA) X(IntArray*, trackB) X(IntArray*, trackC) \
    X(IntArray*, heroStateAnims) X(IntArray*, heroStateEffects)                       \
    /* heroStateFlags: also named heroStateEffectFlags */                             \
    X(IntArray*, heroStateFlags)                                                      \
    /* the grab combo's strike tables: animation, effect and hit frame per step */   \
    /* (also named carryAnimsA, carryAnimsB and carryModes) */                      \
    X(IntArray*, strikeAnims) X(IntArray*, strikeEffects) X(IntArray*, strikeHitFrames) \
    /* offsetPairsA: written only (a table of seven pairs no routine reads) */       \
    X(IntArray*, offsetPairsA)                                                        \
    /* launchLimits: only its length counts (type 73's set-up repeats, half of it; also named offsetPairsB) */ \
    /* effectOffsets: a launcher rider's y per frame (also named rideOffsets) */ \
    X(IntArray*, launchLimits) X(IntArray*, effectOffsets)                            \
    /* the common enemy AI's rule programs by the subtypes they serve, and */       \
    /* the animation per state (aiTable1-22 and aiStateAnims; the numbers below) */ \
    /* also named aiTable1 */ X(ObjectArray*, rules27)                             \
    /* also named aiTable2 */ X(ObjectArray*, rules41)                             \
    /* also named aiTable3 */ X(ObjectArray*, rules55)                             \
    /* also named aiTable4 */ X(ObjectArray*, rules173)                            \
    /* also named aiTable5 */ X(ObjectArray*, rules86Immune)                       \
    /* also named aiTable6 */ X(ObjectArray*, rules86)                             \
    /* also named aiTable7 */ X(ObjectArray*, rules87)                             \
    /* also named aiTable8 */ X(ObjectArray*, rules97)                             \
    /* also named aiTable9 */ X(ObjectArray*, rules148)                            \
    /* also named aiTable10 */ X(ObjectArray*, rules64)                            \
    /* also named aiTable11 */ X(ObjectArray*, rules229)                           \
    /* also named aiTable12 */ X(ObjectArray*, rules118)                           \
    /* also named aiTable13 */ X(ObjectArray*, rules124)                           \
    /* also named aiTable14 */ X(ObjectArray*, rules119)                           \
    /* also named aiTable15 */ X(ObjectArray*, rules155)                           \
    /* also named aiTable16 */ X(ObjectArray*, rules172)                           \
    /* also named aiTable17 */ X(ObjectArray*, rules188)                           \
    /* also named aiTable18 */ X(ObjectArray*, rules29)                            \
    /* also named aiTable19 */ X(ObjectArray*, rules58)                            \
    /* also named aiTable20 */ X(ObjectArray*, rules202)                           \
    /* also named aiTable21 */ X(ObjectArray*, rules218)                           \
    /* also named aiTable22 */ X(ObjectArray*, rules225)                           \
    /* also named aiStateAnims */ X(ObjectArray*, stateAnims)                      \
    X(IntArray*, subtypeParams) X(IntArray*, subtypeParamStart)                       \
    /* stepTable: the animation step offsets (also named rootMotionPath) */          \
    X(ShortArray*, stepTable) X(jint, heroActionMask)                                 \
    /* heroInputLock: also named heroLockMask */                                      \
    X(jint, heroInputLock)                                                            \
    /* inputOptions: also named heroFlagWord */                                       \
    X(jint, inputOptions)                                                             \
    /* gameBits: no routine tests its bits (a script freeze would set bit 32), */ \
    /* so it is left unset; pendingBits: hit bits of released children (also */    \
    /* named collectedMask), gathered for no reader */                               \
    X(jint, gameBits) X(jint, pendingBits) X(jint, effectCount)                       \
    /* the two part lists' record counts and the contact search's place */           \
    X(jint, partCountA) X(jint, partCountB) X(jint, contactCursor)                     \
    /* physicsDx, physicsDy: the hero physics' move (also named heroPushX, heroPushY) */ \
    X(jint, physicsDx) X(jint, physicsDy)                                             \
    /* collisionResult: also named tileContactBits */                                 \
    X(jint, collisionResult) X(cActor*, mountActor)                                   \
    /* heroFrameBits: written only (cleared before each hero physics step) */        \
    /* hasRotatedContact, rotatedContactActor: set by the contact push for the */    \
    /* hero physics, which no routine here reads them for */                          \
    /* liftZoneHit: a type-80 zone threw the hero this frame (also named heroBumped) */ \
    X(jint, heroFrameBits) X(jbyte, hasRotatedContact) X(jint, liftZoneHit) X(jint, heroStateTicks) \
    /* rectCount, itemCount, linkCount: also named levelRectCount, */                 \
    /* levelItemCount, levelLinkCount */                                              \
    X(jint, rectCount) X(jint, itemCount) X(jint, linkCount) X(jint, item4Id) X(jint, stateBits) \
    /* hitGuard: also named hitLatch */                                               \
    X(jint, hitGuard) X(jint, itemId)                                                 \
    /* heroLaunched: the jump under way was a launch or a leap; a jump's start */    \
    /* clears it (also named leapFlag) */                                             \
    X(jbyte, heroLaunched)                                                            \
    X(cActor*, rotatedContactActor) X(ShortArray*, trackedIds) X(IntArray*, trackedCellMasks) X(jint, trackedCount) X(cActor*, partnerActor) X(jint, partnerMode) \
    /* grabbedActor: also named carriedActor */                                       \
    X(cActor*, grabbedActor)                                                          \
    /* liftEnabled: a switch no routine sets or reads; runFlagB: cleared only by */ \
    /* a run reset that nothing calls */                                              \
    /* speedBoostParam: the frames a speed pickup's factor lasts (also named */      \
    /* heroSpeedTimer): the pickups set it, the hero's routine counts it down */     \
    X(jint, liftEnabled) X(jint, speedBoostParam)                                     \
    /* runFlagA: the in-air control flag of a jump (also named airControlFlag) */  \
    X(jbyte, runFlagA)                                                                \
    /* jumpCurve: the jump's vertical speeds (also named jumpCurveTable) */           \
    X(jbyte, runFlagB) X(IntArray*, jumpCurve) X(jint, jumpCurveIndex)                \
    /* jumpUseAlt: read only; the game never sets it (it keeps its start value) */ \
    X(jbyte, jumpUseAlt)                                                              \
    /* cruise after landing (also named cruiseAfterLanding) */                   \
    X(jbyte, landingMode)                                                            \
    /* the two ring scripts of state 37 (also named choiceScriptA, choiceScriptB) */ \
    X(jint, ringRadius) X(jint, ringScriptLow) X(jint, ringScriptHigh)             \
    /* bossEventCount: also named heroCaught */                                       \
    X(jbyte, bossEventCount) X(IntArray*, segmentScratch) X(jint, stripValue) X(ShortArray*, screenBoxScratch) \
    /* heroAltMode: the swim flag, first of the four hero mode bytes (also named heroModeA) */ \
    X(jbyte, heroAltMode)                                                             \
    /* actionAnim, actionNextState: also named state23Anim, state23Param */          \
    X(jint, actionAnim) X(jint, actionNextState)                                      \
    X(jint, type2Countdown) X(jint, type2QueueCount) X(jint, type2Phase) X(cActor*, type2Actor) X(IntArray*, type2Queue)

BRAMBLE_STATICS(cActorStatics, CACTOR_FIELDS)

extern StaticsContribution g_cActorStatics;

inline cActorStatics& ca() { return *statics<cActorStatics>(g_cActorStatics); }

// Adds cActor's contributions (idempotent); call before Application::init.
void registerActorStatics();

// Program n (1..22) of the common enemy AI, or null.
ObjectArray* aiProgram(jint n);
// Row of a subtype in the parameter table: 0..272 themselves, 3003, 3010
// and 3013 rows 273..275; -1 for any other.
jint subtypeRow(jint subtype);
// Element 5 of the subtype's parameter row (the class the level loader
// sorts records by); -1 when the subtype has no row.
jint subtypeClassOf(jint subtype);

// The hero bounce of a type-74 actor.
void bounceHero(cActor* hero, jint kind, jint powerA, jint powerB);
// Subtypes the hero's target logic tracks; a type-2 pickup of kind 5.
bool isTargetSubtype(jint subtype);
bool isPickupKind5(cActor* a);

// cActor.initTrackedLists: the tracked-id and tracked-value lists made
// when missing, their count 0.
void initTrackedLists();

// cActor.nextUniqueId: ids made at run time, 10000..32767 and round again.
jint nextUniqueId();

}  // namespace game
