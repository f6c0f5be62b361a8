#include "engine/assets/TextureLoader.h"

#include <png.h>

#include <filesystem>
#include <map>

#include "engine/assets/Assets.h"
#include "engine/core/Errors.h"
#include "engine/render/Texture2D.h"

namespace tessarin {
namespace {

std::map<std::string, std::shared_ptr<Texture2D>>& Cache() {
    static std::map<std::string, std::shared_ptr<Texture2D>> cache;
    return cache;
}

struct Image {
    png_image image{};
    Image() { image.version = PNG_IMAGE_VERSION; }
    ~Image() { png_image_free(&image); }
};

}  // namespace

std::shared_ptr<Texture2D> TextureLoader::FromPngBytes(const std::string& bytes, const std::string& file) {
    const auto fail = [&](const std::string& problem) {
        return AssetError(file + ": not a readable PNG image (" + problem + ")");
    };
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0)
        throw fail("no PNG signature");
    // Only the chunks that make the picture reach libpng: it would inflate and
    // keep every text chunk (a 1.5 MB file of them takes 1.9 GB), and a chunk
    // longer than the bytes left is damage it would allocate before finding out.
    // Colour-space chunks go too, as they always did: textures are sRGB as drawn.
    std::string picture = bytes.substr(0, 8);
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        const std::size_t length = (static_cast<std::size_t>(p[0]) << 24) |
                                   (static_cast<std::size_t>(p[1]) << 16) |
                                   (static_cast<std::size_t>(p[2]) << 8) | p[3];
        const std::string type(bytes.data() + at + 4, 4);
        if (length > bytes.size() - at - 12)
            throw fail("its " + type + " chunk declares " + std::to_string(length) +
                       " bytes, more than the file holds");
        if (type == "IHDR" || type == "PLTE" || type == "tRNS" || type == "IDAT" || type == "IEND")
            picture.append(bytes, at, 12 + length);
        if (type == "IEND") break;
        at += 12 + length;
    }
    // libpng inflates row by row into the buffer sized here from the checked
    // header, so neither a declared size nor packed data can grow the memory.
    Image png;
    if (!png_image_begin_read_from_memory(&png.image, picture.data(), picture.size()))
        throw fail(png.image.message);
    const png_uint_32 width = png.image.width, height = png.image.height;
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide ||
        static_cast<std::uint64_t>(width) * height > kMaxPixels)
        throw AssetError(file + ": " + std::to_string(width) + "x" + std::to_string(height) +
                         " pixels, more than the " + std::to_string(kMaxSide) + " a side and " +
                         std::to_string(kMaxPixels) + " in all a texture may have");
    png.image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    // Files run from the top row, textures from the bottom (v = 0): a negative stride flips them.
    const auto stride = -static_cast<png_int_32>(width * 4);
    if (!png_image_finish_read(&png.image, nullptr, rgba.data(), stride, nullptr))
        throw fail(png.image.message);
    auto texture = std::make_shared<Texture2D>(static_cast<int>(width), static_cast<int>(height));
    texture->Name = std::filesystem::path(file).stem().string();
    texture->SetPixels(std::move(rgba));
    return texture;
}

std::shared_ptr<Texture2D> TextureLoader::Load(const std::string& resourcePath) {
    auto& cache = Cache();
    if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
    const auto file = Assets::PathOf(resourcePath, ".png");
    auto texture = FromPngBytes(Assets::ReadFile(file), file.string());
    cache[resourcePath] = texture;
    return texture;
}

void TextureLoader::ClearCache() {
    Cache().clear();
}

}  // namespace tessarin
