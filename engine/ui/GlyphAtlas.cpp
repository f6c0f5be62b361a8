/*
 * Rasterizes glyphs on demand, packs them with stb_rect_pack into a single square byte texture and
 * caches their boxes and UVs by font, size and code point. Construction, Clear and running out of
 * room all go through Reset, which drops the cache, the pixels and the packer state together,
 * because UVs hold only for the texture they were packed in. The two counters tell callers whether
 * pixels or positions went stale.
 */
#include "engine/ui/GlyphAtlas.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/Font.h"

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>

namespace tessarin {
namespace {
constexpr int kInitialSize = 1024;
constexpr int kWhite = 4;    // side of the white block, pixels
constexpr int kPadding = 1;  // empty pixels around each glyph, so filtering never bleeds
}  // namespace

// The context keeps a pointer into nodes, so resizing the vector must be followed by
// stbrp_init_target, as Reset does.
struct GlyphAtlas::Packer {
    stbrp_context context{};
    std::vector<stbrp_node> nodes;
};

GlyphAtlas& GlyphAtlas::Instance() {
    static GlyphAtlas atlas;
    return atlas;
}

GlyphAtlas::GlyphAtlas() : _packer(std::make_unique<Packer>()) {
    Reset(kInitialSize);
}
GlyphAtlas::~GlyphAtlas() = default;

void GlyphAtlas::Reset(int size) {
    _size = size;
    _pixels.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0);
    _glyphs.clear();
    _packer->nodes.resize(static_cast<std::size_t>(size));
    stbrp_init_target(&_packer->context, size, size, _packer->nodes.data(), size);
    stbrp_rect white{};
    white.w = white.h = kWhite;
    stbrp_pack_rects(&_packer->context, &white, 1);
    for (int y = white.y; y < white.y + kWhite; ++y)
        std::fill_n(&_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                             static_cast<std::size_t>(white.x)],
                    kWhite, std::uint8_t{255});
    ++_revision;
    ++_layout;
}

void GlyphAtlas::Clear() {
    Reset(kInitialSize);
}

Rect GlyphAtlas::WhiteUv() const {
    // The middle of the block (packed first, at the corner), away from its edges.
    const float texel = 1.0f / static_cast<float>(_size);
    // The block covers texels 0 to 4 and this rectangle spans 1.5 to 2.5, so bilinear filtering
    // reads white texels only.
    return {1.5f * texel, 1.5f * texel, texel, texel};
}

// The returned reference survives later insertions into the map, but not a Reset, which a later
// call triggers when the atlas is full.
const Glyph& GlyphAtlas::GetGlyph(const Font& font, int pixelSize, char32_t codepoint) {
    const std::uint64_t key = (static_cast<std::uint64_t>(font.Id()) << 48) |
                              (static_cast<std::uint64_t>(pixelSize & 0xFFFF) << 32) | codepoint;
    if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;

    const Font::Bitmap bitmap = font.Rasterize(codepoint, pixelSize);
    Glyph glyph;
    glyph.x0 = bitmap.x0;
    glyph.y0 = bitmap.y0;
    glyph.width = bitmap.width;
    glyph.height = bitmap.height;
    // A glyph without pixels takes no room in the texture but is still cached with its box.
    if (bitmap.width > 0 && bitmap.height > 0) {
        stbrp_rect rect{};
        rect.w = bitmap.width + 2 * kPadding;
        rect.h = bitmap.height + 2 * kPadding;
        stbrp_pack_rects(&_packer->context, &rect, 1);
        if (!rect.was_packed) {
            if (rect.w > kMaxSize || rect.h > kMaxSize) {
                Log::Warning("a glyph of " + std::to_string(pixelSize) +
                             " px is larger than the glyph atlas; it is not drawn");
                // Caching an empty glyph keeps the rasterizing and the warning from repeating on
                // the next lookup.
                return _glyphs.emplace(key, Glyph{}).first->second;
            }
            // Grow; at the largest size start over empty instead: glyphs still shown are baked again.
            Reset(std::min(_size * 2, kMaxSize));
            return GetGlyph(font, pixelSize, codepoint);
        }
        // Rows from the bottom: the glyph's top row goes highest.
        const int left = rect.x + kPadding, bottom = rect.y + kPadding;
        for (int row = 0; row < bitmap.height; ++row) {
            // With bottom 5 and height 10, row 0 lands on y 14 and row 9 on y 5.
            const int y = bottom + bitmap.height - 1 - row;
            std::copy_n(
                &bitmap.pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(bitmap.width)],
                bitmap.width,
                &_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(_size) +
                         static_cast<std::size_t>(left)]);
        }
        const float texel = 1.0f / static_cast<float>(_size);
        glyph.uv = {static_cast<float>(left) * texel, static_cast<float>(bottom) * texel,
                    static_cast<float>(bitmap.width) * texel, static_cast<float>(bitmap.height) * texel};
        ++_revision;
    }
    return _glyphs.emplace(key, glyph).first->second;
}

}  // namespace tessarin
