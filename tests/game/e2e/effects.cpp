// The effect watcher (effects.h): a snapshot of the hero, the actors in play
// and the collision map after every step, and the facts read off the
// difference between two snapshots.
#include "tests/game/e2e/effects.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "game/actor/actor.h"
#include "game/actor/pool.h"
#include "game/behaviour/blocks.h"
#include "game/behaviour/contact.h"
#include "game/behaviour/enemies.h"
#include "game/data/statics.h"
#include "game/flow/variables.h"
#include "game/world/hero/state.h"
#include "game/world/map.h"

namespace e2e {

namespace {

constexpr int kPlay = 14;
constexpr int kTouchMargin = 6;  // pixels a box is grown by when touch is asked
constexpr int kVariables = 11;   // game variables 0-10 are watched

struct Box {
    bool valid = false;
    int l = 0, t = 0, r = 0, b = 0;
};

Box boxOf(ShortArray* s) {
    Box b;
    if (!s || s->length() < 4) return b;
    const jshort* d = s->data();
    b = {true, d[0], d[1], d[2], d[3]};
    return b;
}

// The common enemy AI's types: their has-hit mark and their leave and
// defeated states are what the watcher reads of their hits.
bool commonEnemy(int type) {
    const auto& t = game::behaviour::kCommonEnemyTypes;
    return std::find(std::begin(t), std::end(t), type) != std::end(t);
}

bool meet(const Box& a, const Box& b, int grow) {
    return a.valid && b.valid && a.l - grow <= b.r && b.l <= a.r + grow && a.t - grow <= b.b && b.t <= a.b + grow;
}

// The anchor boss's blow, when its own state shows it (striking, state 20,
// on the blow's frames of its strike, animation 2: 7-10 and from 14 on):
// the box the blow hurts in, 32 px from its middle toward its facing, as
// tall as its body. None otherwise.
Box blowOf(cActor* a) {
    Box b;
    if (a->type != 24 || a->aiState != 20 || a->anim != 2 || !(a->frame >= 14 || (a->frame >= 7 && a->frame <= 10)))
        return b;
    const Box body = boxOf(a->box);
    if (!body.valid) return b;
    const int l = a->facing == 1 ? a->posX : a->posX - 32;
    b = {true, l, body.t, l + 32, body.b};
    return b;
}

}  // namespace

struct EffectWatcher::Seen {
    cActor* actor = nullptr;
    int id = 0, type = 0, subtype = 0, ai = 0, anim = 0, x = 0, y = 0, hp = -1, angle = 0, contact = 0;
    int mark = -1;  // the common AI's has-hit mark (parameter 4), -1 without one
    Box box, attack;
    Box blow;  // the box its blow hurts in, on a step its own state shows the blow
    bool riderIsHero = false;
    std::vector<int8_t> cells;  // a tile block's cell bytes, column by column
};

struct EffectWatcher::Snapshot {
    bool play = false;
    bool guarded = false;  // the hero was invulnerable (a touch could not hurt it)
    int health = 0, heroState = -1, heroAnim = -1, heroX = 0, heroY = 0, heroScale = 100, heroFlags = 0;
    int runSpeed = 256, bumped = 0, boost = 0, checkpointX = 0, checkpointY = 0;
    cActor* holds[4] = {};  // what the hero holds on to: chain, swing holder, orbit, grab
    Box hero;
    int vars[kVariables] = {};
    std::vector<Seen> actors;   // the active list, the hero left out
    std::vector<std::pair<cActor*, int>> pool;  // every pool actor, with its id
    std::vector<jshort> map;    // the collision layer
    int mapWidth = 0;
};

struct EffectWatcher::State {
    Snapshot last;
    bool haveLast = false;
};

EffectWatcher::EffectWatcher(int stage) : stage_(stage), state_(new State) {}

EffectWatcher::~EffectWatcher() { delete state_; }

bool EffectWatcher::saw(int type, const std::string& fact) const {
    auto t = facts_.find(type);
    return t != facts_.end() && t->second.count(fact) > 0;
}

void EffectWatcher::merge(const Facts& other) {
    for (const auto& [type, byFact] : other)
        for (const auto& [fact, stages] : byFact) facts_[type][fact].insert(stages.begin(), stages.end());
}

void EffectWatcher::note(int type, const std::string& fact) { facts_[type][fact].insert(stage_); }

void EffectWatcher::take(Snapshot& s) const {
    game::cGameStatics& g = game::cg();
    s.play = g.gameState == kPlay;
    cActor* h = g.hero;
    s.health = game::getVariable(3);
    s.guarded = game::behaviour::isHeroInvulnerable();
    for (int k = 0; k < kVariables; ++k) s.vars[k] = game::getVariable(k);
    if (h) {
        s.heroState = game::ca().heroState;
        s.heroAnim = h->anim;
        s.heroX = h->posX;
        s.heroY = h->posY;
        s.hero = boxOf(h->box);
        s.heroScale = h->scale;
        s.heroFlags = h->flags;
    }
    s.runSpeed = game::ca().runSpeedFactor;
    s.bumped = game::ca().liftZoneHit;
    s.boost = game::ca().boostFrames;
    s.checkpointX = g.checkpointCameraX;
    s.checkpointY = g.checkpointCameraY;
    s.holds[0] = game::ca().heroChain;
    s.holds[1] = game::ca().heroHoldActor;
    s.holds[2] = game::ca().orbitActor;
    s.holds[3] = game::ca().grabbedActor;
    for (jint k = 0; k < g.activeActorCount; ++k) {
        cActor* a = game::activeActor(k);
        if (!a || a == h) continue;
        Seen e;
        e.actor = a;
        e.id = a->uniqueId;
        e.type = a->type;
        e.subtype = a->subtype;
        e.ai = a->aiState;
        e.anim = a->anim;
        e.x = a->posX;
        e.y = a->posY;
        e.hp = a->parts && a->parts->length() > 2 ? a->parts->data()[2] : -1;
        e.angle = a->angle;
        e.contact = a->contactFlags;
        e.mark = a->params && a->params->length() > 4 ? a->params->data()[4] : -1;
        e.box = boxOf(a->box);
        e.attack = boxOf(a->attackBox);
        e.blow = blowOf(a);
        e.riderIsHero = h && a->carried == h;
        if (a->type == 4 && a->tileBlock) {
            const jint columns = game::behaviour::tileBlockColumns(a), rows = game::behaviour::tileBlockRows(a);
            for (jint c = 0; c < columns; ++c)
                for (jint r = 0; r < rows; ++r)
                    e.cells.push_back(static_cast<int8_t>(game::behaviour::tileBlockCell(a, c, r)));
        }
        s.actors.push_back(std::move(e));
    }
    for (jint i = 0; i < g.actorCount; ++i)
        if (cActor* a = game::poolActor(i)) s.pool.emplace_back(a, a->uniqueId);
    if (ShortArray* cells = game::world::layerCells(4)) {
        s.map.assign(cells->data(), cells->data() + cells->length());
        s.mapWidth = game::world::layerWidth(4);
    }
}

void EffectWatcher::loaded(const stepdriver::StepDriver&) {
    state_->last = Snapshot{};
    take(state_->last);
    state_->haveLast = true;
}

void EffectWatcher::stepped(const stepdriver::StepDriver& driver) {
    Snapshot now;
    take(now);
    const Snapshot& was = state_->last;
    if (!state_->haveLast || !now.play || !was.play) {
        state_->last = std::move(now);
        state_->haveLast = true;
        return;
    }
    auto touching = [&](const Seen& a, const Box& hero) {
        return meet(a.box, hero, kTouchMargin) || meet(a.attack, hero, kTouchMargin) || meet(a.blow, hero, 0);
    };
    // The actors that met the hero before or after this step, by type.
    std::set<int> met;
    for (const Seen& a : was.actors)
        if (touching(a, was.hero) || touching(a, now.hero)) met.insert(a.type);
    for (const Seen& a : now.actors)
        if (touching(a, now.hero) || touching(a, was.hero)) met.insert(a.type);
    auto noteMet = [&](const std::string& fact) {
        for (int t : met) note(t, fact);
    };
    using Key = std::pair<cActor*, int>;
    std::map<Key, const Seen*> before;
    for (const Seen& a : was.actors) before[{a.actor, a.id}] = &a;

    // Who hurt (or healed, or threw back) the hero: the actors whose own
    // state shows their hit in this step while they met the hero: their
    // has-hit mark newly set (the common AI), or else their leaving on it
    // (the common AI's leave or defeated state entered; another type gone
    // from play, or turned into its burst); failing both, the one type
    // that met the hero, when only one did. A change none of them explains
    // is credited to none: a neighbour of the actor that did it is not
    // credited with its hit.
    std::vector<const Seen*> marked, left, culprits;
    for (const Seen& b : was.actors) {
        const Seen* a = nullptr;
        for (const Seen& n : now.actors)
            if (n.actor == b.actor && n.id == b.id) a = &n;
        if (!(touching(b, was.hero) || touching(b, now.hero) || (a && (touching(*a, now.hero) || touching(*a, was.hero)))))
            continue;
        const bool common = commonEnemy(b.type);
        if (a && a->type == b.type && (meet(b.blow, was.hero, 0) || meet(a->blow, now.hero, 0))) {
            // Its blow, shown by its own state, met the hero.
            marked.push_back(&b);
        } else if (!a || a->type != b.type) {
            // The common AI leaves play a step after it shows its hit.
            if (!common) left.push_back(&b);
        } else if (common && b.mark == 0 && a->mark > 0) {
            marked.push_back(&b);
        } else if (a->ai != b.ai && (a->ai == game::behaviour::kEnemyLeave ||
                                     (common && a->ai == game::behaviour::kEnemyDefeated))) {
            left.push_back(&b);
        }
    }
    // An actor new to the active list this step that hit at once.
    for (const Seen& a : now.actors) {
        if (before.count({a.actor, a.id}) || !(touching(a, now.hero) || touching(a, was.hero))) continue;
        if (commonEnemy(a.type) && a.mark > 0) marked.push_back(&a);
        else if (a.ai == game::behaviour::kEnemyLeave) left.push_back(&a);
    }
    culprits = marked;
    culprits.insert(culprits.end(), left.begin(), left.end());
    if (culprits.empty()) {
        // The actors that met the hero, but for what the hero stands in or
        // on (a zone or a field whose box holds the hero's, the platform
        // that carries it): credited when they are all of one type.
        auto encloses = [](const Box& a, const Box& h) {
            return a.valid && h.valid && a.l <= h.l && a.t <= h.t && a.r >= h.r && a.b >= h.b;
        };
        std::set<Key> counted;
        std::vector<const Seen*> touchers;
        std::set<int> types;
        for (const std::vector<Seen>* list : {static_cast<const std::vector<Seen>*>(&now.actors), &was.actors})
            for (const Seen& a : *list) {
                if (!(touching(a, now.hero) || touching(a, was.hero)) || !counted.insert({a.actor, a.id}).second) continue;
                auto it = before.find({a.actor, a.id});
                const Seen& b = it == before.end() ? a : *it->second;
                if (a.riderIsHero || b.riderIsHero || encloses(a.box, now.hero) || encloses(b.box, was.hero)) continue;
                touchers.push_back(&a);
                types.insert(a.type);
            }
        if (types.size() == 1) {
            culprits.push_back(touchers.front());
        } else {
            // Of several, the one type whose body met the hero, when the
            // others met it only with their attack boxes (a reach, or a
            // range such as a gazing creature's sight or a boss's fight
            // box, which alone hurts no one).
            std::set<int> bodies;
            const Seen* body = nullptr;
            for (const Seen* a : touchers)
                if (meet(a->box, now.hero, kTouchMargin) || meet(a->box, was.hero, kTouchMargin)) {
                    bodies.insert(a->type);
                    body = a;
                }
            if (bodies.size() == 1) culprits.push_back(body);
        }
    }
    auto credit = [&](const std::string& fact) {
        for (const Seen* a : culprits) note(a->type, fact);
    };
    if (now.health < was.health) {
        credit("hurt");
        // Hurt from beside the actor, its body apart from the hero's before
        // and after the step: a blow's or a strike box's reach.
        for (const Seen* a : culprits) {
            bool body = meet(a->box, was.hero, 0);
            for (const Seen& n : now.actors)
                if (n.actor == a->actor && n.id == a->id) body = body || meet(n.box, now.hero, 0);
            if (!body) note(a->type, "reach");
        }
    }
    // A touch the hero's invulnerability turned away: body boxes meeting
    // (no margin) while the hero stays guarded and unhurt.
    if (was.guarded && now.guarded && now.health == was.health)
        for (const Seen& a : now.actors)
            if (meet(a.box, now.hero, 0)) note(a.type, "guarded");
    if (now.health > was.health) credit("heal");
    if (now.heroState == game::HeroState::KNOCKBACK && was.heroState != game::HeroState::KNOCKBACK) credit("knockback");
    if (now.heroState != was.heroState) noteMet("hero:" + std::to_string(now.heroState));
    if (now.heroAnim != was.heroAnim) noteMet("heroanim:" + std::to_string(now.heroAnim));
    for (int k = 0; k < kVariables; ++k)
        if (k != 3 && now.vars[k] > was.vars[k]) noteMet("var:" + std::to_string(k) + "+");
    if (now.runSpeed != was.runSpeed) noteMet("speed");
    if (now.bumped && !was.bumped) noteMet("bumped");
    if (now.boost > was.boost) noteMet("boost");
    if (now.checkpointX != was.checkpointX || now.checkpointY != was.checkpointY) noteMet("checkpoint");
    if (now.heroScale != was.heroScale) noteMet("scale");
    for (const std::string& l : driver.lastLines())
        if (l.find(" script start=") != std::string::npos) noteMet("script");
    // The hero's own states (the hero is type 0).
    if (now.heroState != was.heroState) note(0, "hero:" + std::to_string(now.heroState));
    // The segment mark on the hero: credited to the segment owners in play.
    if ((now.heroFlags & 0x2000) && !(was.heroFlags & 0x2000))
        for (const Seen& a : now.actors)
            if (a.type == 43) note(43, "segment");

    // Per actor: its states and animations, its hit points, its rider, its
    // own cells, and whether it left on the hero.
    std::set<Key> stillHere;
    for (const Seen& a : now.actors) {
        note(a.type, "ran");
        note(a.type, "ai:" + std::to_string(a.ai));
        note(a.type, "anim:" + std::to_string(a.anim));
        auto it = before.find({a.actor, a.id});
        const Seen* b = it == before.end() ? nullptr : it->second;
        if (b && b->type == a.type) stillHere.insert({a.actor, a.id});
        if (!b) continue;
        if (b->hp >= 0 && a.hp >= 0 && a.hp < b->hp && b->type == a.type) note(a.type, "struck");
        if (a.riderIsHero && b->riderIsHero && (a.x != b->x || a.y != b->y)) note(a.type, "rider");
        if (b->type != a.type) note(b->type, "became:" + std::to_string(a.type));
        if (a.angle != b->angle) note(a.type, "turned");
        if (a.x != b->x || a.y != b->y) note(a.type, "moved");
        for (cActor* held : now.holds)
            if (held == a.actor) note(a.type, "held");
        // A thrown thing's hit on a foe (the foe's contact bit 0x2000): credited
        // to what met the foe.
        if ((a.contact & 0x2000) && !(b->contact & 0x2000))
            for (const Seen& o : now.actors)
                if (o.actor != a.actor && meet(o.box, a.box, kTouchMargin)) note(o.type, "hitfoe");
        if (a.cells.size() == b->cells.size())
            for (size_t k = 0; k < a.cells.size(); ++k)
                if (b->cells[k] == -1 && a.cells[k] != -1) note(a.type, "cellbroken");
    }
    // Taken by the hero: gone from play while it met the hero, in a step
    // that gave the hero something (health or another of the watched
    // variables), or from the hero's hold. A thing that left beside the
    // hero for a reason of its own (landing, its animation's or timer's
    // end) is not taken.
    bool gained = now.health > was.health;
    for (int k = 0; k < kVariables; ++k) gained = gained || now.vars[k] > was.vars[k];
    for (const Seen& b : was.actors) {
        if (stillHere.count({b.actor, b.id})) continue;
        note(b.type, "gone");
        const bool held = std::find(std::begin(was.holds), std::end(was.holds), b.actor) != std::end(was.holds);
        if ((touching(b, was.hero) || touching(b, now.hero)) && (gained || held)) note(b.type, "took");
    }

    // Actors new to the pool: credited to the actors in play around them.
    std::set<std::pair<cActor*, int>> pooled(was.pool.begin(), was.pool.end());
    for (const auto& [a, id] : now.pool) {
        if (pooled.count({a, id}) || a == game::cg().hero) continue;
        for (const Seen& s : was.actors)
            if (std::abs(s.x - a->posX) <= 800 && std::abs(s.y - a->posY) <= 480)
                note(s.type, "spawn:" + std::to_string(a->subtype));
    }

    // Collision cells that changed: credited to the actors over them.
    if (now.map.size() == was.map.size() && now.mapWidth > 0)
        for (size_t k = 0; k < now.map.size(); ++k) {
            if (now.map[k] == was.map[k]) continue;
            const int cx = static_cast<int>(k) % now.mapWidth * 36 + 18,
                      cy = static_cast<int>(k) / now.mapWidth * 36 + 18;
            const Box cell{true, cx, cy, cx, cy};
            for (const Seen& s : now.actors)
                if (meet(s.box, cell, 36)) note(s.type, "cells");
        }

    // Sounds asked for while an actor was in the view.
    for (const std::string& l : driver.lastLines()) {
        const size_t at = l.find(" sound id=");
        if (at == std::string::npos) continue;
        const std::string fact = "sound:" + l.substr(at + 10);
        const int cx = game::cg().cameraX, cy = game::cg().cameraY;
        for (const Seen& s : now.actors)
            if (std::abs(s.x - cx) <= 400 && std::abs(s.y - cy) <= 240) note(s.type, fact);
    }
    state_->last = std::move(now);
}

}  // namespace e2e
