// A player of the demo's stages that plays as a person can: it decides from
// what the screen shows (screenview.h: the pictures drawn in view, which of
// their drawings each shows, where they stand and how they move from frame
// to frame, the map in view, the display's values) and from what a person
// knows after a few games (what each picture and drawing is, how far a jump
// carries, how each boss moves), and its keys reach the game a reaction time after
// the frame it decided from. It holds at most one key, as a thumb does, and
// releases each key it pressed.
//
// How it plays: to the right through the stage, or toward the boss in
// play (then on into the next arena). It jumps walls, gaps, harmful cells,
// the pictures that hurt and the shots that come at it; it strikes a foe in
// reach, stomps one from a fall, and tries the special move once a stage;
// it takes what can be taken, climbs ladders, swims with strokes and jumps
// out, struggles out of mires, throws what it carries, lifts a rock and
// throws it at a wall of cracked stone that bars the way (fetching another
// when the wall still stands), hangs from the
// chains, bars and riders over the way and lets go toward the right, fires
// from a launcher, presses a ring while it is small, shakes a chest, and in
// flight steers through gaps, shoots the foes ahead and keeps up with the
// view. Each boss is fought as its drawings show: struck while it shows a
// pose that takes hits (kneeling winded, panting, taunting), kept at a
// distance while it winds up and attacks.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "tests/game/e2e/screenview.h"

namespace e2e {

// Steps from the frame a decision is made on to the step its key first acts
// in: 4 steps of 62 ms, about 250 ms, a person's reaction.
inline constexpr int kReactionSteps = 4;

struct KeyEvent {
    int due = 0;  // the step before which it reaches the game
    bool down = false;
    int32_t code = 0;
    int decidedOn = 0;  // the frame the thumb had last been shown when it pressed or lifted it
};

// The keys on their way from the player's thumb to the game: each arrives
// `delay` steps after the frame the player decided from, or later when the
// player hesitates. The referee tells the line which frame it shows the
// thumb (showFrame), and each key keeps that frame as the one it was
// decided on, whatever the thumb claims: a key that would reach the game
// sooner than `delay` steps after it is caught by the referee.
class KeyLine {
public:
    explicit KeyLine(int delay) : delay_(delay) {}
    void showFrame(int frame) { frame_ = frame; }
    void press(int seenStep, int32_t code) { queue_.push_back({seenStep + delay_, true, code, frame_}); }
    void lift(int seenStep, int32_t code) { queue_.push_back({seenStep + delay_, false, code, frame_}); }
    // The next event due before step `step` runs, in the order pressed.
    bool next(int step, KeyEvent& e) {
        if (queue_.empty() || queue_.front().due > step) return false;
        e = queue_.front();
        queue_.pop_front();
        return true;
    }
    int delay() const { return delay_; }

private:
    int delay_;
    int frame_ = 0;
    std::deque<KeyEvent> queue_;
};

class Player {
public:
    // Plays stage `stage` (the number the stage's intro shows, less one);
    // `seed` seeds its few random choices.
    Player(int stage, uint32_t seed, KeyLine& keys);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;
    // The frame after a step: looked at, and answered with keys.
    void see(const ScreenView& view);
    // Lifts the key held (at the end of play, or when another thumb takes
    // over on the frame `shownStep`, which this player may not have seen).
    void liftAll(int shownStep = -1);
    // What it last saw and did, for a failure message or a trace line.
    std::string describe() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace e2e
