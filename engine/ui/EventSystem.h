#pragma once
// The interface's selected widget and keyboard navigation between
// selectables: arrows move to the nearest selectable in that direction, Tab
// and Shift+Tab step through them in reading order, Enter and Space press the
// selected one. While a modal panel is shown all of this stays inside the
// topmost one. Escape goes to the first that takes it: the handlers before the
// panels (a level's own use of the key), the topmost panel, then the handlers
// after the panels (what the bare screen does with it). Also tracks the
// selectable under the mouse (highlight).

#include <functional>

#include "engine/scene/GameObject.h"

namespace tessarin {

class Selectable;

class EventSystem {
public:
    // The selected object, or null.
    static GameObject* CurrentSelectedGameObject();
    // Deselects the previous object and selects `object` (null: none), calling
    // their select and deselect handlers.
    static void SetSelectedGameObject(GameObject* object);
    // The interactable selectable under the mouse, or null.
    static Selectable* Hovered();

    // Whether keyboard navigation may reach `selectable` now: it lies in the
    // topmost modal panel, or no panel is shown.
    static bool InNavigationScope(const Selectable& selectable);

    enum class CancelStage { BeforePanels, AfterPanels };
    // Returns whether it took the key; handlers of a stage run in the order added.
    using CancelHandler = std::function<bool()>;
    static int AddCancelHandler(CancelStage stage, CancelHandler handler);
    static void RemoveCancelHandler(int id);
    // What Escape does; true when something took it.
    static bool Cancel();

    // The frame's keyboard and hover step; the UI runs it at the input stage.
    static void Process();
};

}  // namespace tessarin
