// What the actors of a stage do in play, seen from the game's own state
// after each step and never written: a step watcher (stepdriver.h) that
// rides along with whatever drives the play (the project's player, a key
// script, a test), so a coverage test can ask whether each actor type did
// the thing it exists for, not merely whether it ran.
//
// Every observation is a fact about an actor type, a short word. An actor
// "meets" the hero when its body or attack box meets the hero's box (grown
// by a few pixels, before or after the step: a shot that hits is gone
// after it). A hurt, a heal or a throw-back is credited to the actor that
// did it: an actor that met the hero and whose own state shows its hit in
// that step (the common AI's has-hit mark newly set; the anchor boss on its
// blow's frames, its blow's box meeting the hero's; the common AI's leave
// or defeated state entered; another type gone from play or turned into
// its burst), or, failing that, the one type that met the hero (what the
// hero stands in or on left out: a zone or field holding the hero's box,
// the platform carrying it); a change that none explains is credited to
// none, never to a neighbour of the actor that did it.
//   "hurt"          the hero lost health to the actor
//   "reach"         the hero lost health to the actor while the actor's
//                   body was apart from the hero's before and after the step:
//                   a strike box's or a blow's reach
//   "guarded"       the actor's body met the hero's while the hero was
//                   invulnerable (after a hurt) and stayed unhurt: the touch
//                   came, the hero's guard turned it away (no hit)
//   "knockback"     the hero was thrown back (entered its knockback state)
//                   by the actor
//   "heal"          the hero gained health from the actor
//   "took"          the hero took the actor: it left play (or turned into a
//                   vanishing effect) while it met the hero, in a step that
//                   gave the hero something (health, another watched
//                   variable), or from the hero's hold; a thing that left
//                   beside the hero for a reason of its own (landing, its
//                   animation's or timer's end) is not taken
//   "rider"         the hero rode the actor (the actor's rider was the hero)
//                   while the actor moved
//   "hero:S"        the hero entered state S while the actor met it
//   "heroanim:A"    the hero's animation became A while the actor met it
//   "spawn:T"       an actor of template (subtype) T came into play within
//                   the view around the actor
//   "cells"         collision cells within a cell of the actor's box changed
//   "cellbroken"    a cell of the actor's own tile block went from intact to
//                   struck or gone
//   "struck"        the actor's hit points (parts[2]) went down
//   "gone"          the actor left play (or turned into another type)
//   "became:T"      the actor turned into type T
//   "turned"        the actor's drawing angle changed
//   "held"          the hero held on to the actor (its chain, swing holder,
//                   orbit or grab)
//   "hitfoe"        a foe the actor met was marked hit by a thrown thing
//                   (its contact bit 0x2000)
//   "script"        a level script started while the actor met the hero
//   "speed"         the hero's run speed factor changed while it met the hero
//   "bumped"        a lift zone threw the hero while the actor met it
//   "checkpoint"    the checkpoint moved while the actor met the hero
//   "scale"         the hero's scale changed while the actor met it
//   "segment"       the hero entered a segment's range (credited to the
//                   segment owners in play)
//   "ran"           the actor was in play (in the active list) after a step
//   "moved"         the actor's position changed
//   "boost"         a pad gave the hero its speed change while it met it
//   "ai:N"          the actor was in AI state N after a step
//   "anim:N"        the actor played animation N
//   "var:K+"        game variable K went up while the actor met the hero
//   "sound:N"       sound N was asked for while the actor was in the view
// The hero's own facts are those of type 0: "hero:S" for every state it
// entered.
#pragma once

#include <map>
#include <set>
#include <string>

#include "tests/support/stepdriver.h"

namespace e2e {

class EffectWatcher : public stepdriver::StepWatcher {
public:
    // Facts by actor type; for each, the stages it was seen in.
    using Facts = std::map<int, std::map<std::string, std::set<int>>>;

    // `stage` labels the facts of the plays watched until the next label.
    explicit EffectWatcher(int stage = 0);
    ~EffectWatcher() override;
    void setStage(int stage) { stage_ = stage; }

    void loaded(const stepdriver::StepDriver& driver) override;
    void stepped(const stepdriver::StepDriver& driver) override;

    const Facts& facts() const { return facts_; }
    bool saw(int type, const std::string& fact) const;
    // Adds another watcher's facts (plays watched apart).
    void merge(const Facts& other);

private:
    struct Seen;
    struct Snapshot;
    void note(int type, const std::string& fact);
    void take(Snapshot& into) const;

    struct State;
    int stage_;
    Facts facts_;
    State* state_;
};

}  // namespace e2e
