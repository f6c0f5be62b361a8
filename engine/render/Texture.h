#pragma once
// What a material's texture slot holds: a picture (Texture2D) or a render target (RenderTexture).

#include <cstdint>
#include <string>

namespace tessarin {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture {
public:
    virtual ~Texture() = default;
    Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    std::string Name;
    FilterMode Filter = FilterMode::Trilinear;
    TextureWrapMode Wrap = TextureWrapMode::Repeat;

    virtual int Width() const = 0;
    virtual int Height() const = 0;

    // ---- renderer side ----
    // The GL texture to sample, made or refreshed as needed; 0 when there is none.
    virtual unsigned Handle() = 0;
    // Counts changes to the pixels: set ones, or a render target bound for drawing.
    std::uint64_t Revision() const { return _revision; }

protected:
    std::uint64_t _revision = 0;
    void ApplySampling(bool hasMipmaps) const;
};

}  // namespace tessarin
