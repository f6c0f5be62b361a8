#pragma once
// One coverage texture shared by all text: glyphs are baked on first use at
// the pixel size they are drawn, for every font. A small white block lets
// plain rectangles share the texture (and the draw call) with text.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/ui/Rect.h"

namespace tessarin {

class Font;

struct Glyph {
    Rect uv;     // in the atlas, 0..1, v up
    int x0 = 0;  // box from the pen position, pixels, y down
    int y0 = 0;
    int width = 0;
    int height = 0;
};

class GlyphAtlas {
public:
    static GlyphAtlas& Instance();
    ~GlyphAtlas();

    // The glyph of a code point at a size, baked now if it is new.
    const Glyph& GetGlyph(const Font& font, int pixelSize, char32_t codepoint);
    Rect WhiteUv() const;

    // Square side in pixels; it grows when full, and at kMaxSize empties and re-bakes what is drawn.
    int Size() const { return _size; }
    // One byte of coverage a pixel, bottom row first.
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }
    // Changes whenever pixels change; lets the renderer upload only when needed.
    std::uint64_t Revision() const { return _revision; }
    // Changes when glyphs move (growth or Clear): glyphs fetched before are stale.
    std::uint64_t Layout() const { return _layout; }
    std::size_t GlyphCount() const { return _glyphs.size(); }
    void Clear();

    static constexpr int kMaxSize = 4096;

private:
    GlyphAtlas();
    void Reset(int size);
    struct Packer;

    int _size = 0;
    std::vector<std::uint8_t> _pixels;
    std::unordered_map<std::uint64_t, Glyph> _glyphs;
    std::unique_ptr<Packer> _packer;
    std::uint64_t _revision = 0;
    std::uint64_t _layout = 0;
};

}  // namespace tessarin
