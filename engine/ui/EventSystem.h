#pragma once
// The interface's selected widget and keyboard navigation between
// selectables: arrows move to the nearest selectable in that direction, Tab
// and Shift+Tab step through them in reading order, Enter and Space press the
// selected one. Also tracks the selectable under the mouse (highlight).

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

    // The frame's keyboard and hover step; the UI runs it at the input stage.
    static void Process();
};

}  // namespace tessarin
