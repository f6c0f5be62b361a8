// The interface font loader on arbitrary bytes, read from a file as the game
// reads it: a font that measures and draws every printable character, or a
// clean error naming the file.

#include <cstdint>
#include <fstream>
#include <string>

#include "engine/ui/Font.h"
#include "fuzz/FuzzAssets.h"

using namespace tessarin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = fuzz::FuzzAssets::Root() + "/fuzz/Input.otf";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) fuzz::Unexpected("the input file could not be written", nullptr);
    }
    fuzz::ExpectCleanResult(
        [&] {
            const auto font = Font::Load(file);
            (void)font->Metrics(24);
            for (char32_t c = U' '; c < U'\x7f'; ++c) {
                (void)font->Advance(c, 24);
                (void)font->Kerning(c, U'o', 24);
                const Font::Bitmap bitmap = font->Rasterize(c, c % 3 == 0 ? 64 : 17);
                if (bitmap.pixels.size() !=
                    static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height))
                    fuzz::Unexpected("a glyph bitmap that does not fill its box", nullptr);
            }
            (void)font->Rasterize(U'\u00e9', 40);
        },
        true);
    return 0;
}
