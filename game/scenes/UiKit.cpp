/*
 * Assembles the interface widgets from GameObjects and components. Node makes an object with a
 * RectTransform, Panel adds an image to it, and the backdrops, buttons, toggles and sliders are
 * panels with more components and child panels. A maker returns a Ref to the widget's main
 * component, which the caller can then position with Place and, for upright screens, Upright or
 * UprightHeight. That order matters: the first upright call records the current rectangle as the
 * landscape placement.
 */
#include "game/scenes/UiKit.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIImage.h"
#include "game/audio/SoundEffectTrigger.h"
#include "game/ui/ButtonTransitionTextColor.h"
#include "game/ui/CanvasScalerAspect.h"
#include "game/ui/CanvasScalerPortrait.h"
#include "game/ui/FocusRing.h"
#include "game/ui/ImageFadeOnEnable.h"
#include "game/ui/ToggleLabel.h"
#include "game/ui/UprightPlacement.h"

namespace tessarin::UiKit {

Ref<Canvas> MakeCanvas(const std::string& name, int sortingOrder, GameObject* parent) {
    auto object = GameObject::Create(name, parent ? &parent->GetTransform() : nullptr);
    auto canvas = object->AddComponent<Canvas>();
    canvas->SortingOrder = sortingOrder;
    object->AddComponent<CanvasScaler>()->ReferenceResolution = {1920.0f, 1080.0f};
    object->AddComponent<CanvasScalerAspect>();
    object->AddComponent<CanvasScalerPortrait>();
    return canvas;
}

Ref<RectTransform> Node(const std::string& name, Component& parent) {
    return GameObject::Create(name, &parent.GetTransform())->AddComponent<RectTransform>();
}

Ref<UIImage> Panel(const std::string& name, Component& parent, const Color& color, float radius) {
    auto image = Node(name, parent)->Owner().AddComponent<UIImage>();
    image->SetColor(color);
    image->CornerRadius = radius;
    return image;
}

Ref<UIImage> Backdrop(const std::string& name, Component& parent, const Color& color) {
    auto image = Panel(name, parent, color);
    image->GetRectTransform().Stretch();
    return image;
}

Ref<UIImage> Scrim(const std::string& name, Component& parent) {
    auto image = Backdrop(name, parent, kScrim);
    auto fade = image->Owner().AddComponent<ImageFadeOnEnable>();
    // The same colour at alpha 0, so only the opacity changes during the fade, from 0 to 0.62, and
    // the tint does not shift.
    fade->_startColor = Color(glm::vec3(kScrim), 0.0f);
    fade->_endColor = kScrim;
    // Quick, easing out: the screen is there at once and the board behind it darkens under it.
    fade->_response = AnimationCurve({{0.0f, 0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    fade->_duration = 0.25f;
    return image;
}

Ref<Text> Label(const std::string& name, Component& parent, const std::string& text, float size,
                const Color& color) {
    auto label = Node(name, parent)->Owner().AddComponent<Text>();
    label->SetText(text);
    label->FontSize = size;
    label->SetColor(color);
    label->AutoSize = true;
    // Long text may shrink to half the size asked for: a title of 64 goes down to 32 at the least.
    label->MinFontSize = size * 0.5f;
    return label;
}

Ref<Button> MakeButton(const std::string& name, Component& parent, const std::string& text,
                       const std::shared_ptr<const SoundEffectCollection>& sounds, const Color& color) {
    // White, because the visible colour comes from the button's state colours.
    auto background = Panel(name, parent, Color(1.0f), 22.0f);
    auto button = background->Owner().AddComponent<Button>();
    button->Colors.NormalColor = color;
    // Brightening can pass 1, hence the cap: a blue of 0.86 becomes 0.96, but one of 0.95 would
    // become 1.06 and is held at 1.
    button->Colors.HighlightedColor = glm::min(color * 1.12f, Color(1.0f));
    // Only the colour is darkened; scaling the alpha as well would make a pressed button
    // see-through.
    button->Colors.PressedColor = Color(glm::vec3(color) * 0.72f, 1.0f);
    button->Colors.SelectedColor = glm::min(color * 1.08f, Color(1.0f));
    auto label = Label(name + " Label", *background, text, 40);
    label->GetRectTransform().Stretch(10);
    auto textColor = background->Owner().AddComponent<ButtonTransitionTextColor>();
    textColor->_label = label;
    textColor->_normalColor = kText;
    textColor->_selectedColor = kSelectedText;
    auto click = background->Owner().AddComponent<SoundEffectTrigger>(sounds, SoundEffectType::ButtonClick);
    // Tied to OnClick and not to the pointer, so a click invoked by code, as the settings screen
    // does on cancel, is heard too.
    button->OnClick.Add([click] { click->Play(); });
    AddFocusRing(*button, 8.0f);
    return button;
}

// Nests three levels: the cell, which a layout may size freely, the box of fixed size at its left
// edge, and the check mark and label under the box. The returned Toggle sits on the box, so
// placing it moves the box within its cell and not the cell.
Ref<Toggle> MakeToggle(const std::string& name, Component& parent, const std::string& text) {
    auto cell = Node(name + " Cell", parent);
    auto box = Panel(name, *cell, Color(1.0f), 12.0f);
    Place(*box, {0.0f, 0.5f}, {0, 0}, {90, 90});
    Upright(*box, {0.0f, 0.5f}, {0, 0}, {100, 100});
    auto toggle = box->Owner().AddComponent<Toggle>();
    toggle->Colors.NormalColor = {0.85f, 0.88f, 0.94f, 1.0f};
    auto check = Panel(name + " Check", *box, kAccent, 8.0f);
    check->GetRectTransform().Stretch(16);
    // Lets a click on the mark reach the box beneath it.
    check->RaycastTarget = false;
    toggle->Checkmark = check;
    auto label = Label(name + " Label", *box, text, 34);
    label->Alignment = TextAnchor::MiddleLeft;
    auto& rect = label->GetRectTransform();
    // Anchored to the box's right edge but pivoted on the label's own left edge, which Place
    // cannot do as it uses one point for both. The words thus start 22 past the box whatever its
    // size: at 112 beside a box of 90, at 122 beside one of 100.
    rect.AnchorMin = rect.AnchorMax = {1.0f, 0.5f};
    rect.Pivot = {0.0f, 0.5f};
    rect.AnchoredPosition = {22, 0};
    rect.SizeDelta = {300, 60};
    label->Owner().AddComponent<ToggleLabel>();
    // A click on the words flips the box too: the label lies under the toggle, so its click goes up to it.
    label->RaycastTarget = true;
    AddFocusRing(*toggle, 8.0f);
    return toggle;
}

Ref<Slider> MakeSlider(const std::string& name, Component& parent) {
    // The slider's own rectangle is the area a finger may press; the track is a thin bar across its middle.
    auto area = Panel(name, parent, Color(1.0f, 1.0f, 1.0f, 0.0f));
    auto slider = area->Owner().AddComponent<Slider>();
    auto track = Panel(name + " Track", *area, {0.25f, 0.28f, 0.38f, 1.0f}, 10.0f);
    track->RaycastTarget = false;
    auto& trackRect = track->GetRectTransform();
    // The anchors span the full width at mid-height, so a width delta of 0 means as wide as the
    // area and 20 is the thickness. An area of 520 x 90 gets a track of 520 x 20.
    trackRect.AnchorMin = {0.0f, 0.5f};
    trackRect.AnchorMax = {1.0f, 0.5f};
    trackRect.SizeDelta = {0.0f, 20.0f};
    auto fill = Panel(name + " Fill", *track, kAccent, 10.0f);
    fill->GetRectTransform().Stretch();
    fill->RaycastTarget = false;
    auto handle = Panel(name + " Handle", *track, Color(1.0f), 24.0f);
    // Starts at the track's left end. The corner radius of 24 is half of the 48 side, which makes
    // the handle round.
    handle->GetRectTransform().AnchorMin = {0, 0.5f};
    handle->GetRectTransform().AnchorMax = {0, 0.5f};
    handle->GetRectTransform().SizeDelta = {48, 48};
    slider->FillRect = &fill->GetRectTransform();
    slider->HandleRect = &handle->GetRectTransform();
    // The state colours go to the handle, as the slider's own panel is fully transparent.
    slider->TargetGraphic = handle;
    AddFocusRing(*slider, 14.0f);
    return slider;
}

void AddFocusRing(Component& widget, float outset) {
    constexpr float kThickness = 5.0f;
    auto ring = Node("Focus Ring", widget);
    // A negative margin grows the ring past the widget on each side: an outset of 8 around a
    // button of 300 x 96 gives 316 x 112.
    ring->Stretch(-outset);
    struct Side {
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot, size;
    };
    // Each bar is stretched along one edge of the ring and has its pivot on that edge, so its
    // thickness grows inwards. With an outset of 8 and a thickness of 5, a gap of 3 stays between
    // bar and widget.
    const Side sides[] = {
        {"Top", {0, 1}, {1, 1}, {0.5f, 1}, {0, kThickness}},
        {"Bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, kThickness}},
        {"Left", {0, 0}, {0, 1}, {0, 0.5f}, {kThickness, 0}},
        {"Right", {1, 0}, {1, 1}, {1, 0.5f}, {kThickness, 0}},
    };
    for (const Side& side : sides) {
        auto bar = Panel(std::string("Focus Ring ") + side.name, *ring, kFocus, 2.0f);
        // The bars lie outside the widget, where they would otherwise catch clicks meant for what
        // is beside it.
        bar->RaycastTarget = false;
        auto& rect = bar->GetRectTransform();
        rect.AnchorMin = side.anchorMin;
        rect.AnchorMax = side.anchorMax;
        rect.Pivot = side.pivot;
        rect.SizeDelta = side.size;
        rect.AnchoredPosition = {0, 0};
    }
    ring->Owner().SetActive(false);
    // The component goes on the widget and not on the ring, which is inactive while hidden.
    widget.Owner().AddComponent<FocusRing>()->_ring = &ring->Owner();
}

// Takes any component of the widget, but its object must have a RectTransform.
void Place(Component& widget, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    widget.GetComponent<RectTransform>()->Place(anchor, position, size);
}

namespace {

// The landscape rectangle is recorded by the first call only; later calls replace just the upright
// one. A Place made after that does not update the record.
void SetUpright(Component& widget, const UprightPlacement::Placement& upright) {
    auto placement = widget.Owner().GetComponent<UprightPlacement>();
    if (!placement) {
        // Taken before the component exists: it places the widget as soon as it is enabled.
        const auto landscape = UprightPlacement::Placement::Of(*widget.GetComponent<RectTransform>());
        placement = widget.Owner().AddComponent<UprightPlacement>();
        placement->_landscape = landscape;
    }
    placement->_upright = upright;
    // Needed because the component was enabled before its placements were filled in.
    placement->Reapply();
}

}  // namespace

void Upright(Component& widget, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    SetUpright(widget, UprightPlacement::Placement::At(anchor, position, size));
}

// Copies the present rectangle and changes only sizeDelta.y, so the anchors and the stretch across
// the parent stay. That value is the height only while the bar's top and bottom anchors coincide.
void UprightHeight(Component& bar, float height) {
    auto upright = UprightPlacement::Placement::Of(*bar.GetComponent<RectTransform>());
    upright.sizeDelta.y = height;
    SetUpright(bar, upright);
}

}  // namespace tessarin::UiKit
