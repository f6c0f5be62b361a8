#pragma once
// A value between MinValue and MaxValue set by pressing or dragging along the
// track, or with the left and right arrows while selected. The fill stretches
// from the track's left edge to the value; the handle sits at the value.

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace tessarin {

class RectTransform;

class Slider : public Selectable, public IDragHandler, public IMoveHandler {
public:
    Ref<RectTransform> FillRect;
    Ref<RectTransform> HandleRect;
    float MinValue = 0.0f;
    float MaxValue = 1.0f;
    // Fraction of the range one arrow key press moves.
    float KeyboardStep = 0.1f;
    // Raised with the new value whenever it changes.
    Event<float> OnValueChanged;
    // Raised once a change is done: at the end of a press or drag that moved
    // the value, after an arrow key step. What is costly to keep (a file
    // write) listens here rather than to every step of a drag.
    Event<float> OnValueCommitted;

    float Value() const { return _value; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    bool OnMove(MoveDirection direction) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Set(float value, bool notify);
    void SetFromPointer(glm::vec2 screenPoint);
    void UpdateVisuals() const;

    void EndPress();

    float _value = 0.0f;
    bool _pressing = false;
    float _valueAtPress = 0.0f;
};

}  // namespace tessarin
