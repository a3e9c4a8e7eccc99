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
                  Hurt, Reach, Throw, Climb, Fly, Dash, Slide, Hang };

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

}  // namespace

SpriteModel heroSprite() {
    SpriteModel m;
    SpriteImages img;
    img.paletteFormat = kPalette8888;
    img.pixelFormat = kPixels8;
    img.colorCount = 10;
    img.palettes = {{0x00000000, 0xFF3070D0, 0xFFE0B080, 0xFF203040, 0xFF604028, 0xFF603018, 0xFFE8F0F8, 0xFF402010,
                     0xFFE0C040, 0xFF101010}};
    m.images = img;
    // Frame rectangles by posture, from the feet.
    const FrameRect standBox{-16, -85, 33, 85}, lowBox{-16, -50, 33, 50}, proneBox{-25, -42, 50, 42};
    auto add = [&m](const Figure& fig, const FrameRect& box) {
        m.modules.push_back(SpriteModule::image(fig.w, fig.h, fig.px));
        SpriteFrame f;
        f.modules.push_back(FrameModule{static_cast<int>(m.modules.size() - 1), fig.left, -fig.h, 0, 0});
        f.rects.push_back(box);
        m.frames.push_back(std::move(f));
        return static_cast<int>(m.frames.size() - 1);
    };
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
    for (int a : {75, 76, 77, 78}) one(a, hang);                // towed: boarding, riding, jumping off
    m.anims[31] = steps({{carryStep, 4}, {carry, 4}});          // carrying walk
    for (int a : {32, 71, 72, 73, 74, 80}) one(a, carry);       // carrying, lifting
    for (int a : {62, 97}) one(a, throwing);                    // throws
    for (int a : {53, 54}) one(a, climb);                       // climbing
    for (int a : {37, 70}) one(a, fly);                         // stroke, flight
    one(15, slide);                                             // slope slide
    for (int a : {41, 81}) one(a, dash);                        // power run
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
    m.frames = {big, small};
    for (int a = 0; a < 64; ++a) m.anims.push_back(a % 2 ? steps({{0, 2}, {1, 2}}) : steps({{0, 2}}));
    return m;
}

}  // namespace kit
