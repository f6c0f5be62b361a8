#pragma once
// A picture in RGBA, 8 bits per channel, rows from the bottom (texture v = 0
// is the bottom row). Sent to the GPU on first use.

#include <cstdint>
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

    // width * height * 4 bytes, bottom row first.
    void SetPixels(std::vector<std::uint8_t> rgba);
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }

    unsigned Handle() override;

private:
    int _width;
    int _height;
    std::vector<std::uint8_t> _pixels;
    std::uint64_t _generation = 0;
    unsigned _texture = 0;
    bool _dirty = true;
};

}  // namespace tessarin
