/*
 * Turns pointer positions and arrow keys into a clamped value and moves the fill and handle by
 * their anchors. Changes to the value go through Set, which updates the visuals before it
 * notifies. A pointer press remembers its starting value, and EndPress compares against it to
 * decide whether to raise the commit event.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace tessarin {

void Slider::SetValue(float value) {
    Set(value, true);
}
void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

float Slider::NormalizedValue() const {
    if (MaxValue == MinValue) return 0.0f;
    return std::clamp((_value - MinValue) / (MaxValue - MinValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(MinValue + (MaxValue - MinValue) * std::clamp(normalized, 0.0f, 1.0f));
}

void Slider::Set(float value, bool notify) {
    // std::clamp needs its bounds in order, so the limits are sorted: with MinValue 10 and
    // MaxValue 0, a value of 12 becomes 10.
    const float clamped = std::clamp(value, std::min(MinValue, MaxValue), std::max(MinValue, MaxValue));
    if (clamped == _value) {
        // The range may have changed since the last call, which moves the handle even when the
        // value is the same.
        UpdateVisuals();
        return;
    }
    _value = clamped;
    UpdateVisuals();
    if (notify) OnValueChanged.Invoke(_value);
}

void Slider::UpdateVisuals() const {
    const float n = NormalizedValue();
    if (FillRect) {
        FillRect->AnchorMin.x = 0.0f;
        FillRect->AnchorMax.x = n;
    }
    if (HandleRect) HandleRect->AnchorMin.x = HandleRect->AnchorMax.x = n;
}

void Slider::SetFromPointer(glm::vec2 screenPoint) {
    // The track is the area the fill and handle move in, else the slider itself.
    const RectTransform* track = nullptr;
    if (HandleRect) track = HandleRect->ParentRect();
    if (!track && FillRect) track = FillRect->ParentRect();
    if (!track) track = GetComponent<RectTransform>().Get();
    if (!track) return;
    const Rect area = track->ScreenRect();
    if (area.width <= 0.0f) return;
    // On a track starting at 100 and 400 wide, a pointer at 300 gives 0.5; positions past the ends
    // are clamped.
    SetNormalizedValue((screenPoint.x - area.x) / area.width);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (!IsInteractable()) return;
    _pressing = true;
    _valueAtPress = _value;
    SetFromPointer(eventData.position);
}

void Slider::OnPointerUp(PointerEventData& eventData) {
    Selectable::OnPointerUp(eventData);
    EndPress();
}

void Slider::EndPress() {
    // Pointer up and disabling both come here, so the flag keeps one press from committing twice.
    if (!_pressing) return;
    _pressing = false;
    // A drag that returns to its starting value commits nothing.
    if (_value != _valueAtPress) OnValueCommitted.Invoke(_value);
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (IsActiveAndEnabled() && IsInteractable()) SetFromPointer(eventData.position);
}

bool Slider::OnMove(MoveDirection direction) {
    if (direction != MoveDirection::Left && direction != MoveDirection::Right) return false;
    // Left and right report true even when the slider cannot be used; up and down report false.
    if (!IsInteractable()) return true;
    const float step = (MaxValue - MinValue) * KeyboardStep;
    const float before = _value;
    SetValue(_value + (direction == MoveDirection::Right ? step : -step));
    // A step against the end of the range leaves the value as it was and commits nothing.
    if (_value != before) OnValueCommitted.Invoke(_value);
    return true;
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::OnDisable() {
    EndPress();  // closed under the finger: the drag ends here
    Selectable::OnDisable();
}

}  // namespace tessarin
