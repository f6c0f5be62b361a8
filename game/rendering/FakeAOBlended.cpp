#include "game/rendering/FakeAOBlended.h"

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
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
    while (!BakeRequests->empty()) {
        // Taken out before it runs, so a failing bake cannot leave the queue
        // stuck above the batch size for every later level.
        auto request = std::move(BakeRequests->front());
        BakeRequests->pop_front();
        request();
    }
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
    if (!BlurShade(texture, *material)) {
        // Its rgb would be the bake's colours, not a shade: the plate goes without.
        static bool reported = false;
        if (!reported)
            Log::Error("contact shading could not be blurred; the tiles' plates are drawn without it");
        reported = true;
        return;
    }

    material->SetTexture("_FakeAOTex", texture);
}

bool FakeAOBlended::BlurShade(const std::shared_ptr<RenderTexture>& texture, const Material& plate) {
    // Nothing was drawn either, and there is nothing to blur.
    if (!GraphicsDevice::HasContext()) return true;
    // The plate samples the blurred shade once a fragment; blurring there cost
    // 13 taps on every plate fragment of every frame for a picture that changes once a level.
    Material blur(Shader::Find(kBlurShader));
    blur.SetFloat("_AORadius", plate.GetFloat("_AORadius"));
    // The blur cannot read the picture it writes: into a scratch target, then back.
    auto scratch = std::make_shared<RenderTexture>(texture->Width(), texture->Height(), 0, texture->Format());
    return Renderer::Blit(texture, *scratch, &blur) && Renderer::Blit(scratch, *texture);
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
