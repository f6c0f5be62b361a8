#pragma once
// Textures from PNG files by resource path: "textures/Ruby/Tile" is
// assets/textures/Ruby/Tile.png.

#include <memory>
#include <string>

namespace tessarin {

class Texture2D;

class TextureLoader {
public:
    // Loaded once and shared. Throws AssetError naming the file when it is missing or not a PNG.
    static std::shared_ptr<Texture2D> Load(const std::string& resourcePath);
    static std::shared_ptr<Texture2D> FromPngBytes(const std::string& bytes, const std::string& file);
    static void ClearCache();
};

}  // namespace tessarin
