#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <iterator>
#include <map>
#include <optional>
#include <unordered_map>

#include "engine/core/Hash.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderOverlay.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/scene/GameObject.h"

namespace tessarin {
namespace {

// What every draw of one camera pass shares.
struct Pass {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProjection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    std::uint64_t serial = 0;
};

struct ShadowMap {
    std::uint64_t generation = 0;
    GLuint framebuffer = 0;
    GLuint depth = 0;
    int size = 0;
    bool active = false;  // a light casts shadows this frame
    glm::mat4 lightViewProjection{1.0f};
    std::int64_t frame = -1;
    float strength = 1.0f;
    // What the map was drawn from; the same again reuses it.
    std::uint64_t signature = 0;
    bool drawn = false;
    // The box the light's projection fits, kept while the scene stays inside it.
    Bounds fit;
    glm::vec3 fitDirection{0.0f};
    bool fitted = false;
    // Where shadows can fall, for a partial redraw: the box fitted, a texel's
    // width in world units and the direction toward the light.
    Bounds scene;
    float texelWorld = 0.0f;
    glm::vec3 towardLight{0.0f, 1.0f, 0.0f};
};

struct RenderState {
    BlendMode blend = BlendMode::Opaque;
    bool zWrite = true;
    CompareFunction zTest = CompareFunction::LessEqual;
    CullMode cull = CullMode::Back;
    bool mirrored = false;
    bool valid = false;
};

// The cameras' picture of the window, multisampled; resolved into the window
// before the interface draws over it.
struct SceneTarget {
    std::uint64_t generation = 0;
    GLuint framebuffer = 0, color = 0, depth = 0;
    GLuint keptFramebuffer = 0, keptColor = 0;  // the resolved picture, see WindowCameraFramebuffer
    int width = 0, height = 0, samples = 0;
    bool bound = false;  // drawn into this frame, to be resolved
    // What the context offers, read once per context; unavailable once a target would not complete.
    std::uint64_t contextGeneration = 0;
    int windowSamples = 0, most = 0;
    bool unavailable = false;
};

// A rectangle of window pixels: x0, y0 in, x1, y1 out, y up as GL counts.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    long long Area() const { return Empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    bool Overlaps(const PixelRect& o) const {
        return !Empty() && !o.Empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
    PixelRect United(const PixelRect& o) const {
        if (Empty()) return o;
        if (o.Empty()) return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
};

// What a renderer or particle system was in the last frame drawn.
struct KeptItem {
    std::uint64_t print = 0;
    PixelRect rect;               // where it shows in the window
    PixelRect shadow;             // where its shadow can fall; empty for what casts none
    std::uint64_t castPrint = 0;  // what its shadow depends on: a gem's glint moves none
};

struct PartialRedraw {
    std::unordered_map<const void*, KeptItem> items;
    std::uint64_t whole = 0;             // what no rectangle can say, see WholePicturePrint
    bool valid = false;                  // items describe the kept picture
    std::vector<PixelRect> rects;        // redrawn in this frame
    const PixelRect* scissor = nullptr;  // the one being drawn
    std::uint64_t frames = 0;
};

struct ParticleBuffers {
    std::uint64_t generation = 0;
    GLuint vao = 0, quad = 0, instances = 0;
};

struct State {
    std::uint64_t blitGeneration = 0;
    GLuint blitVao = 0;  // no attributes: Blit's vertices come from gl_VertexID
    std::vector<MeshRenderer*> renderers;
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<ParticleSystem*> particles;
    RenderStats stats;
    RenderStats last;
    ShadowMap shadow;
    RenderState gl;
    ParticleBuffers particleBuffers;
    SceneTarget scene;
    std::uint64_t passSerial = 0;
    std::unordered_map<const Shader*, std::uint64_t> shaderPass;
    std::shared_ptr<Shader> shadowCaster;
    bool shadowCasterFailed = false;
    std::vector<float> instanceData;
    std::vector<glm::vec3> particleCorners;
    // The last frame drawn to the window: what it showed, when, and whether it must be drawn again anyway.
    std::uint64_t lastSignature = 0, lastStill = 0;
    double lastDrawnAt = 0.0;
    float slowEffectsRate = 0.0f;
    bool invalid = true;
    bool windowCovered = false;  // an opaque interface hides every window camera this frame
    bool inFrame = false;        // drawing a whole frame; a camera drawn alone resolves its own picture
    PartialRedraw partial;
    bool partialAllowed = true;
    std::unordered_map<const MeshRenderer*, KeptItem> shadowCasters;  // what the shadow map holds
    std::uint64_t framesDrawn = 0, framesSkipped = 0;
};

State& S() {
    static State state;
    return state;
}

template <typename T>
void AddUnique(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

bool InMask(std::uint32_t mask, int layer) {
    return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0;
}

// True when the whole box lies beyond one plane of the clip volume, so none of
// it can reach a pixel. A bake camera sees one tile of the five whose chains
// share its layer; drawing the other four costs vertex work for nothing.
bool OutsideView(const Bounds& box, const glm::mat4& viewProjection) {
    glm::vec4 corners[8];
    for (int c = 0; c < 8; ++c) {
        const glm::vec3 sign((c & 1) ? 1.0f : -1.0f, (c & 2) ? 1.0f : -1.0f, (c & 4) ? 1.0f : -1.0f);
        corners[c] = viewProjection * glm::vec4(box.Center + box.Extents * sign, 1.0f);
    }
    for (int axis = 0; axis < 3; ++axis)
        for (const float side : {1.0f, -1.0f}) {
            bool beyond = true;
            // The margin keeps rounding from dropping a box that touches the edge.
            for (const glm::vec4& p : corners)
                beyond = beyond && side * p[axis] - p.w > 1e-5f * std::abs(p.w);
            if (beyond) return true;
        }
    return false;
}

Light* ShadowLight() {
    for (Light* light : S().lights)
        if (light->Shadows != LightShadows::None) return light;
    return nullptr;
}

Light* MainLight() {
    return S().lights.empty() ? nullptr : S().lights.front();
}

void ApplyRenderState(const Material& material, bool mirrored) {
    RenderState& gl = S().gl;
    if (!gl.valid || gl.blend != material.Blend) {
        switch (material.Blend) {
            case BlendMode::Opaque:
                glDisable(GL_BLEND);
                break;
            case BlendMode::Alpha:
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::Additive:
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                break;
        }
        gl.blend = material.Blend;
    }
    if (!gl.valid || gl.zWrite != material.ZWrite) {
        glDepthMask(material.ZWrite ? GL_TRUE : GL_FALSE);
        gl.zWrite = material.ZWrite;
    }
    if (!gl.valid || gl.zTest != material.ZTest) {
        glDepthFunc(material.ZTest == CompareFunction::Always ? GL_ALWAYS
                    : material.ZTest == CompareFunction::Less ? GL_LESS
                                                              : GL_LEQUAL);
        gl.zTest = material.ZTest;
    }
    if (!gl.valid || gl.cull != material.Cull) {
        if (material.Cull == CullMode::Off) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(material.Cull == CullMode::Back ? GL_BACK : GL_FRONT);
        }
        gl.cull = material.Cull;
    }
    if (!gl.valid || gl.mirrored != mirrored) {
        // Faces wind clockwise seen from the front; a mirroring transform turns that round.
        glFrontFace(mirrored ? GL_CCW : GL_CW);
        gl.mirrored = mirrored;
    }
    gl.valid = true;
}

void SetMatrix(Shader& shader, const char* name, const glm::mat4& value) {
    const int location = shader.UniformLocation(name);
    if (location >= 0) glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
}
void SetVec3(Shader& shader, const char* name, const glm::vec3& value) {
    const int location = shader.UniformLocation(name);
    if (location >= 0) glUniform3fv(location, 1, glm::value_ptr(value));
}
void SetFloat(Shader& shader, const char* name, float value) {
    const int location = shader.UniformLocation(name);
    if (location >= 0) glUniform1f(location, value);
}

void ApplyPassUniforms(Shader& shader, const Pass& pass) {
    auto& seen = S().shaderPass[&shader];
    if (seen == pass.serial) return;
    seen = pass.serial;
    SetMatrix(shader, "u_View", pass.view);
    SetMatrix(shader, "u_Projection", pass.projection);
    SetMatrix(shader, "u_ViewProjection", pass.viewProjection);
    SetVec3(shader, "u_CameraPosition", pass.cameraPosition);
    SetFloat(shader, "u_Time", Time::GameTime());
    Light* light = MainLight();
    const glm::vec3 towardLight = light ? -light->Direction() : glm::vec3(0, 1, 0);
    const glm::vec3 lightColor = light ? glm::vec3(light->LightColor) * light->Intensity : glm::vec3(0.0f);
    SetVec3(shader, "u_LightDirection", glm::normalize(towardLight));
    SetVec3(shader, "u_LightColor", lightColor);
    SetVec3(shader, "u_AmbientSky", glm::vec3(RenderSettings::AmbientSky));
    SetVec3(shader, "u_AmbientGround", glm::vec3(RenderSettings::AmbientGround));
    const ShadowMap& shadow = S().shadow;
    SetMatrix(shader, "u_LightViewProjection", shadow.lightViewProjection);
    SetFloat(shader, "u_ShadowsEnabled", shadow.active ? 1.0f : 0.0f);
    SetFloat(shader, "u_ShadowStrength", shadow.strength);
    SetFloat(shader, "u_ShadowTexel", shadow.size > 0 ? 1.0f / static_cast<float>(shadow.size) : 0.0f);
}

void BindTextures(Shader& shader, const Material& material) {
    for (const auto& sampler : shader.Samplers()) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(sampler.unit));
        if (sampler.shadow) {
            glBindTexture(GL_TEXTURE_2D, S().shadow.depth);
            continue;
        }
        unsigned handle = 0;
        if (auto texture = material.GetTexture(sampler.name)) handle = texture->Handle();
        if (handle == 0 && sampler.fallback) handle = sampler.fallback->Handle();
        glBindTexture(GL_TEXTURE_2D, handle);
    }
    glActiveTexture(GL_TEXTURE0);
}

// Every value the shader reads from a material is set, so that a material
// without one reads zero (its shader's "unset") and not what the last draw
// with that shader left.
void ApplyMaterialUniforms(Shader& shader, const Material& material) {
    for (const auto& [name, color] : material.Colors()) {
        const int location = shader.UniformLocation(name);
        if (location >= 0) glUniform4fv(location, 1, glm::value_ptr(color));
    }
    for (const auto& [name, value] : material.Floats()) {
        const int location = shader.UniformLocation(name);
        if (location >= 0) glUniform1f(location, value);
    }
    for (const Shader::Property& property : shader.Properties()) {
        if (property.color ? material.Colors().contains(property.name)
                           : material.Floats().contains(property.name))
            continue;
        if (property.color)
            glUniform4f(property.location, 0.0f, 0.0f, 0.0f, 0.0f);
        else
            glUniform1f(property.location, 0.0f);
    }
}

void CountDraw(std::size_t indexCount, bool shadow) {
    auto& stats = S().stats;
    ++stats.DrawCalls;
    if (shadow) ++stats.ShadowDrawCalls;
    stats.Triangles += static_cast<long long>(indexCount / 3);
}

// One sub-mesh with one material; the shared path of renderers and command
// buffers. A replacement shader takes the material's values in place of its shader.
void DrawMesh(Mesh& mesh, int subMesh, const glm::mat4& model, Material& material, const Pass& pass,
              bool receiveShadows, Shader* replacement = nullptr) {
    Shader& shader = replacement ? *replacement : *material.GetShader();
    if (!mesh.Bind()) return;
    const std::size_t count = mesh.SubMeshIndexCount(subMesh);
    if (count == 0) return;
    if (!shader.Use()) return;
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    ApplyRenderState(material, mirrored);
    ApplyPassUniforms(shader, pass);
    SetMatrix(shader, "u_Model", model);
    const int normalMatrix = shader.UniformLocation("u_NormalMatrix");
    if (normalMatrix >= 0) {
        const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix3fv(normalMatrix, 1, GL_FALSE, glm::value_ptr(n));
    }
    SetFloat(shader, "u_ReceiveShadows", receiveShadows ? 1.0f : 0.0f);
    ApplyMaterialUniforms(shader, material);
    BindTextures(shader, material);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   BufferOffset(mesh.SubMeshOffset(subMesh) * sizeof(std::uint32_t)));
    CountDraw(count, false);
}

// ---- shadows ----

void EnsureShadowTarget(int size) {
    ShadowMap& shadow = S().shadow;
    if (GraphicsDevice::IsCurrent(shadow.generation) && shadow.size == size) return;
    shadow.drawn = false;
    if (GraphicsDevice::IsCurrent(shadow.generation)) {
        glDeleteFramebuffers(1, &shadow.framebuffer);
        glDeleteTextures(1, &shadow.depth);
    }
    shadow.generation = GraphicsDevice::Generation();
    shadow.size = size;
    glGenTextures(1, &shadow.depth);
    glBindTexture(GL_TEXTURE_2D, shadow.depth);
    // ES takes a 24-bit depth format only with the unsigned type; the desktop takes either.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    // Linear comparison gives each tap a filtered result; the shaders add a kernel on top.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Taps past the map's edge read as lit. ES has no border colour: there the
    // edge texels repeat, and the shaders already treat points off the map as lit.
    if (!GraphicsDevice::IsES()) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        const float border[] = {1.0f, 1.0f, 1.0f, 1.0f};
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadow.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow.depth, 0);
    const GLenum none = GL_NONE;  // glDrawBuffer is desktop-only; this form serves both
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool CastsShadow(const MeshRenderer& renderer) {
    return renderer.ShadowCasting != ShadowCastingMode::Off;
}
// What was destroyed this frame is gone from the picture already: a new level
// built in the frame that destroys the old one must not bake or show its tiles.
bool Gone(const Component& component) {
    return component.Owner().IsDestroyPending();
}

Bounds DrawnBox(const MeshRenderer& renderer, const Mesh& mesh);
void MergeRects(std::vector<PixelRect>& rects);

// The shadow map's texels a world box covers, with a texel's margin; the
// whole map for a box reaching past the light's near or far plane.
PixelRect TexelsOf(const Bounds& box, const ShadowMap& shadow) {
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (int c = 0; c < 8; ++c) {
        const glm::vec3 sign((c & 1) ? 1.0f : -1.0f, (c & 2) ? 1.0f : -1.0f, (c & 4) ? 1.0f : -1.0f);
        const glm::vec4 p = shadow.lightViewProjection * glm::vec4(box.Center + box.Extents * sign, 1.0f);
        if (p.z < -p.w || p.z > p.w) return {0, 0, shadow.size, shadow.size};
        lo = glm::min(lo, glm::vec2(p) / p.w);
        hi = glm::max(hi, glm::vec2(p) / p.w);
    }
    const float size = static_cast<float>(shadow.size);
    const auto texel = [size](float at) { return static_cast<int>(std::clamp(at, 0.0f, size)); };
    return {texel(std::floor((lo.x * 0.5f + 0.5f) * size) - 1.0f),
            texel(std::floor((lo.y * 0.5f + 0.5f) * size) - 1.0f),
            texel(std::ceil((hi.x * 0.5f + 0.5f) * size) + 1.0f),
            texel(std::ceil((hi.y * 0.5f + 0.5f) * size) + 1.0f)};
}

void RenderShadowMap() {
    State& s = S();
    ShadowMap& shadow = s.shadow;
    Light* light = ShadowLight();
    EnsureShadowTarget(light ? std::clamp(light->ShadowResolution, 256, 8192) : 1);
    shadow.active = false;
    shadow.frame = Time::FrameCount();
    if (!light) return;
    if (!s.shadowCaster && !s.shadowCasterFailed) {
        try {
            s.shadowCaster = Shader::Find("ShadowCaster");
        } catch (const std::exception& failure) {
            s.shadowCasterFailed = true;
            Log::Error(std::string("shadows are off: ") + failure.what());
        }
    }
    if (!s.shadowCaster || !s.shadowCaster->Use()) {
        shadow.drawn = false;
        return;
    }

    // The light and most casters stand still through a level: the same casters
    // and receivers in the same places give the same map.
    Fingerprint print;
    print.Add(light)
        .Add(light->Direction())
        .Add(light->ShadowStrength)
        .Add(shadow.size)
        .Add(shadow.generation);
    for (MeshRenderer* renderer : s.renderers) {
        if (Gone(*renderer) || (!CastsShadow(*renderer) && !renderer->ReceiveShadows)) continue;
        auto mesh = renderer->DrawnMesh();
        if (!mesh) continue;
        print.Add(renderer).Add(renderer->ShadowCasting).Add(mesh.get()).Add(mesh->Revision());
        print.Add(renderer->GetTransform().LocalToWorldMatrix());
        for (const auto& material : renderer->SharedMaterials)
            print.Add(material.get()).Add(material ? material->Queue : 0);
    }
    if (shadow.drawn && print.Value() == shadow.signature) {
        shadow.active = true;
        shadow.strength = std::clamp(light->ShadowStrength, 0.0f, 1.0f);
        return;
    }
    shadow.signature = print.Value();
    // What the map holds, should only some casters have moved.
    const bool hadMap = shadow.drawn;
    const glm::mat4 drawnWith = shadow.lightViewProjection;
    shadow.drawn = false;

    // Fit the light's box around everything that casts or receives.
    bool any = false;
    Bounds scene;
    for (MeshRenderer* renderer : s.renderers) {
        if (Gone(*renderer) || !renderer->DrawnMesh() ||
            (!CastsShadow(*renderer) && !renderer->ReceiveShadows))
            continue;
        const Bounds b = renderer->WorldBounds();
        if (!any)
            scene = b;
        else
            scene.Encapsulate(b);
        any = true;
    }
    if (!any) return;
    // The map keeps its fit while what it covers stays inside, so a tile
    // dragged round does not move every shadow's texels (and a partial redraw
    // need not repaint every shadow); grown past it, it fits again with room.
    const glm::vec3 direction = glm::normalize(light->Direction());
    const bool inside = shadow.fitted && shadow.fitDirection == direction &&
                        glm::all(glm::lessThanEqual(shadow.fit.Min(), scene.Min())) &&
                        glm::all(glm::lessThanEqual(scene.Max(), shadow.fit.Max())) &&
                        glm::length(shadow.fit.Extents) <= glm::length(scene.Extents) * 1.15f;
    if (!inside) {
        // The first fit is exact; one that grows takes room to grow on.
        if (shadow.fitted && shadow.fitDirection == direction)
            scene.Extents += glm::vec3(glm::length(scene.Extents) * 0.05f);
        shadow.fit = scene;
        shadow.fitDirection = direction;
        shadow.fitted = true;
    }
    scene = shadow.fit;
    shadow.scene = scene;
    const float radius = std::max(glm::length(scene.Extents), 1e-3f);
    const glm::vec3 up = std::abs(direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 view = glm::lookAt(scene.Center - direction * radius * 2.0f, scene.Center, up);
    glm::vec3 min(1e30f), max(-1e30f);
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 offset((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                               (corner & 4) ? 1.0f : -1.0f);
        const glm::vec3 p(view * glm::vec4(scene.Center + scene.Extents * offset, 1.0f));
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    const float margin = radius * 0.02f + 1e-3f;
    const glm::mat4 projection = glm::ortho(min.x - margin, max.x + margin, min.y - margin, max.y + margin,
                                            -max.z - margin, -min.z + margin);
    shadow.lightViewProjection = projection * view;
    shadow.texelWorld = std::max(max.x - min.x, max.y - min.y) / static_cast<float>(shadow.size);
    shadow.towardLight = -direction;
    shadow.strength = std::clamp(light->ShadowStrength, 0.0f, 1.0f);
    shadow.active = true;

    // Each caster's texels; with the same projection, only those of the casters
    // that moved, came or went are drawn again.
    std::unordered_map<const MeshRenderer*, KeptItem> casters;
    for (MeshRenderer* renderer : s.renderers) {
        if (!CastsShadow(*renderer) || Gone(*renderer)) continue;
        auto mesh = renderer->DrawnMesh();
        if (!mesh) continue;
        bool opaque = false;
        for (const auto& material : renderer->SharedMaterials)
            opaque = opaque || (material && !material->IsTransparent());
        if (!opaque) continue;
        Fingerprint one;
        one.Add(mesh.get()).Add(mesh->Revision()).Add(renderer->GetTransform().LocalToWorldMatrix());
        casters[renderer] = {one.Value(), TexelsOf(DrawnBox(*renderer, *mesh), shadow), {}};
    }
    std::vector<PixelRect> damaged;
    bool inPart = hadMap && drawnWith == shadow.lightViewProjection;
    if (inPart) {
        const auto damage = [&damaged](const PixelRect& r) {
            if (!r.Empty()) damaged.push_back(r);
        };
        for (const auto& [key, item] : casters) {
            const auto was = s.shadowCasters.find(key);
            if (was == s.shadowCasters.end() || was->second.print != item.print) {
                if (was != s.shadowCasters.end()) damage(was->second.rect);
                damage(item.rect);
            }
        }
        for (const auto& [key, item] : s.shadowCasters)
            if (!casters.contains(key)) damage(item.rect);
        MergeRects(damaged);
        long long area = 0;
        for (const PixelRect& r : damaged) area += r.Area();
        inPart = area * 2 <= static_cast<long long>(shadow.size) * shadow.size;
    }
    s.shadowCasters = std::move(casters);

    glBindFramebuffer(GL_FRAMEBUFFER, shadow.framebuffer);
    glViewport(0, 0, shadow.size, shadow.size);
    glDepthMask(GL_TRUE);
    if (!inPart) {
        damaged.assign(1, PixelRect{0, 0, shadow.size, shadow.size});
    } else {
        glEnable(GL_SCISSOR_TEST);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Both faces: the tiles' thin plates must shadow from either side.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    s.gl.valid = false;
    Shader& caster = *s.shadowCaster;
    SetMatrix(caster, "u_LightViewProjection", shadow.lightViewProjection);
    for (const PixelRect& rect : damaged) {
        glScissor(rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0);
        glClear(GL_DEPTH_BUFFER_BIT);
        // A scissored draw may reach a texel past the rectangle: whatever covers
        // those is drawn too, so that they hold what a whole map would.
        const PixelRect reach{rect.x0 - 2, rect.y0 - 2, rect.x1 + 2, rect.y1 + 2};
        for (MeshRenderer* renderer : s.renderers) {
            const auto kept = s.shadowCasters.find(renderer);
            if (kept == s.shadowCasters.end() || !kept->second.rect.Overlaps(reach))
                continue;  // transparent: none
            auto mesh = renderer->DrawnMesh();
            if (!mesh || !mesh->Bind()) continue;
            SetMatrix(caster, "u_Model", renderer->GetTransform().LocalToWorldMatrix());
            for (int sub = 0; sub < mesh->SubMeshCount(); ++sub) {
                const std::size_t count = mesh->SubMeshIndexCount(sub);
                if (count == 0) continue;
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                               BufferOffset(mesh->SubMeshOffset(sub) * sizeof(std::uint32_t)));
                CountDraw(count, true);
            }
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shadow.drawn = true;
}

void EnsureShadowMap() {
    if (S().shadow.frame != Time::FrameCount() || !GraphicsDevice::IsCurrent(S().shadow.generation))
        RenderShadowMap();
}

// ---- particles ----

void EnsureParticleBuffers() {
    ParticleBuffers& b = S().particleBuffers;
    if (GraphicsDevice::IsCurrent(b.generation)) return;
    b.generation = GraphicsDevice::Generation();
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.quad);
    glGenBuffers(1, &b.instances);
    glBindVertexArray(b.vao);
    // Corner offsets in the quad's plane and their UVs.
    const float quad[] = {-0.5f, -0.5f, 0.0f, 0.0f, 0.5f, -0.5f, 1.0f, 0.0f,
                          -0.5f, 0.5f,  0.0f, 1.0f, 0.5f, 0.5f,  1.0f, 1.0f};
    glBindBuffer(GL_ARRAY_BUFFER, b.quad);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), BufferOffset(2 * sizeof(float)));
    glBindBuffer(GL_ARRAY_BUFFER, b.instances);
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glVertexAttribDivisor(5, 1);
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), BufferOffset(4 * sizeof(float)));
    glVertexAttribDivisor(6, 1);
    glBindVertexArray(0);
}

void DrawParticles(ParticleSystem& system, const Pass& pass) {
    if (system.ParticleCount() == 0) return;
    std::shared_ptr<Material> material;
    try {
        material = system.DrawMaterial();
    } catch (const std::exception& failure) {
        static bool reported = false;
        if (!reported) Log::Error(std::string("particles cannot be drawn: ") + failure.what());
        reported = true;
        return;
    }
    Shader& shader = *material->GetShader();
    if (!shader.Use()) return;
    EnsureParticleBuffers();
    auto& data = S().instanceData;
    data.clear();
    for (const auto& particle : system.Particles()) {
        const Color color = system.ColorOf(particle);
        const float values[] = {particle.Position.x,
                                particle.Position.y,
                                particle.Position.z,
                                system.SizeOf(particle),
                                color.r,
                                color.g,
                                color.b,
                                color.a};
        data.insert(data.end(), std::begin(values), std::end(values));
    }
    ApplyRenderState(*material, false);
    ApplyPassUniforms(shader, pass);
    ApplyMaterialUniforms(shader, *material);
    BindTextures(shader, *material);
    ParticleBuffers& b = S().particleBuffers;
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.instances);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STREAM_DRAW);
    const auto count = static_cast<GLsizei>(system.ParticleCount());
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
    auto& stats = S().stats;
    ++stats.DrawCalls;
    stats.Triangles += 2LL * count;
}

// ---- cameras ----

void ReleaseSceneTarget(SceneTarget& t) {
    if (GraphicsDevice::IsCurrent(t.generation)) {
        glDeleteFramebuffers(1, &t.framebuffer);
        glDeleteRenderbuffers(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
        if (t.keptFramebuffer) glDeleteFramebuffers(1, &t.keptFramebuffer);
        if (t.keptColor) glDeleteRenderbuffers(1, &t.keptColor);
    }
    t.generation = 0;
    t.framebuffer = t.color = t.depth = 0;
    t.keptFramebuffer = t.keptColor = 0;
    t.width = t.height = t.samples = 0;
    t.bound = false;
}

// The framebuffer window cameras draw into: the multisampled target when
// samples are asked for (made on first use, again after a resize), else the window's.
GLuint WindowCameraFramebuffer() {
    SceneTarget& t = S().scene;
    if (!GraphicsDevice::IsCurrent(t.contextGeneration)) {
        // A window multisampled by its platform (a browser's canvas) needs no target of ours.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        GLint windowSamples = 0, most = 0;
        glGetIntegerv(GL_SAMPLES, &windowSamples);
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        t.contextGeneration = GraphicsDevice::Generation();
        t.windowSamples = windowSamples;
        t.most = most;
        t.unavailable = false;
    }
    const int samples = t.windowSamples > 1 || t.unavailable ? 0 : std::min(Window::Samples(), t.most);
    if (samples <= 1) {
        if (t.framebuffer) ReleaseSceneTarget(t);
        return 0;
    }
    const int width = Window::Width(), height = Window::Height();
    if (!GraphicsDevice::IsCurrent(t.generation) || t.width != width || t.height != height ||
        t.samples != samples) {
        ReleaseSceneTarget(t);
        t.generation = GraphicsDevice::Generation();
        t.width = width;
        t.height = height;
        t.samples = samples;
        glGenRenderbuffers(1, &t.color);
        glBindRenderbuffer(GL_RENDERBUFFER, t.color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &t.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Warning("no " + std::to_string(samples) +
                         "x multisampled target for the window's cameras; drawing without multisampling");
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            ReleaseSceneTarget(t);
            t.unavailable = true;
            return 0;
        }
        // The resolved picture, kept between frames for partial redraws. A
        // scissored draw into multisamples may touch a pixel beside the
        // rectangle (llvmpipe's does), so only the rectangles themselves are
        // resolved into it; without it every frame is drawn whole.
        glGenRenderbuffers(1, &t.keptColor);
        glBindRenderbuffer(GL_RENDERBUFFER, t.keptColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &t.keptFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, t.keptFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.keptColor);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glDeleteFramebuffers(1, &t.keptFramebuffer);
            glDeleteRenderbuffers(1, &t.keptColor);
            t.keptFramebuffer = t.keptColor = 0;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    }
    t.bound = true;
    return t.framebuffer;
}

// The cameras' multisampled picture into the window, before the interface.
// With `rects`, only those were drawn again: only they are resolved into the kept picture.
void ResolveSceneTarget(const std::vector<PixelRect>* rects = nullptr) {
    SceneTarget& t = S().scene;
    if (!t.bound) return;
    t.bound = false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.framebuffer);
    if (!t.keptFramebuffer) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.keptFramebuffer);
    if (rects) {
        for (const PixelRect& r : *rects)
            glBlitFramebuffer(r.x0, r.y0, r.x1, r.y1, r.x0, r.y0, r.x1, r.y1, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
    } else {
        glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.keptFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool BindCameraTarget(Camera& camera) {
    if (camera.TargetTexture) {
        if (camera.TargetTexture->IsDestroyed() || !camera.TargetTexture->BindTarget()) return false;
        glViewport(0, 0, camera.TargetTexture->Width(), camera.TargetTexture->Height());
        return true;
    }
    if (!Window::IsOpen()) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, WindowCameraFramebuffer());
    glViewport(0, 0, Window::Width(), Window::Height());
    return true;
}

void RunCommandBuffers(Camera& camera, CameraEvent event, const Pass& pass) {
    for (const auto& buffer : camera.GetCommandBuffers(event)) {
        for (const auto& command : buffer->Commands()) {
            if (const auto* target = std::get_if<CommandBuffer::SetTarget>(&command)) {
                bool bound = false;
                if (target->target.Texture) {
                    bound = target->target.Texture->BindTarget();
                    if (bound)
                        glViewport(0, 0, target->target.Texture->Width(), target->target.Texture->Height());
                } else {
                    bound = BindCameraTarget(camera);
                }
                if (bound && target->load == RenderBufferLoadAction::Clear) {
                    glClearColor(0, 0, 0, 0);
                    glDepthMask(GL_TRUE);
                    S().gl.valid = false;
                    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                }
            } else if (const auto* clear = std::get_if<CommandBuffer::ClearTarget>(&command)) {
                GLbitfield bits = 0;
                if (clear->color) {
                    glClearColor(clear->background.r, clear->background.g, clear->background.b,
                                 clear->background.a);
                    bits |= GL_COLOR_BUFFER_BIT;
                }
                if (clear->depth) {
                    glDepthMask(GL_TRUE);
                    S().gl.valid = false;
                    bits |= GL_DEPTH_BUFFER_BIT;
                }
                if (bits) glClear(bits);
            } else if (const auto* draw = std::get_if<CommandBuffer::Draw>(&command)) {
                DrawMesh(*draw->mesh, draw->subMesh, draw->matrix, *draw->material, pass, false);
            }
        }
        BindCameraTarget(camera);
    }
}

PixelRect BoxOnScreen(const Bounds& box, const glm::mat4& viewProjection);
PixelRect ParticlesOnScreen(const ParticleSystem& system, const glm::mat4& view,
                            const glm::mat4& viewProjection);

// Outside the rectangle being redrawn, if one is.
bool OutsideScissor(const Bounds& box, const Pass& pass) {
    const PixelRect* scissor = S().partial.scissor;
    return scissor && !BoxOnScreen(box, pass.viewProjection).Overlaps(*scissor);
}
bool OutsideScissor(const ParticleSystem& system, const Pass& pass) {
    const PixelRect* scissor = S().partial.scissor;
    return scissor && !ParticlesOnScreen(system, pass.view, pass.viewProjection).Overlaps(*scissor);
}

struct Item {
    MeshRenderer* renderer = nullptr;
    ParticleSystem* particles = nullptr;
    Mesh* mesh = nullptr;
    Material* material = nullptr;
    int subMesh = 0;
    glm::mat4 model{1.0f};
    float depth = 0.0f;
};

// A camera whose replacement shader reads no shadow map (a bake of shapes)
// needs none drawn for it; the window's cameras draw it when they need it.
// Without this, a level built while the window drew nothing had its first
// bake draw the whole scene's map for nothing.
bool NeedsShadowMap(Camera& camera) {
    Shader* replacement = camera.ReplacementShader.get();
    if (!replacement || !replacement->Use()) return true;
    const auto& samplers = replacement->Samplers();
    return std::any_of(samplers.begin(), samplers.end(), [](const Shader::Sampler& s) { return s.shadow; });
}

void RenderCameraNow(Camera& camera) {
    if (!GraphicsDevice::HasContext()) return;
    State& s = S();
    if (NeedsShadowMap(camera)) EnsureShadowMap();
    if (!BindCameraTarget(camera)) return;
    ++s.stats.Cameras;

    Pass pass;
    pass.view = camera.WorldToCameraMatrix();
    pass.projection = camera.ProjectionMatrix();
    pass.viewProjection = pass.projection * pass.view;
    pass.cameraPosition = camera.GetTransform().Position();
    pass.serial = ++s.passSerial;

    glEnable(GL_DEPTH_TEST);
    s.gl.valid = false;
    glDepthMask(GL_TRUE);
    if (camera.ClearFlags == CameraClearFlags::SolidColor) {
        const Color& c = camera.BackgroundColor;
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.ClearFlags == CameraClearFlags::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    RunCommandBuffers(camera, CameraEvent::BeforeForwardOpaque, pass);

    std::vector<Item> opaque, transparent;
    for (MeshRenderer* renderer : s.renderers) {
        if (!InMask(camera.CullingMask, renderer->Owner().Layer()) || Gone(*renderer)) continue;
        if (renderer->ShadowCasting == ShadowCastingMode::ShadowsOnly) continue;
        auto mesh = renderer->DrawnMesh();
        if (!mesh || renderer->SharedMaterials.empty()) continue;
        const glm::mat4 model = renderer->GetTransform().LocalToWorldMatrix();
        if (OutsideView(mesh->GetBounds().Transformed(model), pass.viewProjection)) {
            ++s.stats.Culled;
            continue;
        }
        if (OutsideScissor(mesh->GetBounds().Transformed(model), pass)) continue;
        const float depth = -(pass.view * glm::vec4(mesh->GetBounds().Transformed(model).Center, 1.0f)).z;
        for (int sub = 0; sub < std::max(1, mesh->SubMeshCount()); ++sub) {
            const auto& list = renderer->SharedMaterials;
            Material* material = list[std::min(static_cast<std::size_t>(sub), list.size() - 1)].get();
            if (!material) continue;
            Item item{renderer, nullptr, mesh.get(), material, sub, model, depth};
            (material->IsTransparent() ? transparent : opaque).push_back(item);
        }
    }
    std::stable_sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
        if (a.material->Queue != b.material->Queue) return a.material->Queue < b.material->Queue;
        if (a.material->GetShader() != b.material->GetShader())
            return a.material->GetShader() < b.material->GetShader();
        return a.material < b.material;
    });
    Shader* replacement = camera.ReplacementShader.get();
    for (const Item& item : opaque)
        DrawMesh(*item.mesh, item.subMesh, item.model, *item.material, pass, item.renderer->ReceiveShadows,
                 replacement);

    RunCommandBuffers(camera, CameraEvent::AfterForwardOpaque, pass);

    for (ParticleSystem* system : s.particles) {
        if (!InMask(camera.CullingMask, system->Owner().Layer()) || system->ParticleCount() == 0 ||
            Gone(*system) || OutsideScissor(*system, pass))
            continue;
        Item item;
        item.particles = system;
        item.depth = -(pass.view * glm::vec4(system->GetTransform().Position(), 1.0f)).z;
        transparent.push_back(item);
    }
    std::stable_sort(transparent.begin(), transparent.end(), [](const Item& a, const Item& b) {
        const int qa = a.material ? a.material->Queue : RenderQueue::Transparent;
        const int qb = b.material ? b.material->Queue : RenderQueue::Transparent;
        if (qa != qb) return qa < qb;
        return a.depth > b.depth;
    });
    for (const Item& item : transparent) {
        if (item.particles)
            DrawParticles(*item.particles, pass);
        else
            DrawMesh(*item.mesh, item.subMesh, item.model, *item.material, pass,
                     item.renderer->ReceiveShadows, replacement);
    }

    RunCommandBuffers(camera, CameraEvent::AfterEverything, pass);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    s.gl.valid = false;
}

// ---- what a frame shows ----

void AddTexture(Fingerprint& print, Texture* texture) {
    print.Add(texture);
    if (texture) print.Add(texture->Revision()).Add(texture->Filter).Add(texture->Wrap);
}

void AddMaterial(Fingerprint& print, const Material* material) {
    print.Add(material);
    if (!material) return;
    print.Add(material->GetShader().get()).Add(material->Queue).Add(material->Blend).Add(material->ZWrite);
    print.Add(material->ZTest).Add(material->Cull).Add(material->Stamp());
    // The stamp says which textures; what is in them changes without it.
    for (const auto& [name, texture] : material->Textures()) AddTexture(print, texture.get());
}

bool DrawsToWindow(const Camera& camera) {
    return camera.TargetTexture == nullptr;
}

void AddCamera(Fingerprint& print, const Camera& camera) {
    print.Add(&camera)
        .Add(camera.WorldToCameraMatrix())
        .Add(camera.ProjectionMatrix())
        .Add(camera.ClearFlags);
    print.Add(camera.BackgroundColor)
        .Add(camera.CullingMask)
        .Add(camera.Depth)
        .Add(camera.ReplacementShader.get());
    AddTexture(print, camera.TargetTexture.get());
    for (const CameraEvent event :
         {CameraEvent::BeforeForwardOpaque, CameraEvent::AfterForwardOpaque, CameraEvent::AfterEverything})
        for (const auto& buffer : camera.GetCommandBuffers(event)) {
            print.Add(buffer.get());
            for (const auto& command : buffer->Commands()) {
                print.Add(command.index());
                if (const auto* target = std::get_if<CommandBuffer::SetTarget>(&command)) {
                    AddTexture(print, target->target.Texture.get());
                    print.Add(target->load);
                } else if (const auto* clear = std::get_if<CommandBuffer::ClearTarget>(&command)) {
                    print.Add(clear->depth).Add(clear->color).Add(clear->background);
                } else if (const auto* draw = std::get_if<CommandBuffer::Draw>(&command)) {
                    print.Add(draw->mesh.get())
                        .Add(draw->mesh ? draw->mesh->Revision() : 0)
                        .Add(draw->matrix);
                    print.Add(draw->subMesh);
                    AddMaterial(print, draw->material.get());
                }
            }
        }
}

void AddLights(Fingerprint& print) {
    for (const Light* light : S().lights) {
        print.Add(light)
            .Add(light->Direction())
            .Add(light->LightColor)
            .Add(light->Intensity)
            .Add(light->Shadows);
        print.Add(light->ShadowStrength).Add(light->ShadowBias).Add(light->ShadowResolution);
    }
}

// Particles as they are drawn: standing still (a paused game) they change nothing.
void AddParticles(Fingerprint& print, const ParticleSystem& system) {
    print.Add(&system).Add(system.Owner().Layer()).Add(system.GetTransform().LocalToWorldMatrix());
    for (const auto& particle : system.Particles())
        print.Add(particle.Position).Add(system.SizeOf(particle)).Add(system.ColorOf(particle));
}

// True when one of its shaders reads the clock, so that it changes with it.
bool AddRenderer(Fingerprint& print, const MeshRenderer& renderer) {
    const auto mesh = renderer.DrawnMesh();
    print.Add(&renderer).Add(renderer.Owner().Layer()).Add(renderer.ShadowCasting);
    print.Add(renderer.ReceiveShadows).Add(mesh.get()).Add(mesh ? mesh->Revision() : 0);
    print.Add(renderer.GetTransform().LocalToWorldMatrix());
    bool animated = false;
    for (const auto& material : renderer.SharedMaterials) {
        AddMaterial(print, material.get());
        animated = animated || (material && material->GetShader() && material->GetShader()->ReadsClock());
    }
    return animated;
}

// Everything the cameras' pictures are made of (`all`), and all of it but the
// slow effects, particles and the clock (`still`); nothing when a frame cannot
// be told from the last (an overlay that cannot say). Renderers count only
// while a camera will draw, so a level hidden under the menu does not keep
// the frame changing.
struct Signature {
    std::uint64_t all = 0, still = 0;
};
std::optional<Signature> SceneSignature(std::uint64_t overlays) {
    State& s = S();
    Fingerprint print;
    print.Add(overlays).Add(GraphicsDevice::Generation()).Add(Window::Width()).Add(Window::Height());
    print.Add(RenderSettings::AmbientSky).Add(RenderSettings::AmbientGround);
    bool anyCamera = false;
    for (const Camera* camera : s.cameras) {
        if (s.windowCovered && DrawsToWindow(*camera)) continue;
        anyCamera = true;
        AddCamera(print, *camera);
    }
    if (!anyCamera) return Signature{print.Value(), print.Value()};
    AddLights(print);
    bool animated = false;
    for (MeshRenderer* renderer : s.renderers)
        if (!Gone(*renderer)) animated = AddRenderer(print, *renderer) || animated;  // gone: drawn no more
    Signature signature;
    signature.still = print.Value();
    for (ParticleSystem* system : s.particles)
        if (system->ParticleCount() > 0 && !Gone(*system)) AddParticles(print, *system);
    if (animated) print.Add(Time::GameTime());
    signature.all = print.Value();
    return signature;
}

// ---- partial redraws ----
// A frame that differs from the last in a few places redraws only their
// rectangles of the cameras' kept picture. Each renderer and particle system
// keeps its print and its rectangle from the frame before: one that changed,
// came or went damages where it was and where it is, and a shadow caster also
// where its shadow can fall. What cannot be placed on the screen (a camera, a
// light, the shadow map's fit, a command buffer, a camera drawing into a
// texture, the window's size) redraws everything.

void BoxCorners(const Bounds& box, glm::vec3* out) {
    for (int c = 0; c < 8; ++c) {
        const glm::vec3 sign((c & 1) ? 1.0f : -1.0f, (c & 2) ? 1.0f : -1.0f, (c & 4) ? 1.0f : -1.0f);
        out[c] = box.Center + box.Extents * sign;
    }
}

// The window pixels that points' hull can reach, widened for rounding; the
// whole window when one lies behind the eye.
PixelRect PointsOnScreen(const glm::vec3* points, int count, const glm::mat4& viewProjection) {
    const int width = Window::Width(), height = Window::Height();
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < count; ++i) {
        const glm::vec4 clip = viewProjection * glm::vec4(points[i], 1.0f);
        if (clip.w <= 1e-4f) return {0, 0, width, height};
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        lo = glm::min(lo, ndc);
        hi = glm::max(hi, ndc);
    }
    constexpr float kPad = 2.0f;
    const auto pixel = [](float at, int size) {
        return static_cast<int>(std::clamp(at, 0.0f, static_cast<float>(size)));
    };
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    PixelRect r;
    r.x0 = pixel(std::floor((lo.x * 0.5f + 0.5f) * w - kPad), width);
    r.y0 = pixel(std::floor((lo.y * 0.5f + 0.5f) * h - kPad), height);
    r.x1 = pixel(std::ceil((hi.x * 0.5f + 0.5f) * w + kPad), width);
    r.y1 = pixel(std::ceil((hi.y * 0.5f + 0.5f) * h + kPad), height);
    return r;
}

PixelRect BoxOnScreen(const Bounds& box, const glm::mat4& viewProjection) {
    glm::vec3 corners[8];
    BoxCorners(box, corners);
    return PointsOnScreen(corners, 8, viewProjection);
}

// Where a caster's shadow can fall: its box, grown by the filter's reach,
// swept away from the light down to the foot of what the shadow map covers.
PixelRect ShadowOnScreen(const Bounds& box, const glm::mat4& viewProjection) {
    const ShadowMap& shadow = S().shadow;
    if (!shadow.active) return {};
    const glm::vec3 toward = shadow.towardLight;
    if (toward.y < 0.2f) return {0, 0, Window::Width(), Window::Height()};  // a low light: shadows run far
    Bounds grown = box;
    grown.Extents += glm::vec3(shadow.texelWorld * 4.0f + 0.01f);
    glm::vec3 points[16];
    BoxCorners(grown, points);
    const float foot = shadow.scene.Min().y - 0.01f;
    for (int i = 0; i < 8; ++i)
        points[8 + i] = points[i] - toward * (std::max(0.0f, points[i].y - foot) / toward.y);
    return PointsOnScreen(points, 16, viewProjection);
}

glm::mat4 ViewProjectionOf(const Camera& camera) {
    return camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
}

Bounds DrawnBox(const MeshRenderer& renderer, const Mesh& mesh) {
    return mesh.GetBounds().Transformed(renderer.GetTransform().LocalToWorldMatrix());
}

// Every particle's quad where Particle.vert puts it: half its size toward the
// eye, facing it. Their corners rather than a box round them: a box that holds
// a quad however it faces projects to a rectangle about four times as wide,
// and sparkles are most of an untouched level's redraw.
PixelRect ParticlesOnScreen(const ParticleSystem& system, const glm::mat4& view,
                            const glm::mat4& viewProjection) {
    const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
    const glm::vec3 up(view[0][1], view[1][1], view[2][1]);
    const glm::vec3 eye = -(glm::transpose(glm::mat3(view)) * glm::vec3(view[3]));
    std::vector<glm::vec3>& corners = S().particleCorners;
    corners.clear();
    for (const auto& particle : system.Particles()) {
        const float size = system.SizeOf(particle);
        glm::vec3 centre = particle.Position;
        const glm::vec3 toEye = eye - centre;
        if (glm::dot(toEye, toEye) > 0.0f) centre += glm::normalize(toEye) * (0.5f * size);
        for (const float x : {-0.5f, 0.5f})
            for (const float y : {-0.5f, 0.5f}) corners.push_back(centre + (right * x + up * y) * size);
    }
    if (corners.empty()) return {};
    return PointsOnScreen(corners.data(), static_cast<int>(corners.size()), viewProjection);
}

// What is drawn into the window, one entry a renderer or particle system.
std::unordered_map<const void*, KeptItem> CollectItems(const std::vector<Camera*>& windowCameras) {
    State& s = S();
    std::unordered_map<const void*, KeptItem> items;
    items.reserve(s.renderers.size() + s.particles.size());
    std::vector<glm::mat4> views, eyes;
    for (const Camera* camera : windowCameras) {
        views.push_back(ViewProjectionOf(*camera));
        eyes.push_back(camera->WorldToCameraMatrix());
    }
    for (MeshRenderer* renderer : s.renderers) {
        if (Gone(*renderer)) continue;
        Fingerprint print;
        if (AddRenderer(print, *renderer)) print.Add(Time::GameTime());
        KeptItem item;
        item.print = print.Value();
        const auto mesh = renderer->DrawnMesh();
        Fingerprint cast;
        cast.Add(mesh.get()).Add(mesh ? mesh->Revision() : 0).Add(renderer->ShadowCasting);
        cast.Add(renderer->GetTransform().LocalToWorldMatrix());
        for (const auto& material : renderer->SharedMaterials)
            cast.Add(material && material->IsTransparent());
        item.castPrint = cast.Value();
        if (mesh && !renderer->SharedMaterials.empty()) {
            const Bounds box = DrawnBox(*renderer, *mesh);
            for (std::size_t c = 0; c < windowCameras.size(); ++c) {
                if (renderer->ShadowCasting != ShadowCastingMode::ShadowsOnly &&
                    InMask(windowCameras[c]->CullingMask, renderer->Owner().Layer()))
                    item.rect = item.rect.United(BoxOnScreen(box, views[c]));
                if (CastsShadow(*renderer)) item.shadow = item.shadow.United(ShadowOnScreen(box, views[c]));
            }
        }
        items[renderer] = item;
    }
    for (ParticleSystem* system : s.particles) {
        if (system->ParticleCount() == 0 || Gone(*system)) continue;
        Fingerprint print;
        AddParticles(print, *system);
        KeptItem item;
        item.print = print.Value();
        for (std::size_t c = 0; c < windowCameras.size(); ++c)
            if (InMask(windowCameras[c]->CullingMask, system->Owner().Layer()))
                item.rect = item.rect.United(ParticlesOnScreen(*system, eyes[c], views[c]));
        items[system] = item;
    }
    return items;
}

// Whatever the damage, the whole picture is redrawn when one camera draws into
// a texture (what it draws may show anywhere), when a window camera's command
// buffer draws into another target, or when the first does not clear.
bool MayRedrawInPart(const std::vector<Camera*>& order) {
    bool first = true;
    for (const Camera* camera : order) {
        if (!DrawsToWindow(*camera)) return false;
        if (first && camera->ClearFlags != CameraClearFlags::SolidColor) return false;
        first = false;
        for (const CameraEvent event : {CameraEvent::BeforeForwardOpaque, CameraEvent::AfterForwardOpaque,
                                        CameraEvent::AfterEverything})
            for (const auto& buffer : camera->GetCommandBuffers(event))
                for (const auto& command : buffer->Commands())
                    if (const auto* target = std::get_if<CommandBuffer::SetTarget>(&command))
                        if (target->target.Texture) return false;
    }
    return !first;
}

// What a partial redraw cannot place: every camera, light and the shadow map's fit.
std::uint64_t WholePicturePrint(const std::vector<Camera*>& order) {
    State& s = S();
    Fingerprint print;
    print.Add(GraphicsDevice::Generation()).Add(Window::Width()).Add(Window::Height());
    print.Add(RenderSettings::AmbientSky).Add(RenderSettings::AmbientGround);
    print.Add(s.scene.generation).Add(s.scene.framebuffer).Add(s.scene.samples);
    for (const Camera* camera : order) AddCamera(print, *camera);
    AddLights(print);
    const ShadowMap& shadow = s.shadow;
    print.Add(shadow.active).Add(shadow.lightViewProjection).Add(shadow.strength).Add(shadow.size);
    print.Add(shadow.generation);
    return print.Value();
}

// Close or overlapping rectangles become one, so that each pixel is redrawn
// once, and there are never more than a few. Rectangles closer than two pixels
// always do: a scissored draw into multisamples may touch the pixels just
// beside its rectangle (llvmpipe's does), which would spoil a neighbour drawn
// before it.
void MergeRects(std::vector<PixelRect>& rects) {
    constexpr std::size_t kMost = 8;
    constexpr long long kSlack = 48 * 48;  // a pass costs about as much as this many pixels more
    constexpr int kBleed = 2;
    const auto near = [](const PixelRect& a, const PixelRect& b) {
        return !a.Empty() && !b.Empty() && a.x0 < b.x1 + kBleed && b.x0 < a.x1 + kBleed &&
               a.y0 < b.y1 + kBleed && b.y0 < a.y1 + kBleed;
    };
    for (;;) {
        std::size_t bestA = 0, bestB = 0;
        long long bestGrowth = -1;
        bool must = false;
        for (std::size_t a = 0; a < rects.size() && !must; ++a)
            for (std::size_t b = a + 1; b < rects.size(); ++b) {
                const long long growth = rects[a].United(rects[b]).Area() - rects[a].Area() - rects[b].Area();
                if (near(rects[a], rects[b]) || growth <= kSlack) {
                    bestA = a, bestB = b, must = true;
                    break;
                }
                if (bestGrowth < 0 || growth < bestGrowth) bestA = a, bestB = b, bestGrowth = growth;
            }
        if (!must && rects.size() <= kMost) return;
        rects[bestA] = rects[bestA].United(rects[bestB]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestB));
    }
}

// The rectangles that differ from the kept picture; false when so much does
// that one whole redraw costs less.
bool FindDamage(const std::unordered_map<const void*, KeptItem>& now,
                const std::unordered_map<const void*, KeptItem>& before, std::vector<PixelRect>& rects) {
    rects.clear();
    const auto damage = [&rects](const PixelRect& r) {
        if (!r.Empty()) rects.push_back(r);
    };
    for (const auto& [key, item] : now) {
        const auto was = before.find(key);
        if (was == before.end()) {
            damage(item.rect);
            damage(item.shadow);
        } else {
            if (was->second.print != item.print) {
                damage(was->second.rect);
                damage(item.rect);
            }
            if (was->second.castPrint != item.castPrint) {
                damage(was->second.shadow);
                damage(item.shadow);
            }
        }
    }
    for (const auto& [key, item] : before)
        if (!now.contains(key)) {
            damage(item.rect);
            damage(item.shadow);
        }
    MergeRects(rects);
    long long area = 0;
    for (const PixelRect& r : rects) area += r.Area();
    return area * 10 <= static_cast<long long>(Window::Width()) * Window::Height() * 6;
}

void DrawFrame(const RenderOverlay::Summary& overlays, bool mayRedrawInPart) {
    State& s = S();
    s.stats = RenderStats{};
    s.inFrame = true;
    std::vector<Camera*> order = s.cameras;
    // Cameras into the window draw nothing a covering interface would not hide.
    if (s.windowCovered) std::erase_if(order, [](const Camera* c) { return DrawsToWindow(*c); });
    std::stable_sort(order.begin(), order.end(), [](const Camera* a, const Camera* b) {
        const bool ta = a->TargetTexture != nullptr, tb = b->TargetTexture != nullptr;
        if (ta != tb) return ta;
        return a->Depth < b->Depth;
    });
    if (!order.empty()) RenderShadowMap();
    std::vector<Camera*> onScreen;
    std::copy_if(order.begin(), order.end(), std::back_inserter(onScreen),
                 [](const Camera* c) { return DrawsToWindow(*c); });
    if (Window::IsOpen() && onScreen.empty() && !overlays.CoversScreen) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, Window::Width(), Window::Height());
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Only a picture of our own outlives the frame; the window's may not.
    PartialRedraw& partial = s.partial;
    const bool kept = Window::IsOpen() && !onScreen.empty() && WindowCameraFramebuffer() != 0 &&
                      s.scene.keptFramebuffer != 0;
    std::unordered_map<const void*, KeptItem> items;
    bool inPart = false;
    if (kept) {
        items = CollectItems(onScreen);
        const std::uint64_t whole = WholePicturePrint(order);
        inPart = mayRedrawInPart && partial.valid && !s.invalid && whole == partial.whole &&
                 MayRedrawInPart(order) && FindDamage(items, partial.items, partial.rects);
        partial.whole = whole;
    }
    partial.valid = false;
    bool failed = false;
    const long long windowArea = static_cast<long long>(Window::Width()) * Window::Height();
    for (Camera* camera : order) {
        try {
            if (inPart && DrawsToWindow(*camera)) {
                glEnable(GL_SCISSOR_TEST);
                for (const PixelRect& rect : partial.rects) {
                    partial.scissor = &rect;
                    glScissor(rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0);
                    Renderer::RenderCamera(*camera);
                }
                partial.scissor = nullptr;
                glDisable(GL_SCISSOR_TEST);
            } else {
                Renderer::RenderCamera(*camera);
            }
        } catch (const std::exception& failure) {
            partial.scissor = nullptr;
            glDisable(GL_SCISSOR_TEST);
            failed = true;
            Log::Exception(failure, "rendering camera '" + camera->Owner().Name() + "'");
        }
    }
    if (kept) {
        long long redrawn = windowArea;
        if (inPart) {
            redrawn = 0;
            for (const PixelRect& r : partial.rects) redrawn += r.Area();
            s.scene.bound = true;  // nothing may have been drawn, and the picture still shows
            ++partial.frames;
        }
        s.stats.RedrawnPixels = redrawn;
        partial.items = std::move(items);
        partial.valid = !failed;
    }
    s.inFrame = false;
    ResolveSceneTarget(inPart ? &partial.rects : nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (Window::IsOpen()) RenderOverlay::DrawAll();
    s.last = s.stats;
    ++s.framesDrawn;
    s.invalid = false;
}

// Asks the overlays, then fingerprints the frame; nothing when it cannot be told.
std::optional<Signature> PrepareFrame(RenderOverlay::Summary& overlays) {
    State& s = S();
    overlays = Window::IsOpen() ? RenderOverlay::PrepareAll() : RenderOverlay::Summary{};
    s.windowCovered = Window::IsOpen() && overlays.CoversScreen;
    if (!overlays.Known) return std::nullopt;
    return SceneSignature(overlays.Signature);
}

// Drawing may itself change what the next frame samples (a render target drawn
// into), so the picture is fingerprinted again once drawn.
void Remember(const RenderOverlay::Summary& overlays, bool known) {
    State& s = S();
    const auto after = known ? SceneSignature(overlays.Signature) : std::nullopt;
    s.lastSignature = after ? after->all : 0;
    s.lastStill = after ? after->still : 0;
    s.lastDrawnAt = Time::UnscaledTime();
    s.invalid = !after.has_value();
}

}  // namespace

void Renderer::Register(MeshRenderer* renderer) {
    AddUnique(S().renderers, renderer);
}
void Renderer::Unregister(MeshRenderer* renderer) {
    std::erase(S().renderers, renderer);
}
void Renderer::Register(Camera* camera) {
    AddUnique(S().cameras, camera);
}
void Renderer::Unregister(Camera* camera) {
    std::erase(S().cameras, camera);
}
void Renderer::Register(Light* light) {
    AddUnique(S().lights, light);
}
void Renderer::Unregister(Light* light) {
    std::erase(S().lights, light);
}
void Renderer::Register(ParticleSystem* system) {
    AddUnique(S().particles, system);
}
void Renderer::Unregister(ParticleSystem* system) {
    std::erase(S().particles, system);
}

const std::vector<Camera*>& Renderer::Cameras() {
    return S().cameras;
}
std::size_t Renderer::RendererCount() {
    return S().renderers.size();
}

const RenderStats& Renderer::Stats() {
    return S().stats;
}
const RenderStats& Renderer::LastFrameStats() {
    return S().last;
}

void Renderer::RenderCamera(Camera& camera) {
    try {
        RenderCameraNow(camera);
        if (!S().inFrame) {
            ResolveSceneTarget();
            if (DrawsToWindow(camera)) S().partial.valid = false;  // the kept picture is another now
        }
    } catch (...) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        S().gl.valid = false;
        throw;
    }
}

bool Renderer::Blit(const std::shared_ptr<RenderTexture>& source, RenderTexture& target, Material* material) {
    if (!source) return false;
    return Blit(source, {0, 0, source->Width(), source->Height()}, target,
                {0, 0, target.Width(), target.Height()}, material);
}

bool Renderer::Blit(const std::shared_ptr<RenderTexture>& source, const Area& from, RenderTexture& target,
                    const Area& to, Material* material, const Area* only) {
    if (!GraphicsDevice::HasContext() || !source || source.get() == &target || source->IsDestroyed() ||
        target.IsDestroyed() || !source->Create())
        return false;
    State& s = S();
    if (!target.BindTarget()) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    if (!material) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source->Framebuffer());
        glBlitFramebuffer(from.x, from.y, from.x + from.width, from.y + from.height, to.x, to.y,
                          to.x + to.width, to.y + to.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return true;
    }
    Shader& shader = *material->GetShader();
    if (!shader.Use()) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    if (!GraphicsDevice::IsCurrent(s.blitGeneration)) {
        s.blitGeneration = GraphicsDevice::Generation();
        glGenVertexArrays(1, &s.blitVao);
    }
    glViewport(to.x, to.y, to.width, to.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    if (only) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(only->x, only->y, only->width, only->height);
    }
    s.gl.valid = false;
    material->SetTexture("_MainTex", source);
    ApplyMaterialUniforms(shader, *material);
    BindTextures(shader, *material);
    glBindVertexArray(s.blitVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    CountDraw(3, false);
    if (only) glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

void Renderer::RenderFrame() {
    S().stats = RenderStats{};
    if (!GraphicsDevice::HasContext()) return;
    RenderOverlay::Summary overlays;
    const bool known = PrepareFrame(overlays).has_value();
    DrawFrame(overlays, false);
    Remember(overlays, known);
    ScreenCapture::FrameRendered();
}

bool Renderer::RenderFrameIfChanged() {
    State& s = S();
    s.stats = RenderStats{};  // a new frame: what it draws counts from here, even if it draws nothing
    if (!GraphicsDevice::HasContext()) return false;
    RenderOverlay::Summary overlays;
    const auto signature = PrepareFrame(overlays);
    // Only the slow effects moved: they wait for their own next frame. A
    // quarter of their period spare keeps a real clock's jitter from
    // skipping one more display frame.
    const bool slowOnly = signature && s.slowEffectsRate > 0.0f && signature->still == s.lastStill &&
                          Time::UnscaledTime() - s.lastDrawnAt < 0.75 / s.slowEffectsRate;
    if (!s.invalid && signature && (signature->all == s.lastSignature || slowOnly) &&
        !ScreenCapture::IsPending()) {
        ++s.framesSkipped;
        return false;
    }
    DrawFrame(overlays, S().partialAllowed);
    Remember(overlays, signature.has_value());
    ScreenCapture::FrameRendered();
    return true;
}

void Renderer::Invalidate() {
    S().invalid = true;
}
void Renderer::SetSlowEffectsRate(float perSecond) {
    S().slowEffectsRate = std::max(0.0f, perSecond);
}
void Renderer::SetPartialRedraws(bool allowed) {
    S().partialAllowed = allowed;
}
std::uint64_t Renderer::PartialFrames() {
    return S().partial.frames;
}
std::uint64_t Renderer::FramesDrawn() {
    return S().framesDrawn;
}
std::uint64_t Renderer::FramesSkipped() {
    return S().framesSkipped;
}
bool Renderer::WindowCovered() {
    return S().windowCovered;
}

}  // namespace tessarin
