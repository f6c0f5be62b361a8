/*
 * Turns an object's position and rotation plus the lens settings into matrices, points and rays,
 * and keeps the camera listed with Renderer while it is enabled. The screen conversions go through
 * the viewport ones, which share HalfExtents, so both directions use the same view size. Aspect
 * feeds that size and the projection matrix alike, which keeps picking in line with the drawn
 * picture. Command buffers are held here by event.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Errors.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/GameObject.h"

namespace tessarin {

Camera::Camera(const Camera& other)
    : Component(other),
      FieldOfView(other.FieldOfView),
      NearClipPlane(other.NearClipPlane),
      FarClipPlane(other.FarClipPlane),
      Orthographic(other.Orthographic),
      OrthographicSize(other.OrthographicSize),
      ClearFlags(other.ClearFlags),
      BackgroundColor(other.BackgroundColor),
      CullingMask(other.CullingMask),
      Depth(other.Depth),
      TargetTexture(other.TargetTexture),
      ReplacementShader(other.ReplacementShader),
      _aspect(other._aspect) {}

Camera::~Camera() {
    // Renderer hands out raw Camera pointers, so an enabled camera has to leave its list before
    // the memory goes.
    if (IsActiveAndEnabled()) Renderer::Unregister(this);
}

int Camera::PixelWidth() const {
    return TargetTexture ? TargetTexture->Width() : Window::Width();
}
int Camera::PixelHeight() const {
    return TargetTexture ? TargetTexture->Height() : Window::Height();
}

float Camera::Aspect() const {
    if (_aspect) return *_aspect;
    const int height = PixelHeight();
    // A target without height gives a square aspect instead of a division by zero.
    return height > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(height) : 1.0f;
}
void Camera::SetAspect(float aspect) {
    // Written as a negated test so that NaN, which fails every comparison, is refused along with
    // zero and negatives.
    if (!(aspect > 0.0f)) throw ArgumentOutOfRangeError("aspect", std::to_string(aspect));
    _aspect = aspect;
}
void Camera::ResetAspect() {
    _aspect.reset();
}

glm::mat4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetTransform();
    // The object's scale is left out, so a scaled parent or object does not stretch the view.
    glm::mat4 world = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    // Our eye space looks along +z; GL's along -z.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    if (Orthographic)
        return glm::ortho(-OrthographicSize * aspect, OrthographicSize * aspect, -OrthographicSize,
                          OrthographicSize, NearClipPlane, FarClipPlane);
    return glm::perspective(glm::radians(FieldOfView), aspect, NearClipPlane, FarClipPlane);
}

void Camera::Render() {
    Renderer::RenderCamera(*this);
}

namespace {
// Half extents of the view at unit distance (perspective) or in total (orthographic).
glm::vec2 HalfExtents(const Camera& camera) {
    const float aspect = camera.Aspect();
    if (camera.Orthographic) return {camera.OrthographicSize * aspect, camera.OrthographicSize};
    const float tanHalf = std::tan(glm::radians(camera.FieldOfView) * 0.5f);
    return {tanHalf * aspect, tanHalf};
}
}  // namespace

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& point) const {
    // Maps 0..1 to -1..1: the viewport centre 0.5 becomes 0.
    const glm::vec2 ndc(point.x * 2.0f - 1.0f, point.y * 2.0f - 1.0f);
    const glm::vec2 half = HalfExtents(*this);
    // A perspective view widens with depth, an orthographic one does not. With a 60 degree field
    // of view, aspect 1 and point (1, 0.5, 10), half is about 0.577 and local is (5.77, 0, 10).
    const glm::vec3 local =
        Orthographic ? glm::vec3(ndc * half, point.z) : glm::vec3(ndc * half * point.z, point.z);
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * local;
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& point) const {
    const Transform& t = GetTransform();
    // The inverse of ViewportToWorldPoint: undo position, then rotation, then the view size.
    const glm::vec3 local = glm::inverse(t.Rotation()) * (point - t.Position());
    const glm::vec2 half = HalfExtents(*this);
    glm::vec2 ndc = glm::vec2(local) / half;
    // On the camera's own plane the division has no answer, so the point reports the viewport
    // centre. Behind the camera z is negative and flips x and y, so callers must look at the
    // returned z before using them.
    if (!Orthographic) ndc = local.z != 0.0f ? ndc / local.z : glm::vec2(0.0f);
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, local.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& point) const {
    // Clamping the size to 1 keeps a zero-sized target, such as a window with no area, from
    // dividing by zero.
    return ViewportToWorldPoint({point.x / static_cast<float>(std::max(1, PixelWidth())),
                                 point.y / static_cast<float>(std::max(1, PixelHeight())), point.z});
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& point) const {
    const glm::vec3 viewport = WorldToViewportPoint(point);
    return {viewport.x * static_cast<float>(PixelWidth()), viewport.y * static_cast<float>(PixelHeight()),
            viewport.z};
}

Ray Camera::ViewportPointToRay(const glm::vec2& point) const {
    // Two depths one unit apart give the direction in either projection: fanning out from the
    // camera in perspective, parallel to its forward axis in orthographic. The ray starts on the
    // near plane, not at the camera.
    const glm::vec3 nearPoint = ViewportToWorldPoint({point, NearClipPlane});
    const glm::vec3 farPoint = ViewportToWorldPoint({point, NearClipPlane + 1.0f});
    return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(const glm::vec2& point) const {
    return ViewportPointToRay({point.x / static_cast<float>(std::max(1, PixelWidth())),
                               point.y / static_cast<float>(std::max(1, PixelHeight()))});
}

void Camera::AddCommandBuffer(CameraEvent event, std::shared_ptr<CommandBuffer> buffer) {
    if (!buffer) throw NullReferenceError("AddCommandBuffer without a command buffer");
    _buffers[event].push_back(std::move(buffer));
}

void Camera::RemoveCommandBuffer(CameraEvent event, const std::shared_ptr<CommandBuffer>& buffer) {
    auto it = _buffers.find(event);
    if (it == _buffers.end()) return;
    // Removes every entry for this buffer at the event, so one added twice goes completely.
    std::erase(it->second, buffer);
}

void Camera::RemoveCommandBuffers(CameraEvent event) {
    _buffers.erase(event);
}

std::vector<std::shared_ptr<CommandBuffer>> Camera::GetCommandBuffers(CameraEvent event) const {
    auto it = _buffers.find(event);
    return it == _buffers.end() ? std::vector<std::shared_ptr<CommandBuffer>>{} : it->second;
}

Ref<Camera> Camera::Main() {
    for (Camera* camera : Renderer::Cameras())
        if (camera->Owner().CompareTag("MainCamera")) return Ref<Camera>(camera);
    return nullptr;
}

void Camera::OnEnable() {
    Renderer::Register(this);
}
void Camera::OnDisable() {
    Renderer::Unregister(this);
}

}  // namespace tessarin
