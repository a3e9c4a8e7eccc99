// A keys-only player of the demo's stages, on the step driver (the run
// loop's own pass). It reads the game's fields and writes none; it holds at
// most one key, as a thumb does, and releases each key it pressed itself.
// A stage starts as a new game starts it (a fresh progress record: the
// health and reserve lives a player has) and is played from its first step
// until its end (the level end, or the game's end after the last boss), a
// game over, or a bound on the steps.
//
// How it plays: towards the stage's end zone, or the boss in play (then on
// into the next arena). It jumps walls, gaps, harmful cells and hazard
// actors, and a shot as it comes, by when it arrives; it strikes a foe in
// reach with the action key, jumps onto it (stomping it from a fall) or
// tries the special move once a stage; a foe with no body (nothing stands
// on it: a stomp goes through it) it jumps over from a stand, from where
// the jump comes down clear of the next one; it catches a thrown companion
// and throws it back; stuck, it tries in turn a strike, a long jump,
// fetching the nearest actor that is no foe, and backing off. On the way it uses what the stage offers, as a curious
// person does: it opens what offers itself to be taken, climbs ladders,
// swims with strokes and jumps out, struggles out of mires, throws what it
// carries, hangs from the chains, bars and riders over the way and lets go
// toward the goal, fires from a launcher at its steepest angle, presses a
// ring while it is small, shakes a chest, and in flight steers through
// gaps, shoots the foes ahead and keeps up with the view. Each boss is
// fought as its moves show a person: struck only while open to hits (what
// its pose and pattern show), kept at a distance while it attacks; the
// pattern boss's minion is struck while the boss waits for it, the arena
// boss's rush is let run away from the hero (and jumped when it comes at
// it), the melee boss's blows are let miss just out of their reach.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace e2e {

struct PlayResult {
    int stage = 0;
    bool finished = false;   // the level's end, or the game's end after the last boss
    bool gameOver = false;
    int steps = 0;           // steps played (to the end when finished)
    int livesLost = 0;       // deaths (entries into the state after a death)
    std::string stuckOn;     // when not finished: where and on what
    // Actor types whose routine ran: an actor of the type was in the active
    // list (which the step's actor update runs over) after a step, or was
    // the hero.
    std::set<int> updatedTypes;
    // Hero states the hero was in after a step of play (a state entered and
    // left within one step is not counted).
    std::set<int> heroStates;
    bool banner = false;        // the all-pieces banner showed
    bool show = false;          // a scripted fireworks show ran in play
    bool rewardOverlay = false; // the reward counter's overlay showed
    bool sceneSkipped = false;  // a skippable scene was skipped by the key
    int secretsTotal = 0;       // the level's secrets total (largest seen)
    bool flightPush = false;    // a push zone threw the flying hero
    bool flightShotHit = false; // the flying hero's shot took a foe
    std::vector<std::string> missingContent;  // log lines of content the demo lacks
    std::vector<std::string> violations;      // the driver's invariant failures
};

// Plays stage `stage` with the bot's random choices seeded by `seed`.
PlayResult playStage(int stage, uint32_t seed, int maxSteps);

// The types the actor framework's update dispatches itself, before the
// behaviour table.
const std::vector<int>& frameworkTypes();

}  // namespace e2e
