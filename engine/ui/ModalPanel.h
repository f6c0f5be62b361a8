#pragma once
// A panel over the rest of the interface (a dialog, the settings, a menu over
// the game): while it is shown, keyboard navigation stays among its own
// widgets and Escape is its to take. The panel shown last is on top; on top it
// selects its first widget, or the one that was selected when it was covered.

#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace tessarin {

class ModalPanel : public Component {
public:
    // What Escape does while this panel is on top: what its back or close
    // button does. None: Escape does nothing here.
    std::function<void()> OnCancel;

    // The shown panels, the topmost last.
    static const std::vector<ModalPanel*>& Shown();
    // The topmost shown panel, or null.
    static ModalPanel* Top();
    // Whether `object` lies in this panel.
    bool Holds(const GameObject& object) const;

    // Kept by the event system while another panel covers this one.
    Ref<GameObject> SelectedWhenCovered;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tessarin
