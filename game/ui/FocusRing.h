#pragma once
// A ring around a widget shown while it is the selected one, so the keyboard's
// place can be seen on every screen.

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace tessarin {

class FocusRing : public Component {
public:
    // Authored: the ring object, a child of this widget (hidden while not selected).
    Ref<GameObject> _ring;

protected:
    void Update() override;
    void OnDisable() override;
};

}  // namespace tessarin
