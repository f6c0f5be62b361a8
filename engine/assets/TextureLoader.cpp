#include "engine/assets/TextureLoader.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/assets/Assets.h"
#include "engine/core/Errors.h"
#include "engine/render/Texture2D.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

namespace tessarin {
namespace {

std::map<std::string, std::shared_ptr<Texture2D>>& Cache() {
    static std::map<std::string, std::shared_ptr<Texture2D>> cache;
    return cache;
}

}  // namespace

std::shared_ptr<Texture2D> TextureLoader::FromPngBytes(const std::string& bytes, const std::string& file) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                            &width, &height, &channels, 4);
    if (!pixels) throw AssetError(file + ": not a readable PNG image (" + stbi_failure_reason() + ")");
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // Files run from the top row; textures from the bottom (v = 0).
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels + static_cast<std::size_t>(height - 1 - y) * row, row, &rgba[static_cast<std::size_t>(y) * row]);
    stbi_image_free(pixels);
    auto texture = std::make_shared<Texture2D>(width, height);
    texture->Name = std::filesystem::path(file).stem().string();
    texture->SetPixels(std::move(rgba));
    return texture;
}

std::shared_ptr<Texture2D> TextureLoader::Load(const std::string& resourcePath) {
    auto& cache = Cache();
    if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
    const auto file = Assets::PathOf(resourcePath, ".png");
    auto texture = FromPngBytes(Assets::ReadText(file), file.string());
    cache[resourcePath] = texture;
    return texture;
}

void TextureLoader::ClearCache() { Cache().clear(); }

}  // namespace tessarin
