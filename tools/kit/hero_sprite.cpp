// The hero's sprite and its effect sprites (see hero_sprite.h). The hero is
// a small figure drawn pixel by pixel from its feet: a head with hair, a
// blue tunic, brown legs and a short sword for its strikes. Every frame
// keeps the hit rectangle of its posture (standing 33 x 85, low 33 x 50,
// prone 50 x 42); a picture may reach past it (the sword of a strike).
#include "tools/kit/hero_sprite.h"

#include <cstdlib>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

SpriteAnim steps(std::initializer_list<std::pair<int, int>> frameAndTime) {
    SpriteAnim a;
    for (auto [frame, time] : frameAndTime) a.frames.push_back(AnimFrame{frame, time, 0, 0, 0});
    return a;
}

// Palette indices of the hero.
enum : uint8_t { kClear = 0, kTunic = 1, kSkin = 2, kOutline = 3, kLegs = 4, kHair = 5, kBlade = 6, kBoots = 7, kBelt = 8, kEye = 9 };

// A picture in feet coordinates: (0, 0) is the anchor, x grows forward
// (the hero faces right), y grows down; the picture spans x from left to
// left + w - 1 and y from -h to -1.
struct Figure {
    int left, w, h;
    std::vector<uint8_t> px;
    Figure(int left_, int w_, int h_) : left(left_), w(w_), h(h_), px(static_cast<size_t>(w_ * h_), kClear) {}

    void dot(int x, int y, uint8_t c) {
        const int cx = x - left, cy = y + h;
        if (cx >= 0 && cy >= 0 && cx < w && cy < h) px[static_cast<size_t>(cy * w + cx)] = c;
    }
    void rect(int x, int y, int rw, int rh, uint8_t c) {
        for (int j = 0; j < rh; ++j)
            for (int i = 0; i < rw; ++i) dot(x + i, y + j, c);
    }
    void oval(int cx, int cy, int rx, int ry, uint8_t c) {
        for (int j = -ry; j <= ry; ++j)
            for (int i = -rx; i <= rx; ++i)
                if (i * i * ry * ry + j * j * rx * rx <= rx * rx * ry * ry) dot(cx + i, cy + j, c);
    }
    // A limb: a line of the given thickness.
    void limb(int x0, int y0, int x1, int y1, int thick, uint8_t c) {
        const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int k = 0; k <= n; ++k) {
            const int x = n ? x0 + (x1 - x0) * k / n : x0, y = n ? y0 + (y1 - y0) * k / n : y0;
            rect(x - thick / 2, y - thick / 2, thick, thick, c);
        }
    }
    // A dark rim around everything drawn, inside the picture.
    void outline() {
        std::vector<uint8_t> out = px;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (px[static_cast<size_t>(y * w + x)] != kClear) continue;
                bool edge = false;
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h && px[static_cast<size_t>(ny * w + nx)] != kClear &&
                        px[static_cast<size_t>(ny * w + nx)] != kOutline)
                        edge = true;
                }
                if (edge) out[static_cast<size_t>(y * w + x)] = kOutline;
            }
        px = std::move(out);
    }
};

// The parts of an upright figure; dx shifts the upper body (a lean).
void head(Figure& f, int x, int y, bool hurt = false) {
    f.oval(x, y, 9, 10, kSkin);
    f.oval(x - 1, y - 5, 9, 5, kHair);
    f.rect(x - 9, y - 5, 5, 9, kHair);
    if (hurt) {
        f.limb(x + 3, y - 1, x + 6, y + 2, 1, kEye);
        f.limb(x + 6, y - 1, x + 3, y + 2, 1, kEye);
    } else {
        f.rect(x + 4, y - 1, 2, 4, kEye);
    }
}
void torso(Figure& f, int x, int top, int bottom) {
    f.rect(x - 8, top, 17, bottom - top, kTunic);
    f.rect(x - 8, bottom - 5, 17, 3, kBelt);
}
void leg(Figure& f, int hipX, int hipY, int footX, int footY) {
    f.limb(hipX, hipY, footX, footY - 5, 6, kLegs);
    f.rect(footX - 3, footY - 6, 9, 6, kBoots);
}
void arm(Figure& f, int sx, int sy, int hx, int hy) {
    f.limb(sx, sy, (sx + hx) / 2, (sy + hy) / 2, 5, kTunic);
    f.limb((sx + hx) / 2, (sy + hy) / 2, hx, hy, 4, kSkin);
}
void sword(Figure& f, int hx, int hy, int tx, int ty) {
    f.limb(hx, hy, tx, ty, 3, kBlade);
    const int px = -(ty - hy), py = tx - hx;  // the guard, across the blade
    const int n = std::max(1, static_cast<int>(std::sqrt(double(px * px + py * py))));
    f.limb(hx - px * 4 / n, hy - py * 4 / n, hx + px * 4 / n, hy + py * 4 / n, 2, kBelt);
}

// Upright poses (standing box).
enum class Pose { Stand, Breathe, WalkA, WalkB, Jump, Fall, StrikeForward, StrikeHigh, StrikeLow, Carry, CarryStep,
                  Hurt, Reach, Throw, Climb, Fly, Dash, Slide, Hang, Held };

Figure upright(Pose pose) {
    const bool strike = pose == Pose::StrikeForward || pose == Pose::StrikeHigh || pose == Pose::StrikeLow;
    // A hanging hero's hands reach up to the bar 133 pixels above its feet.
    Figure f(-18, strike ? 68 : 37, pose == Pose::Hang ? 136 : 87);
    const int lean = pose == Pose::Dash || pose == Pose::Fly || pose == Pose::Reach ? 5
                     : pose == Pose::Hurt                                          ? -4
                     : pose == Pose::Slide                                         ? -6
                                                                                   : 0;
    // Legs first, the body over them.
    switch (pose) {
    case Pose::WalkA: case Pose::CarryStep: case Pose::Dash:
        leg(f, -2, -32, -10, 0);
        leg(f, 3, -32, 11, 0);
        break;
    case Pose::WalkB:
        leg(f, -1, -32, 3, 0);
        leg(f, 2, -32, -3, 0);
        break;
    case Pose::Jump:
        leg(f, -2, -32, 4, -14);
        leg(f, 3, -32, 10, -20);
        break;
    case Pose::Fall: case Pose::Fly:
        leg(f, -2, -32, -7, -2);
        leg(f, 3, -32, 1, -4);
        break;
    case Pose::Climb:
        leg(f, -3, -32, -8, -4);
        leg(f, 3, -32, 8, -12);
        break;
    case Pose::Hang:  // dangling, the feet together
        leg(f, -2, -32, -3, -2);
        leg(f, 2, -32, 3, -2);
        break;
    case Pose::Held:  // the feet bound together
        leg(f, -2, -32, -2, 0);
        leg(f, 2, -32, 2, 0);
        break;
    case Pose::Slide:  // surfing down: the front foot ahead, the back knee bent
        leg(f, -4, -32, -12, 0);
        leg(f, 3, -32, 12, 0);
        break;
    default:
        leg(f, -3, -32, -4, 0);
        leg(f, 3, -32, 4, 0);
    }
    const int breathe = pose == Pose::Breathe ? 1 : 0;
    torso(f, lean / 2, -61 + breathe, -30);
    head(f, 1 + lean, -72 + breathe, pose == Pose::Hurt);
    const int sx = 1 + lean / 2, sy = -56;  // the shoulder
    switch (pose) {
    case Pose::Stand: case Pose::Breathe: arm(f, sx, sy, sx + 2, -36 + breathe); break;
    case Pose::WalkA: arm(f, sx, sy, sx + 9, -38); break;
    case Pose::WalkB: arm(f, sx, sy, sx - 7, -38); break;
    case Pose::Jump: arm(f, sx, sy, sx + 8, -80); break;
    case Pose::Fall: arm(f, sx, sy, sx - 6, -82); arm(f, sx, sy, sx + 10, -78); break;
    case Pose::StrikeForward: arm(f, sx, sy, sx + 14, -52); sword(f, sx + 14, -52, 49, -56); break;
    case Pose::StrikeHigh: arm(f, sx, sy, sx + 10, -66); sword(f, sx + 10, -66, 40, -84); break;
    case Pose::StrikeLow: arm(f, sx, sy, sx + 14, -42); sword(f, sx + 14, -42, 48, -26); break;
    case Pose::Carry: case Pose::CarryStep:
        arm(f, sx - 3, sy, sx - 5, -84);
        arm(f, sx + 2, sy, sx + 7, -84);
        break;
    case Pose::Hurt: arm(f, sx, sy, sx - 13, -72); arm(f, sx, sy, sx + 12, -76); break;
    case Pose::Reach: arm(f, sx, sy, sx + 15, -48); break;
    case Pose::Throw: arm(f, sx, sy, sx + 14, -74); break;
    case Pose::Climb: arm(f, sx - 3, sy, sx - 9, -84); arm(f, sx + 3, sy, sx + 9, -80); break;
    case Pose::Fly: arm(f, sx, sy, sx + 16, -60); break;
    case Pose::Dash: arm(f, sx, sy, sx - 10, -44); break;
    case Pose::Slide: arm(f, sx, sy, sx - 14, -70); arm(f, sx, sy, sx + 15, -50); break;  // both out for balance
    case Pose::Hang:  // both arms straight up to the bar, a hand on it
        f.limb(sx - 7, sy, sx - 13, -84, 5, kTunic);
        f.limb(sx - 13, -84, sx - 10, -131, 4, kSkin);
        f.limb(sx + 7, sy, sx + 13, -84, 5, kTunic);
        f.limb(sx + 13, -84, sx + 10, -131, 4, kSkin);
        break;
    case Pose::Held:  // caught: the arms pinned to the sides, cords wound round
                      // chest, hips and knees, straining marks by the head
        f.limb(sx - 8, sy, sx - 10, -34, 4, kTunic);
        f.limb(sx + 9, sy, sx + 11, -34, 4, kTunic);
        f.rect(sx - 12, -36, 4, 4, kSkin);
        f.rect(sx + 9, -36, 4, 4, kSkin);
        for (int y : {-54, -44, -34, -16}) f.rect(-14, y, 30, 3, kBelt);
        for (int y : {-52, -42, -32}) f.limb(-14, y, 15, y - 6, 1, kBelt);
        f.limb(-17, -84, -13, -78, 1, kBlade);
        f.limb(-16, -72, -12, -70, 1, kBlade);
        f.limb(17, -84, 13, -78, 1, kBlade);
        f.limb(17, -72, 13, -70, 1, kBlade);
        break;
    }
    f.outline();
    return f;
}

Figure crouching() {
    Figure f(-18, 37, 52);
    leg(f, -2, -14, -8, 0);
    leg(f, 4, -14, 9, 0);
    f.rect(-8, -34, 17, 20, kTunic);
    f.rect(-8, -19, 17, 3, kBelt);
    head(f, 3, -40);
    arm(f, 2, -30, 12, -18);
    f.outline();
    return f;
}

Figure rolling() {
    Figure f(-18, 37, 52);
    f.oval(0, -17, 16, 16, kTunic);
    f.oval(5, -24, 8, 8, kSkin);
    f.oval(3, -28, 8, 5, kHair);
    f.limb(-12, -10, 6, -2, 5, kLegs);
    f.rect(4, -8, 8, 6, kBoots);
    f.limb(-14, -20, -4, -30, 2, kBelt);
    f.outline();
    return f;
}

Figure lying(bool swim) {
    Figure f(-26, 52, 44);
    // Head forward (right), body along the ground.
    f.limb(-20, -10, -6, -10, 6, kLegs);
    f.rect(-24, -14, 6, 8, kBoots);
    f.rect(-8, -18, 20, 14, kTunic);
    f.rect(-8, -18, 3, 14, kBelt);
    f.oval(19, -14, 8, 9, kSkin);
    f.oval(21, -20, 7, 4, kHair);
    if (swim) {
        f.rect(22, -15, 2, 3, kEye);
        arm(f, 8, -16, 24, -30);
    } else {
        f.limb(20, -16, 23, -13, 1, kEye);
        f.limb(23, -16, 20, -13, 1, kEye);
        arm(f, 8, -12, 16, -2);
    }
    f.outline();
    return f;
}

// Flying: the hero lies along a wooden glider, both of them inside the
// flying body's 64 x 26 box, so that what the view shows of him in flight
// is what meets a column. The board is gold wood with a brown keel, its
// nose turned up under his hands, a fin at its tail, puffs of air under
// it. Ahead: a trail of air behind the tail; falling back: the nose up.
enum class Glide { Cruise, Ahead, Back };
Figure gliding(Glide g) {
    Figure f(-32, 64, 26);
    const int lift = g == Glide::Back ? 3 : 0;  // how much higher the nose rides
    f.limb(-30, -8, 26, -8 - lift, 4, kBelt);
    f.limb(-30, -5, 26, -5 - lift, 2, kLegs);
    f.limb(26, -7 - lift, 30, -12 - lift, 3, kBelt);
    f.limb(-29, -9, -30, -17, 3, kLegs);
    // The rider, prone: legs back along the board, head up at the front.
    f.limb(-24, -13, -6, -13 - lift / 2, 5, kLegs);
    f.rect(-28, -16, 5, 6, kBoots);
    f.rect(-6, -19 - lift / 2, 18, 8, kTunic);
    f.rect(-6, -19 - lift / 2, 3, 8, kBelt);
    f.oval(17, -16 - lift, 6, 6, kSkin);
    f.oval(16, -21 - lift, 6, 3, kHair);
    f.rect(11, -21 - lift, 3, 6, kHair);
    f.rect(20, -17 - lift, 2, 3, kEye);
    arm(f, 10, -13 - lift / 2, 27, -10 - lift);
    f.outline();
    // Air: puffs under the board, and a trail behind it when flying ahead.
    for (int x : {-18, -2, 14}) f.rect(x, -2, 6, 1, kBlade);
    if (g == Glide::Ahead)
        for (int y : {-22, -19}) f.rect(-32, y, 9, 1, kBlade);
    return f;
}

// --- the drawings of the bosses, their kin and the thrower's companion ----------

Figure swordRaised() {  // the sword raised high behind the head
    Figure f(-44, 72, 108);
    leg(f, -3, -32, -10, 0);
    leg(f, 3, -32, 10, 0);
    torso(f, -1, -61, -30);
    head(f, 0, -72);
    arm(f, 0, -56, 12, -44);
    arm(f, 0, -56, -8, -84);
    sword(f, -8, -84, -38, -104);
    f.outline();
    return f;
}

Figure swordDrawnLow() {  // crouched, the sword drawn back low behind
    Figure f(-48, 74, 87);
    leg(f, -4, -26, -16, 0);
    leg(f, 4, -26, 12, 0);
    torso(f, 3, -54, -24);
    head(f, 6, -64);
    arm(f, 3, -48, -14, -30);
    sword(f, -14, -30, -44, -14);
    f.outline();
    return f;
}

Figure slam() {  // the blow brought down to the ground ahead
    Figure f(-22, 82, 87);
    leg(f, -4, -30, -16, 0);
    leg(f, 4, -30, 14, 0);
    torso(f, 5, -56, -28);
    head(f, 9, -66);
    arm(f, 6, -50, 22, -34);
    sword(f, 22, -34, 56, -3);
    f.outline();
    return f;
}

// The melee blows below reach as far ahead, as far behind and as high as
// the blow itself: the sword's tip 94 px ahead of the feet, the back foot
// 26 px behind, the raised free hand 90 px up (a lunge and a sweep); the
// charge's sword 50 px ahead; a throw's arms 34 px either side.
// A long blow, the free hand raised high behind: a lunge, the sword thrust
// straight ahead at chest height, or (low) a sweep on a bent knee, the
// sword swept flat along the ground ahead.
Figure longBlow(bool low) {
    Figure f(-28, 126, 92);
    const int hip = low ? -26 : -30, lean = low ? 6 : 4, shoulder = low ? -48 : -54;
    leg(f, -4, hip, -22, 0);
    leg(f, low ? 4 : 5, hip, low ? 16 : 20, 0);
    torso(f, lean, low ? -52 : -58, low ? -24 : -28);
    head(f, low ? 12 : 8, low ? -62 : -70);
    arm(f, lean - 2, shoulder, low ? -12 : -14, -86);
    const int handY = low ? -14 : -52;
    arm(f, lean + 1, shoulder + (low ? 2 : 0), 30, handY);
    sword(f, 30, handY, 93, low ? -5 : -54);
    f.outline();
    return f;
}

Figure chargeThrust() {  // running low, the sword held out ahead
    Figure f(-24, 80, 80);
    leg(f, -2, -28, -16, 0);
    leg(f, 3, -28, 12, 0);
    torso(f, 6, -54, -26);
    head(f, 12, -64);
    arm(f, 6, -48, 24, -44);
    sword(f, 24, -44, 49, -46);
    f.outline();
    return f;
}

Figure throwRelease() {  // a throw let go: the arm flung high ahead, the other back, feet wide
    Figure f(-38, 76, 92);
    leg(f, -3, -32, -16, 0);
    leg(f, 3, -32, 16, 0);
    torso(f, 0, -61, -30);
    head(f, 1, -72);
    arm(f, 1, -56, -32, -48);
    arm(f, 1, -56, 32, -86);
    f.outline();
    return f;
}

Figure kneeling() {  // winded: down on one knee, head low, the sword on the ground
    Figure f(-22, 74, 64);
    f.limb(-2, -20, -12, -5, 6, kLegs);
    f.rect(-22, -6, 12, 6, kBoots);
    leg(f, 3, -20, 11, 0);
    torso(f, 3, -44, -18);
    head(f, 10, -48);
    arm(f, 5, -38, 16, -8);
    sword(f, 18, -3, 50, -3);
    // Sweat flying off the head.
    f.rect(20, -62, 2, 4, kBlade);
    f.rect(25, -58, 2, 3, kBlade);
    f.rect(-2, -60, 2, 3, kBlade);
    f.outline();
    return f;
}

Figure armsSpread() {  // a taunt: arms spread wide above the head
    Figure f(-26, 54, 96);
    leg(f, -3, -32, -10, 0);
    leg(f, 3, -32, 10, 0);
    torso(f, 0, -61, -30);
    head(f, 1, -74);
    f.rect(4, -69, 4, 2, kEye);  // a mouth open wide
    arm(f, 1, -56, -20, -88);
    arm(f, 1, -56, 22, -88);
    f.outline();
    return f;
}

Figure handsOnHips() {  // a taunt: hands on the hips, leaning back, tongue out
    Figure f(-24, 48, 87);
    leg(f, -4, -32, -9, 0);
    leg(f, 3, -32, 8, 0);
    torso(f, -1, -61, -30);
    head(f, -2, -72);
    f.rect(6, -67, 5, 2, kTunic);
    f.limb(0, -56, 14, -48, 5, kTunic);
    f.limb(14, -48, 8, -38, 4, kSkin);
    f.limb(-2, -56, -16, -48, 5, kTunic);
    f.limb(-16, -48, -9, -38, 4, kSkin);
    f.outline();
    return f;
}

Figure panting() {  // bent over, hands on the knees, the mouth open
    Figure f(-20, 52, 87);
    leg(f, -5, -28, -9, 0);
    leg(f, 4, -28, 8, 0);
    f.rect(-2, -50, 20, 22, kTunic);
    f.rect(-2, -33, 20, 3, kBelt);
    head(f, 20, -50);
    f.rect(24, -46, 4, 3, kEye);
    arm(f, 6, -46, 2, -20);
    arm(f, 12, -46, 12, -20);
    f.rect(29, -62, 2, 4, kBlade);
    f.rect(24, -66, 2, 3, kBlade);
    f.outline();
    return f;
}

Figure armsRaised() {  // a summons: both arms straight up, hands open
    Figure f(-20, 42, 100);
    leg(f, -3, -32, -6, 0);
    leg(f, 3, -32, 6, 0);
    torso(f, 0, -61, -30);
    head(f, 1, -72);
    arm(f, -2, -56, -8, -94);
    arm(f, 3, -56, 10, -94);
    f.rect(-12, -99, 3, 5, kSkin);
    f.rect(12, -99, 3, 5, kSkin);
    f.outline();
    return f;
}

Figure armsFolded() {  // waiting: the arms folded high, the head tilted, a foot tapping
    Figure f(-22, 46, 87);
    leg(f, -3, -32, -5, 0);
    leg(f, 3, -32, 9, -4);  // the tapping foot, its toe raised
    torso(f, 0, -61, -30);
    head(f, 3, -72);
    f.rect(5, -66, 4, 1, kEye);  // a flat mouth
    // Both forearms across the chest, one over the other.
    f.limb(-7, -56, -9, -48, 5, kTunic);
    f.limb(8, -56, 10, -48, 5, kTunic);
    f.limb(-9, -48, 10, -48, 4, kSkin);
    f.limb(10, -44, -9, -44, 4, kSkin);
    // The beat of the tapping foot.
    f.rect(15, -10, 2, 4, kBlade);
    f.rect(19, -7, 2, 3, kBlade);
    f.outline();
    return f;
}

Figure guarding() {  // on her feet, braced wide, behind forearms crossed before the face
    Figure f(-24, 50, 87);
    leg(f, -4, -32, -12, 0);
    leg(f, 4, -32, 12, 0);
    torso(f, 0, -61, -30);
    head(f, 1, -72);
    // The forearms crossed before the face, the fists up over the head.
    f.limb(-6, -56, 12, -82, 4, kSkin);
    f.limb(10, -56, -4, -84, 4, kSkin);
    f.limb(-6, -56, -4, -48, 5, kTunic);
    f.limb(10, -56, 10, -48, 5, kTunic);
    // The glint of the guard in front of them.
    f.limb(18, -84, 21, -78, 1, kBlade);
    f.limb(20, -72, 23, -70, 1, kBlade);
    f.limb(16, -62, 20, -60, 1, kBlade);
    f.outline();
    return f;
}

Figure hovering() {  // flying: legs trailing behind, arms out like wings
    Figure f(-26, 54, 87);
    leg(f, -2, -32, -12, -8);
    leg(f, 3, -32, -4, -10);
    torso(f, 2, -61, -30);
    head(f, 4, -72);
    arm(f, 1, -56, -20, -62);
    arm(f, 3, -56, 24, -62);
    f.outline();
    return f;
}

Figure crouched() {  // the start of a charge: low, leaning forward, fists ahead
    Figure f(-24, 52, 56);
    leg(f, -2, -22, -20, 0);
    leg(f, 3, -22, 10, 0);
    f.rect(-2, -44, 18, 22, kTunic);
    f.rect(-2, -27, 18, 3, kBelt);
    head(f, 16, -46);
    arm(f, 8, -40, 24, -28);
    f.outline();
    return f;
}

Figure poised() {  // set to sprint: leaning into the run, one fist ahead, the other and a leg far behind
    Figure f(-32, 66, 84);
    leg(f, 3, -32, 16, 0);
    leg(f, -3, -32, -26, 0);
    // The body leaning forward from the hips.
    f.limb(1, -36, 7, -56, 15, kTunic);
    f.rect(-7, -35, 16, 3, kBelt);
    head(f, 11, -66);
    arm(f, 8, -54, 26, -46);
    arm(f, 4, -54, -18, -42);
    f.outline();
    return f;
}

Figure armOut() {  // waiting to catch: an open hand held out ahead
    Figure f(-18, 44, 87);
    leg(f, -3, -32, -4, 0);
    leg(f, 3, -32, 4, 0);
    torso(f, 0, -61, -30);
    head(f, 1, -72);
    arm(f, 1, -56, 20, -70);
    f.rect(20, -76, 4, 6, kSkin);
    arm(f, 1, -56, -3, -36);
    f.outline();
    return f;
}

Figure bladeBack() {  // a throw's wind-up: the arm back, a blade in the hand
    Figure f(-32, 52, 92);
    leg(f, -3, -32, -9, 0);
    leg(f, 3, -32, 8, 0);
    torso(f, 0, -61, -30);
    head(f, 1, -72);
    arm(f, 1, -56, -14, -74);
    f.limb(-14, -74, -28, -84, 3, kBelt);
    f.limb(-14, -74, -26, -62, 3, kBelt);
    arm(f, 1, -56, 12, -46);
    f.outline();
    return f;
}

Figure stroke() {  // swimming: arms pulling ahead, legs kicking behind
    Figure f(-20, 46, 87);
    leg(f, -2, -32, -12, -6);
    leg(f, 3, -32, 4, -2);
    torso(f, 2, -61, -30);
    head(f, 4, -72);
    arm(f, 2, -56, 20, -66);
    arm(f, 2, -56, 14, -80);
    f.outline();
    return f;
}

Figure face() {  // a head for the gauge, 40 x 40 above its anchor
    Figure f(-20, 40, 42);
    f.oval(0, -20, 16, 18, kSkin);
    f.oval(-1, -32, 16, 8, kHair);
    f.rect(-16, -32, 6, 16, kHair);
    f.rect(-8, -24, 5, 6, kBlade);
    f.rect(4, -24, 5, 6, kBlade);
    f.rect(-6, -22, 3, 4, kEye);
    f.rect(6, -22, 3, 4, kEye);
    f.rect(-6, -10, 12, 3, kOutline);
    f.outline();
    return f;
}

// A thrown blade: a bent bar, 28 x 28, spinning; coming back, red, with
// streaks ahead of it along its top (the part that shows over the ground
// when it skims along under it).
Figure blade(bool turned, bool coming = false) {
    Figure f(-14, coming ? 46 : 28, 28);
    const uint8_t c = coming ? kSkin : kBelt;
    if (turned) {
        f.limb(-10, -4, -10, -22, 4, c);
        f.limb(-10, -22, 10, -22, 4, c);
    } else {
        f.limb(-10, -14, 2, -24, 4, c);
        f.limb(2, -24, 10, -6, 4, c);
    }
    if (coming)
        for (int y : {-26, -22}) f.limb(turned ? 16 : 14, y, 30, y, 2, kBlade);
    f.outline();
    return f;
}

// The companion: a small horned imp, 40 x 40 over its feet.
void impHead(Figure& f, int x, int y, bool startled) {
    f.oval(x, y, 8, 8, kSkin);
    f.limb(x - 6, y - 5, x - 9, y - 12, 2, kBelt);
    f.limb(x + 6, y - 5, x + 9, y - 12, 2, kBelt);
    if (startled) {
        f.rect(x - 4, y - 2, 3, 3, kBlade);
        f.rect(x + 2, y - 2, 3, 3, kBlade);
        f.rect(x - 1, y + 3, 3, 3, kEye);
    } else {
        f.rect(x + 1, y - 2, 3, 3, kEye);
        f.rect(x + 5, y - 2, 2, 3, kEye);
    }
}

Figure imp(FigureDrawing d) {
    Figure f(-20, 40, 40);
    switch (d) {
    case FigureDrawing::ImpStepA:
    case FigureDrawing::ImpStepB: {
        const int s = d == FigureDrawing::ImpStepA ? 5 : -5;
        f.limb(-2, -12, -2 - s, -2, 3, kLegs);
        f.limb(2, -12, 2 + s, -2, 3, kLegs);
        f.oval(0, -16, 8, 7, kTunic);
        f.limb(-4, -18, -10, -10 + s, 2, kSkin);
        impHead(f, 2, -28, false);
        break;
    }
    case FigureDrawing::ImpWaiting:  // arms folded, tapping a foot
        f.limb(-3, -12, -5, -2, 3, kLegs);
        f.limb(3, -12, 8, -5, 3, kLegs);
        f.oval(0, -16, 8, 7, kTunic);
        f.limb(-6, -18, 6, -18, 3, kSkin);
        impHead(f, 1, -28, false);
        break;
    case FigureDrawing::ImpCurled:  // tucked up, ready to be thrown
        f.oval(0, -12, 12, 11, kTunic);
        f.oval(-2, -12, 5, 5, kLegs);
        f.rect(4, -17, 3, 3, kEye);
        f.limb(-7, -20, -10, -27, 2, kBelt);
        f.limb(5, -21, 8, -28, 2, kBelt);
        break;
    case FigureDrawing::ImpBall: {  // rolled into a spiked ball in flight
        f.oval(0, -18, 13, 13, kTunic);
        const int spikes[8][2] = {{0, -36}, {13, -31}, {18, -18}, {13, -5}, {0, -1}, {-13, -5}, {-18, -18}, {-13, -31}};
        for (const auto& p : spikes) f.limb(p[0] * 3 / 4, -18 + (p[1] + 18) * 3 / 4, p[0], p[1], 3, kBelt);
        f.rect(3, -21, 4, 4, kEye);
        f.rect(-6, -21, 4, 4, kEye);
        break;
    }
    case FigureDrawing::ImpHeld:  // caught: arms and legs flailing up
        f.limb(-3, -14, -12, -4, 3, kLegs);
        f.limb(3, -14, 12, -4, 3, kLegs);
        f.oval(0, -18, 8, 7, kTunic);
        f.limb(-5, -22, -14, -34, 2, kSkin);
        f.limb(5, -22, 14, -34, 2, kSkin);
        impHead(f, 0, -29, true);
        break;
    default:  // knocked away: upside down
        f.limb(-3, -28, -8, -38, 3, kLegs);
        f.limb(3, -28, 8, -38, 3, kLegs);
        f.oval(0, -22, 8, 7, kTunic);
        f.oval(0, -10, 8, 8, kSkin);
        f.limb(-5, -4, -8, 0, 2, kBelt);
        f.limb(5, -4, 8, 0, 2, kBelt);
        f.limb(-3, -11, 0, -8, 1, kEye);
        f.limb(0, -11, -3, -8, 1, kEye);
        break;
    }
    f.outline();
    return f;
}

// Frame rectangles by posture, from the feet.
constexpr FrameRect kStandBox{-16, -85, 33, 85}, kLowBox{-16, -50, 33, 50}, kProneBox{-25, -42, 50, 42};

int addFrame(SpriteModel& m, const Figure& fig, const FrameRect& box) {
    m.modules.push_back(SpriteModule::image(fig.w, fig.h, fig.px));
    SpriteFrame f;
    f.modules.push_back(FrameModule{static_cast<int>(m.modules.size() - 1), fig.left, -fig.h, 0, 0});
    f.rects.push_back(box);
    m.frames.push_back(std::move(f));
    return static_cast<int>(m.frames.size() - 1);
}

}  // namespace

int addFigureFrame(SpriteModel& m, FigureDrawing d) {
    switch (d) {
    case FigureDrawing::SwordRaised: return addFrame(m, swordRaised(), kStandBox);
    case FigureDrawing::SwordDrawnLow: return addFrame(m, swordDrawnLow(), kStandBox);
    case FigureDrawing::Slam: return addFrame(m, slam(), kStandBox);
    case FigureDrawing::Kneeling: return addFrame(m, kneeling(), kLowBox);
    case FigureDrawing::ArmsSpread: return addFrame(m, armsSpread(), kStandBox);
    case FigureDrawing::HandsOnHips: return addFrame(m, handsOnHips(), kStandBox);
    case FigureDrawing::Panting: return addFrame(m, panting(), kStandBox);
    case FigureDrawing::ArmsRaised: return addFrame(m, armsRaised(), kStandBox);
    case FigureDrawing::ArmsFolded: return addFrame(m, armsFolded(), kStandBox);
    case FigureDrawing::Guarding: return addFrame(m, guarding(), kLowBox);
    case FigureDrawing::Hovering: return addFrame(m, hovering(), kStandBox);
    case FigureDrawing::Crouched: return addFrame(m, crouched(), kLowBox);
    case FigureDrawing::Poised: return addFrame(m, poised(), kLowBox);
    case FigureDrawing::ArmOut: return addFrame(m, armOut(), kStandBox);
    case FigureDrawing::BladeBack: return addFrame(m, bladeBack(), kStandBox);
    case FigureDrawing::Stroke: return addFrame(m, stroke(), kStandBox);
    case FigureDrawing::Lunge: return addFrame(m, longBlow(false), kStandBox);
    case FigureDrawing::Sweep: return addFrame(m, longBlow(true), kStandBox);
    case FigureDrawing::ChargeThrust: return addFrame(m, chargeThrust(), kLowBox);
    case FigureDrawing::ThrowRelease: return addFrame(m, throwRelease(), kStandBox);
    case FigureDrawing::Face: return addFrame(m, face(), FrameRect{-20, -40, 40, 40});
    case FigureDrawing::Blade: return addFrame(m, blade(false), FrameRect{-14, -28, 28, 28});
    case FigureDrawing::BladeTurned: return addFrame(m, blade(true), FrameRect{-14, -28, 28, 28});
    case FigureDrawing::BladeComing: return addFrame(m, blade(false, true), FrameRect{-14, -28, 28, 28});
    case FigureDrawing::BladeComingTurned: return addFrame(m, blade(true, true), FrameRect{-14, -28, 28, 28});
    default: return addFrame(m, imp(d), FrameRect{-20, -40, 40, 40});
    }
}

SpriteModel heroFigureSprite() {
    SpriteModel m;
    SpriteImages img;
    img.paletteFormat = kPalette8888;
    img.pixelFormat = kPixels8;
    img.colorCount = 10;
    img.palettes = {{0x00000000, 0xFF3070D0, 0xFFE0B080, 0xFF203040, 0xFF604028, 0xFF603018, 0xFFE8F0F8, 0xFF402010,
                     0xFFE0C040, 0xFF101010}};
    m.images = img;
    const FrameRect& standBox = kStandBox;
    const FrameRect& lowBox = kLowBox;
    const FrameRect& proneBox = kProneBox;
    auto add = [&m](const Figure& fig, const FrameRect& box) { return addFrame(m, fig, box); };
    // Frames 0-3 keep their postures: standing, low, prone, standing (a
    // second drawing for the fidget).
    const int stand = add(upright(Pose::Stand), standBox);
    const int low = add(crouching(), lowBox);
    const int prone = add(lying(true), proneBox);
    const int breathe = add(upright(Pose::Breathe), standBox);
    const int walkA = add(upright(Pose::WalkA), standBox), walkB = add(upright(Pose::WalkB), standBox);
    const int jump = add(upright(Pose::Jump), standBox), fall = add(upright(Pose::Fall), standBox);
    const int strikeF = add(upright(Pose::StrikeForward), standBox);
    const int strikeH = add(upright(Pose::StrikeHigh), standBox);
    const int strikeL = add(upright(Pose::StrikeLow), standBox);
    const int carry = add(upright(Pose::Carry), standBox), carryStep = add(upright(Pose::CarryStep), standBox);
    const int hurt = add(upright(Pose::Hurt), standBox);
    const int roll = add(rolling(), lowBox);
    const int reach = add(upright(Pose::Reach), standBox), throwing = add(upright(Pose::Throw), standBox);
    const int climb = add(upright(Pose::Climb), standBox);
    const int dead = add(lying(false), proneBox);
    const int fly = add(upright(Pose::Fly), standBox), dash = add(upright(Pose::Dash), standBox);
    const int slide = add(upright(Pose::Slide), standBox);
    const int hang = add(upright(Pose::Hang), standBox);

    // Animations: each keeps its posture's box and its length; the walks
    // and the carrying walk step between two drawings.
    for (int a = 0; a < kHeroAnimCount; ++a) m.anims.push_back(steps({{stand, 4}}));
    auto one = [&m](int anim, int frame) { m.anims[size_t(anim)] = steps({{frame, 4}}); };
    m.anims[1] = steps({{stand, 4}, {breathe, 4}});             // idle fidget
    m.anims[2] = steps({{walkA, 4}, {walkB, 4}});               // walk and run
    m.anims[3] = steps({{low, 2}});                             // take-off
    m.anims[7] = steps({{hurt, 4}, {low, 4}, {dead, 4}});       // death
    m.anims[11] = steps({{low, 2}});                            // crouching down
    m.anims[14] = steps({{low, 2}});                            // standing up
    m.anims[20] = steps({{low, 2}, {low, 2}, {stand, 2}});      // stomp landing
    for (int a : {4, 16}) one(a, low);
    one(36, roll);                                              // roll
    for (int a : {33, 35, 50}) one(a, prone);                   // swimming, lying
    one(5, dash);                                               // dash
    for (int a : {6, 22, 82}) one(a, jump);                     // jump, float up, launched
    for (int a : {10, 18, 19, 56}) one(a, fall);                // fall, stomp
    for (int a : {9, 84}) one(a, hurt);                         // hurled, hit in flight
    one(25, strikeF);                                           // the three strikes
    one(26, strikeH);
    one(27, strikeL);
    for (int a : {28, 57, 106, 107, 108}) one(a, reach);        // grab, operate, push
    // Hanging: towed under a bar (boarding, riding, jumping off), from a
    // chain, from a rider.
    for (int a : {75, 76, 77, 78, 69, 88, 89, 90, 100, 83, 85, 86, 87}) one(a, hang);
    m.anims[31] = steps({{carryStep, 4}, {carry, 4}});          // carrying walk
    for (int a : {32, 71, 73, 74, 80}) one(a, carry);           // carrying, lifting
    for (int a : {62, 97}) one(a, throwing);                    // throws
    for (int a : {53, 54}) one(a, climb);                       // climbing
    one(37, add(stroke(), standBox));                           // the swimming stroke
    for (int a : {70, 72}) one(a, fly);                         // flight
    one(15, slide);                                             // slope slide
    for (int a : {41, 81}) one(a, dash);                        // power run
    return m;
}

SpriteModel heroSprite() {
    SpriteModel m = heroFigureSprite();
    // Caught in a trap or a snare: a frame after the figures' own.
    const int held = static_cast<int>(m.frames.size());
    addFrame(m, upright(Pose::Held), kStandBox);
    m.anims[111] = steps({{held, 4}});
    return m;
}

SpriteModel demoHeroSprite() {
    SpriteModel m = heroSprite();
    const FrameRect flyingBox{-32, -26, 64, 26};
    const int cruise = addFrame(m, gliding(Glide::Cruise), flyingBox);
    const int ahead = addFrame(m, gliding(Glide::Ahead), flyingBox);
    const int back = addFrame(m, gliding(Glide::Back), flyingBox);
    // Flight: cruising (and thrown by a push), flying ahead, falling back;
    // each keeps its length.
    for (int a : {70, 84}) m.anims[size_t(a)] = steps({{cruise, 4}});
    m.anims[72] = steps({{ahead, 4}});
    m.anims[71] = steps({{back, 4}});
    return m;
}

SpriteModel heroEffectSprite(int id) {
    SpriteModel m;
    SpriteImages img;
    // A four-pointed spark in the effect's colour with a darker rim and a
    // white heart, in the boxes of the old dots (12 x 12 and 6 x 6).
    const uint32_t colour = id == 8 ? 0xFFFFD060u : (id == 10 ? 0xFF40C0F0u : 0xFFF0C040u);
    const uint32_t rim = id == 8 ? 0xFFC06010u : (id == 10 ? 0xFF2060A0u : 0xFFA06010u);
    img.colorCount = 4;
    img.palettes = {{0x00000000, colour, rim, 0xFFFFFFFF}};
    m.images = img;
    auto spark = [](int n) {
        std::vector<uint8_t> px(static_cast<size_t>(n * n), 0);
        const int c2 = n - 1;  // centre at (c2 / 2, c2 / 2), doubled
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const int dx = std::abs(2 * x - c2), dy = std::abs(2 * y - c2);
                // Points along the axes, a round body between them.
                const bool arm = (dx <= 2 && dy <= c2) || (dy <= 2 && dx <= c2);
                const bool body = dx * dx + dy * dy <= (c2 * c2) / 3;
                if (!arm && !body) continue;
                const bool heart = dx * dx + dy * dy <= (c2 * c2) / 12;
                const bool edge = !body || dx * dx + dy * dy > (c2 * c2) / 4;
                px[size_t(y * n + x)] = heart ? 3 : edge ? 2 : 1;
            }
        return px;
    };
    m.modules.push_back(SpriteModule::image(12, 12, spark(12)));
    m.modules.push_back(SpriteModule::image(6, 6, spark(6)));
    SpriteFrame big, small;
    big.modules.push_back(FrameModule{0, -6, -12, 0, 0});
    small.modules.push_back(FrameModule{1, -3, -6, 0, 0});
    // A burst of sparks thrown up from the ground on both sides of the
    // anchor, 56 px across, in two heights.
    SpriteFrame burstLow, burstHigh;
    for (const auto& [x, y] : std::initializer_list<std::pair<int, int>>{{-28, -14}, {-16, -24}, {4, -28}, {16, -14}})
        burstLow.modules.push_back(FrameModule{0, x, y, 0, 0});
    for (const auto& [x, y] : std::initializer_list<std::pair<int, int>>{{-24, -30}, {-10, -40}, {-2, -18}, {12, -34}})
        burstHigh.modules.push_back(FrameModule{0, x, y, 0, 0});
    m.frames = {big, small, burstLow, burstHigh};
    for (int a = 0; a < 64; ++a) m.anims.push_back(a % 2 ? steps({{0, 2}, {1, 2}}) : steps({{0, 2}}));
    if (id == 8) {
        // The stun stars of the waypoint boss (from the step after it lands
        // until it leaps): they flicker, and for the last
        // kStunWarningSteps the ground bursts up around its feet.
        SpriteAnim stun;
        for (int t = 0; t < kStunSteps - kStunWarningSteps; t += 2)
            stun.frames.push_back(AnimFrame{(t / 2) % 2, std::min(2, kStunSteps - kStunWarningSteps - t), 0, 0, 0});
        for (int t = 0; t < kStunWarningSteps; t += 2) stun.frames.push_back(AnimFrame{2 + (t / 2) % 2, 2, 0, 0, 0});
        m.anims[kStunAnim] = stun;
    }
    return m;
}

}  // namespace kit
