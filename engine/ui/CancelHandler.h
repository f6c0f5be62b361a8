#pragma once
// Takes Escape while enabled, at its stage of the event system's order:
// before the panels for a level's own use of the key (putting back a tile
// picked up with the keys), after them for what a bare screen does with it.
#include <functional>

#include "engine/scene/Component.h"
#include "engine/ui/EventSystem.h"

namespace tessarin {

class CancelHandler : public Component {
public:
    EventSystem::CancelStage Stage = EventSystem::CancelStage::AfterPanels;
    // Returns whether it took the key.
    std::function<bool()> Action;

protected:
    void OnEnable() override {
        _id = EventSystem::AddCancelHandler(Stage, [this] { return Action && Action(); });
    }
    void OnDisable() override {
        EventSystem::RemoveCancelHandler(_id);
        _id = 0;
    }

private:
    int _id = 0;
};

}  // namespace tessarin
