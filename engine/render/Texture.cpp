/*
 * Translates the Filter and Wrap fields into GL parameters of whichever texture is bound to
 * GL_TEXTURE_2D, so the caller must bind its own first.
 */
#include "engine/render/Texture.h"

#include "engine/render/GL.h"

namespace tessarin {

void Texture::ApplySampling(bool hasMipmaps) const {
    GLint minFilter = GL_LINEAR, magFilter = GL_LINEAR;
    switch (Filter) {
        case FilterMode::Point:
            minFilter = magFilter = GL_NEAREST;
            break;
        case FilterMode::Bilinear:
            // A mipmap filter on a texture without its levels makes it incomplete, and it would
            // not sample properly.
            minFilter = hasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
            break;
        case FilterMode::Trilinear:
            minFilter = hasMipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
            break;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    const GLint wrap = Wrap == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

}  // namespace tessarin
