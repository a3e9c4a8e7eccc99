// Demo content of the movers and enemies: the subtype rows and rule
// programs their demo actors use, and two levels. "enemies": a rule-driven
// walker (subtype 55) on an A-B-A link loop whose program shoots template
// 192 (a type-84 shot) on its timer, hurts on touch and dies on a hit; an
// immune thrower (subtype 86) whose program throws the common-AI types 14,
// 16, 36, 70, 73 and 85 in turn by message 7. "movers": a carrying platform
// (type 9), a swinging holder (41), a slow-down pickup (65), a timed
// animation (72), a rising deadly zone (76) and a spinner (101).
//
// Every row written here keeps its row length (12 values below row 209),
// so the table shape stays the one the reader expects.
#include "tools/kit/demo_movers.h"
#include "tools/kit/level_builder.h"

#include "tools/kit/gamedata.h"
#include "tools/kit/level.h"

#include <vector>

namespace kit {

namespace {

constexpr int32_t kNone = 63;

int32_t rule(int32_t mask, int32_t message, int32_t next) { return (mask << 12) | (message << 6) | next; }

// Hit bits the contact classification leaves: invulnerable hit, from
// above, from below, from the side.
constexpr int32_t kHitBits = 0x2000 | 0x8 | 0x10 | 0x4;

// Active (0x20) and, unless said otherwise, drawn (0x80).
void setRow(ActorTables& t, int subtype, int kind, int w, int h, int flags = 160) {
    auto& v = t.rows[static_cast<size_t>(subtype)].values;
    v[2] = 8;   // sprite (8, 18): numbered animations
    v[3] = 18;
    v[5] = kind;
    v[6] = w;
    v[7] = h;
    v[8] = flags;
    v[9] = 10;
}

}  // namespace

void addDemoMoverTables(ActorTables& t) {
    // Rule-driven enemies and the shot their walker fires.
    setRow(t, kDemoWalkerSubtype, 6, 40, 48);
    setRow(t, kDemoThrowerSubtype, 6, 40, 48);
    setRow(t, 192, 84, 16, 16);
    // What the thrower throws (templates of the factory).
    for (const DemoThrow& d : kDemoThrows) setRow(t, d.templateId, d.type, 24, 24);
    // Movers.
    // Solid (0x1000000, a contact actor the hero is stopped by): the
    // carrying platform, which the hero lands on, the timed animation, an
    // obstacle to jump, and the spinner, a bar to stand on.
    constexpr int kSolid = 0x1000000 | 160;
    setRow(t, kDemoPlatformSubtype, 9, 96, 18, kSolid);
    setRow(t, kDemoHolderSubtype, 41, 24, 60);
    setRow(t, kDemoSlowPickupSubtype, 65, 24, 24);
    setRow(t, kDemoTimedSubtype, 72, 24, 24, kSolid);
    // The zone's crest is drawn a flame (16 px) at a time across its width.
    setRow(t, kDemoZoneSubtype, 76, 16, 4);
    setRow(t, kDemoSpinnerSubtype, 101, 80, 10, kSolid);
    // The bestiary, the small movers and the framework actors: none of them
    // solid, the hero walks through (or into) them.
    for (const DemoBeast& b : kDemoBestiary) setRow(t, b.subtype, b.type, 24, 24, 0);
    for (const DemoSnare& e : kDemoSnares) setRow(t, e.subtype, e.type, 24, 24, 0);
    // The holder is as wide as the hero, so the held hero stands in it; the
    // one that breaks on a hero running into it is asked by the contact
    // pass (bit 4 of its physics flags, from flag 0x1000000).
    setRow(t, 43, 107, 64, 24, 0);
    setRow(t, 25, 18, 24, 24, 0x1000000);
    setRow(t, kDemoMarkerSubtype, 50, 50, 50, 0x20);
    setRow(t, kDemoDelayTrapSubtype, 79, 36, 36, 0x20);
    setRow(t, kDemoContactSubtype, 87, 36, 36, 0x20);
    setRow(t, kDemoTimedHazardSubtype, 89, 36, 36, 0x20);
    setRow(t, kDemoSwitchSubtype, 62, 36, 18, 0x20);
    setRow(t, kDemoBumpSubtype, 80, 60, 60, 0x20);
    // The bouncer sunk in the floor: a bouncer (type 74) with a body of
    // 4 x 2 px below the floor line, out of the walking hero's way; its
    // bounce box (its parameters) reaches above the floor. Drawn as a spring
    // pad standing on the floor (the demo level's bouncer sprite, an
    // effect's sparkle, left it unseen under the way).
    t.rows[static_cast<size_t>(kDemoSunkBouncerSubtype)].values = {400, 240, 8, 18, 0, 74, 4, 2, 160, 10, -1, 10};

    // Programs keep the number of ints per state of the game's tables, so
    // each row is padded after its last deciding pair with pairs that never
    // match (and are never reached by a chain).
    auto padded = [](std::vector<int32_t> rules, size_t ints) {
        while (rules.size() < ints) {
            rules.push_back(rule(0, 0, kNone));
            rules.push_back(0);
        }
        return rules;
    };
    // The walker (program 3): in state 3 it follows its link loop; on its
    // timer it shoots (message 57) and rewinds the timer (message 12); a hit
    // by the attacking hero kills it (message 28), touching hurts
    // (message 48); without a link (state 2) it stands.
    auto& walker = t.programs[2];
    walker[2] = padded({rule(1, 0, 2), 0}, walker[2].size());
    walker[3] = padded({rule(0x20, 57, kNone), 0, rule(0, 12, kNone), 40, rule(kHitBits, 28, kNone), 0,
                        rule(0x2, 48, kNone), 0, rule(1, 0, 3), 0},
                       walker[3].size());

    // The thrower (programs 5 immune and 6): on its timer it throws the
    // templates of one state (message 7), rewinds the timer (message 12)
    // and moves on to the next state; states 2, 3, 6, 10 and 11 have room in
    // both programs.
    struct Throwing {
        int state;
        std::vector<int> templates;
        int next;
    };
    const Throwing throwing[] = {{2, {kDemoThrows[0].templateId, kDemoThrows[1].templateId}, 3},
                                 {3, {kDemoThrows[2].templateId}, 6},
                                 {6, {kDemoThrows[3].templateId}, 10},
                                 {10, {kDemoThrows[4].templateId}, 11},
                                 {11, {kDemoThrows[5].templateId}, 2}};
    for (int p : {4, 5}) {
        auto& program = t.programs[static_cast<size_t>(p)];
        for (const Throwing& th : throwing) {
            std::vector<int32_t> rules;
            for (size_t k = 0; k < th.templates.size(); ++k) {
                rules.push_back(rule(k == 0 ? 0x20 : 0, 7, kNone));
                rules.push_back(th.templates[k]);
            }
            rules.push_back(rule(0, 12, th.next));
            rules.push_back(30);
            auto& state = program[static_cast<size_t>(th.state)];
            state = padded(rules, state.size());
        }
    }
}

const char* const kDemoEnemies = R"(
# Enemies: a walker on an A-B-A link loop, an immune thrower.
layer 4 60 14
6..........................................................6
6..........................................................6
6..........................................................6
6..........................................................6
6..........................................................6
6..........................................................6
6..........................................................6
6..........................................................6
6..........................................................6
6..........................................................6
6..........................................................6
6..........................................................6
666666666666666666666666666666666666666666666666666666666666
666666666666666666666666666666666666666666666666666666666666
object 0 1 120 432 7 0 160 2 -1 -1 -1 -1
rect 10 0 0 2160 504
link 11 400 432 12 0 500
link 12 700 432 11 0 0
object 55 20 400 432 7 0 160 11 24 24 -12 -24
object 86 21 1000 432 7 0 160 -1 24 24 -12 -24
)";

const char* const kDemoMovers = R"(
# Movers: platform (it throws the hero up and on to the right), holder,
# slow-down pickup, timed animation, spinner with a platform hung at the
# end of its 40-px arm, level with its top (a hero landing on it, off the
# spinner's middle, turns the spinner and is let down), and a deadly zone
# 16 px wide rising from the floor to 24 px, well after the spinner (a
# hero runs up to it and jumps it, at a run too; what is drawn of it above
# the floor, its crest of flame and the black below, is what kills).
layer 4 60 14
6..........................................................6
6..........................................................6
6..........................................................6
6..........................................................6
6..........................................................6
6..........................................................6
6..........................................................6
6..........................................................6
6..........................................................6
6..........................................................6
6..........................................................6
6..........................................................6
666666666666666666666666666666666666666666666666666666666666
666666666666666666666666666666666666666666666666666666666666
object 0 1 120 432 7 0 160 2 -1 -1 -1 -1
rect 10 0 0 2160 504
object 181 30 600 432 7 0 160 3 0 200
object 182 31 800 300 7 0 160 0
object 183 32 130 432 7 0 160 0
object 184 33 900 432 7 0 160 500
object 186 34 1700 432 7 0 160 16 18 -8 -18 2
object 187 35 1100 395 7 0 160 0 0 0 40 0
object 194 36 1140 390 7 0 160 0 35 0 0 0
)";

std::string demoSmallMoversObjects(int dx, int floorY, int idBase) {
    auto at = [&](int subtype, int k, int x, int y, const std::string& params) {
        return "object " + std::to_string(subtype) + " " + std::to_string(idBase + k) + " " + std::to_string(dx + x) + " " +
               std::to_string(y - 432 + floorY) + " 7 0 160" + params + "\n";
    };
    std::string s = "# The small movers, drawn: a switch to stomp before them that runs up\n"
                    "# the flag of a marker standing on the floor past it, a trap on the way\n"
                    "# striking 30 steps after it wakes and every 30 steps after each strike (its strikes throw\n"
                    "# back a hero walking into it), a timed hazard on the way (hurting 4 steps\n"
                    "# in 56), a bouncer sunk in the floor under the way (a hero walking over it\n"
                    "# is bounced on) and a contact hazard on the way, to jump; the slow-down\n"
                    "# pickup.\n";
    s += at(kDemoMarkerSubtype, 0, 0, 432, " 0 0 0 0 0 0 0 0 0 0");
    // The slow-down pickup on the way (the movers' one lies behind the
    // hero's start), just before the flight, which ends the slow walk.
    s += at(kDemoSlowPickupSubtype, 7, 1150, 432, " 0");
    // The bump (it lifts only a flying hero; the flight places more) stays
    // undrawn: to a walking hero it is no more than air.
    s += "object " + std::to_string(kDemoBumpSubtype) + " " + std::to_string(idBase + 6) + " " + std::to_string(dx + 300) +
         " " + std::to_string(floorY) + " 7 0 32 0 60 60 -30 -60\n";
    // The trap 260 px past the marker: a hero standing by the switch to
    // stomp it has it right of the strike button, in view, not under it.
    s += at(kDemoDelayTrapSubtype, 1, 260, 432, " 30");
    s += at(kDemoContactSubtype, 2, 950, 432, "");
    s += at(kDemoTimedHazardSubtype, 3, 450, 432, " 36 36 -18 -36");
    s += at(kDemoSwitchSubtype, 4, -150, 432, " " + std::to_string(idBase) + " 2");
    // The bouncer lets a walking hero down about 110 px on: it stands 300 px
    // before the contact hazard (at 150 px he came down onto it), and the
    // hazard clear of the controls when the view stands at the flight's camp.
    s += at(kDemoSunkBouncerSubtype, 5, 650, 436, " 64 24 -32 -12");
    return s;
}

std::string demoBestiaryObjects(int dx, int floorY, int idBase) {
    std::string s = "# The bestiary: one of each remaining common-AI type along the way; the\n"
                    "# attack box 24 x 24 over the body, never solid. The standing ones are\n"
                    "# drawn and active from the start (flags 160); the trap's and the\n"
                    "# snares' wait (flags 0) until their zones let them loose.\n";
    int id = idBase;
    std::vector<int> trapIds;
    for (const DemoBeast& b : kDemoBestiary) {
        if (b.trap) trapIds.push_back(id);
        // The one broken by a hero running into it starts on animation 1:
        // the first touch then takes it out of play (and costs the hero one
        // point), where another animation would leave it in the way, broken,
        // hurting on every touch.
        const int anim = b.type == 18 ? 1 : 0;
        s += "object " + std::to_string(b.subtype) + " " + std::to_string(id++) + " " + std::to_string(dx + b.dx) + " " +
             std::to_string(b.y - 432 + floorY) + " 7 " + std::to_string(anim) + " " + (b.trap ? "0" : "160") +
             " 24 24 -12 -24 0\n";
    }
    // While a hold lasts, the hero is drawn caught (the trap's held pose,
    // 111), and standing again as he is let go.
    const std::string heldPose = "  target actor " + std::to_string(kDemoHeroId) + "\n    key 0\n      op 22 111\n    key 6\n      op 22 0\n";
    // The trap's zone (a trigger, firing once as the hero's middle enters
    // it): its script holds the hero for six steps (keys locked, standing),
    // long enough for the holder to rise under it, and lets the trap's
    // beasts into play.
    const int zoneW = kDemoHoldZoneWidth, zoneH = 144, zoneX = dx + kDemoTrapZoneX;
    s += "object 1 " + std::to_string(id) + " " + std::to_string(zoneX) + " " + std::to_string(floorY - zoneH) +
         " 7 0 160 " + std::to_string(zoneW) + " " + std::to_string(zoneH) + " 0 " + std::to_string(kDemoTrapScript) +
         " -1 0\n";
    s += "script " + std::to_string(kDemoTrapScript) + "\n  target none\n    key 0\n";
    for (int t : trapIds) s += "      op 101 " + std::to_string(t) + " 160\n";
    s += "      op 37 6\n      op 37 8\n    key 6\n      op 37 7\n" + heldPose;
    s += "# The snares: a beast and two health drops a zone, let loose as the\n"
         "# hero's middle enters it and is held there six steps, drawn caught.\n";
    int script = kDemoSnareScript;
    for (const DemoSnare& e : kDemoSnares) {
        const int zone = dx + kDemoSnaresX + kDemoSnareStep * (script - kDemoSnareScript);
        const int beast = ++id;
        // Drawn from the start (flags 128), still until its zone lets it
        // loose: a hero coming up to the snare sees what waits in it.
        s += "object " + std::to_string(e.subtype) + " " + std::to_string(beast) + " " + std::to_string(zone + e.ahead) + " " +
             std::to_string(e.y - 432 + floorY) + " 7 0 128 24 24 -12 -24 0\n";
        std::string loose = "      op 101 " + std::to_string(beast) + " 160\n";
        for (int ahead : {300, 500}) {
            s += "object " + std::to_string(kDemoBestiary[0].subtype) + " " + std::to_string(++id) + " " +
                 std::to_string(zone + ahead) + " " + std::to_string(200 - 432 + floorY) + " 7 0 0 24 24 -12 -24 0\n";
            loose += "      op 101 " + std::to_string(id) + " 160\n";
        }
        s += "object 1 " + std::to_string(++id) + " " + std::to_string(zone) + " " + std::to_string(floorY - zoneH) + " 7 0 160 " +
             std::to_string(zoneW) + " " + std::to_string(zoneH) + " 0 " + std::to_string(script) + " -1 0\n";
        s += "script " + std::to_string(script) + "\n  target none\n    key 0\n" + loose +
             "      op 37 6\n      op 37 8\n    key 6\n      op 37 7\n" + heldPose;
        ++script;
    }
    return s;
}

void addDemoMovers(std::vector<DemoEntry>& out) {
    for (const auto& [name, text] : {std::pair{"level_enemies", kDemoEnemies}, std::pair{"level_movers", kDemoMovers}}) {
        const char* description = text;
        out.push_back({name, [description] { return levelbuild::levelPack(description); }});
    }
}

}  // namespace kit
