#pragma once
// The look of the game's screens in one place: colours, and the widgets they
// are built from (panels, labels, buttons that click, toggles, sliders).
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/scene/Object.h"

namespace tessarin {

class Button;
class Canvas;
class Component;
class GameObject;
class RectTransform;
class Slider;
class SoundEffectCollection;
class Text;
class Toggle;
class UIImage;

namespace UiKit {

inline const Color kText{0.96f, 0.97f, 1.0f, 1.0f};
inline const Color kMuted{0.70f, 0.75f, 0.85f, 1.0f};
inline const Color kAccent{1.0f, 0.78f, 0.30f, 1.0f};
// A selected button's words: warm beside the plain text, readable on every button colour.
inline const Color kSelectedText{1.0f, 0.86f, 0.45f, 1.0f};
inline const Color kBar{0.07f, 0.08f, 0.16f, 0.72f};
inline const Color kCard{0.11f, 0.12f, 0.24f, 1.0f};
inline const Color kScrim{0.02f, 0.02f, 0.06f, 0.62f};
// For a backdrop that takes the clicks but leaves the board in plain view.
inline const Color kClear{0.0f, 0.0f, 0.0f, 0.0f};
inline const Color kButton{0.22f, 0.44f, 0.86f, 1.0f};
inline const Color kDanger{0.82f, 0.30f, 0.36f, 1.0f};
// The ring around the selected widget: bright against the cards, the bars and the accent.
inline const Color kFocus{1.0f, 1.0f, 1.0f, 1.0f};

// A screen-space canvas drawn above those of lower order, scaled from 1920 x 1080 (720 wide upright).
Ref<Canvas> MakeCanvas(const std::string& name, int sortingOrder, GameObject* parent = nullptr);

Ref<RectTransform> Node(const std::string& name, Component& parent);
Ref<UIImage> Panel(const std::string& name, Component& parent, const Color& color, float radius = 0.0f);
// A panel filling its parent, taking every click so nothing under it can be pressed.
Ref<UIImage> Backdrop(const std::string& name, Component& parent, const Color& color);
// A backdrop that dims what lies under a screen, fading in each time the screen is shown.
Ref<UIImage> Scrim(const std::string& name, Component& parent);
Ref<Text> Label(const std::string& name, Component& parent, const std::string& text, float size,
                const Color& color = kText);
// A rounded button with a centred label that plays the click sound.
Ref<Button> MakeButton(const std::string& name, Component& parent, const std::string& text,
                       const std::shared_ptr<const SoundEffectCollection>& sounds,
                       const Color& color = kButton);
// A check box with its label to the right.
Ref<Toggle> MakeToggle(const std::string& name, Component& parent, const std::string& text);
// A horizontal track of linear values 0..1.
Ref<Slider> MakeSlider(const std::string& name, Component& parent);
// The ring shown around a widget while it is selected (every widget above has one).
void AddFocusRing(Component& widget, float outset);

// Fixed size at a point of the parent: anchor and pivot both `anchor`.
void Place(Component& widget, glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
// Another placement for upright screens; the widget's placement now is kept for landscape ones.
void Upright(Component& widget, glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
// Upright screens give a bar (stretched across its parent) another height.
void UprightHeight(Component& bar, float height);

}  // namespace UiKit
}  // namespace tessarin
