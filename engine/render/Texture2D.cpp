/*
 * Keeps a picture in memory and uploads it when Handle is called with new pixels or in a new
 * context. _dirty marks pixels the GPU lacks, and _generation tells which context the GL name
 * belongs to. With a source set, the memory copy goes after the upload and Pixels fetches it again
 * on demand.
 */
#include "engine/render/Texture2D.h"

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GraphicsDevice.h"

namespace tessarin {

Texture2D::Texture2D(int width, int height) : _width(width), _height(height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        throw ArgumentOutOfRangeError("size", std::to_string(width) + "x" + std::to_string(height));
    // Starts opaque white, 255 in all four channels.
    _pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 255);
}

Texture2D::~Texture2D() {
    if (GraphicsDevice::IsCurrent(_generation)) glDeleteTextures(1, &_texture);
}

void Texture2D::SetPixels(std::vector<std::uint8_t> rgba) {
    const std::size_t expected = static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4;
    if (rgba.size() != expected)
        throw ArgumentOutOfRangeError("rgba", std::to_string(rgba.size()) + " bytes for a " +
                                                  std::to_string(_width) + "x" + std::to_string(_height) +
                                                  " texture");
    _pixels = std::move(rgba);
    // A source left in place would let Handle drop the new pixels, and Pixels would later bring
    // back the old picture.
    _source = nullptr;
    _dirty = true;
    ++_revision;
}

const std::vector<std::uint8_t>& Texture2D::Pixels() const {
    if (_pixels.empty() && _source) {
        const std::size_t size = static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4;
        try {
            _pixels = _source();
            // Caught just below, so a wrong size ends like a failed read. The upload reads width *
            // height * 4 bytes and must not get fewer.
            if (_pixels.size() != size)
                throw AssetError("texture " + Name + ": its source gave " + std::to_string(_pixels.size()) +
                                 " bytes, not the " + std::to_string(size) + " it had");
        } catch (const std::exception& failure) {
            Log::Error(std::string(failure.what()) + "; the texture is drawn white");
            _pixels.assign(size, 255);
            _source = nullptr;  // said once; the white stays
        }
    }
    return _pixels;
}

unsigned Texture2D::Handle() {
    if (!GraphicsDevice::HasContext()) return 0;
    if (!GraphicsDevice::IsCurrent(_generation)) {
        // The old name died with its context, so it is forgotten, not deleted.
        _texture = 0;
        glGenTextures(1, &_texture);
        _generation = GraphicsDevice::Generation();
        _dirty = true;
    }
    glBindTexture(GL_TEXTURE_2D, _texture);
    if (_dirty) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     Pixels().data());
        if (Mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        _dirty = false;
        // The GPU keeps its own copy: one from a file need not hold a second.
        if (_source) std::vector<std::uint8_t>().swap(_pixels);
    }
    // Set on every call, so a changed Filter or Wrap needs no new upload.
    ApplySampling(Mipmaps);
    return _texture;
}

}  // namespace tessarin
