/*
 * Stores position, rotation and scale relative to the parent and derives world values by walking
 * up the parent chain on each call; nothing is cached, so cost grows with depth. World setters
 * convert back to local values through the parent. Each transform owns its child objects, while a
 * root object is owned by its scene, and SetParent moves that ownership between the two. It also
 * recomputes the local values when the world placement is to be kept.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Errors.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace tessarin {

glm::quat Euler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts on a vector first.
    return qy * qx * qz;
}

glm::quat Euler(float x, float y, float z) {
    return Euler(glm::vec3(x, y, z));
}

glm::vec3 ToEuler(const glm::quat& q) {
    // Inverse of Euler(): R = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(q);
    // Columns come first in glm, so m[2][1] is column 2, row 1, which is -sin(x) for this order.
    // Rounding can push it slightly past 1, where asin would give NaN.
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    // Away from the poles cos(x) is a common factor of both atan2 arguments and cancels out.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x within about 0.8 degrees of straight up or down, y and z turn about nearly the
        // same axis and cannot be told apart. z is set to 0 and y takes the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    glm::vec3 degrees = glm::degrees(glm::vec3(x, y, z));
    // asin and atan2 give negative angles too: -30 becomes 330, so angles read back may differ
    // from those set while meaning the same rotation.
    for (int i = 0; i < 3; ++i)
        if (degrees[i] < 0.0f) degrees[i] += 360.0f;
    return degrees;
}

// Defined here, where GameObject is complete, because it destroys the owned children.
Transform::~Transform() = default;

glm::vec3 Transform::LocalEulerAngles() const {
    return ToEuler(_localRotation);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    _localRotation = Euler(degrees);
}

// Scale applies first, then rotation, then translation: with position (10,0,0), no rotation and
// scale 2, the point (1,0,0) becomes (12,0,0).
glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), _localPosition);
    m *= glm::mat4_cast(_localRotation);
    return glm::scale(m, _localScale);
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    return _parent ? _parent->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

// Invertible only if no scale on the way to the root has a zero component; SetPosition under a
// parent depends on this too.
glm::mat4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

glm::vec3 Transform::Position() const {
    return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(const glm::vec3& position) {
    _localPosition = _parent ? _parent->InverseTransformPoint(position) : position;
}

glm::quat Transform::Rotation() const {
    return _parent ? _parent->Rotation() * _localRotation : _localRotation;
}

void Transform::SetRotation(const glm::quat& rotation) {
    // World rotation is parent times local, so the parent's inverse goes on the left. Normalizing
    // stops rounding errors from building up over repeated turns.
    _localRotation = glm::normalize(_parent ? glm::inverse(_parent->Rotation()) * rotation : rotation);
}

glm::vec3 Transform::EulerAngles() const {
    return ToEuler(Rotation());
}

glm::vec3 Transform::LossyScale() const {
    return _parent ? _parent->LossyScale() * _localScale : _localScale;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& point) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(point, 1.0f));
}

// Uses rotation alone, so position and scale have no effect and the length is kept.
glm::vec3 Transform::TransformDirection(const glm::vec3& direction) const {
    return Rotation() * direction;
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& point) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(point, 1.0f));
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& direction) const {
    return glm::inverse(Rotation()) * direction;
}

glm::vec3 Transform::Right() const {
    return Rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::Up() const {
    return Rotation() * glm::vec3(0, 1, 0);
}
glm::vec3 Transform::Forward() const {
    return Rotation() * glm::vec3(0, 0, 1);
}

// Self turns the offset to the object's own axes but does not scale it. Under a parent of scale 2,
// an offset of length 1 moves the object 1 world unit and changes its local position by 0.5.
void Transform::Translate(const glm::vec3& offset, Space space) {
    if (space == Space::World)
        SetPosition(Position() + offset);
    else
        SetPosition(Position() + TransformDirection(offset));
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
    // The axis may have any length except zero, which cannot be normalized.
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (space == Space::Self)
        SetLocalRotation(_localRotation * turn);
    else
        SetRotation(turn * Rotation());
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // The offset from the point is turned and added back: (2,0,0) turned 90 degrees about y around
    // the origin lands at (0,0,-2). The same turn then goes to the rotation, so the object keeps
    // facing the point as before.
    SetPosition(point + turn * (Position() - point));
    SetRotation(turn * Rotation());
}

Transform& Transform::GetChild(std::size_t index) const {
    if (index >= _children.size())
        throw IndexOutOfRangeError("child index " + std::to_string(index) + " out of range");
    return _children[index]->GetTransform();
}

Transform* Transform::Find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const auto& child : _children) {
        if (child->Name() != head) continue;
        if (slash == std::string_view::npos) return &child->GetTransform();
        // A failed search below one child goes on to the next of the same name: for "a/b" with two
        // children named "a", the "b" under the second is still found.
        if (Transform* found = child->GetTransform().Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

std::size_t Transform::SiblingIndex() const {
    const auto& siblings = _parent ? _parent->_children : _owner->GetScene()->_roots;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == _owner) return i;
    return 0;
}

// True for the transform itself as well, which SetParent relies on to refuse an object as its own
// parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* at = this; at; at = at->_parent)
        if (at == &ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    // A cycle would make the walks up the parent chain endless. All checks come before ownership
    // changes, so a throw leaves the hierarchy as it was.
    if (parent && parent->IsChildOf(*this))
        throw std::invalid_argument("cannot parent '" + _owner->Name() + "' under its own descendant");
    if (parent && parent->_owner->IsTemplate() != _owner->IsTemplate())
        throw std::invalid_argument("cannot move '" + _owner->Name() + "' between a template and a scene");

    // Read now, since these go through the old parent.
    const glm::vec3 worldPosition = Position();
    const glm::quat worldRotation = Rotation();
    const glm::vec3 worldScale = LossyScale();

    // Take ownership out of the current holder.
    Scene* scene = _owner->GetScene();
    if (!_parent && !scene) throw std::invalid_argument("a template's root object cannot be moved");
    auto& from = _parent ? _parent->_children : scene->_roots;
    auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == _owner; });
    // Moved out before the erase, which then removes an empty slot instead of destroying the
    // object.
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);

    if (parent) {
        parent->_children.push_back(std::move(self));
        // Only a root has its scene pointer set here; a child's is cleared.
        _owner->_scene = nullptr;
    } else {
        // An object that becomes a root stays in the scene it was in, and goes last among the
        // roots.
        Scene& target = scene ? *scene : SceneManager::SceneForNewObjects();
        _owner->_scene = &target;
        target._roots.push_back(std::move(self));
    }
    // Must come before the setters below, which convert through the new parent.
    _parent = parent;

    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1.0f);
        // World scale 6 under parent scale 2 gives local 3. Where the parent's component is 0 no
        // value would fit, so the local one stays.
        for (int i = 0; i < 3; ++i)
            if (parentScale[i] != 0.0f) _localScale[i] = worldScale[i] / parentScale[i];
    }
    _owner->RefreshActiveInHierarchy();
}

}  // namespace tessarin
