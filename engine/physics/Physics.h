#pragma once
// Ray casts against box colliders, and trigger contacts.

#include <cstdint>
#include <glm/vec3.hpp>
#include <limits>
#include <optional>
#include <vector>

#include "engine/render/Ray.h"
#include "engine/scene/Object.h"

namespace tessarin {

class BoxCollider;
class GameObject;

struct RaycastHit {
    Ref<BoxCollider> collider;
    Ref<GameObject> object;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

class Physics {
public:
    static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;

    // The nearest solid collider hit on an active, enabled collider whose
    // object's layer is in the mask; rays starting inside a box hit it at 0.
    static std::optional<RaycastHit> Raycast(const Ray& ray,
                                             float maxDistance = std::numeric_limits<float>::infinity(),
                                             std::uint32_t layerMask = AllLayers);
    static std::vector<RaycastHit> RaycastAll(const Ray& ray,
                                              float maxDistance = std::numeric_limits<float>::infinity(),
                                              std::uint32_t layerMask = AllLayers);
    // Whether two colliders' boxes overlap (separating axis test).
    static bool Overlaps(const BoxCollider& a, const BoxCollider& b);
    // Reports trigger contacts; the frame loop calls it once a frame.
    static void ReportTriggerContacts();
    static std::size_t ColliderCount();

private:
    friend class BoxCollider;
    static void Register(BoxCollider* collider);
    static void Unregister(BoxCollider* collider);
};

}  // namespace tessarin
