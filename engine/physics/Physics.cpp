/*
 * Keeps a list of the enabled box colliders and answers ray casts and overlap questions by testing
 * each of them in turn. Colliders enter and leave the list through their own OnEnable and
 * OnDisable. Both kinds of query first turn a collider into a world-space box with BoxOf, computed
 * anew each time, so a moved object needs no update call. Ray casts look at solid boxes only,
 * while ReportTriggerContacts pairs each trigger with the other colliders and calls the listeners
 * on the trigger's object.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_access.hpp>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"

namespace tessarin {
namespace {

// Never freed, so a collider disabled during static destruction still finds a valid list.
std::vector<BoxCollider*>& Colliders() {
    static auto* colliders = new std::vector<BoxCollider*>();  // process-long, like the scenes
    return *colliders;
}

// A collider's box in the world: centre, three unit axes and half extents.
struct WorldBox {
    glm::vec3 center;
    glm::vec3 axis[3];
    glm::vec3 half;
};

WorldBox BoxOf(const BoxCollider& collider) {
    const Transform& t = const_cast<BoxCollider&>(collider).GetTransform();
    const glm::mat4 m = t.LocalToWorldMatrix();
    WorldBox box;
    box.center = glm::vec3(m * glm::vec4(collider.Center, 1.0f));
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 column(m[i]);
        // The length of a matrix column is the scale along that axis: a Size of 2 at scale 3 gives
        // a half extent of 3. The abs below keeps a negative Size from producing a negative
        // extent.
        const float length = glm::length(column);
        // A scale of zero has no direction to normalise, so a plain world axis stands in to avoid
        // dividing by zero; the half extent is then 0.
        box.axis[i] = length > 0.0f ? column / length : glm::vec3(i == 0, i == 1, i == 2);
        box.half[i] = std::abs(collider.Size[i] * length) * 0.5f;
    }
    return box;
}

// Slab test in the box's frame; returns entry distance and the face normal.
std::optional<std::pair<float, glm::vec3>> Intersect(const Ray& ray, const WorldBox& box) {
    // Starting at 0 rules out boxes behind the origin. A ray that starts inside a box reports
    // distance 0 and a zero normal, as no face was entered.
    float enter = 0.0f, leave = std::numeric_limits<float>::infinity();
    glm::vec3 normal(0.0f);
    const glm::vec3 offset = ray.Origin - box.center;
    for (int i = 0; i < 3; ++i) {
        const float origin = glm::dot(offset, box.axis[i]);
        const float direction = glm::dot(ray.Direction, box.axis[i]);
        // Parallel to this pair of faces: outside them the ray can never hit, and between them
        // they set no limit.
        if (std::abs(direction) < 1e-12f) {
            if (std::abs(origin) > box.half[i]) return std::nullopt;
            continue;
        }
        // From -5 along the axis towards a half extent of 1, with direction 1, the ray enters at 4
        // and leaves at 6. These are distances only if the direction has unit length.
        float t0 = (-box.half[i] - origin) / direction;
        float t1 = (box.half[i] - origin) / direction;
        glm::vec3 faceNormal = -box.axis[i] * (direction > 0.0f ? 1.0f : -1.0f);
        // A negative direction meets the far face first, so the two swap to keep t0 as the entry.
        if (t0 > t1) std::swap(t0, t1);
        // The ray is inside the box only once it is past every entry, so the latest entry and its
        // face count.
        if (t0 > enter) {
            enter = t0;
            normal = faceNormal;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return std::nullopt;
    }
    return std::make_pair(enter, normal);
}

// The mask has one bit per layer: layer 3 needs bit value 8. The shift requires a layer from 0 to
// 31.
bool Usable(const BoxCollider& collider, std::uint32_t mask) {
    const GameObject& owner = collider.Owner();
    return collider.IsActiveAndEnabled() && !owner.IsBeingDestroyed() && (mask & (1u << owner.Layer())) != 0;
}

}  // namespace

glm::vec3 BoxCollider::WorldCenter() const {
    return const_cast<BoxCollider*>(this)->GetTransform().TransformPoint(Center);
}

void BoxCollider::OnEnable() {
    Physics::Register(this);
}
void BoxCollider::OnDisable() {
    Physics::Unregister(this);
}

// Does not look for duplicates; it relies on enabling and disabling taking turns.
void Physics::Register(BoxCollider* collider) {
    Colliders().push_back(collider);
}

void Physics::Unregister(BoxCollider* collider) {
    std::erase(Colliders(), collider);
}

std::size_t Physics::ColliderCount() {
    return Colliders().size();
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, std::uint32_t layerMask) {
    std::vector<RaycastHit> hits;
    Ray unit = ray;
    const float length = glm::length(ray.Direction);
    // Written as a negation so that a NaN length is turned away along with zero.
    if (!(length > 0.0f)) return hits;
    unit.Direction /= length;
    for (BoxCollider* collider : Colliders()) {
        if (collider->IsTrigger || !Usable(*collider, layerMask)) continue;
        const auto hit = Intersect(unit, BoxOf(*collider));
        if (!hit || hit->first > maxDistance) continue;
        hits.push_back({collider, &collider->Owner(), unit.Origin + unit.Direction * hit->first, hit->second,
                        hit->first});
    }
    // Equal distances keep the order in which the colliders were registered.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

// Builds and sorts the full list and takes its first entry, so it costs as much as RaycastAll.
std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask) {
    auto hits = RaycastAll(ray, maxDistance, layerMask);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

// Separating axis test: two boxes are apart exactly when their projections onto some axis leave a
// gap. It is enough to try the 3 face normals of each box and the 9 cross products of their edges.
bool Physics::Overlaps(const BoxCollider& a, const BoxCollider& b) {
    const WorldBox A = BoxOf(a), B = BoxOf(b);
    const glm::vec3 d = B.center - A.center;
    auto separated = [&](const glm::vec3& axis) {
        const float length = glm::length(axis);
        // The cross product of nearly parallel edges has no usable direction. The face normals
        // already cover that case, so the axis is skipped.
        if (length < 1e-6f) return false;
        const glm::vec3 n = axis / length;
        float ra = 0.0f, rb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            ra += A.half[i] * std::abs(glm::dot(A.axis[i], n));
            rb += B.half[i] * std::abs(glm::dot(B.axis[i], n));
        }
        // With centres 3 apart and half extents of 1 each, 3 > 2 is a gap. At a distance of 2 the
        // boxes just touch, which counts as overlapping.
        return std::abs(glm::dot(d, n)) > ra + rb;
    };
    for (int i = 0; i < 3; ++i)
        if (separated(A.axis[i]) || separated(B.axis[i])) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separated(glm::cross(A.axis[i], B.axis[j]))) return false;
    return true;
}

void Physics::ReportTriggerContacts() {
    // Snapshot by handle: a listener may destroy colliders.
    std::vector<Ref<BoxCollider>> all(Colliders().begin(), Colliders().end());
    for (auto& trigger : all) {
        if (!trigger || !trigger->IsTrigger || !Usable(*trigger, AllLayers)) continue;
        for (auto& other : all) {
            // The trigger is checked again for each partner because a listener called for the
            // previous one may have destroyed it. Another trigger is a valid partner too, so two
            // overlapping triggers each report the other.
            if (!trigger || !other || other == trigger || !Usable(*other, AllLayers)) continue;
            if (!Overlaps(*trigger, *other)) continue;
            for (auto& listener : trigger->Owner().GetComponents<Component>()) {
                auto* hears = dynamic_cast<TriggerListener*>(listener.Get());
                // A listener destroyed by an earlier one yields a null pointer from the cast and
                // is skipped here.
                if (!hears || !listener->IsActiveAndEnabled()) continue;
                // One listener that throws is logged and does not keep the remaining ones from
                // being called.
                try {
                    hears->OnTriggerStay(*other);
                } catch (const std::exception& failure) {
                    Log::Exception(failure, "OnTriggerStay of " + listener->TypeName() + " on '" +
                                                trigger->Owner().Name() + "'");
                }
                // The rest of the listeners cannot be told about a pair of which one half is gone.
                if (!trigger || !other) break;
            }
        }
    }
}

}  // namespace tessarin
