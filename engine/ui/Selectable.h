#pragma once
// Base of the widgets the player can use (buttons, toggles, sliders): the
// state (normal, highlighted under the mouse, pressed, selected, disabled),
// the target graphic tinted by the state's colour, selection by pointer or
// keyboard, and the neighbours for keyboard navigation.

#include <vector>

#include "engine/input/PointerEvents.h"
#include "engine/scene/Component.h"
#include "engine/ui/ColorBlock.h"
#include "engine/ui/UIEvents.h"

namespace tessarin {

class Graphic;

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class NavigationMode { Automatic, None };

    ColorBlock Colors;
    // Tinted by the state's colour; when unset, the graphic on the same object.
    Ref<Graphic> TargetGraphic;
    bool Interactable = true;
    NavigationMode Navigation = NavigationMode::Automatic;

    // Interactable here and in every fade group above.
    bool IsInteractable() const;
    // A click would reach it now: shown, interactable and not faded out.
    bool TakesClicks() const;
    SelectionState CurrentSelectionState() const;
    bool IsPressed() const { return _pressed; }

    // Makes this the selected widget.
    void Select();
    // The nearest enabled, interactable selectable in a direction on screen, or null.
    Selectable* FindSelectable(MoveDirection direction) const;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnSelect(BaseEventData* eventData) override;
    void OnDeselect(BaseEventData* eventData) override;

    // Enabled selectables in the order they were enabled.
    static const std::vector<Selectable*>& AllSelectables();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // Shows the pressed colour briefly, for presses made with the keyboard.
    void FlashPressed();

private:
    Color StateColor(SelectionState state) const;
    void ApplyTransition(bool instant);

    bool _pressed = false;
    bool _snapNext = false;
    double _flashUntil = -1.0;
    Color _fromTint{1.0f};
    Color _toTint{1.0f};
    float _fadeElapsed = 0.0f;
};

}  // namespace tessarin
