#pragma once
// A view into the scene, drawn each frame into the window or its target
// texture. Looks along its object's +z with +y up; screen points are pixels
// of its target from the bottom-left corner, viewport points run 0..1 and the
// z of a point is its distance in front of the camera.

#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Ray.h"
#include "engine/scene/Component.h"

namespace tessarin {

class RenderTexture;
class Shader;

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    Camera() = default;
    // A copy takes the settings; command buffers stay with the original.
    Camera(const Camera& other);
    ~Camera() override;

    float FieldOfView = 60.0f;  // vertical, degrees
    float NearClipPlane = 0.3f;
    float FarClipPlane = 1000.0f;
    bool Orthographic = false;
    float OrthographicSize = 5.0f;  // half the view's height
    CameraClearFlags ClearFlags = CameraClearFlags::SolidColor;
    Color BackgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    std::uint32_t CullingMask = 0xFFFFFFFFu;  // one bit per layer
    float Depth = 0.0f;                       // lower draws first
    std::shared_ptr<RenderTexture> TargetTexture;
    // Set, this camera draws every mesh renderer with this shader instead of
    // its material's own, still with the material's colours, floats, textures
    // and render state (queue, blending, depth, culling). A pass that needs
    // only shapes, such as a silhouette bake, so skips lighting and shadows.
    // Command buffers and particles keep their own shaders. The materials are
    // not changed.
    std::shared_ptr<Shader> ReplacementShader;

    // Width over height of the target, unless set.
    float Aspect() const;
    void SetAspect(float aspect);
    void ResetAspect();
    int PixelWidth() const;
    int PixelHeight() const;

    glm::mat4 WorldToCameraMatrix() const;  // into GL eye space (looking down -z)
    glm::mat4 ProjectionMatrix() const;

    // Draws this camera now, into its target; does nothing without a graphics context.
    void Render();

    glm::vec3 ViewportToWorldPoint(const glm::vec3& point) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& point) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& point) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& point) const;
    Ray ViewportPointToRay(const glm::vec2& point) const;
    Ray ScreenPointToRay(const glm::vec2& point) const;

    void AddCommandBuffer(CameraEvent event, std::shared_ptr<CommandBuffer> buffer);
    void RemoveCommandBuffer(CameraEvent event, const std::shared_ptr<CommandBuffer>& buffer);
    void RemoveCommandBuffers(CameraEvent event);
    std::vector<std::shared_ptr<CommandBuffer>> GetCommandBuffers(CameraEvent event) const;

    // The first enabled camera tagged "MainCamera", or absent.
    static Ref<Camera> Main();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::optional<float> _aspect;
    std::map<CameraEvent, std::vector<std::shared_ptr<CommandBuffer>>> _buffers;
};

}  // namespace tessarin
