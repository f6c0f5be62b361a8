/*
 * Answers scene presses in two stages: a real ray first, then a search for the closest hotspot
 * around the free tiles. While enabled, the component is installed as the pointer system's scene
 * raycaster, and a static reference records which instance owns that role. The search runs in
 * screen pixels, projecting the top of each hotspot's box and measuring the press against it. A
 * winning hotspot is returned as an ordinary RaycastHit, so the caller handles it like a direct
 * hit.
 */
#include "game/gameboard/TapReach.h"

#include <algorithm>
#include <array>
#include <glm/geometric.hpp>
#include <limits>

#include "engine/input/PointerEventSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "game/gameboard/GameBoardController.h"
#include "game/gameboard/Hotspot.h"
#include "game/gameboard/PlayerTile.h"

namespace tessarin {
namespace {

// A player tile's side in its own units.
constexpr float kTileSide = 1.21f;

glm::vec2 Screen(const Camera& camera, const glm::vec3& world) {
    return glm::vec2(camera.WorldToScreenPoint(world));
}

// The top face of a box as the camera shows it, in order around it.
std::array<glm::vec2, 4> TopFace(const Camera& camera, const BoxCollider& box) {
    const Transform& transform = box.GetTransform();
    const glm::vec3 half = box.Size * 0.5f;
    std::array<glm::vec2, 4> face{};
    const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i)
        face[static_cast<std::size_t>(i)] =
            Screen(camera, transform.TransformPoint(
                               box.Center + glm::vec3(signs[i][0] * half.x, half.y, signs[i][1] * half.z)));
    return face;
}

float Cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Screen distance from a point to a convex quadrilateral: 0 inside.
float Distance(glm::vec2 p, const std::array<glm::vec2, 4>& quad) {
    // The point is inside when all four cross products share a sign; both signs are accepted
    // because the corners may run either way round on screen. For the square (0,0), (2,0), (2,2),
    // (0,2), the point (1,1) gives 2 on each edge and returns 0. The point (3,1) gives mixed
    // signs, and its nearest edge point (2,1) makes the result 1.
    bool positive = true, negative = true;
    float nearest = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < 4; ++i) {
        const glm::vec2 a = quad[i], b = quad[(i + 1) % 4];
        const float side = Cross(b - a, p - a);
        positive = positive && side >= 0.0f;
        negative = negative && side <= 0.0f;
        const glm::vec2 ab = b - a;
        const float length = glm::dot(ab, ab);
        // Clamping keeps the nearest point on the edge itself, not on its extended line. A
        // zero-length edge is measured from its start, which avoids dividing by zero.
        const float t = length > 0.0f ? std::clamp(glm::dot(p - a, ab) / length, 0.0f, 1.0f) : 0.0f;
        nearest = std::min(nearest, glm::distance(p, a + ab * t));
    }
    return positive || negative ? 0.0f : nearest;
}

// The one that answers now: a scene's board replacing another's must not be undone by the old one going.
Ref<TapReach>& Installed() {
    static Ref<TapReach> installed;
    return installed;
}

}  // namespace

void TapReach::OnEnable() {
    _board = GetComponent<GameBoardController>();
    // The callback holds its own Ref and tests it at each press; an empty one means no hit.
    const Ref<TapReach> self = this;
    Installed() = self;
    PointerEventSystem::SetSceneRaycaster([self](glm::vec2 point) -> std::optional<RaycastHit> {
        if (!self) return std::nullopt;
        return self->Raycast(point);
    });
}

void TapReach::OnDisable() {
    // If board A is enabled, then B, and A is disabled afterwards, A stops here and B's raycaster
    // stays installed.
    if (Installed().Get() != this) return;
    Installed() = nullptr;
    PointerEventSystem::SetSceneRaycaster(nullptr);
}

Hotspot* TapReach::Nearest(const Camera& camera, glm::vec2 screenPoint) const {
    if (!_board) return nullptr;
    Hotspot* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const auto& tile : _board->PlayerTiles()) {
        if (!tile || tile->IsMatched || !tile->Owner().ActiveInHierarchy()) continue;
        // The tile's side on screen, measured across the view where it is not foreshortened.
        const Transform& transform = tile->GetTransform();
        const glm::vec3 centre = transform.Position();
        // At scale 1 this is 0.605. Projecting the span along both x and z and keeping the longer
        // one makes the reach follow the tile's size on screen: a side of 120 pixels gives a reach
        // of 60.
        const float half = 0.5f * kTileSide * transform.LossyScale().x;
        const float side = std::max(glm::distance(Screen(camera, centre - glm::vec3(half, 0, 0)),
                                                  Screen(camera, centre + glm::vec3(half, 0, 0))),
                                    glm::distance(Screen(camera, centre - glm::vec3(0, 0, half)),
                                                  Screen(camera, centre + glm::vec3(0, 0, half))));
        const float reach = kReach * side;
        for (const auto& area : tile->Owner().GetComponentsInChildren<Hotspot>()) {
            const auto box = area->GetComponent<BoxCollider>();
            // A hotspot whose collider is missing or disabled must not win, and Raycast relies on
            // this when it uses the winner's box without a check.
            if (!box || !box->IsActiveAndEnabled()) continue;
            const float distance = Distance(screenPoint, TopFace(camera, *box));
            // The limit itself still counts as within reach. On equal distances the hotspot found
            // first stays.
            if (distance <= reach && distance < bestDistance) {
                bestDistance = distance;
                best = area.Get();
            }
        }
    }
    return best;
}

std::optional<RaycastHit> TapReach::Raycast(glm::vec2 screenPoint) const {
    const Ref<Camera> camera = Camera::Main();
    if (!camera) return std::nullopt;
    const Ray ray = camera->ScreenPointToRay(screenPoint);
    // The first ray sees only layers that are both drawn by the camera and open to scene events.
    // The game tile ray below has its own mask, so it blocks the margin even when those layers are
    // not in this one.
    const std::uint32_t mask = camera->CullingMask & PointerEventSystem::SceneEventMask();
    if (auto hit = Physics::Raycast(ray, camera->FarClipPlane, mask)) return hit;
    // A game tile is nobody's margin.
    if (Physics::Raycast(ray, camera->FarClipPlane, LayerMask::GetMask({"GameTile", "GameTileBump"})))
        return std::nullopt;
    Hotspot* area = Nearest(*camera, screenPoint);
    if (!area) return std::nullopt;
    const auto box = area->GetComponent<BoxCollider>();
    RaycastHit hit;
    hit.collider = box;
    hit.object = &area->Owner();
    // Where the ray meets the area's top, as if the area had been that large.
    const glm::vec3 top =
        box->GetTransform().TransformPoint(box->Center + glm::vec3(0, box->Size.y * 0.5f, 0));
    // With the origin at height 10, the top at 1 and a direction of -0.9 in y, this gives -9 /
    // -0.9 = 10. A nearly level ray would divide by almost zero, so it gets 0 and the hit point
    // stays at the origin.
    const float along = std::abs(ray.Direction.y) > 1e-6f ? (top.y - ray.Origin.y) / ray.Direction.y : 0.0f;
    hit.point = ray.Origin + ray.Direction * along;
    hit.normal = {0.0f, 1.0f, 0.0f};
    hit.distance = along;
    return hit;
}

}  // namespace tessarin
