#pragma once
// The GL context's life as the rest of the renderer sees it. GPU objects
// remember the context generation they were made in: a handle from a closed
// context is dropped, never passed to another one.

#include <cstdint>
#include <memory>
#include <string>

namespace tessarin {

class Texture2D;

class GraphicsDevice {
public:
    static bool HasContext();
    // Increases each time a context is created; 0 before the first.
    static std::uint64_t Generation();
    // True when a GPU object made in `generation` may be used or deleted now.
    static bool IsCurrent(std::uint64_t generation);

    // The window calls these around its context's life.
    static void ContextCreated();
    static void ContextDestroyed();

    // Whether the context is OpenGL ES 3.0 (WebGL 2 in a browser) rather than
    // desktop GL 3.3 core: read once when the context is made. Shader
    // prologues and the few features ES lacks follow it.
    static bool IsES();

    // The lines put before every shader stage's source for this context:
    // the #version, and under ES the default precisions ES requires.
    static const char* ShaderPrologue();
    static const char* ShaderPrologue(bool es);

    // Waits until the GPU has done everything asked of it (timing, read-backs).
    static void Finish();

    // "GL_VERSION | GL_RENDERER", for the log.
    static std::string Description();

    // 1x1 textures for slots a material leaves empty.
    static const std::shared_ptr<Texture2D>& WhiteTexture();
    static const std::shared_ptr<Texture2D>& BlackTexture();
    static const std::shared_ptr<Texture2D>& ClearTexture();
    static const std::shared_ptr<Texture2D>& NormalTexture();
};

}  // namespace tessarin
