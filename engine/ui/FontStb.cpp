// Fonts on the web build, through Debian's header-only stb_truetype: there is
// no wasm build of FreeType to link. stb_truetype trusts the file it reads;
// the web build reads only the font packed into it, and the same checks as on
// the desktop (size, em square, line height, every letter and digit drawable)
// stand in front of it.
#ifdef __EMSCRIPTEN__

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "engine/assets/Assets.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontTables.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace tessarin {
namespace {

// Reads a big-endian value, or -1 when it does not fit in the data; no real 16-bit value is
// negative. Comparing `at` first keeps the subtraction from wrapping.
long U16(const std::string& data, std::size_t at) {
    if (at > data.size() || data.size() - at < 2) return -1;
    return (static_cast<unsigned char>(data[at]) << 8) | static_cast<unsigned char>(data[at + 1]);
}
// Either half failing makes the whole read fail with -1.
long U32(const std::string& data, std::size_t at) {
    const long high = U16(data, at), low = U16(data, at + 2);
    return high < 0 || low < 0 ? -1 : (high << 16) | low;
}

// A table's bytes by its tag, from the font's table directory; empty when absent or out of bounds.
std::vector<std::uint8_t> Table(const std::string& data, std::size_t font, const char* tag) {
    // The table count sits at byte 4 of the directory. A failed read gives -1, so the loop does
    // not run and the result is empty.
    const long count = U16(data, font + 4);
    for (long i = 0; i < count; ++i) {
        // Records of 16 bytes follow a 12-byte header, so the third starts at `font` + 44. Each
        // holds the tag at 0, the offset at 8 and the length at 12.
        const std::size_t record = font + 12 + static_cast<std::size_t>(i) * 16;
        if (record + 16 > data.size()) break;
        if (data.compare(record, 4, tag, 4) != 0) continue;
        const long offset = U32(data, record + 8), length = U32(data, record + 12);
        // The length is compared with what remains after the offset, so their sum is never formed
        // and cannot overflow. Offsets count from the start of the file, not from `font`.
        if (offset < 0 || length < 0 || static_cast<std::size_t>(offset) > data.size() ||
            static_cast<std::size_t>(length) > data.size() - static_cast<std::size_t>(offset))
            return {};
        const auto* begin = reinterpret_cast<const std::uint8_t*>(data.data()) + offset;
        return {begin, begin + length};
    }
    return {};
}

}  // namespace

// `info` keeps a pointer into `data`, so the string must not change once the font is initialised.
// Handing over the unique_ptr moves neither.
struct Font::Impl {
    std::string data;
    std::string file;
    stbtt_fontinfo info{};
    int unitsPerEm = 0;
    int ascent = 0, descent = 0, lineGap = 0;  // font units
    std::vector<std::uint8_t> gpos;
    // Mutable, like the caches below, because Rasterize works on a const Impl.
    mutable bool reportedBrokenGlyph = false;
    mutable std::unordered_map<char32_t, int> glyphIndex;
    mutable std::unordered_map<char32_t, int> advance;       // font units
    mutable std::unordered_map<std::uint64_t, int> kerning;  // font units

    // Remembers every lookup, including the 0 that stands for a character the font lacks.
    int Glyph(char32_t codepoint) const {
        auto it = glyphIndex.find(codepoint);
        if (it != glyphIndex.end()) return it->second;
        const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
        glyphIndex.emplace(codepoint, index);
        return index;
    }
};

Font::Font(std::string name, std::unique_ptr<Impl> impl)
    : _name(std::move(name)), _id(NextId()), _impl(std::move(impl)) {}
Font::~Font() = default;

// Checks run from the container inwards: font directory, em size, line height, then characters.
// Only a font that passes them all is built; `impl` is moved last because `fail` reads the file
// name from it.
std::shared_ptr<Font> Font::Load(const std::filesystem::path& file) {
    auto impl = std::make_unique<Impl>();
    impl->file = file.string();
    impl->data = Assets::ReadFile(file, kMaxFileBytes);
    const auto fail = [&](const std::string& problem) { return AssetError(impl->file + ": " + problem); };
    if (impl->data.empty()) throw fail("the file is empty");
    const auto* bytes = reinterpret_cast<const unsigned char*>(impl->data.data());
    // Index 0 picks the first font of a collection, or the only one in a plain file; a negative
    // result means no font was recognised. The directory's 12-byte header must fit before
    // stbtt_InitFont searches it.
    const int offset = stbtt_GetFontOffsetForIndex(bytes, 0);
    if (offset < 0 || static_cast<std::size_t>(offset) + 12 > impl->data.size() ||
        !stbtt_InitFont(&impl->info, bytes, offset))
        throw fail("not a TrueType or OpenType font");
    // The em size is the 16-bit field at byte 18 of the head table. A read past the end gives -1,
    // which the range check below refuses as well.
    const long unitsPerEm = U16(impl->data, static_cast<std::size_t>(impl->info.head) + 18);
    if (unitsPerEm < 16 || unitsPerEm > 16384)
        throw fail("implausible em size of " + std::to_string(unitsPerEm) + " units");
    impl->unitsPerEm = static_cast<int>(unitsPerEm);
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    if (impl->ascent <= impl->descent)
        throw fail("no line height (ascent " + std::to_string(impl->ascent) + ", descent " +
                   std::to_string(impl->descent) + ")");
    // Every character the interface can be expected to show must have an outline that draws.
    for (char32_t c = U'0'; c <= U'z'; ++c) {
        // The span from "0" to "z" also contains punctuation such as ":" and "[", which is passed
        // over unchecked.
        const bool needed = (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
        if (!needed) continue;
        const std::string which = "character '" + std::string(1, static_cast<char>(c)) + "'";
        const int glyph = stbtt_FindGlyphIndex(&impl->info, static_cast<int>(c));
        if (glyph == 0) throw fail("no glyph for " + which);
        // A character mapped to a glyph without an outline would show as a gap, so it is refused.
        // Nothing is rendered for this check.
        if (stbtt_IsGlyphEmpty(&impl->info, glyph)) throw fail("the glyph of " + which + " cannot be drawn");
    }
    // This is a copy of the table. Without one it stays empty, and Kerning then asks stb_truetype
    // for the pair.
    impl->gpos = Table(impl->data, static_cast<std::size_t>(offset), "GPOS");
    return std::shared_ptr<Font>(new Font(file.filename().string(), std::move(impl)));
}

// The em square, not the span from ascent to descent, is mapped to `pixelSize`: 20 pixels at 2000
// units an em gives 0.01 pixels a unit.
float Font::Scale(int pixelSize) const {
    return static_cast<float>(pixelSize) / static_cast<float>(_impl->unitsPerEm);
}

// The line gap is read from the font as it stands, so a negative one is raised to 0 here.
Font::LineMetrics Font::Metrics(int pixelSize) const {
    const float scale = Scale(pixelSize);
    return {static_cast<float>(_impl->ascent) * scale, static_cast<float>(_impl->descent) * scale,
            static_cast<float>(std::max(0, _impl->lineGap)) * scale};
}

float Font::Advance(char32_t codepoint, int pixelSize) const {
    auto it = _impl->advance.find(codepoint);
    if (it == _impl->advance.end()) {
        int advance = 0, bearing = 0;
        // The side bearing is fetched only because the call returns both. Values are unscaled font
        // units, so the cached advance serves every size.
        stbtt_GetGlyphHMetrics(&_impl->info, _impl->Glyph(codepoint), &advance, &bearing);
        it = _impl->advance.emplace(codepoint, std::clamp(advance, 0, 65535)).first;
    }
    return static_cast<float>(it->second) * Scale(pixelSize);
}

float Font::Kerning(char32_t left, char32_t right, int pixelSize) const {
    // Left character in the high half, right in the low half, so a pair and its reverse have
    // separate entries.
    const std::uint64_t key = (static_cast<std::uint64_t>(left) << 32) | right;
    auto it = _impl->kerning.find(key);
    if (it == _impl->kerning.end()) {
        const int l = _impl->Glyph(left), r = _impl->Glyph(right);
        // Both sources answer in font units; stb_truetype is consulted only when the font has no
        // GPOS table, not when a pair is absent from it.
        const long units = !_impl->gpos.empty() ? GposPairKerning(_impl->gpos, l, r)
                                                : stbtt_GetGlyphKernAdvance(&_impl->info, l, r);
        it = _impl->kerning.emplace(key, static_cast<int>(std::clamp(units, -32768L, 32767L))).first;
    }
    return static_cast<float>(it->second) * Scale(pixelSize);
}

bool Font::HasGlyph(char32_t codepoint) const {
    return _impl->Glyph(codepoint) != 0;
}

// Returns an empty bitmap for a size outside 1 to 4096, for a glyph without coverage and for one
// refused as too large. Only the last is logged, once a font.
Font::Bitmap Font::Rasterize(char32_t codepoint, int pixelSize) const {
    Bitmap bitmap;
    const Impl& impl = *_impl;
    if (pixelSize <= 0 || pixelSize > 4096) return bitmap;
    const int glyph = impl.Glyph(codepoint);
    const float scale = Scale(pixelSize);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The box is in whole pixels from the pen position with y running down, so y0 is negative for
    // a glyph rising above the baseline. It can be stored in the bitmap unchanged.
    stbtt_GetGlyphBitmapBox(&impl.info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    // A glyph far beyond its em square is damage, not design: refuse it before allocating its coverage.
    const int limit = pixelSize * 8;
    // The corner is tested as well as the extent, since a small glyph may still lie far from the
    // pen. At 32 pixels the limit is 256.
    if (x1 - x0 > limit || y1 - y0 > limit || std::abs(x0) > limit || std::abs(y0) > limit) {
        if (!impl.reportedBrokenGlyph)
            Log::Error(impl.file +
                       ": a glyph cannot be drawn (it reaches far outside its em square); such "
                       "glyphs stay blank");
        impl.reportedBrokenGlyph = true;
        return bitmap;
    }
    if (x1 <= x0 || y1 <= y0) return bitmap;
    bitmap.x0 = x0;
    bitmap.y0 = y0;
    bitmap.width = x1 - x0;
    bitmap.height = y1 - y0;
    bitmap.pixels.resize(static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height));
    // The second `width` is the row stride: rows are packed without padding, matching the buffer's
    // size of width times height.
    stbtt_MakeGlyphBitmap(&impl.info, bitmap.pixels.data(), bitmap.width, bitmap.height, bitmap.width, scale,
                          scale, glyph);
    return bitmap;
}

}  // namespace tessarin

#endif
