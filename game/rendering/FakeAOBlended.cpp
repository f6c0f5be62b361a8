#include "game/rendering/FakeAOBlended.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "game/gameboard/Tile.h"

namespace tessarin {

void FakeAOBlended::OnCreate() {
    Instance = this;
    FakeAOCamera = m_fakeAOCamera;
    Cameras.clear();
    RenderTextures.clear();
    BakeRequests.emplace();
}

void FakeAOBlended::SetupFakeAO(Tile& tile, std::shared_ptr<Material> material) {
    if (!BakeRequests)
        throw NullReferenceError("FakeAOBlended: no instance has been created, so there is no bake queue");
    Ref<Tile> target(&tile);
    BakeRequests->push_back([target, material = std::move(material)] { IESetupFakeAO(target, material); });
    if (BakeRequests->size() == kBatchSize)
        Instance->StartTask(IEProcessQueue(), "FakeAOBlended.IEProcessQueue");
}

Task FakeAOBlended::IEProcessQueue() {
    co_await EndOfFrame{};
    // A scene built in code sets the camera after the component woke.
    if (Instance != nullptr && Instance->m_fakeAOCamera != nullptr) FakeAOCamera = Instance->m_fakeAOCamera;
    Baked.clear();
    try {
        while (!BakeRequests->empty()) {
            // Taken out before it runs, so a failing bake cannot leave the queue
            // stuck above the batch size for every later level.
            auto request = std::move(BakeRequests->front());
            BakeRequests->pop_front();
            request();
        }
    } catch (...) {
        // The bakes drawn before the failure still shade their plates.
        ShadePlates(std::exchange(Baked, {}));
        throw;
    }
    ShadePlates(std::exchange(Baked, {}));
    BakeRequests->clear();
}

void FakeAOBlended::IESetupFakeAO(const Ref<Tile>& tile, const std::shared_ptr<Material>& material) {
    // A tile destroyed before its bake has nothing left to shade.
    if (tile == nullptr) return;
    const std::int32_t index = tile->Index;
    SetupBumps();
    Ref<Camera> camera = SetupCamera(index);
    std::shared_ptr<RenderTexture> texture = SetupRenderTexture(index);

    camera->GetTransform().SetParent(&tile->GetTransform(), false);
    camera->TargetTexture = texture;
    texture->Release();
    camera->Render();
    camera->SetEnabled(false);
    // The plate gets it once blurred, with the rest of the batch.
    Baked.push_back({texture, material, ShadedBox(*camera, material->GetFloat("_AORadius"))});
}

void FakeAOBlended::ShadePlates(std::vector<Unblurred> bakes) {
    // A later request of the batch for the same index has destroyed the earlier one's texture.
    std::erase_if(bakes, [](const Unblurred& bake) { return bake.texture->IsDestroyed(); });
    if (bakes.empty()) return;
    if (!BlurShades(bakes)) {
        // Their rgb would be the bakes' colours, not a shade: the plates go without.
        static bool reported = false;
        if (!reported)
            Log::Error("contact shading could not be blurred; the tiles' plates are drawn without it");
        reported = true;
        return;
    }
    for (const Unblurred& bake : bakes) bake.plate->SetTexture("_FakeAOTex", bake.texture);
}

bool FakeAOBlended::BlurShades(const std::vector<Unblurred>& bakes) {
    // Nothing was drawn either, and there is nothing to blur.
    if (!GraphicsDevice::HasContext()) return true;
    // The plate samples the blurred shade once a fragment; blurring there cost
    // 13 taps on every plate fragment of every frame for a picture that changes once a level.
    Material blur(Shader::Find(kBlurShader));
    // The blur cannot read the picture it writes: into a scratch target, then
    // back. Two bakes a row keeps the scratch within the 2048 pixels every
    // GL ES 3 device can make; a batch of more than six takes more passes.
    constexpr std::size_t kColumns = 2, kPerPass = 6;
    for (std::size_t first = 0; first < bakes.size(); first += kPerPass) {
        const std::size_t count = std::min(kPerPass, bakes.size() - first);
        const int rows = static_cast<int>((count + kColumns - 1) / kColumns);
        auto scratch =
            std::make_shared<RenderTexture>(kTextureSize * static_cast<int>(std::min(count, kColumns)),
                                            kTextureSize * rows, 0, RenderTextureFormat::ARGB32);
        scratch->Name = "Fake AO blur";
        const auto place = [&](std::size_t i) {
            return Renderer::Area{kTextureSize * static_cast<int>(i % kColumns),
                                  kTextureSize * static_cast<int>(i / kColumns), kTextureSize, kTextureSize};
        };
        const Renderer::Area whole{0, 0, kTextureSize, kTextureSize};
        const auto shaded = [&](std::size_t i, int x, int y) {
            const Box& box = bakes[first + i].shaded;
            return Renderer::Area{x + box.x, y + box.y, box.width, box.height};
        };
        for (std::size_t i = 0; i < count; ++i) {
            const Unblurred& bake = bakes[first + i];
            if (bake.shaded.width <= 0 || bake.shaded.height <= 0) continue;
            blur.SetFloat("_AORadius", bake.plate->GetFloat("_AORadius"));
            const Renderer::Area to = place(i);
            const Renderer::Area only = shaded(i, to.x, to.y);
            if (!Renderer::Blit(bake.texture, whole, *scratch, to, &blur, &only)) return false;
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (bakes[first + i].shaded.width <= 0 || bakes[first + i].shaded.height <= 0) continue;
            const Renderer::Area to = place(i);
            if (!Renderer::Blit(scratch, shaded(i, to.x, to.y), *bakes[first + i].texture, shaded(i, 0, 0)))
                return false;
        }
    }
    return true;
}

FakeAOBlended::Box FakeAOBlended::ShadedBox(const Camera& camera, float radius) {
    const Box whole{0, 0, kTextureSize, kTextureSize};
    // Not cleared, the rest of the texture is not flat.
    if (camera.ClearFlags != CameraClearFlags::SolidColor) return whole;
    const glm::mat4 viewProjection = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
    glm::vec2 low(static_cast<float>(kTextureSize)), high(0.0f);
    // Anything the camera could have drawn counts, enabled or not: a box too
    // big only costs time, one too small would leave a shade unblurred.
    for (const Ref<MeshRenderer>& renderer : FindObjectsOfType<MeshRenderer>()) {
        const int layer = renderer->Owner().Layer();
        if (layer < 0 || layer >= 32 || ((camera.CullingMask >> layer) & 1u) == 0) continue;
        if (!renderer->DrawnMesh() || renderer->SharedMaterials.empty()) continue;
        const Bounds bounds = renderer->WorldBounds();
        glm::vec2 from(std::numeric_limits<float>::max()), to(std::numeric_limits<float>::lowest());
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                                 (corner & 4) ? 1.0f : -1.0f);
            const glm::vec4 clip = viewProjection * glm::vec4(bounds.Center + sign * bounds.Extents, 1.0f);
            // Behind a perspective camera's eye its projection folds over: take it all.
            if (clip.w <= 0.0f) return whole;
            const glm::vec2 texel =
                (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * static_cast<float>(kTextureSize);
            from = glm::min(from, texel);
            to = glm::max(to, texel);
        }
        // A neighbour's chain outside the view left nothing in this texture to blur.
        from = glm::max(from, glm::vec2(0.0f));
        to = glm::min(to, glm::vec2(static_cast<float>(kTextureSize)));
        if (from.x >= to.x || from.y >= to.y) continue;
        low = glm::min(low, from);
        high = glm::max(high, to);
    }
    if (low.x >= high.x || low.y >= high.y) return {};
    // The taps reach at most the radius (in texture units, the shader's own
    // default when unset), bilinear filtering one texel more; one spare for
    // the rasterizer's rounding at the box's edges.
    const float reach = (radius > 0.0f ? radius : 0.03f) * static_cast<float>(kTextureSize) + 2.0f;
    const auto clamp = [](float value) {
        return static_cast<int>(std::clamp(value, 0.0f, static_cast<float>(kTextureSize)));
    };
    const int x0 = clamp(std::floor(low.x - reach)), y0 = clamp(std::floor(low.y - reach));
    const int x1 = clamp(std::ceil(high.x + reach)), y1 = clamp(std::ceil(high.y + reach));
    if (x0 >= x1 || y0 >= y1) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

void FakeAOBlended::SetupBumps() {
    const int layer = LayerMask::NameToLayer("GameTileBump");
    for (auto& bump : FindGameObjectsWithTag("Bumb")) bump->SetLayer(layer);
}

Ref<Camera> FakeAOBlended::SetupCamera(std::int32_t index) {
    if (auto old = Cameras.find(index); old != Cameras.end()) {
        if (old->second != nullptr) Destroy(old->second->Owner());
        Cameras.erase(old);
    }
    if (FakeAOCamera == nullptr)
        throw NullReferenceError("FakeAOBlended: no bake camera is set (m_fakeAOCamera)");
    auto clone = Instantiate(FakeAOCamera->Owner());
    Ref<Camera> camera = clone->GetComponent<Camera>();
    // Only the texels a chain can darken are blurred: the rest must already be
    // the blur of a flat background, whose rgb is its alpha.
    const float alpha = camera->BackgroundColor.a;
    camera->BackgroundColor = Color{alpha, alpha, alpha, alpha};
    Cameras[index] = camera;
    return camera;
}

std::shared_ptr<RenderTexture> FakeAOBlended::SetupRenderTexture(std::int32_t index) {
    if (auto old = RenderTextures.find(index); old != RenderTextures.end()) {
        if (old->second && !old->second->IsDestroyed()) {
            old->second->Release();
            old->second->Destroy();
        }
        RenderTextures.erase(old);
    }
    auto texture =
        std::make_shared<RenderTexture>(kTextureSize, kTextureSize, 24, RenderTextureFormat::ARGB32);
    texture->Name = "Fake AO " + std::to_string(index);
    RenderTextures[index] = texture;
    return texture;
}

}  // namespace tessarin
