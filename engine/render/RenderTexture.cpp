#include "engine/render/RenderTexture.h"

#include <algorithm>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GraphicsDevice.h"

namespace tessarin {

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format)
    : _width(width), _height(height), _depthBits(depthBits), _format(format) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        throw ArgumentOutOfRangeError("size", std::to_string(width) + "x" + std::to_string(height));
    if (depthBits != 0 && depthBits != 16 && depthBits != 24)
        throw ArgumentOutOfRangeError("depthBits", std::to_string(depthBits));
    Filter = FilterMode::Bilinear;
    Wrap = TextureWrapMode::Clamp;
}

RenderTexture::~RenderTexture() {
    Release();
}

bool RenderTexture::IsCreated() const {
    return GraphicsDevice::IsCurrent(_generation);
}

namespace {

// GPU storage of released textures, kept for the next texture of the same
// shape: a level's bakes release a 512 x 512 target and make another of the
// same shape right after, and fresh driver allocations cost more than the
// draws into them. A few megabytes hold that; a larger target (the bakes'
// blur scratch, made once a level) would otherwise stay for good.
struct Storage {
    std::uint64_t generation = 0;
    int width = 0, height = 0, depthBits = 0;
    unsigned framebuffer = 0, color = 0, depth = 0;
};
constexpr std::size_t kKeptBytes = std::size_t{4} << 20;

// What the driver holds for it: 8-bit RGBA, and depth as 2 or (24-bit, padded) 4 bytes.
std::size_t Bytes(int width, int height, int depthBits) {
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    return pixels * (4 + (depthBits == 0 ? 0 : depthBits == 16 ? 2 : 4));
}

// Never freed: textures held in static caches release into it while the program exits.
std::vector<Storage>& Kept() {
    static auto* kept = new std::vector<Storage>();
    return *kept;
}

void Delete(const Storage& storage) {
    glDeleteFramebuffers(1, &storage.framebuffer);
    glDeleteTextures(1, &storage.color);
    if (storage.depth) glDeleteRenderbuffers(1, &storage.depth);
}

}  // namespace

bool RenderTexture::Create() {
    return Create(false);
}

bool RenderTexture::Create(bool keepBound) {
    if (_destroyed) throw NullReferenceError("render texture '" + Name + "' was destroyed");
    if (IsCreated()) return true;
    if (!GraphicsDevice::HasContext()) return false;
    // Made while sampled in another target's pass, it gives that target back.
    GLint previous = 0;
    if (!keepBound) glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    auto& kept = Kept();
    std::erase_if(kept,
                  [](const Storage& storage) { return !GraphicsDevice::IsCurrent(storage.generation); });
    // The latest released first.
    const auto reuse = std::find_if(kept.rbegin(), kept.rend(), [this](const Storage& storage) {
        return storage.width == _width && storage.height == _height && storage.depthBits == _depthBits;
    });
    GLenum status = GL_FRAMEBUFFER_COMPLETE;
    if (reuse != kept.rend()) {
        _framebuffer = reuse->framebuffer;
        _color = reuse->color;
        _depth = reuse->depth;
        kept.erase(std::next(reuse).base());
        _generation = GraphicsDevice::Generation();
        glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    } else {
        _generation = GraphicsDevice::Generation();
        glGenTextures(1, &_color);
        glBindTexture(GL_TEXTURE_2D, _color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        ApplySampling(false);
        glGenFramebuffers(1, &_framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color, 0);
        if (_depthBits > 0) {
            glGenRenderbuffers(1, &_depth);
            glBindRenderbuffer(GL_RENDERBUFFER, _depth);
            glRenderbufferStorage(GL_RENDERBUFFER,
                                  _depthBits == 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24, _width,
                                  _height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
        }
        status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    }
    // A new target starts cleared, not with whatever the driver or its last owner left in it.
    glClearColor(0, 0, 0, 0);
#ifdef __EMSCRIPTEN__
    glClearDepthf(1.0f);
#else
    if (GraphicsDevice::IsES())
        glClearDepthf(1.0f);
    else
        glClearDepth(1.0);
#endif
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | (_depthBits > 0 ? GL_DEPTH_BUFFER_BIT : 0));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        Log::Error("render texture '" + Name + "' (" + std::to_string(_width) + "x" +
                   std::to_string(_height) + ") cannot be made: framebuffer status " +
                   std::to_string(status));
        Delete({_generation, _width, _height, _depthBits, _framebuffer, _color, _depth});
        _framebuffer = _color = _depth = 0;
        _generation = 0;
        return false;
    }
    // Left bound for a first draw: the clear then joins that pass instead of
    // being a pass of its own (a software rasterizer runs each one through all its threads).
    if (!keepBound) glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return true;
}

std::size_t RenderTexture::KeptBytes() {
    std::size_t bytes = 0;
    for (const Storage& storage : Kept())
        if (GraphicsDevice::IsCurrent(storage.generation))
            bytes += Bytes(storage.width, storage.height, storage.depthBits);
    return bytes;
}

void RenderTexture::Release() {
    if (GraphicsDevice::IsCurrent(_generation)) {
        const Storage released{_generation, _width, _height, _depthBits, _framebuffer, _color, _depth};
        const std::size_t bytes = Bytes(_width, _height, _depthBits);
        if (bytes > kKeptBytes) {
            Delete(released);
        } else {
            auto& kept = Kept();
            // The oldest go first; storage of a lost context is only forgotten.
            while (!kept.empty() && KeptBytes() + bytes > kKeptBytes) {
                if (GraphicsDevice::IsCurrent(kept.front().generation)) Delete(kept.front());
                kept.erase(kept.begin());
            }
            kept.push_back(released);
        }
    }
    _framebuffer = _color = _depth = 0;
    _generation = 0;
}

void RenderTexture::Destroy() {
    Release();
    _destroyed = true;
}

unsigned RenderTexture::Handle() {
    if (_destroyed || !Create()) return 0;
    glBindTexture(GL_TEXTURE_2D, _color);
    ApplySampling(false);
    return _color;
}

bool RenderTexture::BindTarget() {
    // Whatever is drawn next changes the pixels that materials sample.
    ++_revision;
    if (!IsCreated()) return Create(true);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    return true;
}

std::vector<std::uint8_t> RenderTexture::ReadPixels() {
    if (_destroyed || !IsCreated()) return {};
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) *
                                       4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    std::vector<std::uint8_t> topDown(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(_width) * 4;
    for (int y = 0; y < _height; ++y)
        std::copy_n(&bottomUp[static_cast<std::size_t>(_height - 1 - y) * row], row,
                    &topDown[static_cast<std::size_t>(y) * row]);
    return topDown;
}

}  // namespace tessarin
