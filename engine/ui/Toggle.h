#pragma once
// An on/off selectable: a click, tap or Enter/Space flips it; its checkmark
// graphic is shown while it is on.

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace tessarin {

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    Ref<Graphic> Checkmark;
    // Raised with the new value whenever it changes.
    Event<bool> OnValueChanged;

    bool IsOn() const { return _isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData* eventData) override;

protected:
    void OnEnable() override;
    // Keeps the checkmark in step, also with one assigned after enabling.
    void Update() override;

private:
    void Set(bool on, bool notify);
    void Flip();
    void ShowCheckmark() const;

    bool _isOn = false;
};

}  // namespace tessarin
