#pragma once
// A selectable that runs its click listeners when clicked, tapped, or
// submitted with Enter or Space while selected.

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace tessarin {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    Event<> OnClick;

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData* eventData) override;

private:
    void Press();
};

}  // namespace tessarin
