#pragma once
// One strike bar of the in-game display: its graphic shows a taken strike.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace tessarin {

class GameObject;

class StrikeBar : public Component {
public:
    // Authored.
    Ref<GameObject> _strikeBarGraphics;
    bool Strike = false;

protected:
    void Update() override;
};

}  // namespace tessarin
