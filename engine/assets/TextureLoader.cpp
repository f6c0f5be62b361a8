#include "engine/assets/TextureLoader.h"

#include <filesystem>
#include <map>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Errors.h"
#include "engine/render/Texture2D.h"

// The desktop decodes with libpng; the web build, which has no wasm libpng,
// with Debian's header-only stb_image over the same checked chunks.
#ifdef __EMSCRIPTEN__
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#else
#include <png.h>
#endif

namespace tessarin {
namespace {

std::map<std::string, std::shared_ptr<Texture2D>>& Cache() {
    static std::map<std::string, std::shared_ptr<Texture2D>> cache;
    return cache;
}

AssetError Unreadable(const std::string& file, const std::string& problem) {
    return AssetError(file + ": not a readable PNG image (" + problem + ")");
}

void CheckSize(const std::string& file, std::uint64_t width, std::uint64_t height) {
    if (width == 0 || height == 0 || width > TextureLoader::kMaxSide || height > TextureLoader::kMaxSide ||
        width * height > TextureLoader::kMaxPixels)
        throw AssetError(file + ": " + std::to_string(width) + "x" + std::to_string(height) +
                         " pixels, more than the " + std::to_string(TextureLoader::kMaxSide) +
                         " a side and " + std::to_string(TextureLoader::kMaxPixels) +
                         " in all a texture may have");
}

#ifdef __EMSCRIPTEN__

// The header's size is checked before stb_image allocates for the picture.
std::vector<std::uint8_t> DecodeRgba(const std::string& picture, const std::string& file, int& width,
                                     int& height) {
    const auto* bytes = reinterpret_cast<const stbi_uc*>(picture.data());
    const int length = static_cast<int>(picture.size());
    int channels = 0;
    if (!stbi_info_from_memory(bytes, length, &width, &height, &channels))
        throw Unreadable(file, stbi_failure_reason());
    CheckSize(file, static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
    // Files run from the top row, textures from the bottom (v = 0).
    stbi_set_flip_vertically_on_load(1);
    stbi_uc* pixels = stbi_load_from_memory(bytes, length, &width, &height, &channels, 4);
    if (!pixels) throw Unreadable(file, stbi_failure_reason());
    std::vector<std::uint8_t> rgba(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return rgba;
}

#else

struct Image {
    png_image image{};
    Image() { image.version = PNG_IMAGE_VERSION; }
    ~Image() { png_image_free(&image); }
};

// libpng inflates row by row into the buffer sized here from the checked
// header, so neither a declared size nor packed data can grow the memory.
std::vector<std::uint8_t> DecodeRgba(const std::string& picture, const std::string& file, int& width,
                                     int& height) {
    Image png;
    if (!png_image_begin_read_from_memory(&png.image, picture.data(), picture.size()))
        throw Unreadable(file, png.image.message);
    CheckSize(file, png.image.width, png.image.height);
    width = static_cast<int>(png.image.width);
    height = static_cast<int>(png.image.height);
    png.image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    // Files run from the top row, textures from the bottom (v = 0): a negative stride flips them.
    const auto stride = -static_cast<png_int_32>(width * 4);
    if (!png_image_finish_read(&png.image, nullptr, rgba.data(), stride, nullptr))
        throw Unreadable(file, png.image.message);
    return rgba;
}

#endif

}  // namespace

std::shared_ptr<Texture2D> TextureLoader::FromPngBytes(const std::string& bytes, const std::string& file) {
    const auto fail = [&](const std::string& problem) { return Unreadable(file, problem); };
    static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 8 || bytes.compare(0, 8, kSignature, 8) != 0) throw fail("no PNG signature");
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
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba = DecodeRgba(picture, file, width, height);
    auto texture = std::make_shared<Texture2D>(width, height);
    texture->Name = std::filesystem::path(file).stem().string();
    texture->SetPixels(std::move(rgba));
    return texture;
}

std::shared_ptr<Texture2D> TextureLoader::Load(const std::string& resourcePath) {
    auto& cache = Cache();
    if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
    const auto file = Assets::PathOf(resourcePath, ".png");
    auto texture = FromPngBytes(Assets::ReadFile(file), file.string());
    // Once on the GPU its pixels can come from the file again (a new context), so none are kept.
    texture->SetSource([file] { return FromPngBytes(Assets::ReadFile(file), file.string())->Pixels(); });
    cache[resourcePath] = texture;
    return texture;
}

void TextureLoader::ClearCache() {
    Cache().clear();
}

}  // namespace tessarin
