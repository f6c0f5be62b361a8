#include "engine/ui/Font.h"

#include <algorithm>
#include <unordered_map>

#include "engine/assets/Assets.h"
#include "engine/core/Errors.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace tessarin {

struct Font::Impl {
    std::string data;
    stbtt_fontinfo info{};
    mutable std::unordered_map<char32_t, int> glyphIndex;
    mutable std::unordered_map<char32_t, int> advance;             // font units
    mutable std::unordered_map<std::uint64_t, int> kerning;         // font units

    int Glyph(char32_t codepoint) const {
        auto it = glyphIndex.find(codepoint);
        if (it != glyphIndex.end()) return it->second;
        const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
        glyphIndex.emplace(codepoint, index);
        return index;
    }
};

namespace {
std::uint32_t g_nextFontId = 0;
}

Font::Font(std::string name, std::unique_ptr<Impl> impl) : _name(std::move(name)), _id(++g_nextFontId), _impl(std::move(impl)) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file) {
    auto impl = std::make_unique<Impl>();
    impl->data = Assets::ReadText(file);
    const auto* bytes = reinterpret_cast<const unsigned char*>(impl->data.data());
    const int offset = stbtt_GetFontOffsetForIndex(bytes, 0);
    if (impl->data.size() < 12 || offset < 0 || !stbtt_InitFont(&impl->info, bytes, offset))
        throw AssetError(file.string() + ": not a TrueType or OpenType font");
    return std::shared_ptr<Font>(new Font(file.filename().string(), std::move(impl)));
}

const std::shared_ptr<Font>& Font::Default() {
    static const std::shared_ptr<Font> font = Load(Assets::Root() / "fonts" / "Inter-SemiBold.otf");
    return font;
}

float Font::Scale(int pixelSize) const {
    return stbtt_ScaleForMappingEmToPixels(&_impl->info, static_cast<float>(pixelSize));
}

Font::LineMetrics Font::Metrics(int pixelSize) const {
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&_impl->info, &ascent, &descent, &lineGap);
    const float scale = Scale(pixelSize);
    return {static_cast<float>(ascent) * scale, static_cast<float>(descent) * scale, static_cast<float>(lineGap) * scale};
}

float Font::Advance(char32_t codepoint, int pixelSize) const {
    auto it = _impl->advance.find(codepoint);
    if (it == _impl->advance.end()) {
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&_impl->info, _impl->Glyph(codepoint), &advance, &bearing);
        it = _impl->advance.emplace(codepoint, advance).first;
    }
    return static_cast<float>(it->second) * Scale(pixelSize);
}

float Font::Kerning(char32_t left, char32_t right, int pixelSize) const {
    const std::uint64_t key = (static_cast<std::uint64_t>(left) << 32) | right;
    auto it = _impl->kerning.find(key);
    if (it == _impl->kerning.end())
        it = _impl->kerning.emplace(key, stbtt_GetGlyphKernAdvance(&_impl->info, _impl->Glyph(left), _impl->Glyph(right))).first;
    return static_cast<float>(it->second) * Scale(pixelSize);
}

bool Font::HasGlyph(char32_t codepoint) const { return _impl->Glyph(codepoint) != 0; }

Font::Bitmap Font::Rasterize(char32_t codepoint, int pixelSize) const {
    Bitmap bitmap;
    const float scale = Scale(pixelSize);
    const int glyph = _impl->Glyph(codepoint);
    int x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&_impl->info, glyph, scale, scale, &bitmap.x0, &bitmap.y0, &x1, &y1);
    bitmap.width = std::max(0, x1 - bitmap.x0);
    bitmap.height = std::max(0, y1 - bitmap.y0);
    bitmap.pixels.assign(static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height), 0);
    if (bitmap.width > 0 && bitmap.height > 0)
        stbtt_MakeGlyphBitmap(&_impl->info, bitmap.pixels.data(), bitmap.width, bitmap.height, bitmap.width, scale, scale,
                              glyph);
    return bitmap;
}

std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        char32_t codepoint = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) valid = false;
            codepoint = (codepoint << 6) | (next & 0x3F);
        }
        out.push_back(valid ? codepoint : U'\uFFFD');
        i += valid ? static_cast<std::size_t>(length) : 1;
    }
    return out;
}

}  // namespace tessarin
