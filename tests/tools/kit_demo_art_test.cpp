// The demo's look: the screens' backdrop covers the whole view, every tile
// frame stays inside its cell, every painted cell of every stage names a
// tile frame that exists, and no screen text is a stand-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/kit/demo.h"
#include "tools/kit/demo_art.h"
#include "tools/kit/demo_data.h"
#include "tools/kit/font.h"
#include "tools/kit/gamedata.h"
#include "tools/kit/demo_game.h"
#include "tools/kit/demo_screens.h"
#include "tools/kit/describe.h"
#include "tools/kit/demo_world.h"
#include "tools/kit/hero_sprite.h"
#include "tools/kit/level.h"
#include "tools/kit/sprite.h"

namespace {

struct Box {
    int x0, y0, x1, y1;  // half-open
};

// The box a primitive module placed at (x, y) can touch.
Box reach(const kit::SpriteModule& m, int x, int y) {
    if (m.marker == kit::SpriteModule::fillTriangle(0, 0, 0, 0, 0).marker) {
        const int xs[] = {0, m.params[0], m.params[2]}, ys[] = {0, m.params[1], m.params[3]};
        return {x + *std::min_element(xs, xs + 3), y + *std::min_element(ys, ys + 3), x + *std::max_element(xs, xs + 3),
                y + *std::max_element(ys, ys + 3)};
    }
    return {x, y, x + m.width, y + m.height};
}

TEST(DemoArt, TheBackdropCoversTheWholeView) {
    const kit::SpriteModel m = kit::demoBackdropSprite();
    ASSERT_GE(m.frames.size(), 2u);
    // Frame 0 is drawn at the view's centre: its filled rectangles alone
    // must leave no pixel of the 800 x 480 view open.
    std::vector<char> covered(size_t(kit::kViewWidth * kit::kViewHeight), 0);
    const uint8_t fill = kit::SpriteModule::fillRect(0, 1, 1).marker;
    for (const kit::FrameModule& fm : m.frames[0].modules) {
        const kit::SpriteModule& mod = m.modules[size_t(fm.index)];
        if (mod.marker != fill || (mod.color >> 24) != 0xFF) continue;
        for (int y = std::max(0, fm.y + 240); y < std::min(480, fm.y + 240 + mod.height); ++y)
            for (int x = std::max(0, fm.x + 400); x < std::min(800, fm.x + 400 + mod.width); ++x)
                covered[size_t(y * 800 + x)] = 1;
    }
    EXPECT_EQ(std::count(covered.begin(), covered.end(), 0), 0);
}

// The box a frame's modules can touch around its anchor.
Box frameReach(const kit::SpriteModel& m, size_t frame) {
    Box all{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    for (const kit::FrameModule& fm : m.frames[frame].modules) {
        const Box b = reach(m.modules[size_t(fm.index)], fm.x, fm.y);
        all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1), std::max(all.y1, b.y1)};
    }
    return all;
}

// The menus' row pieces stay within half a row (rows stand 85 apart) above
// and below their anchor, so a highlight never reaches a neighbouring row.
TEST(DemoArt, MenuRowPiecesStayWithinTheirRow) {
    const kit::SpriteModel m = kit::demoMenuRowSprite();
    for (int anim : {1, 2, 3, 4}) {
        ASSERT_LT(size_t(anim), m.anims.size());
        for (const kit::AnimFrame& af : m.anims[size_t(anim)].frames) {
            const Box b = frameReach(m, size_t(af.frame));
            EXPECT_GE(b.y0, -42) << "animation " << anim;
            EXPECT_LE(b.y1, 42) << "animation " << anim;
        }
    }
    for (size_t frame : {4u, 5u}) {
        const Box b = frameReach(m, frame);
        EXPECT_GE(b.y0, -42) << "frame " << frame;
        EXPECT_LE(b.y1, 42) << "frame " << frame;
    }
}

// The soft keys' plates end at the view's edges from their anchors (the
// right one at (787, 480), the left one at (13, 480)), so their labels,
// centred on the plates, stand clear of the window's edge; the scroll
// arrows are the replaced animations 0-3, the base's other animations keep
// their frames.
TEST(DemoArt, IndicatorSpriteSoftKeysAndArrows) {
    const kit::SpriteModel base = kit::parseSpriteDescription(kit::kDemoHeroSprite);
    const kit::SpriteModel m = kit::demoIndicatorSprite(base);
    const Box right = frameReach(m, 13), left = frameReach(m, 12);
    EXPECT_EQ(787 + right.x1, 800);
    EXPECT_GE(right.x1 - right.x0, 100) << "a plate wide enough for its label";
    EXPECT_EQ(13 + left.x0, 0);
    EXPECT_EQ(right.y1, 0);
    for (size_t lit : {22u, 23u}) EXPECT_EQ(frameReach(m, lit).y1, 0);
    for (size_t a = 0; a < 4; ++a) {
        const Box b = frameReach(m, size_t(m.anims[a].frames.at(0).frame));
        EXPECT_LE(b.x1 - b.x0, 48) << "arrow " << a;
        EXPECT_LE(b.y1 - b.y0, 48) << "arrow " << a;
    }
    for (size_t a = 4; a < base.anims.size() && a < m.anims.size(); ++a)
        for (size_t k = 0; k < base.anims[a].frames.size(); ++k) {
            const int was = base.anims[a].frames[k].frame, now = m.anims[a].frames[k].frame;
            EXPECT_EQ(m.frames[size_t(now)], base.frames[size_t(was)]) << "animation " << a << " frame " << k;
        }
}

// A sprite of the demo's pack n as the archive holds it.
kit::SpriteModel demoPackSprite(int pack, size_t entry) {
    for (const kit::DemoEntry& e : kit::demoEntries())
        if (e.name == kit::demoPackName(pack)) {
            const std::vector<kit::PackEntry> entries = kit::decodePackEntries(e.make());
            if (entry >= entries.size() || entries[entry].empty) break;
            return kit::parseSprite(entries[entry].payload);
        }
    ADD_FAILURE() << "no entry " << entry << " in pack " << pack;
    return {};
}

// How much of a frame shows: the box of its drawn modules (size-only
// placeholders left out), zero when it draws nothing.
Box drawnReach(const kit::SpriteModel& m, size_t frame) {
    Box all{0, 0, 0, 0};
    bool any = false;
    for (const kit::FrameModule& fm : m.frames[frame].modules) {
        const kit::SpriteModule& mod = m.modules[size_t(fm.index)];
        if (mod.marker == kit::SpriteModule::sizeOnly(1, 1).marker) continue;
        const Box b = reach(mod, fm.x, fm.y);
        all = any ? Box{std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1), std::max(all.y1, b.y1)}
                  : b;
        any = true;
    }
    return all;
}

// The results screen draws its panel and title band from sprite 107
// (pack 18 entry 0) and an icon left of each tally row: frame 10 of
// reference 4 (entry 4), frame 0 of reference 9 (entry 9), frame 0 of the
// special item (the heads-up sprite, entry 1, which the levels load into
// slot 0 too) and frame 51 of reference 1 (entry 1 again). Each exists in
// the archive and shows something of an icon's size; the panel covers the
// rows from x 135 to 665 and y 45 to 410 and the band the view's width.
TEST(DemoArt, EveryFrameTheResultsScreenDrawsExistsAndShows) {
    const kit::SpriteModel indicator = demoPackSprite(18, 0), hud = demoPackSprite(18, 1), items = demoPackSprite(18, 4),
                           secrets = demoPackSprite(18, 9);
    struct Icon {
        const kit::SpriteModel* sprite;
        size_t frame;
        const char* row;
    };
    for (const Icon& i : {Icon{&items, 10, "items"}, Icon{&secrets, 0, "secrets"}, Icon{&hud, 0, "special item"},
                          Icon{&hud, 51, "time"}}) {
        ASSERT_LT(i.frame, i.sprite->frames.size()) << i.row;
        const Box b = drawnReach(*i.sprite, i.frame);
        EXPECT_GE(b.x1 - b.x0, 16) << i.row;
        EXPECT_GE(b.y1 - b.y0, 16) << i.row;
        EXPECT_LE(std::max(b.x1 - b.x0, b.y1 - b.y0), 40) << i.row << ": fits the row's icon box unscaled";
    }
    ASSERT_GT(indicator.frames.size(), 15u);
    const Box panel = drawnReach(indicator, 15), band = drawnReach(indicator, 11);
    EXPECT_LE(400 + panel.x0, 135);
    EXPECT_GE(400 + panel.x1, 665);
    EXPECT_LE(240 + panel.y0, 45);
    EXPECT_GE(240 + panel.y1, 410);
    EXPECT_LT(240 + panel.y1, 440) << "the prompt at y 460 stays clear";
    EXPECT_EQ(band.x0, 0);
    EXPECT_EQ(band.x1, 800);
    EXPECT_GT(band.y1, 20);
    // The heads-up sprite's animations that show nothing stay empty.
    for (size_t a = 1; a < hud.anims.size(); ++a) {
        if (a == 10 || (a >= 45 && a <= 47)) continue;
        for (const kit::AnimFrame& f : hud.anims[a].frames) EXPECT_EQ(drawnReach(hud, size_t(f.frame)).x1, 0) << a;
    }
}

TEST(DemoArt, EveryTileFrameStaysInsideItsCell) {
    const kit::SpriteModel m = kit::demoTileSprite();
    ASSERT_EQ(int(m.frames.size()), kit::kDemoTileFrames);
    for (size_t f = 0; f < m.frames.size(); ++f) {
        EXPECT_FALSE(m.frames[f].modules.empty()) << "frame " << f;
        for (const kit::FrameModule& fm : m.frames[f].modules) {
            const Box b = reach(m.modules[size_t(fm.index)], fm.x, fm.y);
            EXPECT_TRUE(b.x0 >= 0 && b.y0 >= 0 && b.x1 <= kit::kTileSize && b.y1 <= kit::kTileSize)
                << "frame " << f << " reaches " << b.x0 << "," << b.y0 << " - " << b.x1 << "," << b.y1;
        }
    }
}

void expectPaintedCellsExist(const kit::LevelModel& level, const std::string& name) {
    bool painted = false;
    for (int l = 0; l < 4; ++l) {
        if (!level.layers[size_t(l)]) continue;
        for (uint16_t v : level.layers[size_t(l)]->cells) {
            if (v == kit::kCellEmpty) continue;
            painted = painted || l == 2;
            EXPECT_LT(v & 0x1FFF, kit::kDemoTileFrames) << name << " layer " << l;
        }
    }
    EXPECT_TRUE(painted) << name << " paints no cell of layer 2";
}

TEST(DemoArt, EveryStagePaintsItsMapWithTilesThatExist) {
    expectPaintedCellsExist(kit::parseLevelDescription(kit::kDemoStage), "stage 0");
    for (const kit::DemoStage& d : kit::demoStages())
        expectPaintedCellsExist(kit::demoStageLevel(d), "stage " + std::to_string(d.stage));
}

TEST(DemoArt, TheStagesGroundIsPaintedWhereItIsSolid) {
    // Stage 1's floor: the top solid row grows grass, the row below is wall.
    const kit::LevelModel level = kit::demoStageLevel(kit::demoStages().front());
    const kit::TileLayer& map = *level.layers[4];
    const kit::TileLayer& art = *level.layers[2];
    for (int c = 0; c < map.width; ++c) {
        const uint16_t bottom = map.at(c, map.height - 1);
        if ((bottom & 0x1FFF) != 6 || (map.at(c, map.height - 2) & 0x1FFF) != 6) continue;
        EXPECT_EQ(art.at(c, map.height - 1), kit::kTileWall) << "column " << c;
    }
}

TEST(DemoTexts, NoScreenTextIsAStandIn) {
    for (int slot : {0, 1})
        for (bool german : {false, true}) {
            const std::vector<std::string> texts = kit::screenTexts(slot, german);
            for (size_t i = 0; i < texts.size(); ++i)
                EXPECT_NE(texts[i].rfind("TEXT ", 0), 0u)
                    << "slot " << slot << (german ? " de" : " en") << " entry " << i << ": " << texts[i];
        }
}

// The help pages name the keys the game answers in play, in both
// languages, beside the on-screen controls; the carrying page says how the
// ram is taken (walked into), how a rock is lifted (the action key, standing
// on it) and that both are thrown with the action key, a rock breaking
// cracked stone; the lives a game
// gives and the one way to start over are on the health page; the ending
// and the last screen say the game is won.
TEST(DemoTexts, HelpPagesNameTheKeysAndTheEndingTheVictory) {
    struct Named {
        int slot, entry;
        const char *english, *german;
    };
    const Named named[] = {
        {1, 74, "4 and 6", "4 und 6"},     {1, 74, "7 and 9 roll", "7 und 9 rollen"},
        {1, 75, "Space", "Leertaste"},     {1, 75, "1 and 3 jump", "1 und 3 springen"},
        {1, 75, "Up, 2", "Oben, 2"},       {1, 76, "5 or Return", "5 oder Eingabe"},
        {1, 77, "Key 0", "Taste 0"},       {1, 78, "5 or Return throws", "5 oder Eingabe wirft"},
        {1, 78, "Walk into the ram", "Lauf gegen den Rammbock"},
        {1, 78, "press 5 or Return to lift it", "5 oder Eingabe, um ihn zu heben"},
        {1, 78, "a rock breaks cracked stone", "ein Stein bricht rissigen Fels"},
        {1, 79, "three lives", "drei Leben"}, {1, 79, "ERASE PROGRESS", "SPIELSTAND L\xC3\x96SCHEN"},
        {1, 80, "F1 and F2", "F1 und F2"},
        // The records screen draws only its page number; the help says
        // which difficulty each page holds.
        {1, 80, "page 1/2 is NORMAL, page 2/2 HARD", "Seite 1/2 ist NORMAL, Seite 2/2 SCHWER"},
        {0, 46, "VICTORY", "SIEG"},        {0, 56, "You have won", "Gewonnen"},
        {0, 25, ":", ":"},
        // Stage 2's launcher fires on the action keys, and a sack held is
        // shaken with them; the items page names the special items' look
        // and what a small chest is.
        {1, 75, "catapult, 5 or Return", "Katapult wirft dich 5 oder Eingabe"},
        {1, 77, "sack and shake", "Sack fest und sch\xC3\xBCttle"},
        {1, 77, "special items, blue gems", "Sonderteile, blaue Edelsteine"},
        {1, 77, "small chest is a secret", "kleine Truhe ist ein Geheimnis"},
    };
    for (const Named& n : named)
        for (bool german : {false, true}) {
            const std::string text = kit::screenTexts(n.slot, german)[size_t(n.entry)];
            const char* word = german ? n.german : n.english;
            EXPECT_NE(text.find(word), std::string::npos)
                << (german ? "de" : "en") << " text " << n.slot << "/" << n.entry << " lacks \"" << word << "\": " << text;
        }
}

TEST(DemoTexts, EveryCharacterOfEveryScreenTextHasAGlyph) {
    // screenTexts refuses a text its font lacks a glyph for; here every
    // character drawn, English and German, maps to a glyph frame, never to
    // the missing glyph (frame 1).
    const kit::FontBuild& font = kit::demoGameFont();
    int letters = 0;
    for (int slot : {0, 1})
        for (bool german : {false, true})
            for (const std::string& t : kit::screenTexts(slot, german))
                for (char16_t c : kit::drawnCharacters(kit::utf8ToUtf16(t))) {
                    EXPECT_GT(kit::lookupCharMap(font.charMap, c), 1) << "U+" << std::hex << int(c);
                    ++letters;
                }
    EXPECT_GT(letters, 2000);
    // The German texts use their own letters, and lowercase is kept.
    const std::vector<std::string> de = kit::screenTexts(1, true);
    EXPECT_NE(de[0].find("\xC3\x9C"), std::string::npos) << de[0];  // ZUM MENUe
    EXPECT_NE(kit::screenTexts(0, false)[4].find("Quit the game?"), std::string::npos);
}

TEST(DemoTexts, TheFontIsAPhoneGamesSizeAndHasEveryLetterTheTextsNeed) {
    const kit::FontBuild& font = kit::demoGameFont();
    // Frame 0 carries the metrics: the line is 18-26 pixels high on the
    // 800 x 480 view (the old font's was 6).
    const kit::SpriteFrame& metrics = font.sprite.frames[0];
    const int ascent = -metrics.modules[0].y, descent = metrics.modules[1].y;
    EXPECT_GE(ascent + descent, 18);
    EXPECT_LE(ascent + descent, 26);
    for (char16_t c : std::u16string(u"az AZ 09 / . , ! ? : ; - ' ( ) % + \u00e4\u00f6\u00fc\u00c4\u00d6\u00dc\u00df"))
        EXPECT_GT(kit::lookupCharMap(font.charMap, c), 1) << "U+" << std::hex << int(c);
    // "/" is a real glyph: a picture that is not the missing glyph's box.
    const int slash = kit::lookupCharMap(font.charMap, u'/');
    ASSERT_GE(font.sprite.frames[size_t(slash)].modules.size(), 2u);
    const kit::SpriteModule& pic = font.sprite.modules[size_t(font.sprite.frames[size_t(slash)].modules[1].index)];
    EXPECT_EQ(std::count(pic.pixels.begin(), pic.pixels.end(), kit::kMissingGlyphIndex), 0);
    EXPECT_GT(std::count_if(pic.pixels.begin(), pic.pixels.end(), [](uint8_t v) { return v > 0; }), 8);
}

TEST(DemoTexts, TheKitRefusesATextItsFontCannotDraw) {
    EXPECT_NO_THROW(kit::checkDemoText("Stra\xC3\x9F" "e 1/2, \\d ok\n", "a street"));
    try {
        kit::checkDemoText("snow \xE2\x98\x83 man", "the snowman text");  // U+2603
        ADD_FAILURE() << "a character without a glyph was accepted";
    } catch (const kit::KitError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("the snowman text"), std::string::npos) << what;
        EXPECT_NE(what.find("U+2603"), std::string::npos) << what;
    }
    // The inline codes draw no glyph of their own.
    EXPECT_EQ(kit::drawnCharacters(u"a\\^b\nc\u0001\u0005d\u0003"), u"abcd");
}

}  // namespace

namespace {

// Every actor a stage places draws with a sprite the stage loads: rows
// without a sprite of their own gain the look of their type, the arena
// actors a boss-coloured copy of the hero's sprite. Trigger zones stay
// unseen, and so do the thrown and spawned hazards, whose behaviour runs
// on the lengths of the animations they have (none).
TEST(DemoArt, EveryStageActorNamesASpriteOfPackNineteenOrItsOwn) {
    kit::ActorTables t = kit::demoActorTables();
    kit::addDemoGameActorSprites(t);
    std::map<int, const kit::ActorTables::Row*> bySubtype;
    for (const kit::ActorTables::Row& r : t.rows) bySubtype[r.subtype] = &r;
    int drawn = 0;
    for (const kit::DemoStage& d : kit::demoStages()) {
        for (const kit::LevelRecord& rec : kit::demoStageLevel(d).objects) {
            if (rec.values.empty() || rec.values[0] >= 2000) continue;
            auto it = bySubtype.find(rec.values[0]);
            ASSERT_NE(it, bySubtype.end()) << "stage " << d.stage << " subtype " << rec.values[0];
            const std::vector<int32_t>& v = it->second->values;
            const bool unseen = v[5] == 10 || kit::unseenHazard(v[5]);
            if (unseen && v[2] < 0) continue;
            EXPECT_GE(v[2], 0) << "stage " << d.stage << " subtype " << rec.values[0] << " type " << v[5];
            ++drawn;
        }
    }
    EXPECT_GT(drawn, 0);
}

// No actor a stage places is drawn with the effect sprite (8, 18), a bare
// spark, but the carryable items and the container (types 2 and 44, whose
// throws depend on it): each shows a look of its own. The movers' looks keep that
// sprite's animations (number, frames and lengths) and its lack of hit
// rectangles, so the actors move and touch as they did; each is distinct
// and draws something in every frame (the marker's raised flag, the
// animations a switch's press plays on it, has drawings of its own).
TEST(DemoArt, NoPlacedActorIsDrawnWithTheEffectSpark) {
    kit::ActorTables t = kit::demoActorTables();
    kit::addDemoGameActorSprites(t);
    std::map<int, const kit::ActorTables::Row*> bySubtype;
    for (const kit::ActorTables::Row& r : t.rows) bySubtype[r.subtype] = &r;
    int movers = 0;
    for (const kit::DemoStage& d : kit::demoStages())
        for (const kit::LevelRecord& rec : kit::demoStageLevel(d).objects) {
            if (rec.values.empty() || rec.values[0] >= 2000) continue;
            auto it = bySubtype.find(rec.values[0]);
            ASSERT_NE(it, bySubtype.end());
            const std::vector<int32_t>& v = it->second->values;
            if (v[5] == 2 || v[5] == 44) continue;
            EXPECT_FALSE(v[2] == 8 && v[3] == 18) << "stage " << d.stage << " subtype " << rec.values[0] << " type "
                                                  << v[5];
            movers += v[3] == 19 && v[2] >= 9 && v[2] < 9 + kit::kDemoMoverLooks;
        }
    EXPECT_GT(movers, 10);
    const kit::SpriteModel spark = kit::heroEffectSprite(8);
    std::vector<kit::SpriteModel> looks;
    for (int k = 0; k < kit::kDemoMoverLooks; ++k) looks.push_back(kit::demoMoverSprite(kit::MoverLook(k)));
    for (size_t a = 0; a < looks.size(); ++a) {
        const kit::SpriteModel& m = looks[a];
        ASSERT_EQ(m.anims.size(), spark.anims.size()) << a;
        for (size_t n = 0; n < m.anims.size(); ++n) {
            if (n == size_t(kit::kStunAnim)) continue;  // the stun stars' own timing
            // The rock's lift, whose frames carry it up over the hero's head.
            if (a == size_t(kit::MoverLook::Rock) && n == size_t(kit::kDemoRockLiftAnim)) continue;
            ASSERT_EQ(m.anims[n].frames.size(), spark.anims[n].frames.size()) << a << " " << n;
            for (size_t k = 0; k < m.anims[n].frames.size(); ++k) {
                // The same timing; the drawing may be one of the look's own.
                kit::AnimFrame f = m.anims[n].frames[k];
                EXPECT_GE(f.frame, 0);
                EXPECT_LT(size_t(f.frame), m.frames.size()) << a << " " << n;
                f.frame = spark.anims[n].frames[k].frame;
                EXPECT_EQ(f, spark.anims[n].frames[k]) << a << " " << n;
            }
        }
        // Every drawing the spark's timing plays (the stun stars' burst is
        // theirs alone).
        size_t played = 0;
        for (size_t n = 0; n < spark.anims.size(); ++n)
            for (const kit::AnimFrame& f : spark.anims[n].frames)
                if (n != size_t(kit::kStunAnim)) played = std::max(played, size_t(f.frame) + 1);
        ASSERT_GE(m.frames.size(), played) << a;
        for (size_t f = 0; f < m.frames.size(); ++f) {
            EXPECT_TRUE(m.frames[f].rects.empty()) << a;
            const Box b = drawnReach(m, f);
            EXPECT_GE(std::max(b.x1 - b.x0, b.y1 - b.y0), 18) << "look " << a << " frame " << f;
        }
        for (size_t b = a + 1; b < looks.size(); ++b) EXPECT_NE(looks[a].modules, looks[b].modules) << a << " " << b;
    }
    // The spark itself is no flat square: its corners stay clear.
    const kit::SpriteModule& dot = spark.modules.at(0);
    ASSERT_EQ(dot.pixels.size(), size_t(dot.width * dot.height));
    EXPECT_EQ(dot.pixels[0], 0);
    EXPECT_EQ(dot.pixels.back(), 0);
}

// Ice (collision class 23) shows the ice tile wherever a stage lays it.
TEST(DemoArt, IceCellsArePaintedAsIce) {
    int ice = 0;
    for (const kit::DemoStage& d : kit::demoStages()) {
        const kit::LevelModel m = kit::demoStageLevel(d);
        if (!m.layers[4] || !m.layers[2]) continue;
        const kit::TileLayer& map = *m.layers[4];
        for (int r = 0; r < map.height; ++r)
            for (int c = 0; c < map.width; ++c)
                if (map.at(c, r) != kit::kCellEmpty && (map.at(c, r) & 0x1FFF) == 23) {
                    EXPECT_EQ(m.layers[2]->at(c, r) & 0x1FFF, kit::kTileIce) << "stage " << d.stage << " " << c << "," << r;
                    ++ice;
                }
    }
    EXPECT_GT(ice, 0);
}

TEST(DemoArt, ActorLooksAreDistinctAndHoldEveryAnimation) {
    std::vector<kit::SpriteModel> looks;
    for (int k = 0; k < kit::kDemoActorLooks; ++k) looks.push_back(kit::demoActorSprite(kit::ActorLook(k)));
    for (size_t a = 0; a < looks.size(); ++a) {
        EXPECT_EQ(int(looks[a].anims.size()), kit::kDemoActorAnims);
        for (size_t b = a + 1; b < looks.size(); ++b) EXPECT_NE(looks[a].modules, looks[b].modules) << a << " " << b;
    }
    // The arena sprite keeps the hero's figures' drawings (turned to face
    // left) and the lengths of its animations, but for the melee boss's
    // wind-ups and recoveries; its colours change.
    const kit::SpriteModel arena = kit::demoArenaSprite(), hero = kit::heroFigureSprite();
    EXPECT_EQ(arena.frames, kit::mirrorSprite(hero).frames);
    ASSERT_EQ(arena.anims.size(), hero.anims.size());
    auto steps = [](const kit::SpriteAnim& a) {
        int n = 0;
        for (const kit::AnimFrame& f : a.frames) n += f.time;
        return n;
    };
    const std::set<int> tuned = {39, 45, 54, 72, 51, 60, 78};
    for (size_t a = 0; a < hero.anims.size(); ++a) {
        bool melee = false;
        for (int k : tuned) melee = melee || (int(a) >= k && int(a) < k + 3);
        if (!melee) { EXPECT_EQ(steps(arena.anims[a]), steps(hero.anims[a])) << a; }
    }
    EXPECT_NE(arena.images->palettes, hero.images->palettes);
}

// Every pose a boss's routine gives a meaning shows a drawing of its own: a
// person tells a boss's wind-ups, blows, openings (the poses in which it
// takes hits), recoveries and stands apart by the drawing alone. Per look,
// groups of animations that mean one thing; no drawing of one group shows
// in another. The figure-built bosses keep the arena sprite's animation
// lengths (their routines wait for animations to end), and the melee boss
// winds up for half a second and kneels open for a second and a half.
TEST(DemoArt, EveryPoseABossGivesAMeaningHasADrawingOfItsOwn) {
    struct Meaning {
        const char* what;
        std::vector<int> anims;
    };
    struct Look {
        kit::BossLook look;
        std::vector<Meaning> meanings;
    };
    auto phases = [](std::initializer_list<int> firsts) {
        std::vector<int> v;
        for (int f : firsts)
            for (int p = 0; p < 3; ++p) v.push_back(f + p);
        return v;
    };
    const std::vector<Look> looks = {
        {kit::BossLook::Melee,
         {{"standing", phases({33, 63})},
          {"stepping back", phases({36})},
          {"the first blow's wind-up", phases({39})},
          {"the first blow", phases({42})},
          {"the last blow's wind-up", phases({45})},
          {"the last blow", phases({48})},
          {"open: kneeling after the last blow, a throw or a charge", phases({51, 60, 78})},
          {"the throw's wind-up", phases({54})},
          {"the throw", phases({57})},
          {"waiting for its blade", phases({66, 69})},
          {"the charge's wind-up", phases({72})},
          {"the charge", phases({75})},
          {"reeling from a hit", phases({81, 84, 87})},
          {"its blade in flight", {94}}}},
        {kit::BossLook::Pattern,
         {{"standing", {0, 11}},
          {"walking", {12}},
          {"open: a taunt", {13, 14, 15}},
          {"open: panting", {45}},
          {"crossing", {17}},
          {"a crossing's wind-up", {16}},
          {"summoning", {19, 20}},
          {"rising", {34}},
          {"falling", {35}},
          {"reeling", {27, 29}}}},
        {kit::BossLook::Arena,
         {{"hovering", {0, 14, 64}},
          {"its drops", {63}},
          {"a rush's wind-up", {66}},
          {"open: panting", {67}},
          {"open: reeling", {43}},
          {"knocked down", {45, 46}}}},
        {kit::BossLook::Thrower,
         {{"standing", {103}},
          {"catching and throwing", {107}},
          {"hurt", {104, 105}},
          {"the companion walking in", {111}},
          {"the companion waiting", {112}},
          {"the companion about to be thrown", {113}},
          {"the companion in flight", {110}},
          {"the companion held", {114}},
          {"the companion knocked away", {109}}}},
        {kit::BossLook::Anchor, {{"standing", {0, 9}}, {"open: kneeling", {8}}, {"rising", {1, 10}}}},
        {kit::BossLook::AnchorB, {{"standing", {0, 9}}, {"open: kneeling", {8, 4}}, {"rising", {1, 10}}}},
        {kit::BossLook::AnchorC, {{"standing", {0, 9}}, {"open: kneeling", {8, 4}}, {"rising", {1, 10}}}},
        {kit::BossLook::Waypoint,
         {{"aloft", {0, 2, 5}}, {"open: landed", {6}}, {"the dive's wind-up", {13}}, {"flying", {14}}}},
    };
    const kit::SpriteModel arena = kit::demoArenaSprite();
    auto steps = [](const kit::SpriteAnim& a) {
        int n = 0;
        for (const kit::AnimFrame& f : a.frames) n += f.time;
        return n;
    };
    for (const Look& l : looks) {
        const kit::SpriteModel m = kit::demoBossSprite(l.look);
        std::map<int, const char*> owner;  // drawing -> meaning
        for (const Meaning& meaning : l.meanings)
            for (int a : meaning.anims) {
                SCOPED_TRACE("look " + std::to_string(int(l.look)) + " animation " + std::to_string(a));
                ASSERT_LT(size_t(a), m.anims.size());
                ASSERT_FALSE(m.anims[size_t(a)].frames.empty()) << meaning.what;
                for (const kit::AnimFrame& f : m.anims[size_t(a)].frames) {
                    ASSERT_LT(size_t(f.frame), m.frames.size());
                    EXPECT_FALSE(m.frames[size_t(f.frame)].modules.empty()) << meaning.what << " draws nothing";
                    auto [it, fresh] = owner.emplace(f.frame, meaning.what);
                    EXPECT_TRUE(fresh || std::string(it->second) == meaning.what)
                        << meaning.what << " shows the drawing of " << it->second;
                }
                // The figure-built bosses wait as long as the arena sprite's
                // animations lasted (but for what the companion and the
                // melee boss's blade show, the melee boss's kneels, reels
                // and stands after a reel, the arena boss's crouch before a
                // rush and the pattern boss's pose before a dash, the demo's
                // to time).
                const bool meleeOwn = (a >= 51 && a <= 53) || (a >= 60 && a <= 65) || (a >= 78 && a <= 89);
                const bool ownTiming = l.look == kit::BossLook::Thrower ? a >= 112 || a == 107
                                       : l.look == kit::BossLook::Melee ? a == 94 || meleeOwn
                                       : l.look == kit::BossLook::Arena ? a == 94 || a == 66
                                       : l.look == kit::BossLook::Pattern ? a == 94 || a == 16
                                                                        : a == 94;
                if (!ownTiming && (l.look == kit::BossLook::Melee || l.look == kit::BossLook::Pattern ||
                                   l.look == kit::BossLook::Arena || l.look == kit::BossLook::Thrower)) {
                    EXPECT_EQ(steps(m.anims[size_t(a)]), steps(arena.anims[size_t(a)])) << meaning.what;
                }
            }
    }
    EXPECT_EQ(steps(kit::demoBossSprite(kit::BossLook::Arena).anims[66]), kit::kArenaRushWindUpSteps)
        << "the arena boss's crouch before a rush";
    EXPECT_EQ(steps(kit::demoBossSprite(kit::BossLook::Pattern).anims[16]), kit::kPatternDashWindUpSteps)
        << "the pattern boss's pose before a dash";
    const kit::SpriteModel melee = kit::demoBossSprite(kit::BossLook::Melee);
    for (int phase = 0; phase < 3; ++phase) {
        for (int windUp : {39, 45, 54, 72}) EXPECT_GE(steps(melee.anims[size_t(windUp + phase)]), 8) << windUp + phase;
        for (int recovery : {51, 60, 78})
            EXPECT_GE(steps(melee.anims[size_t(recovery + phase)]), kit::kMeleeBossKneelSteps) << recovery + phase;
        for (int reel : {81, 84, 87})
            EXPECT_GE(steps(melee.anims[size_t(reel + phase)]), kit::kMeleeBossReelSteps) << reel + phase;
        EXPECT_GE(steps(melee.anims[size_t(63 + phase)]), kit::kMeleeBossRiseSteps) << 63 + phase;
    }
    // The companion is seen tucked up over the boss's head for three
    // quarters of a second (at 62 ms a step) before each throw, the boss
    // holding it up as long, and held by the hero for some steps.
    const kit::SpriteModel thrower = kit::demoBossSprite(kit::BossLook::Thrower);
    EXPECT_GE(steps(thrower.anims[113]), 12);
    EXPECT_GE(steps(thrower.anims[107]), steps(thrower.anims[113]));
    EXPECT_GE(steps(thrower.anims[114]), 3);
}

// The anchor-hopping and waypoint bosses act on frames of their attack
// animations (the anchor boss's blow on frames 7-10 and from 14 of
// animation 2, the throws of all three and the kin's drop on the
// second-last frame of animations 11 and 5, the waypoint boss's throw on frame 2 of animation
// 3): their sprites hold those frames, each after a wind-up a person can
// read, and each boss looks unlike the others.
TEST(DemoArt, TheBossesSpritesHoldTheFramesTheirAttacksAreTimedBy) {
    auto anims = [](kit::BossLook look) { return kit::demoBossSprite(look).anims; };
    auto stepsBefore = [](const kit::SpriteAnim& a, size_t frame) {
        int n = 0;
        for (size_t k = 0; k < frame && k < a.frames.size(); ++k) n += a.frames[k].time;
        return n;
    };
    struct Attack {
        kit::BossLook look;
        int anim;
        size_t frames;    // at least this many
        size_t actsOn;    // the frame the routine acts on
    };
    const Attack attacks[] = {
        {kit::BossLook::Anchor, 2, 15, 7},   {kit::BossLook::Anchor, 11, 3, 3}, {kit::BossLook::AnchorB, 11, 3, 3},
        {kit::BossLook::AnchorB, 5, 3, 3},   {kit::BossLook::AnchorC, 11, 3, 3}, {kit::BossLook::AnchorC, 5, 3, 3},
        {kit::BossLook::Waypoint, 3, 3, 2},
    };
    for (const Attack& a : attacks) {
        SCOPED_TRACE("look " + std::to_string(int(a.look)) + " animation " + std::to_string(a.anim));
        const kit::SpriteAnim anim = anims(a.look)[size_t(a.anim)];
        ASSERT_GE(anim.frames.size(), a.frames);
        ASSERT_GT(anim.frames.size(), a.actsOn);
        // A second-last-frame release is the frame the routine acts on.
        if (a.actsOn == 3) { EXPECT_EQ(anim.frames.size() - 2, a.actsOn); }
        // The wind-up: at least 4 steps (a person's reaction) before the
        // frame it acts on, shown in a drawing other than the standing one.
        EXPECT_GE(stepsBefore(anim, a.actsOn), 4);
        EXPECT_NE(anim.frames.front().frame, anims(a.look)[0].frames.front().frame);
    }
    std::vector<std::vector<uint32_t>> palettes;
    for (int k = 0; k < kit::kDemoBossLooks; ++k) palettes.push_back(kit::demoBossSprite(kit::BossLook(k)).images->palettes[0]);
    palettes.push_back(kit::demoArenaSprite().images->palettes[0]);
    for (size_t a = 0; a < palettes.size(); ++a)
        for (size_t b = a + 1; b < palettes.size(); ++b) EXPECT_NE(palettes[a], palettes[b]) << a << " " << b;
    // The thrower boss faces right as the hero's drawings do; the others
    // left. The gauge paints the anchor boss's frame 6, its kin's 14 and
    // the waypoint boss's 11: a face in a 40 x 42 box right above its
    // anchor (painted at (50, 120) it stays clear of the hero's portrait
    // above it and of the gauge bar from x 79).
    const kit::SpriteModel hero = kit::heroFigureSprite(), heroLeft = kit::mirrorSprite(hero);
    const kit::SpriteModel thrower = kit::demoBossSprite(kit::BossLook::Thrower);
    for (size_t f = 0; f < hero.frames.size(); ++f) EXPECT_EQ(thrower.frames[f], hero.frames[f]) << f;
    const std::pair<kit::BossLook, size_t> faces[] = {{kit::BossLook::Anchor, 6},
                                                       {kit::BossLook::AnchorB, 14},
                                                       {kit::BossLook::AnchorC, 14},
                                                       {kit::BossLook::Waypoint, 11}};
    for (const auto& [look, face] : faces) {
        const kit::SpriteModel m = kit::demoBossSprite(look);
        for (size_t f = 0; f < hero.frames.size(); ++f)
            if (f != face) { EXPECT_EQ(m.frames[f], heroLeft.frames[f]) << f; }
        ASSERT_EQ(m.frames[face].modules.size(), 1u);
        const kit::FrameModule& fm = m.frames[face].modules[0];
        const kit::SpriteModule& mod = m.modules[size_t(fm.index)];
        EXPECT_GE(fm.x, -20);
        EXPECT_LE(fm.x + mod.width, 20);
        EXPECT_GE(fm.y, -42);
        EXPECT_LE(fm.y + mod.height, 0);
    }
}

// What the bosses throw and drop is seen at play size: a star at least 24
// px across (the sparks it once was are 12), in the effect sprite's timing
// (every animation's length as the effect sprite's, but for the winded
// boss's stun stars: the throws' routines read them) and without hit rectangles, as the effect sprite; but the
// waypoint boss's drop, landed, stays where it fell kLandedDropSteps
// (animation 3, which its routine plays to the end).
TEST(DemoArt, WhatTheBossesThrowIsAStarThatCanBeSeen) {
    const kit::SpriteModel star = kit::demoThrownSprite(), spark = kit::heroEffectSprite(8);
    ASSERT_EQ(star.anims.size(), spark.anims.size());
    constexpr size_t kLanded = 3;
    int landedSteps = 0;
    for (const kit::AnimFrame& f : star.anims[kLanded].frames) landedSteps += f.time;
    EXPECT_EQ(landedSteps, kit::kLandedDropSteps);
    for (size_t a = 0; a < star.anims.size(); ++a) {
        if (a == kLanded || a == size_t(kit::kStunAnim)) continue;
        ASSERT_EQ(star.anims[a].frames.size(), spark.anims[a].frames.size()) << a;
        for (size_t k = 0; k < star.anims[a].frames.size(); ++k)
            EXPECT_EQ(star.anims[a].frames[k].time, spark.anims[a].frames[k].time) << a;
    }
    for (const kit::SpriteFrame& f : star.frames) {
        EXPECT_TRUE(f.rects.empty());
        Box all{0, 0, 0, 0};
        for (const kit::FrameModule& fm : f.modules) {
            const Box b = reach(star.modules[size_t(fm.index)], fm.x, fm.y);
            all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1), std::max(all.y1, b.y1)};
        }
        EXPECT_GE(all.x1 - all.x0, 24);
        EXPECT_GE(all.y1 - all.y0, 24);
    }
    // The pointer toward a boss beyond the view paints frame 15 of the
    // screen marks beside the distance it writes: a badge, not nothing.
    const kit::SpriteModel marks = kit::demoScreenMarkSprite();
    ASSERT_GT(marks.frames.size(), 15u);
    EXPECT_GE(marks.frames[15].modules.size(), 3u);
}

// The hazards and props a player must tell apart look unlike each other and
// unlike the beetle every foe wears; they keep the beetle's timing (two
// frames of 4 steps in every animation: the traps' cycles read those
// lengths); the flame's burning animation (odd) stands taller than its
// low fire (even), the box it hurts with, and the jaws lie flat only in their
// safe animation (2).
TEST(DemoArt, HazardLooksTellThemApartAndKeepTheBeetlesTiming) {
    std::vector<kit::SpriteModel> looks;
    for (int k = 0; k < kit::kDemoHazardLooks; ++k) looks.push_back(kit::demoHazardSprite(kit::HazardLook(k)));
    const kit::SpriteModel beetle = kit::demoActorSprite(kit::ActorLook::Enemy);
    for (size_t a = 0; a < looks.size(); ++a) {
        EXPECT_NE(looks[a].modules, beetle.modules) << a;
        for (size_t b = a + 1; b < looks.size(); ++b) EXPECT_NE(looks[a].modules, looks[b].modules) << a << " " << b;
        ASSERT_EQ(looks[a].anims.size(), beetle.anims.size());
        for (const kit::SpriteAnim& anim : looks[a].anims) {
            ASSERT_EQ(anim.frames.size(), 2u);
            for (const kit::AnimFrame& f : anim.frames) EXPECT_EQ(f.time, 4);
        }
    }
    auto height = [](const kit::SpriteModel& m, int anim) {
        return m.frames[size_t(m.anims[size_t(anim)].frames[0].frame)].rects.at(0).h;
    };
    const kit::SpriteModel& flame = looks[size_t(kit::HazardLook::Flame)];
    EXPECT_GE(height(flame, 1), 34);
    EXPECT_LE(height(flame, 0), 16);
    const kit::SpriteModel& jaws = looks[size_t(kit::HazardLook::Jaws)];
    EXPECT_LE(height(jaws, 2), 12);
    for (int anim : {0, 1, 3}) EXPECT_GE(height(jaws, anim), 20) << anim;
}

// A mirrored sprite turns over x = 0: a module's pixels row by row, its
// place and the frame rectangles; twice mirrored is the sprite itself.
TEST(DemoArt, AMirroredSpriteTurnsOverItsAnchor) {
    kit::SpriteModel m;
    m.images = kit::SpriteImages{};
    m.modules.push_back(kit::SpriteModule::image(3, 2, {1, 2, 3, 4, 5, 6}));
    kit::SpriteFrame f;
    f.modules.push_back(kit::FrameModule{0, -1, -2, 0, 0});
    f.rects.push_back(kit::FrameRect{-1, -2, 3, 2});
    m.frames.push_back(f);
    const kit::SpriteModel turned = kit::mirrorSprite(m);
    EXPECT_EQ(turned.modules[0].pixels, (std::vector<uint8_t>{3, 2, 1, 6, 5, 4}));
    EXPECT_EQ(turned.frames[0].modules[0].x, -2);
    EXPECT_EQ(turned.frames[0].rects[0].x, -2);
    EXPECT_EQ(kit::mirrorSprite(turned), m);
}

}  // namespace

namespace {

// The hero's moves can be seen: the strikes, the roll, the carrying, the
// walk, the fall and being caught in a trap each show a drawing of their
// own, unlike standing, while every animation keeps the box of its posture.
TEST(DemoArt, TheHeroShowsItsMovesInTheBoxesOfItsPostures) {
    const kit::SpriteModel hero = kit::heroSprite();
    ASSERT_EQ(int(hero.anims.size()), kit::kHeroAnimCount);
    auto picture = [&](int anim, size_t k = 0) {
        const kit::SpriteFrame& f = hero.frames[size_t(hero.anims[size_t(anim)].frames[k].frame)];
        return hero.modules[size_t(f.modules[0].index)];
    };
    auto box = [&](int anim) { return hero.frames[size_t(hero.anims[size_t(anim)].frames[0].frame)].rects.at(0); };
    const kit::SpriteModule stand = picture(0);
    for (int move : {2, 10, 25, 26, 27, 31, 32, 36, 62, 111})
        EXPECT_NE(picture(move), stand) << "animation " << move;
    EXPECT_NE(picture(25), picture(26));
    EXPECT_NE(picture(2, 0), picture(2, 1)) << "the walk steps";
    // The slope slide (15) is a pose of its own, not the walk or the dash
    // (5), one frame of 4 steps like the dash.
    for (int other : {0, 5}) EXPECT_NE(picture(15), picture(other)) << "the slide against " << other;
    for (size_t k = 0; k < 2; ++k) EXPECT_NE(picture(15), picture(2, k)) << "the slide against the walk";
    ASSERT_EQ(hero.anims[15].frames.size(), 1u);
    EXPECT_EQ(hero.anims[15].frames[0].time, 4);
    // Towed under a bar (75-78) the hero hangs from it: its hands reach the
    // bar, 133 pixels above its feet, so it is not seen floating.
    for (int towed : {75, 76, 77, 78}) {
        const kit::FrameModule& fm = hero.frames[size_t(hero.anims[size_t(towed)].frames[0].frame)].modules[0];
        EXPECT_LE(fm.y, -131) << "animation " << towed;
        EXPECT_NE(picture(towed), stand) << "animation " << towed;
    }
    // A strike's sword reaches past the standing box ahead of the hero.
    const kit::FrameModule& sword = hero.frames[size_t(hero.anims[25].frames[0].frame)].modules[0];
    EXPECT_GT(sword.x + picture(25).width, 16 + 20);
    const kit::FrameRect standBox{-16, -85, 33, 85}, lowBox{-16, -50, 33, 50}, proneBox{-25, -42, 50, 42};
    for (int a = 0; a < kit::kHeroAnimCount; ++a) {
        const bool low = a == 3 || a == 4 || a == 11 || a == 14 || a == 16 || a == 36;
        const bool prone = a == 33 || a == 35 || a == 50;
        if (a == 7 || a == 20) continue;  // death and the stomp landing change posture frame by frame
        EXPECT_EQ(box(a), low ? lowBox : prone ? proneBox : standBox) << "animation " << a;
    }
}

// The first logo shows a mark on its white screen: coloured, not white.
TEST(DemoArt, TheLogosShowAMark) {
    for (const kit::SpriteModel& logo : {kit::demoLogoSprite(), kit::demoGameLogoSprite()}) {
        ASSERT_EQ(logo.anims.size(), 1u);
        int coloured = 0;
        for (const kit::FrameModule& fm : logo.frames[0].modules)
            coloured += (logo.modules[size_t(fm.index)].color & 0xFFFFFF) != 0xFFFFFF;
        EXPECT_GT(coloured, 20);
    }
}

}  // namespace
