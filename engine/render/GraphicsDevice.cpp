#include "engine/render/GraphicsDevice.h"

#include <cstring>

#include "engine/render/GL.h"
#include "engine/render/Texture2D.h"

namespace tessarin {
namespace {

// Plain values: GPU objects held in static caches check them while the
// program exits, after any non-trivial static might be gone.
std::uint64_t g_generation = 0;
bool g_hasContext = false;
bool g_es = false;

std::shared_ptr<Texture2D> SolidTexture(const char* name, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                        std::uint8_t a) {
    auto texture = std::make_shared<Texture2D>(1, 1);
    texture->Name = name;
    texture->SetPixels({r, g, b, a});
    return texture;
}

}  // namespace

bool GraphicsDevice::HasContext() {
    return g_hasContext;
}
std::uint64_t GraphicsDevice::Generation() {
    return g_generation;
}
bool GraphicsDevice::IsCurrent(std::uint64_t generation) {
    return g_hasContext && generation != 0 && generation == g_generation;
}

void GraphicsDevice::ContextCreated() {
    ++g_generation;
    g_hasContext = true;
    // ES contexts (WebGL 2 among them) name themselves so in GL_VERSION.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    g_es = version && std::strncmp(version, "OpenGL ES", 9) == 0;
}

bool GraphicsDevice::IsES() {
    return g_es;
}

const char* GraphicsDevice::ShaderPrologue() {
    return ShaderPrologue(g_es);
}

const char* GraphicsDevice::ShaderPrologue(bool es) {
    // ES gives fragment shaders no default float precision and shadow samplers
    // none in either stage; high precision everywhere keeps the desktop's results.
    if (es)
        return "#version 300 es\n"
               "precision highp float;\n"
               "precision highp int;\n"
               "precision highp sampler2D;\n"
               "precision highp sampler2DShadow;\n";
    return "#version 330 core\n";
}

void GraphicsDevice::ContextDestroyed() {
    g_hasContext = false;
}

void GraphicsDevice::Finish() {
    if (g_hasContext) glFinish();
}

std::string GraphicsDevice::Description() {
    if (!g_hasContext) return "no graphics context";
    const auto text = [](GLenum name) {
        const auto* value = glGetString(name);
        return value ? std::string(reinterpret_cast<const char*>(value)) : std::string("?");
    };
    return text(GL_VERSION) + " | " + text(GL_RENDERER);
}

const std::shared_ptr<Texture2D>& GraphicsDevice::WhiteTexture() {
    static const auto texture = SolidTexture("white", 255, 255, 255, 255);
    return texture;
}
const std::shared_ptr<Texture2D>& GraphicsDevice::BlackTexture() {
    static const auto texture = SolidTexture("black", 0, 0, 0, 255);
    return texture;
}
const std::shared_ptr<Texture2D>& GraphicsDevice::ClearTexture() {
    static const auto texture = SolidTexture("clear", 0, 0, 0, 0);
    return texture;
}
const std::shared_ptr<Texture2D>& GraphicsDevice::NormalTexture() {
    static const auto texture = SolidTexture("normal", 128, 128, 255, 255);
    return texture;
}

}  // namespace tessarin
