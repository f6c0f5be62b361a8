// Fonts through FreeType on the desktop. The web build, which has no wasm
// FreeType, reads them with stb_truetype instead (FontStb.cpp).
#include "engine/ui/Font.h"

#ifndef __EMSCRIPTEN__
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#endif

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <unordered_map>

#include "engine/assets/Assets.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/ui/FontTables.h"

namespace tessarin {

namespace {
std::uint32_t g_nextFontId = 0;
}

// Incremented before it is returned, so the first font gets id 1 and 0 is never the first id. A
// destroyed font's id is not handed to the next one, which keeps glyphs keyed by it from being
// mixed up.
std::uint32_t Font::NextId() {
    return ++g_nextFontId;
}

#ifndef __EMSCRIPTEN__
namespace {

// FreeType's own wording of its error codes (Debian builds it without FT_Error_String's table).
#undef FTERRORS_H_
// FT_ERRORS_H passes its list through these three macros, so including it inside the initialiser
// below fills the array. The guard is undefined first because freetype.h has already pulled that
// header in.
#define FT_ERRORDEF(e, v, s) {e, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST \
    { 0, nullptr }        \
    }                     \
    ;
const struct {
    int code;
    const char* text;
} kFreeTypeErrors[] =
#include FT_ERRORS_H

    std::string FreeTypeProblem(FT_Error error) {
    // The closing entry has a null text, so the text is tested before the code. A code missing
    // from the list falls through to its bare number.
    for (const auto& known : kFreeTypeErrors)
        if (known.text && known.code == error) return known.text;
    return "FreeType error " + std::to_string(error);
}

}  // namespace

// FreeType does not copy a memory font: the face keeps reading `data`, which must stay unchanged
// while the face lives. The destructor body runs before the members go, so the bytes outlast the
// face.
struct Font::Impl {
    std::string data;
    std::string file;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<std::uint8_t> gpos;
    // Pixel size now set on the face, 0 when none is or the last attempt failed.
    int sizeSet = 0;
    bool reportedBrokenGlyph = false;
    mutable std::unordered_map<char32_t, int> glyphIndex;
    mutable std::unordered_map<char32_t, int> advance;       // font units
    // Keyed by both code points; see Kerning for the layout.
    mutable std::unordered_map<std::uint64_t, int> kerning;  // font units

    // The face goes first, because FT_Done_FreeType destroys the library's remaining faces and
    // would leave `face` dangling. Either handle may still be null when Load throws halfway.
    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    // Gives 0, the missing-glyph index, for a character the font lacks, and caches that answer
    // too.
    int Glyph(char32_t codepoint) const {
        auto it = glyphIndex.find(codepoint);
        if (it != glyphIndex.end()) return it->second;
        const int index = static_cast<int>(FT_Get_Char_Index(face, codepoint));
        glyphIndex.emplace(codepoint, index);
        return index;
    }

    // A failed change clears `sizeSet`, so the next call sets the size again instead of relying on
    // an unknown state.
    FT_Error SetSize(int pixelSize) {
        if (sizeSet == pixelSize) return 0;
        const FT_Error error = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
        sizeSet = error ? 0 : pixelSize;
        return error;
    }
};

Font::Font(std::string name, std::unique_ptr<Impl> impl)
    : _name(std::move(name)), _id(NextId()), _impl(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file) {
    auto impl = std::make_unique<Impl>();
    impl->file = file.string();
    impl->data = Assets::ReadFile(file, kMaxFileBytes);
    const auto fail = [&](const std::string& problem) { return AssetError(impl->file + ": " + problem); };
    if (impl->data.empty()) throw fail("the file is empty");
    // Library and face are written straight into `impl`, so any later throw releases them through
    // its destructor.
    if (const FT_Error error = FT_Init_FreeType(&impl->library))
        throw fail("no font engine (" + FreeTypeProblem(error) + ")");
    if (const FT_Error error =
            FT_New_Memory_Face(impl->library, reinterpret_cast<const FT_Byte*>(impl->data.data()),
                               static_cast<FT_Long>(impl->data.size()), 0, &impl->face))
        throw fail("not a TrueType or OpenType font (" + FreeTypeProblem(error) + ")");
    FT_Face face = impl->face;
    // Bitmap-only fonts stop here, since drawing works from outlines at any size.
    if (!FT_IS_SCALABLE(face)) throw fail("a font without outlines");
    // The em size is the divisor in Scale, so this also rules out division by zero.
    if (face->units_per_EM < 16 || face->units_per_EM > 16384)
        throw fail("implausible em size of " + std::to_string(face->units_per_EM) + " units");
    if (face->ascender <= face->descender)
        throw fail("no line height (ascent " + std::to_string(face->ascender) + ", descent " +
                   std::to_string(face->descender) + ")");
    // Every character the interface can be expected to show must have an outline that draws.
    for (char32_t c = U' '; c < U'\x7f'; ++c) {
        // Printable ASCII is scanned whole. A missing punctuation mark is accepted, but one that
        // is present must draw just as letters and digits must.
        const FT_UInt glyph = FT_Get_Char_Index(face, c);
        const bool needed = (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
        const std::string which = "character '" + std::string(1, static_cast<char>(c)) + "'";
        if (glyph == 0) {
            if (needed) throw fail("no glyph for " + which);
            continue;
        }
        if (const FT_Error error = impl->SetSize(32))
            throw fail("cannot be scaled (" + FreeTypeProblem(error) + ")");
        // The load flags match those in Rasterize, so the check exercises the same path that later
        // draws the glyph.
        FT_Error error = FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
        if (!error && face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) error = FT_Err_Invalid_Glyph_Format;
        if (!error) error = FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
        if (error) throw fail("the glyph of " + which + " cannot be drawn (" + FreeTypeProblem(error) + ")");
    }
    // Pair kerning lives in GPOS in OpenType fonts, which FreeType leaves to the caller.
    FT_ULong length = 0;
    // With a null buffer and zero length the first call only reports the table's size; the second
    // fills the buffer. If that fails, `gpos` is emptied and Kerning turns to the font's older
    // kerning data.
    if (FT_Load_Sfnt_Table(face, TTAG_GPOS, 0, nullptr, &length) == 0 && length > 0) {
        impl->gpos.resize(length);
        if (FT_Load_Sfnt_Table(face, TTAG_GPOS, 0, impl->gpos.data(), &length) != 0) impl->gpos.clear();
    }
    // Plain `new` is used because the constructor is private and make_shared could not reach it.
    return std::shared_ptr<Font>(new Font(file.filename().string(), std::move(impl)));
}

// Pixels per font unit. At 24 pixels and 1000 units an em the scale is 0.024, so an advance of 600
// units becomes 14.4 pixels.
float Font::Scale(int pixelSize) const {
    return static_cast<float>(pixelSize) / static_cast<float>(_impl->face->units_per_EM);
}

Font::LineMetrics Font::Metrics(int pixelSize) const {
    const FT_Face face = _impl->face;
    // The gap is what the line height leaves after ascent and descent: height 1200, ascent 900 and
    // descent -200 leave 100. A height smaller than their span gives 0 rather than a negative gap.
    const int lineGap = std::max(0, face->height - (face->ascender - face->descender));
    const float scale = Scale(pixelSize);
    return {static_cast<float>(face->ascender) * scale, static_cast<float>(face->descender) * scale,
            static_cast<float>(lineGap) * scale};
}

// The cache holds font units, so one entry serves every pixel size. The result is not rounded.
float Font::Advance(char32_t codepoint, int pixelSize) const {
    auto it = _impl->advance.find(codepoint);
    if (it == _impl->advance.end()) {
        FT_Fixed advance = 0;
        // FT_LOAD_NO_SCALE makes the answer independent of the size set on the face. A failure
        // counts as a zero advance and is cached as such.
        if (FT_Get_Advance(_impl->face, static_cast<FT_UInt>(_impl->Glyph(codepoint)), FT_LOAD_NO_SCALE,
                           &advance) != 0)
            advance = 0;
        it = _impl->advance.emplace(codepoint, static_cast<int>(std::clamp<FT_Fixed>(advance, 0, 65535)))
                 .first;
    }
    return static_cast<float>(it->second) * Scale(pixelSize);
}

float Font::Kerning(char32_t left, char32_t right, int pixelSize) const {
    // The left character fills the high 32 bits, so order matters: "AV" gives 0x4100000056 and
    // "VA" gives 0x5600000041.
    const std::uint64_t key = (static_cast<std::uint64_t>(left) << 32) | right;
    auto it = _impl->kerning.find(key);
    if (it == _impl->kerning.end()) {
        const int l = _impl->Glyph(left), r = _impl->Glyph(right);
        long units = 0;
        // A GPOS table takes precedence even when it has nothing for this pair; the older kerning
        // data is asked only when there is no GPOS.
        if (!_impl->gpos.empty()) {
            units = GposPairKerning(_impl->gpos, l, r);
        } else if (FT_HAS_KERNING(_impl->face)) {
            FT_Vector delta{};
            if (FT_Get_Kerning(_impl->face, static_cast<FT_UInt>(l), static_cast<FT_UInt>(r),
                               FT_KERNING_UNSCALED, &delta) == 0)
                units = delta.x;
        }
        it = _impl->kerning.emplace(key, static_cast<int>(std::clamp(units, -32768L, 32767L))).first;
    }
    return static_cast<float>(it->second) * Scale(pixelSize);
}

bool Font::HasGlyph(char32_t codepoint) const {
    return _impl->Glyph(codepoint) != 0;
}

// Works in the face's single glyph slot and may change its size, so the coverage is copied out
// before returning. Blank glyphs and failures both give an empty bitmap.
Font::Bitmap Font::Rasterize(char32_t codepoint, int pixelSize) const {
    Bitmap bitmap;
    Impl& impl = *_impl;
    // Logs only the first failure of each font, so a damaged font does not fill the log.
    const auto broken = [&](FT_Error error) {
        if (!impl.reportedBrokenGlyph)
            Log::Error(impl.file + ": a glyph cannot be drawn (" + FreeTypeProblem(error) +
                       "); such glyphs stay blank");
        impl.reportedBrokenGlyph = true;
        return Bitmap{};
    };
    if (pixelSize <= 0 || pixelSize > 4096) return bitmap;
    if (const FT_Error error = impl.SetSize(pixelSize)) return broken(error);
    const FT_Face face = impl.face;
    if (const FT_Error error = FT_Load_Glyph(face, static_cast<FT_UInt>(impl.Glyph(codepoint)),
                                             FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP))
        return broken(error);
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return broken(FT_Err_Invalid_Glyph_Format);
    // A glyph far beyond its em square is damage, not design: refuse it before allocating its coverage.
    FT_BBox box{};
    // The control box encloses the outline's control points, so it is cheap to get and never
    // smaller than the outline itself.
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    // Eight em squares in FreeType's 1/64 pixel units: at 32 pixels the limit is 16384, or 256
    // pixels.
    const FT_Pos limit = static_cast<FT_Pos>(pixelSize) * 8 * 64;
    if (box.xMax - box.xMin > limit || box.yMax - box.yMin > limit || std::labs(box.xMin) > limit ||
        std::labs(box.yMax) > limit)
        return broken(FT_Err_Raster_Overflow);
    if (const FT_Error error = FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) return broken(error);
    const FT_Bitmap& coverage = face->glyph->bitmap;
    // A space ends here: it has no coverage, which is normal and not reported.
    if (coverage.pixel_mode != FT_PIXEL_MODE_GRAY || coverage.width == 0 || coverage.rows == 0) return bitmap;
    bitmap.x0 = face->glyph->bitmap_left;
    // FreeType counts bitmap_top upwards from the baseline while y0 runs down, so a top of 12
    // becomes -12.
    bitmap.y0 = -face->glyph->bitmap_top;
    bitmap.width = static_cast<int>(coverage.width);
    bitmap.height = static_cast<int>(coverage.rows);
    bitmap.pixels.resize(static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height));
    for (int y = 0; y < bitmap.height; ++y) {
        // Rows may be padded, so they are copied one by one. With a negative pitch the bottom row
        // comes first in memory: for 10 rows and a pitch of -8, the top row starts at byte 72.
        const unsigned char* row =
            coverage.pitch >= 0
                ? coverage.buffer + static_cast<std::ptrdiff_t>(y) * coverage.pitch
                : coverage.buffer + static_cast<std::ptrdiff_t>(bitmap.height - 1 - y) * -coverage.pitch;
        std::copy_n(row, bitmap.width, bitmap.pixels.begin() + static_cast<std::ptrdiff_t>(y) * bitmap.width);
    }
    return bitmap;
}
#endif

const std::shared_ptr<Font>& Font::Default() {
    // Loaded once: a failure is kept and given again, never retried on every use.
    static const auto loaded = []() -> std::pair<std::shared_ptr<Font>, std::string> {
        // An exception leaving the initialiser would leave the static unset and make the next call
        // load again, so an AssetError is turned into a stored message.
        try {
            return {Load(Assets::Root() / "fonts" / "Inter-SemiBold.otf"), ""};
        } catch (const AssetError& failure) {
            return {nullptr, failure.what()};
        }
    }();
    if (!loaded.first) throw AssetError(loaded.second);
    return loaded.first;
}

// Shared by both builds. Each step consumes at least one byte and adds one code point, so the
// reserved length is enough.
std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or
        // a value that cannot start a sequence.
        int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The mask drops the length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four. C3 A9
        // starts with 3, then (3 << 6) | 0x29 gives U+00E9.
        char32_t codepoint = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) valid = false;
            codepoint = (codepoint << 6) | (next & 0x3F);
        }
        out.push_back(valid ? codepoint : U'\uFFFD');
        // After a bad sequence only the lead byte is skipped, so the bytes behind it are read
        // afresh: C3 41 yields U+FFFD and then "A".
        i += valid ? static_cast<std::size_t>(length) : 1;
    }
    return out;
}

}  // namespace tessarin
