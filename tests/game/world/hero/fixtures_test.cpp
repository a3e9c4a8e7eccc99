// The hero's fixture maps compile through the level description and hold
// the cells their names promise, where the states' tests put the hero.
#include <gtest/gtest.h>

#include "tools/kit/hero_fixtures.h"
#include "tools/kit/level.h"

namespace {

using kit::HeroFixture;

// Keeps only the low 13 bits of a cell, so flag bits above them never change the compared class; a
// cell of 0x1FFF, as in the Ledge case, reads back as 0x1FFF.
int classAt(const kit::TileLayer& l, int c, int r) { return l.at(c, r) & 0x1FFF; }

// Every fixture is parsed from its level description, and its layer 4 must be 24 by 12 with class
// 8 at column 0, row 11.
TEST(HeroFixtures, EveryMapCompilesWithGroundUnderIt) {
    for (HeroFixture f : kit::allHeroFixtures()) {
        kit::LevelModel m = kit::parseLevelDescription(kit::heroFixtureLevel(f));
        // Stops this test before the layer is dereferenced when a fixture's description yields no
        // layer 4.
        ASSERT_TRUE(m.layers[4].has_value()) << kit::heroFixtureName(f);
        const kit::TileLayer& l = *m.layers[4];
        EXPECT_EQ(l.width, 24);
        EXPECT_EQ(l.height, 12);
        EXPECT_EQ(classAt(l, 0, 11), 8) << kit::heroFixtureName(f);
    }
}

// Each case is a fixture, a column, a row and the masked class expected there; the fixture is
// parsed again for every case.
TEST(HeroFixtures, CellsOfEachFamily) {
    struct Case {
        HeroFixture f;
        int col, row, cls;
    } cases[] = {
        {HeroFixture::Ladder, 5, 9, 21},   {HeroFixture::Ladder, 5, 3, 21},  {HeroFixture::Water, 6, 8, 10},
        {HeroFixture::Water, 9, 8, 11},    {HeroFixture::Water, 12, 8, 12},  {HeroFixture::Water, 16, 8, 13},
        {HeroFixture::Water, 5, 8, 9},     {HeroFixture::Mire, 8, 9, 20},    {HeroFixture::Ice, 6, 10, 23},
        {HeroFixture::Slopes, 2, 9, 0},    {HeroFixture::Slopes, 8, 9, 5},   {HeroFixture::Slopes, 11, 9, 25},
        {HeroFixture::Slopes, 18, 9, 19},  {HeroFixture::Pit, 11, 11, 15},   {HeroFixture::Hazards, 8, 10, 16},
        {HeroFixture::Hazards, 14, 10, 17}, {HeroFixture::DropFloor, 6, 7, 22}, {HeroFixture::LowCeiling, 17, 7, 8},
        {HeroFixture::Ledge, 5, 10, 8},     {HeroFixture::Ledge, 6, 10, 0x1FFF},
        {HeroFixture::RampBlock, 6, 9, 3},  {HeroFixture::RampBlock, 9, 9, 0}, {HeroFixture::RampBlock, 10, 9, 6},
    };
    for (const Case& c : cases) {
        kit::LevelModel m = kit::parseLevelDescription(kit::heroFixtureLevel(c.f));
        // The message names the fixture and cell, so a failure can be traced to its row of the
        // table.
        EXPECT_EQ(classAt(*m.layers[4], c.col, c.row), c.cls) << kit::heroFixtureName(c.f) << " " << c.col << "," << c.row;
    }
}

}  // namespace
