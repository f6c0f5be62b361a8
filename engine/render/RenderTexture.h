#pragma once
// A texture that cameras and command buffers draw into, with an optional
// depth buffer. Its GPU storage is made on first use, always cleared to
// transparent black; Release gives it up (it is made again when next used)
// and Destroy gives it up for good. Storage given up is kept, up to a few
// megabytes in all, and handed to the next texture of the same size and depth.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/Texture.h"

namespace tessarin {

enum class RenderTextureFormat { ARGB32 };

class RenderTexture : public Texture {
public:
    // depthBits: 0 (no depth buffer), 16 or 24.
    RenderTexture(int width, int height, int depthBits = 24,
                  RenderTextureFormat format = RenderTextureFormat::ARGB32);
    ~RenderTexture() override;

    int Width() const override { return _width; }
    int Height() const override { return _height; }
    int Depth() const { return _depthBits; }
    RenderTextureFormat Format() const { return _format; }

    // Makes the GPU storage now; false without a graphics context.
    bool Create();
    bool IsCreated() const;
    void Release();
    void Destroy();
    bool IsDestroyed() const { return _destroyed; }
    // What released storage kept for reuse holds, in bytes.
    static std::size_t KeptBytes();

    // The current contents, RGBA 8 bits, rows from the top; empty when not created.
    std::vector<std::uint8_t> ReadPixels();

    unsigned Handle() override;
    // ---- renderer side ----
    // Binds the framebuffer for drawing; false when it cannot be made.
    bool BindTarget();
    // The framebuffer, 0 until created (Create).
    unsigned Framebuffer() const { return _framebuffer; }

private:
    bool Create(bool keepBound);

    int _width;
    int _height;
    int _depthBits;
    RenderTextureFormat _format;
    bool _destroyed = false;
    std::uint64_t _generation = 0;
    unsigned _framebuffer = 0, _color = 0, _depth = 0;
};

}  // namespace tessarin
