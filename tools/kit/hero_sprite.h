// The hero's sprite and the effect sprites of its states, for tests and the
// demo: every animation id the hero's states play (0-111) exists, and the
// animations whose ends the states wait on have fixed, documented lengths.
#pragma once

#include "tools/kit/sprite.h"

namespace kit {

// Steps of one pass of the animations the hero's states wait on.
struct HeroAnimLengths {
    static constexpr int kFidget = 8;        // 1: idle fidget, 2 frames of 4
    static constexpr int kTakeOff = 2;       // 3: jump take-off
    static constexpr int kDeath = 12;        // 7: death, 3 frames of 4
    static constexpr int kCrouch = 2;        // 11: crouching down
    static constexpr int kStandUp = 2;       // 14: standing up
    static constexpr int kStompLanding = 6;  // 20: stomp landing, 3 frames of 2
};

inline constexpr int kHeroAnimCount = 112;

// The hero: a 33 x 85 body drawn from its feet, one module per posture
// (standing, low, prone), animations 0..111; those above, several frames
// each, the rest one frame of 4 steps. Each pose a player must tell apart
// has a drawing of its own: hanging from a chain, a bar or a rider shows
// the hands up on it, the swimming stroke is not the flight, a hero caught
// in a trap or a snare (animation 111) stands bound with cords.
SpriteModel heroSprite();
// The same without the pose of a hero caught in a trap or a snare
// (animation 111 stands): the figures the bosses and their kin are built
// on, which number their own drawings on from its last frame.
SpriteModel heroFigureSprite();
// The hero the demo's game plays: heroSprite() (whose frames the figures
// built like him share) and, after its frames, the hero flying on a glider
// drawn inside the flying body's 64 x 26 box (animations 70, 71, 72, 84:
// the flight's own).
SpriteModel demoHeroSprite();
// Drawings of figures built like the hero beyond the hero's own (the
// bosses, their kin, the thrower's companion and the hero's swimming
// stroke), in the hero's palette layout, facing right from the feet.
enum class FigureDrawing : int {
    SwordRaised,    // a wind-up: the sword raised high behind the head
    SwordDrawnLow,  // a wind-up: crouched, the sword drawn back low behind
    Slam,           // a blow brought down to the ground ahead
    Kneeling,       // winded, down on one knee, the sword on the ground (low box)
    ArmsSpread,     // a taunt: arms spread wide above the head, mouth open
    HandsOnHips,    // a taunt: hands on the hips, leaning back, tongue out
    Panting,        // bent over, hands on the knees
    ArmsRaised,     // a summons: both arms straight up
    Hovering,       // flying: legs trailing, arms out like wings
    Crouched,       // a charge's start: low, leaning forward (low box)
    ArmOut,         // waiting to catch: an open hand held out
    BladeBack,      // a throw's wind-up: the arm back, a blade in the hand
    Stroke,         // swimming: arms pulling ahead, legs kicking
    Face,           // a head for the gauge, 40 x 40 right above its anchor
    Blade,          // a thrown blade, 28 x 28 above its anchor
    BladeTurned,    // the same a quarter turned
    // The companion, a small horned imp in a 40 x 40 box above its feet:
    ImpStepA, ImpStepB, ImpWaiting,
    ImpCurled,      // tucked up, about to be thrown
    ImpBall,        // rolled into a spiked ball in flight
    ImpHeld,        // caught, limbs flailing
    ImpTumbling,    // knocked away, upside down
    // A figure again, standing:
    ArmsFolded,     // waiting: the arms folded high, the head tilted, a foot tapping
    Guarding,       // braced on its feet behind forearms crossed before the face (low box)
    // A swordsman's blows, each drawn out to the full reach of its blow:
    Lunge,          // a long lunge, the sword thrust straight ahead, the free hand high behind
    Sweep,          // low on a bent knee, the sword swept flat along the ground ahead
    ChargeThrust,   // running low, the sword held out ahead
    ThrowRelease,   // a throw let go: the arm flung high ahead, the other back, feet wide
    // A thrown blade on its way back: red, streaks trailing ahead of where
    // it faces (it flies backward), along its top.
    BladeComing, BladeComingTurned,
    // A figure again, standing:
    Poised,         // set to sprint: leaning into the run, the back leg stretched far behind
};
// Adds the drawing to m as a frame of its own (one module; the rectangle of
// its posture: standing, low, or its own box for the face, the blade and
// the imp) and answers the frame's index.
int addFigureFrame(SpriteModel& m, FigureDrawing d);

// Effect sprites by id (8, 10, 11 of group 18): animations 0..63, one or
// two frames of 2 steps each; but sprite 8's animation kStunAnim (11), the
// stars a winded boss shows from the step after it lands (the waypoint boss, which
// leaps kStunSteps after that): they flicker, and for its last
// kStunWarningSteps sparks burst up from the ground around its feet (a
// second for a person to see it and step away before it leaps).
inline constexpr int kStunAnim = 11;
inline constexpr int kStunSteps = 79;
inline constexpr int kStunWarningSteps = 20;
SpriteModel heroEffectSprite(int id);

}  // namespace kit
