#pragma once
// Draws the background behind everything a camera shows: one full-screen
// triangle with an authored material, recorded once into a command buffer
// that runs before the camera's opaque objects. Sits on the camera's object.

#include <memory>

#include "engine/render/CommandBuffer.h"
#include "engine/scene/Component.h"

namespace tessarin {

class Camera;
class Material;
class Mesh;

class BackgroundRenderer : public Component {
public:
    // Authored; drawn with its first pass. Its shader takes positions as clip space.
    std::shared_ptr<Material> _material;

    static constexpr CameraEvent EventType = CameraEvent::BeforeForwardOpaque;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class BackgroundRendererTestAccess;

    void SetupCommandBuffer();
    void RemoveCommandBuffer();
    // Covers clip space -1..1 with one triangle; kept only on the graphics device.
    static std::shared_ptr<Mesh> CreateMesh();

    Ref<Camera> _camera;
    std::shared_ptr<Mesh> _mesh;
    std::shared_ptr<CommandBuffer> _commandBuffer;
};

}  // namespace tessarin
