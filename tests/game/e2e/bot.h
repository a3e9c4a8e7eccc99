// A stage of the demo played by the screen-only player (player.h) on the
// step driver (the run loop's own pass), and refereed: the player sees
// only the screen view and its keys reach the game a reaction time after
// the frame it decided from; the referee reads the game to count the
// deaths, tell the stage's end and note what the play brought about. A
// stage starts as a new game starts it (a fresh progress record: the health
// and reserve lives a player has) and is played from its first step until
// its end (the level end, or the game's end after the last boss), a game
// over, or a bound on the steps.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/game/e2e/careless.h"

namespace e2e {

struct PlayResult {
    int stage = 0;
    bool finished = false;   // the level's end, or the game's end after the last boss
    bool gameOver = false;
    int steps = 0;           // steps played (to the end when finished)
    int livesLost = 0;       // deaths (entries into the state after a death)
    int reserveLives = 0;    // the reserve lives the stage started with (a new game's)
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
    // Log lines of content the demo lacks, and a line for each animation an
    // actor drawn in play plays that its sprite lacks or that draws nothing.
    std::vector<std::string> missingContent;
    // The driver's invariant failures, and each key that reached the game
    // sooner than a reaction time after the frame it was decided on.
    std::vector<std::string> violations;
    // Keys pressed on a frame of a stage's opening (the side panel still
    // sliding in over the view, the hero's keys not yet taken).
    int keysInOpening = 0;
    // The keys as they reached the game (each with its step), hashed: two
    // plays with the same print pressed the same keys at the same steps.
    uint64_t keyPrint = 0;
};

class KeyLine;
struct ScreenView;

// A thumb on the keys: shown each frame of play, it answers through the
// key line it was given.
class Thumb {
public:
    virtual ~Thumb() = default;
    virtual void see(const ScreenView& view) = 0;
    virtual void liftAll() = 0;
    virtual std::string describe() const = 0;
};
using MakeThumb = std::function<std::unique_ptr<Thumb>(KeyLine& keys)>;

// Plays stage `stage` with the game and the player's few random choices
// seeded by `seed`.
PlayResult playStage(int stage, uint32_t seed, int maxSteps);
// The same player with one finger on the on-screen controls instead of
// the keys: each key it holds is the pad's cell or the button that does
// the same, a key changed for another the finger slid across (a mouse
// held down), a key let go the finger lifted.
PlayResult playStageByTouches(int stage, uint32_t seed, int maxSteps);
// The same stage under the careless player (careless.h), played its way,
// refereed the same way.
PlayResult playStageCarelessly(int stage, uint32_t seed, int maxSteps, CarelessWay way);
// The screen-only player (player.h) of stage `stage` as a thumb.
MakeThumb screenOnlyPlayer(int stage, uint32_t seed);
// The same stage under any thumb, refereed the same way; `watch`, when
// given, is called after each step with the step's number (a test's look
// into the game as it is played).
PlayResult playStageWith(int stage, uint32_t seed, int maxSteps, const MakeThumb& makeThumb,
                         const std::function<void(int step)>& watch = {});

// The types the actor framework's update dispatches itself, before the
// behaviour table.
const std::vector<int>& frameworkTypes();

}  // namespace e2e
