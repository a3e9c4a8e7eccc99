// The demo's painted art: the screens' backdrop sprite and the map tiles.
// Every frame stays inside its own box: the backdrop covers the whole
// 800 x 480 view around its anchor (400, 240); each tile frame covers
// exactly its 36 x 36 cell from its top-left corner.
#pragma once

#include "tools/kit/sprite.h"

namespace kit {

// Tile frames of the demo tile sprite. The world stage's layers and the
// visual layer made for the behaviour levels name these numbers.
enum DemoTile : int {
    kTileSky = 0,        // open background
    kTileGround = 1,     // grass on earth: floor and solid mass
    kTileLedge = 2,      // a plank one can stand on from above
    kTileConveyor = 3,   // a belt with rollers
    kTileWall = 4,       // stone blocks
    kTileSlope = 5,      // earth rising to the right
    kTileFarHillA = 6,   // far layer: hills, four variants
    kTileFarHillB = 7,
    kTileFarHillC = 8,
    kTileFarHillD = 9,
    kTileThornA = 10,    // middle layer: bramble clumps, six variants
    kTileThornB = 11,
    kTileThornC = 12,
    kTileThornD = 13,
    kTileThornE = 14,
    kTileThornF = 15,
    kTileHazard = 16,    // spikes
    kTileWater = 17,     // still water with a glint
    kTileMire = 18,      // dark mud with bubbles
    kTileLadder = 19,    // two rails and rungs, open between them
    kTileIce = 20,       // a frozen slab, open below like the ledge
    kTileTangle = 21,    // a bramble tangle over the ground to 30 px, open above
    kTileRingSign = 22,  // a sign on a post: the ring and the key (0) that ends its hold
    kTileFinish = 23,    // a finish line's chequer of black and white squares, on its post
    kTileFinishTop = 24, // the same, its post's yellow pennant at the top
    kTileBoard = 25,     // a thin board along the cell's top, nothing under it: a ledge high in the view
    kTilePerch = 26,     // a bough across the sky, its top kPerchTopInCell px down
    kTileHalfSlopeHigh = 27,  // earth going down to the right from the cell's top to its middle
    kTileHalfSlopeLow = 28,   // the same from the cell's middle to its bottom
    kTileFlightSign = 29,     // a sign on a post: the glider, the keys that steer it (up, down) and the way on
    kDemoTileFrames = 30,
};
inline constexpr int kPerchTopInCell = 12;

inline constexpr int kTileSize = 36;
inline constexpr int kViewWidth = 800, kViewHeight = 480;

// The screens' backdrop (sprite 117): frame 0 the full-view backdrop,
// frame 1 the title's banner over it; both anchored at the view's centre.
SpriteModel demoBackdropSprite();
// The ending's backdrop (sprite 106, also behind a scrolling dialog):
// frame 0 covers the whole 800 x 480 view from its top-left corner, so
// what scrolls over it is drawn on a clean picture every frame.
SpriteModel demoEndingSprite();
// The logos of the first screens, one frame and one animation each around
// the view's centre: the maker's mark for the white first logo (sprite 113)
// and the game's mark for the black second logo (sprite 114).
SpriteModel demoLogoSprite();
SpriteModel demoGameLogoSprite();
// The map tiles, frames as above.
SpriteModel demoTileSprite();

// The heads-up display (sprite reference 1 of group 18): the side panel's
// health pips (frames 29 full, 30 empty, 31 half: 20 x 20 around their
// anchor), the hero's portraits (animations 45, 46, 47: a 56 x 56 face
// right of and below its anchor, which the panel puts at the view's top
// left corner), the speech panel's page arrow (animation 10, left of and
// above its anchor) and the collect counter's coin (animation 0 turning,
// frame 18 still; the levels load the sprite into slot 0 too, the slot of
// their counter's item, so frame 0 is the special item, a coin around its
// anchor, the results' third row's icon), the results' clock (frame 51,
// around its anchor). The other animations show nothing (frame 52).
SpriteModel demoHudSprite();
// The corner touch buttons (sprite 112), in view pixels as the engine turns
// them onto the canvas: frames 0-3 are the pad (190 square), the two round
// buttons of the right corner (200 square: the larger, lower left, is the
// strike and shows a sword; the smaller, upper right, is the jump and
// shows an arrow up), the action button (100 square)
// and the partner button (83 square), each from its top-left corner; the
// pressed looks are drawn where the panel places them: 8-15 the pad's
// cells around the pad's centre, 5 and 7 the two round buttons from the
// right corner's bottom-right corner, 4 the action button around its
// centre, 6 and 17 the partner button's, 16 and 19 its blink, 18 the
// button of the hero that carries (all from its top-left corner).
SpriteModel demoButtonSprite();

// The menus' row pieces (sprite 105): animations 1 and 2 the highlight
// around the cursor row (a lit rim 340 x 64 around the row's anchor, on odd
// and even rows), frames 4 and 5 the highlight's side marks painted over
// it (arrows pointing at the label from either end of the bar), animations
// 3 and 4 a faint plate behind every row (320 x 56); everything else shows
// nothing. No piece reaches past half a row (42 pixels) above or below its
// anchor, so rows 85 apart never overlap.
SpriteModel demoMenuRowSprite();
// The screens' indicator sprite (sprite 107) made from `base` (the hero's
// sprite, whose other frames and animations the loading screen, the intro
// and the results keep drawing): animations 0 and 1 the list's scroll
// arrows (up and down, 40 x 24 around the anchor), 2 and 3 the same lit
// while a finger is on them; frames 12 and 13 the soft keys' plates
// (140 x 60, the right one from x -127 to 13 of its anchor at (787, 480),
// ending at the view's right edge; the left one from -13 to 127), 22 and
// 23 the same lit; frame 15 the results' panel (a plate around the view's
// centre from y 30 to 430 behind the tally rows) and frame 11 the title
// band along the view's top (from (0, 0), 33 high). The base's animations
// that showed the replaced frames show copies of them.
SpriteModel demoIndicatorSprite(SpriteModel base);
// Sprite reference 4 of group 18 made from `base` (the hero's sprite, whose
// frames and animations it keeps): frame 10 the results' item icon (a gold
// coin around its anchor, as the items the row counts are drawn); frames
// the base lacks below it show nothing.
SpriteModel demoItemIconSprite(SpriteModel base);
// Sprite reference 9 of group 18 (the bonus picture) made from `base`: its
// frame 0, which the bonus screen's animation 0 and the results' secrets
// row show, is a treasure chest around its anchor (32 x 26).
SpriteModel demoSecretIconSprite(SpriteModel base);

// Looks of the actors that have no sprite of their own: each a simple
// shape of its own colour, standing on its anchor (feet at 0, 0), two
// frames that bob, and kDemoActorAnims animations of those two frames.
// Block is one solid 36 x 36 cell of a tile block (crate, wall, strip), its
// bottom edge on the anchor, as the block painter stands each cell.
// The special items' sprite: frame 0 a blue gem around its anchor (the
// results' special row shows it), animation 0 a smaller gem standing on its
// anchor, glinting (the special items in play, the intro's turning item,
// which stands on the intro's count line); every other animation a small
// treasure chest standing on its anchor (the secrets, which a block
// reveals playing animation 1).
SpriteModel demoSpecialItemSprite();
// Where it is: entry 49 of pack 19, loaded with every level into sprite
// slot 42, the slot a level's special-item entry names (the level intro,
// the results and a block's revealed special draw it by that slot).
inline constexpr int kDemoLooksPack = 19, kDemoSpecialItemEntry = 49, kDemoSpecialItemSlot = 42;
inline constexpr int kDemoHealthDropEntry = 50;
// What a beaten foe or a boss's drop leaves: a red heart that beats,
// standing on its anchor, in every one of kDemoActorAnims animations.
SpriteModel demoHealthDropSprite();

// The block look's animation kDemoCrackedStoneAnim shows stage 4's wall
// of cracked stone (a cell 36 px wide and kDemoCrackedStones map cells
// tall that a thrown rock breaks): grey stones stacked, split by dark
// cracks, in a drawing of its own, still.
inline constexpr int kDemoCrackedStoneAnim = 40, kDemoCrackedStones = 5;
enum class ActorLook : int { Enemy, Hazard, Platform, Item, Boss, Block };
inline constexpr int kDemoActorLooks = 6;
inline constexpr int kDemoActorAnims = 80;
SpriteModel demoActorSprite(ActorLook look);
// Looks of the hazards and props a player must tell apart, each its own
// shape and colours, in the beetle's timing (two frames of 4 steps in every
// one of kDemoActorAnims animations, each frame's rectangle its drawing's
// bounds): a two-phase flame (even animations a low fire 14 px tall, in the
// flame's colours since it hurts as well, odd ones the flame up to 40 px
// tall: its burning animation, base + 1, is the taller box), biting jaws (animation 2, the trap's safe phase, lies open and
// flat; the others stand shut with teeth up), a spiked ball, the ram (a
// banded log with an iron head), the launcher (a throwing arm on its
// pivot, pointing straight up, the same in both frames: turned by the
// launcher's angle it shows the aim, and stands still while it can fire),
// the sack (a plump sack of coins that the hero lifts and shakes coins
// out of: not the small chest of the secrets), the bridge (the pattern
// boss's arena platform: planks kArenaPlatformWidth x 20 across the top of
// its body, every pixel of it one the hero or the boss can stand on), and
// the turret (a squat stone mortar, its iron barrel open upward: a
// machine, not a creature; what it fires is drawn on its own), the pusher
// (a stone wall of 72 x 72 with arrows on its sides, as wide and tall as the
// pusher's body, which the hero is stopped by and stands on), the grower (a
// red mushroom with white spots, the scale item: not a coin, since taking it
// counts nothing), the piece (a torn scrap of map, one of the ten pieces:
// not a coin either, the results count pieces on a row of their own) and
// the boost (a winged boot, the run-speed pickup of the auto-run stage).
enum class HazardLook : int { Flame, Jaws, SpikeBall, Ram, Launcher, Sack, Bridge, Turret, Pusher, Grower, Piece, Boost };
inline constexpr int kDemoHazardLooks = 12;
// The arena platform's width: twelve planks of 48 px. It reaches past the
// points the pattern boss crosses to (140 px inside the camera limits,
// 176 and 696 in her arena), so that she stands on it wherever she stops.
inline constexpr int kArenaPlatformWidth = 576;
SpriteModel demoHazardSprite(HazardLook look);

// Looks of the actors whose rows name the effect sprite (8, 18) (movers,
// small framework actors, the bestiary): each keeps that sprite's timing
// (two frames, kDemoMoverAnims animations, the even ones one frame of 2
// steps, the odd ones both frames of 2 steps each) and, like it, no hit
// rectangles, so the actors behave as before; they only show what they
// are. Each stands on its anchor (feet at 0, 0) within its actor's box,
// except the rising zone's crest, which runs 100 pixels right of its
// anchor (the zone's painter repeats it along the zone's top).
enum class MoverLook : int {
    Slab,        // a carrying platform, 96 x 18
    Holder,      // a swinging holder, a ring on a post, 24 x 60
    SlowPickup,  // an hourglass, 24 x 24
    Crate,       // a timed, solid crate, 24 x 24
    ZoneCrest,   // flames along the rising zone's top
    Spinner,     // a spinning bar, 80 x 10 around its anchor
    Switch,      // a floor switch, 36 x 18
    Bump,        // a springy bump, 60 x 60
    Enemy,       // a small beetle, 24 x 24 (the walker's 40 x 48)
    Hazard,      // a small spiked ball
    Item,        // a small gem
    Marker,      // a flag
    Rock,        // a round grey rock to carry and throw, 22 x 20; its pieces in animation 5
};
inline constexpr int kDemoMoverLooks = 13;
// The rock's animation as the hero lifts it: the one animation of a mover
// look with a timing of its own (the lift's path moves the rock at each of
// its frames; the effect's one frame moved it nowhere).
inline constexpr int kDemoRockLiftAnim = 4;
inline constexpr int kDemoMoverAnims = 64;
SpriteModel demoMoverSprite(MoverLook look);

// A sprite drawn the other way round about its anchors: image modules
// mirrored, their places and the frames' rectangles turned over x = 0.
SpriteModel mirrorSprite(SpriteModel m);

// The arena actors' sprite, which the pattern boss's minions wear: the
// hero's frames and rectangles in a minion's colours, drawn facing left
// (mirrored): the arena actors' facing 1 is to the right, and the paint
// mirrors an actor facing 1 (the hero's facing 1 is to the left, and its
// drawings face right). It keeps the hero's animations but the melee
// boss's (type 97, animations 39-62 and 72-89, three copies each for its
// damage phases): wind-ups of kMeleeBossWindUpSteps before its blows and
// recoveries of kMeleeBossRecoverySteps after them (the windows in which it
// can be hit; at 62 ms a step, half a second and a second and a half: long
// enough for a player who sees it kneel to step in, strike and step out
// again before its next blow). Every boss built like the hero keeps these
// lengths: a routine that waits for an animation's end waits as long
// whatever the animation shows.
inline constexpr int kMeleeBossWindUpSteps = 8;
inline constexpr int kMeleeBossRecoverySteps = 24;
// The melee boss's own look holds its reel after a hit (animations 81-89)
// for kMeleeBossReelSteps: the boss takes a second blow while it reels, and
// a hero thrown against it by his first blow sees the reel, strikes again
// and lands it (a reel of a quarter of a second ended before he could). It
// then stands up for kMeleeBossRiseSteps (63-65) before its next blow is
// wound up: the hero left beside it by his blows sees it stand and has the
// time to step back out of the blow's reach.
inline constexpr int kMeleeBossReelSteps = 24;
inline constexpr int kMeleeBossRiseSteps = 12;
// Its own look holds its recoveries (kneeling after its last blow, a throw
// or a charge: 51-53, 60-62, 78-80) for kMeleeBossKneelSteps, two and a
// half seconds: a hero who waits out of its blows' reach sees it kneel and
// has the time to walk in and strike (a second and a half, less his
// reaction, was spent on the walk).
inline constexpr int kMeleeBossKneelSteps = 40;
// The arena boss (type 92) crouches for kArenaRushWindUpSteps (animation
// 66, two and a half seconds) before each rush along the floor: the crouch
// is the rush's only sign, and a hero who sees it a reaction time later
// still has the time to climb out of its way.
inline constexpr int kArenaRushWindUpSteps = 40;
// The pattern boss (type 102) stands set to sprint for
// kPatternDashWindUpSteps (animation 16, a second and a quarter) before
// each of her dashes across the arena, which cover the way in ten steps and
// knock the hero down: a hero who sees the pose a reaction time later
// still has the time to jump clear of her (a jump rises over her head in
// six steps). The pose shows nowhere else, and on her feet: blows cannot
// hurt her then.
inline constexpr int kPatternDashWindUpSteps = 20;
SpriteModel demoArenaSprite();

// The bosses' sprites: the hero's frames (0-23) in a colour scheme of each
// boss's own, then the boss drawings (hero_sprite.h) from frame 24 in this
// order: the sword raised, the sword drawn back low, the slam, kneeling
// (winded: the pose in which a boss is open to hits), arms spread, hands on
// hips, panting, arms raised, hovering, crouched, an arm held out, a blade
// drawn back, the face (frames 24-36); then those of the look alone.
// Each pose a boss's routine gives a meaning shows a drawing of its own:
// - the melee boss (type 97): standing, walking back, the sword raised
//   before its first blow, which swings ahead, the sword drawn back low
//   before its last, which slams down to the ground, a blade drawn back
//   before its throw, crouched before its charge, and after its last blow,
//   a throw or a charge kneeling (open to hits); waiting for its blade with
//   an arm held out; the blade it throws (its projectile, animation 94)
//   spins (frames 37 and 38);
// - the pattern boss (102): waiting between its moves with its arms folded
//   (11: the long wait on its perch, the short ones on the platform, open
//   to hits there), knocked down behind its crossed arms (50: no blow
//   hurts it then), taunting with its
//   arms spread (13, 15) and then hands on hips (14), panting bent over
//   (45): both open to hits; set to sprint before a dash across the arena
//   (16, kPatternDashWindUpSteps), arms raised to summon;
// - the arena boss (92): hovering, arms raised over its drops, crouched
//   before a rush, panting at the wall after one (67: open to hits);
// - the anchor-hopping bosses (24, 33, 56) and the waypoint boss (21):
//   kneeling when open to hits (animation 8, the kin's round end 4, the
//   waypoint boss's landing 6); the anchor boss strikes with animation 2
//   (16 frames: the sword raised for kBossStrikeWindUpSteps, then the blow
//   on frames 7-10 and a second from frame 14), where its two kin drop from
//   above with animation 5 (arms raised); all three throw with animation
//   11 (5 frames, a star drawn back, released on the fourth, after
//   kBossThrowWindUpSteps); the waypoint boss hovers aloft, throws with
//   animation 3 (4 frames, released on the third) and crouches in the air
//   before it dives (13) for kWaypointDiveWindUpSteps: a second, long
//   enough for a person who sees it crouch over him to roll out from under
//   it after a reaction of four steps. The gauge paints the anchor boss's frame 6, its
//   kin's 14 and the waypoint boss's 11: those frames are each boss's face
//   (what the hero's drawings had there moves to a frame of its own);
// - the companion-throwing boss (94) and its companion (111), whose facing
//   1 is to the left, face right: the companion is a small imp (frames
//   37-43) that walks in, waits, is held tucked up over the boss's head
//   (in its raised hands: 107) for kCompanionWindUpSteps before it is
//   thrown (113), the first throw and each catch of a rally alike, flies
//   as a spiked ball, flails while the hero holds it for
//   kCompanionHeldSteps before he throws it back (114) and tumbles away.
// The others face left, as the arena sprite does.
enum class BossLook : int { Anchor, AnchorB, AnchorC, Waypoint, Thrower, Melee, Pattern, Arena };
inline constexpr int kDemoBossLooks = 8;
inline constexpr int kBossStrikeWindUpSteps = 14;
inline constexpr int kBossThrowWindUpSteps = 9;
inline constexpr int kCompanionWindUpSteps = 12;
// How far over the boss's feet the held companion is drawn (in its raised
// hands, over its head), and the steps its throw's follow-through shows.
inline constexpr int kCompanionOverheadLift = 92;
inline constexpr int kThrowerFollowThroughSteps = 4;
inline constexpr int kWaypointDiveWindUpSteps = 16;
inline constexpr int kCompanionHeldSteps = 3;
SpriteModel demoBossSprite(BossLook look);

// The chains' links (type 52): kDemoChainAnims animations of 20 frames,
// frame f a link ring at the f-th of 20 steps of a half turn, anchored at
// the link's centre (the chain painter picks the frame by the link's angle).
// From animation kDemoChainGripAnim on (the pieces the painter draws on a
// chain's last link) a link with a brass grip ring hanging below it.
inline constexpr int kDemoChainAnims = 14;
inline constexpr int kDemoChainGripAnim = 12;
SpriteModel demoChainLinkSprite();

// The level end's fireworks (sprite 22 of pack 18): kDemoFireworkAnims
// animations of a spark fading out in its colour (animation 0 the rocket),
// each frame a disc around the anchor, at most 6 pixels across.
inline constexpr int kDemoFireworkAnims = 5;
SpriteModel demoFireworkSprite();
// The show's glow over the view (sprite 12 of pack 1): one animation of a
// faint disc of light widening around the anchor, 44 to 134 pixels across,
// its alpha falling from kDemoGlowAlpha at the centre to nothing at the rim
// (the level end's white texts stand over it).
inline constexpr uint32_t kDemoGlowAlpha = 0x48;
SpriteModel demoShowGlowSprite();
// The auto-run's speed-up (sprite 50 of pack 20, shown at the view's centre
// by level-script command 130): one animation of streaks sweeping left
// across the anchor, played once.
SpriteModel demoSpeedStreakSprite();
// The boss gauge's portraits (sprite 18 of pack 18): frames 0-20, each
// framed 40 x 40 around the anchor; the gauge paints 17-20 for the pattern,
// companion-throwing, melee and arena bosses, each the face of its boss in
// its colours (the others are plain marks).
inline constexpr int kDemoBossPortraits = 21;
SpriteModel demoBossPortraitSprite();
// What the bosses throw and drop (the anchor bosses' stars, the waypoint
// boss's throws and drops, the pattern boss's throw and shows of force): a
// star 28 px across that turns, 13 px above its anchor, in the effect
// sprite's timing (kDemoMoverAnims animations, the even ones one frame of 2
// steps, the odd ones both drawings of 2 steps each) and, like it, with no
// hit rectangles; but for animation 3, which the waypoint boss's drop
// plays where it has landed, a hazard for as long as it plays: the star
// stuck in the ground, turning, for kLandedDropSteps.
inline constexpr int kLandedDropSteps = 32;
SpriteModel demoThrownSprite();
// The screen marks (sprite 10 of pack 18): the coin the drops and marks
// show (the actor look Item's frames and animations), and frame 15, the
// badge of the pointer the play view paints at its edge toward a boss
// beyond the view (a red disc with a boss's eyes, 32 px across around its
// anchor, beside the distance the view writes).
SpriteModel demoScreenMarkSprite();

}  // namespace kit
