// The interface font measures and draws as the layout expects: line metrics
// from hhea, advances from hmtx, pair kerning from GPOS, coverage boxes that
// hold the outline.
#include <gtest/gtest.h>

#include <numeric>

#include "engine/ui/Font.h"

namespace tessarin {
namespace {

TEST(FontTest, InterMeasuresInFontUnitsAtItsEmSize) {
    const Font& font = *Font::Default();
    constexpr int em = 2816;  // Inter's units per em: one pixel a unit
    const Font::LineMetrics metrics = font.Metrics(em);
    EXPECT_FLOAT_EQ(metrics.ascent, 2728.0f);
    EXPECT_FLOAT_EQ(metrics.descent, -680.0f);
    EXPECT_FLOAT_EQ(metrics.lineGap, 0.0f);
    EXPECT_FLOAT_EQ(font.Advance(U'A', em), 2038.0f);
    EXPECT_FLOAT_EQ(font.Advance(U'i', em), 734.0f);
    EXPECT_FLOAT_EQ(font.Advance(U'A', em / 2), 1019.0f);
    // Pairs from both kinds of pair table the font has: glyph pairs and class pairs.
    const struct {
        char32_t left, right;
        float units;
    } pairs[] = {{U'A', U'V', -234}, {U'T', U'o', -224}, {U'L', U'T', -261},
                 {U'Y', U'o', -285}, {U'a', U'v', -56},  {U'o', U'o', 0},
                 {U'P', U'.', -96},  {U'r', U'.', -176}, {U'W', U'A', -192}};
    for (const auto& pair : pairs)
        EXPECT_FLOAT_EQ(font.Kerning(pair.left, pair.right, em), pair.units)
            << char(pair.left) << char(pair.right);
    EXPECT_TRUE(font.HasGlyph(U'é'));
    EXPECT_FALSE(font.HasGlyph(U'\U0001F600'));
}

TEST(FontTest, GlyphCoverageSitsOnTheBaseline) {
    const Font& font = *Font::Default();
    const struct {
        char32_t glyph;
        int x0, y0, width, height;
        long coverage;  // sum of the coverage bytes
    } glyphs[] = {{U'A', 0, -24, 23, 24, 55966}, {U'g', 1, -18, 17, 25, 61193}, {U'.', 2, -5, 6, 6, 4848}};
    for (const auto& g : glyphs) {
        const Font::Bitmap bitmap = font.Rasterize(g.glyph, 32);
        EXPECT_EQ(bitmap.x0, g.x0) << char(g.glyph);
        EXPECT_EQ(bitmap.y0, g.y0) << char(g.glyph);
        EXPECT_NEAR(bitmap.width, g.width, 1) << char(g.glyph);
        EXPECT_NEAR(bitmap.height, g.height, 1) << char(g.glyph);
        ASSERT_EQ(bitmap.pixels.size(), static_cast<std::size_t>(bitmap.width * bitmap.height));
        const long sum = std::accumulate(bitmap.pixels.begin(), bitmap.pixels.end(), 0L);
        EXPECT_NEAR(static_cast<double>(sum), static_cast<double>(g.coverage),
                    0.03 * static_cast<double>(g.coverage))
            << char(g.glyph);
    }
    EXPECT_TRUE(font.Rasterize(U' ', 32).pixels.empty());
}

}  // namespace
}  // namespace tessarin
