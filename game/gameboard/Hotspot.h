#pragma once
// An edge or corner area of a player tile: a tap raises OnClick (wired to a
// turn or a mirror); a drag that starts here is classified by direction.

#include "engine/core/Event.h"
#include "engine/input/PointerEvents.h"
#include "engine/scene/Component.h"

namespace tessarin {

class Tile;

class Hotspot : public Component, public IPointerClickHandler, public IDragHandler, public IEndDragHandler {
public:
    Event<> OnClick;
    Event<> OnDragUp;
    Event<> OnDragDown;
    Event<> OnDragLeft;
    Event<> OnDragRight;
    float _threshold = 10.0f;  // screen pixels

    void OnPointerClick(PointerEventData& eventData) override;
    // Taking drags makes this area the target of a drag that starts on it.
    void OnDrag(PointerEventData&) override {}
    void OnEndDrag(PointerEventData& eventData) override;

protected:
    void Start() override;

private:
    Ref<Tile> _tile;
};

}  // namespace tessarin
