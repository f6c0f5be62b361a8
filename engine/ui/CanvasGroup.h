#pragma once
// A fade group: its alpha multiplies every widget below it, and it can take
// the widgets below out of input (not hit by the pointer, or not usable).

#include "engine/scene/Component.h"

namespace tessarin {

class GameObject;

class CanvasGroup : public Component {
public:
    float Alpha = 1.0f;
    // False: the selectables below do not react (they show their disabled colour).
    bool Interactable = true;
    // False: the pointer passes through the widgets below to what lies beneath.
    bool BlocksRaycasts = true;
    // True: while the group's alpha is 0 its widgets take no pointer or keys,
    // so a faded-out overlay never catches a click meant for what lies under it.
    bool IgnoreInputWhenTransparent = true;

    // What the enabled groups on an object and its parents say, together.
    static float GroupAlpha(const GameObject& object);
    static bool AllowsRaycasts(const GameObject& object);
    static bool AllowsInteraction(const GameObject& object);
};

}  // namespace tessarin
