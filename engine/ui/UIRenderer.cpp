/*
 * Uploads the interface's vertices and glyph atlas and draws the mesh run by run over the window.
 * The GL objects live in one static state that is created on the first draw and again whenever the
 * graphics device's generation has moved on. The atlas texture is refreshed only when its revision
 * or size differs from what was last uploaded, and this happens before any run is drawn.
 */
#include "engine/ui/UIRenderer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/GL.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Window.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/UIMesh.h"

namespace tessarin {
namespace {

// Names of GL objects, good only for the device generation they were created in, along with what
// the atlas texture currently holds.
struct GpuState {
    std::uint64_t generation = 0;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint atlas = 0;
    int atlasSize = 0;
    std::uint64_t atlasRevision = 0;
    std::shared_ptr<Shader> shader;
};

GpuState& G() {
    static GpuState state;
    return state;
}

void CreateObjects(GpuState& g) {
    // Old names are dropped without being deleted, as they belong to an earlier generation.
    // Resetting the atlas size and revision also makes the next UploadAtlas fill the new texture.
    g = GpuState{};
    g.generation = GraphicsDevice::Generation();
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    // The attribute pointer takes the buffer bound at the time of the call, so the vertex array
    // and buffer have to be bound first. Indices, sizes and offsets must follow UIVertex and the
    // shader's inputs.
    const auto attribute = [](GLuint index, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(UIVertex), BufferOffset(offset));
    };
    attribute(0, 2, offsetof(UIVertex, position));
    attribute(1, 2, offsetof(UIVertex, uv));
    attribute(2, 4, offsetof(UIVertex, color));
    attribute(3, 2, offsetof(UIVertex, local));
    attribute(4, 2, offsetof(UIVertex, halfSize));
    attribute(5, 1, offsetof(UIVertex, radius));
    glBindVertexArray(0);
    glGenTextures(1, &g.atlas);
    glBindTexture(GL_TEXTURE_2D, g.atlas);
    // The default minifying filter expects mipmaps, and none are uploaded, so the texture would be
    // incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // One coverage channel read as white with that alpha. WebGL 2 has no
    // swizzle, so ES contexts get white luminance beside the coverage instead.
    if (!GraphicsDevice::IsES()) {
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    g.shader = Shader::Find("UI");
}

void UploadAtlas(GpuState& g) {
    const GlyphAtlas& atlas = GlyphAtlas::Instance();
    if (g.atlasRevision == atlas.Revision() && g.atlasSize == atlas.Size()) return;
    glBindTexture(GL_TEXTURE_2D, g.atlas);
    // Rows are tightly packed bytes; the default alignment of 4 would misread them whenever a
    // row's length is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (GraphicsDevice::IsES()) {
        const auto& coverage = atlas.Pixels();
        // Filled with 255 for the luminance, then every second byte takes the coverage: a coverage
        // of 128 becomes the pair 255, 128.
        std::vector<std::uint8_t> pairs(coverage.size() * 2, 255);
        for (std::size_t i = 0; i < coverage.size(); ++i) pairs[2 * i + 1] = coverage[i];
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, atlas.Size(), atlas.Size(), 0, GL_LUMINANCE_ALPHA,
                     GL_UNSIGNED_BYTE, pairs.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.Size(), atlas.Size(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     atlas.Pixels().data());
    }
    g.atlasSize = atlas.Size();
    g.atlasRevision = atlas.Revision();
}

}  // namespace

int UIRenderer::Draw(const UIMesh& mesh) {
    if (!GraphicsDevice::HasContext() || mesh.Vertices().empty()) return 0;
    GpuState& g = G();
    if (g.vao == 0 || !GraphicsDevice::IsCurrent(g.generation)) CreateObjects(g);
    // The uniforms set below go to the program in use, so this has to succeed first.
    if (!g.shader || !g.shader->Use()) return 0;
    UploadAtlas(g);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, Window::Width(), Window::Height());
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 0.5
    // = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    glUniform2f(g.shader->UniformLocation("u_ScreenSize"), static_cast<float>(Window::Width()),
                static_cast<float>(Window::Height()));
    glUniform1i(g.shader->UniformLocation("u_Texture"), 0);

    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    const auto bytes = static_cast<GLsizeiptr>(mesh.Vertices().size() * sizeof(UIVertex));
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr,
                 GL_STREAM_DRAW);  // a fresh buffer: no wait on last frame's draw
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, mesh.Vertices().data());

    glActiveTexture(GL_TEXTURE0);
    int drawCalls = 0;
    // Runs are drawn in list order, which with depth testing off is what puts later quads on top.
    for (const UIMesh::Run& run : mesh.Runs()) {
        GLuint texture = run.texture ? run.texture->Handle() : g.atlas;
        if (texture == 0)
            texture = GraphicsDevice::WhiteTexture()->Handle();  // a picture that could not be made
        glBindTexture(GL_TEXTURE_2D, texture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.firstVertex),
                     static_cast<GLsizei>(run.vertexCount));
        ++drawCalls;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // Depth clears obey this mask too, so leaving it off would keep a later clear from working.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    return drawCalls;
}

}  // namespace tessarin
