/*
 * Attaches a recorded full-screen draw to the object's camera on enable and detaches it on
 * disable. Each enable builds a new mesh and buffer, and the draw is recorded with the material
 * held at that moment.
 */
#include "game/rendering/BackgroundRenderer.h"

#include <glm/glm.hpp>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/scene/GameObject.h"

namespace tessarin {

void BackgroundRenderer::OnEnable() {
    _camera = GetComponent<Camera>();
    _mesh = CreateMesh();
    SetupCommandBuffer();
}

void BackgroundRenderer::OnDisable() {
    RemoveCommandBuffer();
}

std::shared_ptr<Mesh> BackgroundRenderer::CreateMesh() {
    auto mesh = std::make_shared<Mesh>("My Post-Processing Stack Full-Screen Triangle");
    // The long edge runs through (1, 1), since x + y = 2 along it, so one triangle covers the
    // whole square with no diagonal seam.
    mesh->SetVertices({{-1.0f, -1.0f, 0.0f}, {-1.0f, 3.0f, 0.0f}, {3.0f, -1.0f, 0.0f}});
    mesh->SetTriangles({0, 1, 2});
    mesh->UploadMeshData(true);
    return mesh;
}

void BackgroundRenderer::SetupCommandBuffer() {
    if (_camera == nullptr) {
        Log::Error("Camera component required");
        return;
    }
    _commandBuffer = std::make_shared<CommandBuffer>("Background");
    _commandBuffer->SetRenderTarget(RenderTargetIdentifier::CameraTarget(), RenderBufferLoadAction::DontCare,
                                    RenderBufferStoreAction::Store);
    _commandBuffer->DrawMesh(_mesh, glm::mat4(1.0f), _material, 0, 0);
    _camera->AddCommandBuffer(EventType, _commandBuffer);
}

void BackgroundRenderer::RemoveCommandBuffer() {
    if (_camera == nullptr) {
        Log::Error("Camera component required");
        return;
    }
    // Needs the same event and buffer object that SetupCommandBuffer registered.
    _camera->RemoveCommandBuffer(EventType, _commandBuffer);
}

}  // namespace tessarin
