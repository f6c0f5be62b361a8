#pragma once
// A picture in RGBA, 8 bits per channel, rows from the bottom (texture v = 0
// is the bottom row). Sent to the GPU on first use.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/Texture.h"

namespace tessarin {

class Texture2D : public Texture {
public:
    Texture2D(int width, int height);
    ~Texture2D() override;

    int Width() const override { return _width; }
    int Height() const override { return _height; }
    bool Mipmaps = true;

    // width * height * 4 bytes, bottom row first; they replace any source's.
    void SetPixels(std::vector<std::uint8_t> rgba);
    // The pixels; a texture with a source decodes them again if it dropped them.
    const std::vector<std::uint8_t>& Pixels() const;
    // Where the pixels can be had again (a file): with one, the texture keeps no
    // copy of them once the GPU holds them, and a new context or a look at them
    // asks the source again. Its failure leaves the texture white.
    void SetSource(std::function<std::vector<std::uint8_t>()> source) { _source = std::move(source); }
    // Whether the pixels are in memory here (not only on the GPU).
    bool HoldsPixels() const { return !_pixels.empty(); }

    unsigned Handle() override;

private:
    int _width;
    int _height;
    mutable std::vector<std::uint8_t> _pixels;
    mutable std::function<std::vector<std::uint8_t>()> _source;
    std::uint64_t _generation = 0;
    unsigned _texture = 0;
    bool _dirty = true;
};

}  // namespace tessarin
