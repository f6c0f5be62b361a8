#pragma once
// A clean-up trigger: any chain object (tag "Bumb") whose collider stays
// inside this object's trigger box is destroyed. Objects with other tags are
// left alone.

#include "engine/physics/BoxCollider.h"
#include "engine/scene/Component.h"

namespace tessarin {

class RemoveOldCycles : public Component, public TriggerListener {
public:
    void OnTriggerStay(BoxCollider& other) override;
};

}  // namespace tessarin
