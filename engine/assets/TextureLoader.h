#pragma once
// Textures from PNG files by resource path: "textures/Ruby/Tile" is
// assets/textures/Ruby/Tile.png.

#include <memory>
#include <string>

namespace tessarin {

class Texture2D;

class TextureLoader {
public:
    // The largest picture accepted, checked on the header before decoding.
    static constexpr unsigned kMaxSide = 8192;
    static constexpr unsigned kMaxPixels = 4096u * 4096u;

    // Loaded once and shared. Throws AssetError naming the file when it is
    // missing, not a PNG, damaged or too large.
    static std::shared_ptr<Texture2D> Load(const std::string& resourcePath);
    static std::shared_ptr<Texture2D> FromPngBytes(const std::string& bytes, const std::string& file);
    static void ClearCache();
};

}  // namespace tessarin
