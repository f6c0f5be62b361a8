/*
 * Turns UTF-8 text into lines of code points and the lines into glyph quads. LayOut gives index
 * ranges with their widths at one pixel size, and measuring, the shrink-to-fit search and drawing
 * all go through it, so a size accepted by the search breaks into the same lines when Populate
 * draws it. Layout works in whole font pixel sizes of at least 1, and PreferredSize divides its
 * result back into canvas units.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/UIMesh.h"

namespace tessarin {
namespace {

// Indices into the code point string rather than a copy, so a line is only meaningful while that
// string stays unchanged.
struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;  // one past the last code point
    float width = 0.0f;
};

float Width(const Font& font, const std::u32string& text, std::size_t begin, std::size_t end, int pixelSize) {
    float width = 0.0f;
    for (std::size_t i = begin; i < end; ++i) {
        width += font.Advance(text[i], pixelSize);
        // Kerning counts only between two characters of the range, so a line's last character is
        // not kerned against the space or newline that ended it.
        if (i + 1 < end) width += font.Kerning(text[i], text[i + 1], pixelSize);
    }
    return width;
}

// Lines split at newlines and, when wrapping, at the last space that fits.
std::vector<Line> LayOut(const Font& font, const std::u32string& text, int pixelSize, float maxWidth,
                         bool wrap) {
    std::vector<Line> lines;
    std::size_t start = 0;
    // The test includes the end of the text, so empty text gives one empty line and "a\n" gives
    // two, the second empty.
    while (start <= text.size()) {
        std::size_t stop = text.find(U'\n', start);
        if (stop == std::u32string::npos) stop = text.size();
        std::size_t lineStart = start;
        while (wrap && Width(font, text, lineStart, stop, pixelSize) > maxWidth) {
            std::size_t breakAt = std::u32string::npos;
            // Starting one past the line's start means a break leaves at least one character on
            // the line, so each round moves forward. With 10 pixels a character, no kerning and a
            // limit of 50, "aa bb cc" passes the space at 2 (20) and breaks at the space at 5
            // (50), leaving "cc".
            for (std::size_t i = lineStart + 1; i < stop; ++i) {
                if (text[i] != U' ') continue;
                if (Width(font, text, lineStart, i, pixelSize) > maxWidth) break;
                breakAt = i;
            }
            if (breakAt == std::u32string::npos) break;  // one word wider than the box stays whole
            lines.push_back({lineStart, breakAt, Width(font, text, lineStart, breakAt, pixelSize)});
            // The space at the break belongs to neither line, so it adds nothing to a width and
            // does not upset centring.
            lineStart = breakAt + 1;
        }
        lines.push_back({lineStart, stop, Width(font, text, lineStart, stop, pixelSize)});
        start = stop + 1;
    }
    return lines;
}

// Descent is subtracted, so a negative one adds height. Ascent 24, descent -6, gap 2 and spacing 1
// step 32 pixels from line to line.
float LineHeight(const Font::LineMetrics& m, float spacing) {
    return (m.ascent - m.descent + m.lineGap) * spacing;
}

// The line step counts only between lines, so nothing trails the last one: with those metrics
// three lines take 30 + 2 * 32 = 94 pixels.
float BlockHeight(const Font::LineMetrics& m, float spacing, std::size_t lines) {
    return m.ascent - m.descent + LineHeight(m, spacing) * static_cast<float>(lines > 0 ? lines - 1 : 0);
}

}  // namespace

void Text::SetText(std::string text) {
    // Raised before the comparison, so setting the same text still counts as a call while the
    // decoding is skipped.
    ++_revision;
    if (text == _text) return;
    _text = std::move(text);
    _codepoints = DecodeUtf8(_text);
}

const Font& Text::UsedFont() const {
    return FontAsset ? *FontAsset : *Font::Default();
}

glm::vec2 Text::PreferredSize(float scaleFactor) const {
    const Font& font = UsedFont();
    const int pixelSize = std::max(1, static_cast<int>(std::lround(FontSize * scaleFactor)));
    // The width limit of 0 is never looked at, because wrapping is off.
    const auto lines = LayOut(font, _codepoints, pixelSize, 0.0f, false);
    float width = 0.0f;
    for (const Line& line : lines) width = std::max(width, line.width);
    return glm::vec2(width, BlockHeight(font.Metrics(pixelSize), LineSpacing, lines.size())) / scaleFactor;
}

int Text::PixelSizeFor(const Rect& pixels, float scaleFactor) const {
    const int largest = std::max(1, static_cast<int>(std::lround(FontSize * scaleFactor)));
    if (!AutoSize) return largest;
    const Font& font = UsedFont();
    // The upper bound keeps a MinFontSize above FontSize from enlarging the text.
    const int smallest = std::clamp(static_cast<int>(std::lround(MinFontSize * scaleFactor)), 1, largest);
    // Widths grow with the size, so the largest size that fits is found by halving.
    const auto fits = [&](int size) {
        const auto lines = LayOut(font, _codepoints, size, pixels.width, Wrap);
        // A word too wide to wrap stays whole in the layout, so the widths are checked even when
        // wrapping.
        for (const Line& line : lines)
            if (line.width > pixels.width) return false;
        return BlockHeight(font.Metrics(size), LineSpacing, lines.size()) <= pixels.height;
    };
    if (fits(largest)) return largest;
    // The smallest size is returned even if it does not fit. From 10 and 32, where 18 is the
    // largest that fits, the middles are 21, 15, 18 and 19, and the search ends with low at 18.
    int low = smallest, high = largest;  // fits(low) assumed, fits(high) false
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (fits(middle) ? low : high) = middle;
    }
    return low;
}

void Text::Populate(UIMesh& mesh, const UIDrawContext& context) {
    if (_codepoints.empty()) return;
    const Font& font = UsedFont();
    const Rect& box = context.screenRect;
    const int pixelSize = PixelSizeFor(box, context.scaleFactor);
    const Font::LineMetrics metrics = font.Metrics(pixelSize);
    const auto lines = LayOut(font, _codepoints, pixelSize, box.width, Wrap);
    const float lineHeight = LineHeight(metrics, LineSpacing);
    const float blockHeight = BlockHeight(metrics, LineSpacing, lines.size());

    // Relies on the order of TextAnchor, three columns to a row: MiddleRight is 5, so column 2 and
    // row 1.
    const int anchor = static_cast<int>(Alignment);
    const int column = anchor % 3, row = anchor / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    // With y up this is the block's upper edge. A block of 40 centred in a box of 100 at y 0
    // starts at 70 and ends at 30.
    float top = box.y + box.height;
    if (row == 1) top = box.y + (box.height + blockHeight) * 0.5f;
    if (row == 2) top = box.y + blockHeight;

    const Color color = DrawColor(context.alpha);
    GlyphAtlas& atlas = GlyphAtlas::Instance();
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        // Whole pixels for the baseline and each pen position keep glyph edges on the pixel grid.
        const float baseline = std::round(top - metrics.ascent - lineHeight * static_cast<float>(l));
        float pen = box.x;
        if (column == 1) pen = box.x + (box.width - line.width) * 0.5f;
        if (column == 2) pen = box.x + box.width - line.width;
        pen = std::round(pen);
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const char32_t codepoint = _codepoints[i];
            const Glyph glyph = atlas.GetGlyph(font, pixelSize, codepoint);
            // A glyph without a picture adds no quad but still moves the pen below.
            if (glyph.width > 0) {
                // Only the placed position is rounded; the pen keeps its fraction, so rounding
                // errors do not add up along the line.
                const float x = std::round(pen) + static_cast<float>(glyph.x0);
                // y0 counts downward from the baseline to the glyph's top, so a glyph with y0 -20
                // and height 20 stands exactly on the baseline.
                const float y = baseline - static_cast<float>(glyph.y0 + glyph.height);
                mesh.AddQuad({x, y, static_cast<float>(glyph.width), static_cast<float>(glyph.height)},
                             glyph.uv, color, nullptr);
            }
            pen += font.Advance(codepoint, pixelSize);
            if (i + 1 < line.end) pen += font.Kerning(codepoint, _codepoints[i + 1], pixelSize);
        }
    }
}

}  // namespace tessarin
