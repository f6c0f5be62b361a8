// Canvas scaling, rectangles, grids and text layout, measured in canvas units and pixels.
#include <cmath>
#include <limits>

#include "engine/ui/Font.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/UIMesh.h"
#include "tests/engine/ui/UIFixture.h"

namespace tessarin {
namespace {

class LayoutTest : public UITest {};

TEST_F(LayoutTest, ScalerFollowsWidthHeightOrBlendInLogSpace) {
    struct Case {
        glm::vec2 screen;
        float match;
        float expected;
    };
    // Expected values are ratios to a 1920 x 1080 reference: match 0 takes the width ratio, match
    // 1 the height ratio. A 3840 x 1080 screen has ratios 2 and 1, so half way gives sqrt(2 * 1),
    // about 1.414, where a plain average would give 1.5.
    const Case cases[] = {
        {{1920, 1080}, 0.0f, 1.0f},
        {{3840, 2160}, 1.0f, 2.0f},
        {{2340, 1080}, 0.0f, 2340.0f / 1920.0f},
        {{2340, 1080}, 1.0f, 1.0f},
        {{1080, 2340}, 0.0f, 1080.0f / 1920.0f},
        {{1080, 2340}, 1.0f, 2340.0f / 1080.0f},
        // Half way: the geometric mean of the two scales.
        {{3840, 1080}, 0.5f, std::sqrt(2.0f)},
        // Out-of-range match values are clamped.
        {{3840, 1080}, 7.0f, 1.0f},
    };
    CanvasScaler scaler;
    for (const Case& c : cases) {
        scaler.MatchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ScaleFactorFor(c.screen), c.expected, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
    EXPECT_EQ(scaler.ScaleFactorFor({0, 0}), 1.0f) << "a screen with no pixels does not divide by zero";
}

TEST_F(LayoutTest, CanvasUnitsFollowTheScalerAndTheWindow) {
    // Exactly half the reference in both directions, so the scale is 0.5 whichever side the scaler
    // matches.
    Resize(960, 540);
    auto canvas = MakeCanvas({1920, 1080});
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
    EXPECT_EQ(canvas->Size(), glm::vec2(1920, 1080));
    auto rect = Widget("w", *canvas, {100, 200}, {300, 50});
    EXPECT_EQ(rect->ScreenRect(), (Rect{50, 100, 150, 25}));
}

TEST_F(LayoutTest, AnchorsPivotsAndSizesPlaceRectangles) {
    auto canvas = MakeCanvas();  // 640 x 360 units
    auto parent = Widget("parent", *canvas, {40, 60}, {400, 200});
    auto child = GameObject::Create("child", &parent->GetTransform())->AddComponent<RectTransform>();
    struct Case {
        glm::vec2 anchorMin, anchorMax, pivot, position, size;
        Rect expected;  // canvas units
    };
    // The parent spans x 40 to 440 and y 60 to 260, with y growing upwards. Centred: 240 - 50 =
    // 190 and 160 - 25 = 135. Top right: 440 - 10 - 100 = 330 and 260 - 10 - 50 = 200. Where
    // anchors are apart, SizeDelta is added to the span between them, so 400 - 40 = 360.
    const Case cases[] = {
        // Centred on the parent's centre.
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {190, 135, 100, 50}},
        // Top-right corner, pivot at its own top-right, pulled in by 10.
        {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {330, 200, 100, 50}},
        // Stretched over the parent, inset by 20 on each side.
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {60, 80, 360, 160}},
        // Stretched along x only, 30 high at the bottom.
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 30}, {40, 65, 400, 30}},
    };
    // One child serves all cases, so each pass sets all five fields and nothing carries over from
    // the case before.
    for (const Case& c : cases) {
        child->AnchorMin = c.anchorMin;
        child->AnchorMax = c.anchorMax;
        child->Pivot = c.pivot;
        child->AnchoredPosition = c.position;
        child->SizeDelta = c.size;
        EXPECT_EQ(child->CanvasRect(), c.expected);
    }
    // A stretched widget's width can be set whatever its anchors.
    child->SetSizeWithCurrentAnchors(0, 250);
    // The last case still applies, with anchors 400 units apart in x, so a width of 250 takes a
    // SizeDelta of -150. The height must stay as it was.
    EXPECT_FLOAT_EQ(child->Size().x, 250.0f);
    EXPECT_FLOAT_EQ(child->Size().y, 30.0f);
}

TEST_F(LayoutTest, GridPlacesActiveChildrenInTwoColumnsFromTheTopLeft) {
    auto canvas = MakeCanvas();
    auto grid = Widget("grid", *canvas, {20, 20}, {600, 300});
    auto layout = grid->Owner().AddComponent<GridLayoutGroup>();
    // Two columns fill the grid's width exactly, 290 + 20 + 290 = 600, which puts the second one
    // at x = 20 + 290 + 20 = 330.
    layout->CellSize = {290, 40};
    layout->Spacing = {20, 10};
    layout->Padding.Top = 5;
    std::vector<Ref<RectTransform>> cells;
    cells.reserve(5);
    // The cells start at 1 x 1 in the corner, so the sizes and positions checked below can only
    // come from the layout.
    for (int i = 0; i < 5; ++i) cells.push_back(Widget("cell" + std::to_string(i), *grid, {0, 0}, {1, 1}));
    cells[2]->Owner().SetActive(false);
    layout->ApplyLayout();
    // The grid's upper edge less the top padding, 315. A rectangle's y is its bottom edge, so the
    // first row sits at 315 - 40 = 275 and the second, a cell and a gap lower, at 315 - 90 = 225.
    const float top = 20 + 300 - 5;
    EXPECT_EQ(cells[0]->CanvasRect(), (Rect{20, top - 40, 290, 40}));
    EXPECT_EQ(cells[1]->CanvasRect(), (Rect{330, top - 40, 290, 40}));
    EXPECT_EQ(cells[3]->CanvasRect(), (Rect{20, top - 90, 290, 40})) << "the inactive cell takes no place";
    EXPECT_EQ(cells[4]->CanvasRect(), (Rect{330, top - 90, 290, 40}));
    // Four active cells make two rows: top padding, two cell heights and the one gap between them,
    // 95 in all.
    EXPECT_FLOAT_EQ(layout->PreferredHeight(), 5 + 40 + 10 + 40);
}

// The ink of a label: the union of its glyph quads, in pixels.
Rect Ink(const UIMesh& mesh) {
    // The bounds start inverted so that the first vertex sets both. With no vertices they stay
    // inverted, so the result has meaning only for a mesh that holds glyphs. The upper bound needs
    // lowest(), as min() is a tiny positive number for floats.
    glm::vec2 min(std::numeric_limits<float>::max()), max(std::numeric_limits<float>::lowest());
    for (const UIVertex& v : mesh.Vertices()) {
        min = glm::min(min, v.position);
        max = glm::max(max, v.position);
    }
    return Rect::MinMax(min, max);
}

TEST_F(LayoutTest, TextAlignsWrapsAndShrinksToFit) {
    auto canvas = MakeCanvas();
    auto text = Widget("label", *canvas, {100, 100}, {300, 80})->Owner().AddComponent<Text>();
    text->SetText("Settings");
    text->FontSize = 30;
    const Rect box{100, 100, 300, 80};
    UIMesh mesh;
    // Refills the one shared mesh, so the checks on mesh after a call see the latest layout alone.
    const auto draw = [&] {
        mesh.Clear();
        text->Populate(mesh, {box, 1.0f, 1.0f});
        return Ink(mesh);
    };
    EXPECT_EQ(mesh.QuadCount(), 0u);
    text->Alignment = TextAnchor::MiddleLeft;
    const Rect left = draw();
    EXPECT_EQ(mesh.QuadCount(), 8u) << "one quad a glyph";
    // The ink need not touch the box edge, because glyphs have some blank space at their sides;
    // hence the tolerance.
    EXPECT_NEAR(left.x, box.x, 3.0f);
    EXPECT_NEAR(left.Center().y, box.Center().y, 6.0f);
    text->Alignment = TextAnchor::LowerRight;
    const Rect right = draw();
    EXPECT_NEAR(right.Max().x, box.Max().x, 3.0f);
    // Canvas y grows upwards, so text aligned to the bottom has the smaller y.
    EXPECT_LT(right.y, left.y);
    EXPECT_GE(right.y, box.y - 8.0f) << "descenders stay near the box";
    for (const UIVertex& v : mesh.Vertices())
        EXPECT_EQ(v.position, glm::round(v.position)) << "glyphs sit on whole pixels";

    // Too long for one line: wrapping makes two; auto-size instead shrinks until it fits.
    text->SetText("Extra holes and mirrored tiles");
    text->Alignment = TextAnchor::UpperLeft;
    EXPECT_GT(draw().width, box.width) << "without wrapping the line runs past the box";
    text->Wrap = true;
    const Rect wrapped = draw();
    EXPECT_LE(wrapped.width, box.width);
    EXPECT_GT(wrapped.height, 50.0f) << "two lines";
    // Wrapping goes off again so that only a smaller font can make the line fit.
    text->Wrap = false;
    text->AutoSize = true;
    const int shrunk = text->PixelSizeFor(box, 1.0f);
    EXPECT_LT(shrunk, 30);
    EXPECT_GE(shrunk, 10);
    EXPECT_LE(draw().width, box.width);
    // The same text at twice the pixel scale is baked at twice the pixel size.
    EXPECT_EQ(text->PixelSizeFor({0, 0, 600, 160}, 2.0f), 2 * shrunk);
}

TEST_F(LayoutTest, Utf8DecodesMultiByteAndReplacesBrokenBytes) {
    // The literal is split because a hex escape takes in every hex digit that follows, and "b" is
    // one. The two bytes decode as (0x03 << 6) | 0x17 = 0xD7.
    EXPECT_EQ(DecodeUtf8("a\xC3\x97"
                         "b"),
              U"a\u00D7b");
    EXPECT_EQ(DecodeUtf8("\xE2\x9C\x93"), U"\u2713");
    EXPECT_EQ(DecodeUtf8("x\xC3"), U"x\uFFFD") << "a sequence cut short";
    // 0xFF cannot begin a UTF-8 sequence. It alone is replaced, and the letter after it survives.
    EXPECT_EQ(DecodeUtf8("\xFF"
                         "a"),
              U"\uFFFDa");
}

TEST_F(LayoutTest, GlyphAtlasGrowsWhenFullAndKeepsGlyphsDistinct) {
    GlyphAtlas& atlas = GlyphAtlas::Instance();
    // The atlas is shared by the whole process, so glyphs baked by earlier tests are dropped
    // first.
    atlas.Clear();
    const Font& font = *Font::Default();
    const Glyph a = atlas.GetGlyph(font, 40, U'A');
    const Glyph b = atlas.GetGlyph(font, 40, U'B');
    EXPECT_GT(a.width, 10);
    EXPECT_NE(a.uv, b.uv);
    EXPECT_EQ(atlas.GetGlyph(font, 40, U'A').uv, a.uv) << "baked once";
    // Read before the atlas grows, to show afterwards that growth changes this value; a uv kept
    // from before, such as a.uv, belongs to the old layout.
    const std::uint64_t layout = atlas.Layout();
    // Large glyphs fill the first page; the atlas grows and re-bakes.
    for (char32_t c = U'A'; c <= U'Z'; ++c) atlas.GetGlyph(font, 300, c);
    EXPECT_GT(atlas.Size(), 1024);
    EXPECT_NE(atlas.Layout(), layout);
    // Keeps the large glyphs from staying in the shared atlas for later tests.
    atlas.Clear();
}

}  // namespace
}  // namespace tessarin
