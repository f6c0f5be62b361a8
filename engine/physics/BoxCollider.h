#pragma once
// An oriented box on its object's layer, following the object's transform.
// Solid boxes answer ray casts; trigger boxes report the colliders inside them.

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

namespace tessarin {

class BoxCollider : public Component {
public:
    glm::vec3 Center{0.0f};  // in the object's local frame
    glm::vec3 Size{1.0f};
    bool IsTrigger = false;

    // The box's centre in the world.
    glm::vec3 WorldCenter() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Components on a trigger's object (or on the object inside it) hear about
// every collider that overlaps the trigger, once a frame while it does.
class TriggerListener {
public:
    virtual ~TriggerListener() = default;
    virtual void OnTriggerStay(BoxCollider& other) = 0;
};

}  // namespace tessarin
