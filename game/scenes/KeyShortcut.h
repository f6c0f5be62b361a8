#pragma once
// Runs an action when a key goes down: the scene's keyboard shortcuts.
#include <cstdint>
#include <functional>

#include "engine/input/Input.h"
#include "engine/scene/Component.h"

namespace tessarin {

class KeyShortcut : public Component {
public:
    std::int32_t Key = 0;
    std::function<void()> Action;

protected:
    void Update() override {
        if (Action && Input::GetKeyDown(Key)) Action();
    }
};

// Runs an action when the window goes to the background (focus lost, minimised).
class BackgroundShortcut : public Component {
public:
    std::function<void()> Action;

protected:
    void Update() override {
        if (Action && Input::WentToBackground()) Action();
    }
};

}  // namespace tessarin
