// A careless player of the demo's stages, the other kind of play the
// coverage watches: it sees the screen as the screen-only player does
// (screenview.h) and its keys reach the game the same reaction time later,
// but it does not keep clear of things. It plays one of two ways:
//  - the runner holds right and jumps, rolls or strikes now and then,
//    whatever is ahead; stopped, it rolls into what stops it, then jumps;
//  - the visitor runs as the runner does, but at each thing standing still
//    (or moving slowly) on its way, or over it within a jump, it stops a
//    while while its health lasts, in it or
//    against it (or under it, hopping up into it), as a curious player
//    does: what only a hero standing at a thing meets happens in its play;
//  - the lapsing player plays as the screen-only player does, but a few
//    times a life, for a thing drawn ahead on its way (a hazard, a foe, a
//    boss) it has not lapsed on yet in the play, it walks into it instead
//    and stands there a while (or until it hurts) before it plays on, as a
//    tired player does;
//  - the onlooker plays as the screen-only player does, but while a boss's
//    gauge is drawn it now and then walks up beside the boss, a few px
//    clear of its body on its own side, and stands there watching until it
//    is hurt or a while has passed, as a player who underrates a boss's
//    reach does.
// What the good player is never touched by (a flame walked into, a trap
// stood on, a boss's blow taken at close range) happens in its play.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tests/game/e2e/player.h"
#include "tests/game/e2e/screenview.h"

namespace e2e {

enum class CarelessWay { Runner, Lapsing, Visitor, Onlooker };

class CarelessThumb {
public:
    CarelessThumb(int stage, uint32_t seed, KeyLine& keys, CarelessWay way);
    ~CarelessThumb();
    CarelessThumb(const CarelessThumb&) = delete;
    CarelessThumb& operator=(const CarelessThumb&) = delete;
    void see(const ScreenView& view);
    void liftAll();
    std::string describe() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace e2e
