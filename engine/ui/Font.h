#pragma once
// A TrueType or OpenType font file, measured and rasterised at whole pixel
// sizes (the interface bakes glyphs at the size they are shown, so text stays
// sharp at any screen resolution).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tessarin {

class Font {
public:
    // A font file larger than this is refused before it is read.
    static constexpr std::size_t kMaxFileBytes = 32u << 20;
    // Checks the file once, whole: it must parse, and every letter and digit
    // must have an outline that draws. Throws AssetError naming the file and
    // the problem otherwise.
    static std::shared_ptr<Font> Load(const std::filesystem::path& file);
    // The interface font shipped in assets/fonts/, loaded on first use. A font
    // that failed to load throws the same AssetError on every later call (the
    // start-up checks call this first, so the game stops with it).
    static const std::shared_ptr<Font>& Default();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Name() const { return _name; }
    // Distinct for every loaded font; keys the glyph atlas.
    std::uint32_t Id() const { return _id; }

    // Pixels at a size (the em square is `pixelSize` pixels); descent is negative.
    struct LineMetrics {
        float ascent = 0.0f;
        float descent = 0.0f;
        float lineGap = 0.0f;
    };
    LineMetrics Metrics(int pixelSize) const;
    float Advance(char32_t codepoint, int pixelSize) const;
    float Kerning(char32_t left, char32_t right, int pixelSize) const;
    bool HasGlyph(char32_t codepoint) const;

    // Coverage of one glyph: its box from the pen position (x right, y down) and one byte a pixel.
    struct Bitmap {
        int x0 = 0;
        int y0 = 0;
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> pixels;
    };
    Bitmap Rasterize(char32_t codepoint, int pixelSize) const;

private:
    struct Impl;
    Font(std::string name, std::unique_ptr<Impl> impl);
    float Scale(int pixelSize) const;
    static std::uint32_t NextId();

    std::string _name;
    std::uint32_t _id;
    std::unique_ptr<Impl> _impl;
};

// Code points of UTF-8 text; a malformed byte reads as U+FFFD.
std::u32string DecodeUtf8(const std::string& text);

}  // namespace tessarin
