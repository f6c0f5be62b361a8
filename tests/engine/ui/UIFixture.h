#pragma once
// A real offscreen window with a canvas, helpers to build widgets and to feed
// the mouse and keys between frames as SDL would.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/render/Window.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIImage.h"
#include "support/EngineTest.h"
#include "support/InputEvents.h"
#include "support/TestWindow.h"

namespace tessarin {

class UITest : public EngineTest {
protected:
    static void TearDownTestSuite() { Window::Close(); }

    void SetUp() override {
        EngineTest::SetUp();
        Resize(640, 360);
        SceneManager::Register("UI Test", [] {});
        SceneManager::LoadSceneNow("UI Test");
        EventSystem::SetSelectedGameObject(nullptr);
    }

    // The window's picture at this size, and the input's idea of the screen.
    // The offscreen driver keeps its first surface when a window is resized,
    // so another size means a new window.
    void Resize(int width, int height) {
        OpenTestWindow(width, height);
        ASSERT_EQ(Window::Width(), width);
        ASSERT_EQ(Window::Height(), height);
    }

    // A canvas whose units are the window's pixels unless a reference is given.
    static Ref<Canvas> MakeCanvas(glm::vec2 reference = {0.0f, 0.0f}, float match = 0.0f) {
        auto object = GameObject::Create("Canvas");
        auto canvas = object->AddComponent<Canvas>();
        if (reference.x > 0.0f) {
            auto scaler = object->AddComponent<CanvasScaler>();
            scaler->ReferenceResolution = reference;
            scaler->MatchWidthOrHeight = match;
        }
        return canvas;
    }

    // A widget with a fixed size whose bottom-left corner is at `min` of its parent (canvas units).
    static Ref<RectTransform> Widget(const std::string& name, Component& parent, glm::vec2 min,
                                     glm::vec2 size) {
        auto object = GameObject::Create(name, &parent.GetTransform());
        auto rect = object->AddComponent<RectTransform>();
        rect->AnchorMin = rect->AnchorMax = rect->Pivot = {0.0f, 0.0f};
        rect->AnchoredPosition = min;
        rect->SizeDelta = size;
        return rect;
    }

    static Ref<UIImage> Panel(const std::string& name, Component& parent, glm::vec2 min, glm::vec2 size,
                              const Color& color) {
        auto image = Widget(name, parent, min, size)->Owner().AddComponent<UIImage>();
        image->SetColor(color);
        return image;
    }

    static Ref<Button> MakeButton(const std::string& name, Component& parent, glm::vec2 min, glm::vec2 size) {
        auto image = Panel(name, parent, min, size, Color(1.0f));
        auto button = image->Owner().AddComponent<Button>();
        button->Colors.FadeDuration = 0.0f;
        return button;
    }

    static Ref<Toggle> MakeToggle(const std::string& name, Component& parent, glm::vec2 min, glm::vec2 size) {
        auto image = Panel(name, parent, min, size, Color(1.0f));
        auto toggle = image->Owner().AddComponent<Toggle>();
        auto check = Panel(name + " check", *image, {4, 4}, size - glm::vec2(8.0f), Color(0, 0, 0, 1));
        check->RaycastTarget = false;
        toggle->Checkmark = check;
        toggle->Colors.FadeDuration = 0.0f;
        return toggle;
    }

    // A slider whose track is its whole rectangle, with a fill and a handle.
    static Ref<Slider> MakeSlider(const std::string& name, Component& parent, glm::vec2 min, glm::vec2 size) {
        auto background = Panel(name, parent, min, size, Color(0.2f, 0.2f, 0.2f, 1.0f));
        auto slider = background->Owner().AddComponent<Slider>();
        auto fill = Panel(name + " fill", *background, {0, 0}, {0, 0}, Color(0, 1, 0, 1));
        fill->GetRectTransform().Stretch();
        auto handle = Panel(name + " handle", *background, {0, 0}, {0, 0}, Color(1, 1, 1, 1));
        auto& handleRect = handle->GetRectTransform();
        handleRect.AnchorMin = {0.0f, 0.0f};
        handleRect.AnchorMax = {0.0f, 1.0f};
        handleRect.Pivot = {0.5f, 0.5f};
        handleRect.SizeDelta = {10.0f, 0.0f};
        slider->FillRect = &fill->GetRectTransform();
        slider->HandleRect = &handleRect;
        slider->Colors.FadeDuration = 0.0f;
        return slider;
    }

    // Screen points are pixels from the bottom left; SDL's mouse y runs down from the top.
    static void MouseEvent(Uint32 type, glm::vec2 at) {
        Input::HandleEvent(tessarin::MouseEvent(type, at, Window::Height()));
    }
    // Press and release over two frames, as a quick tap.
    static void Click(glm::vec2 at) {
        MouseEvent(SDL_MOUSEMOTION, at);
        MouseEvent(SDL_MOUSEBUTTONDOWN, at);
        Frames(1);
        MouseEvent(SDL_MOUSEBUTTONUP, at);
        Frames(1);
    }
    static void Key(SDL_Keycode key, Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        Input::HandleEvent(e);
    }
    // Down in one frame, up in the next.
    static void Press(SDL_Keycode key) {
        Key(key, SDL_KEYDOWN);
        Frames(1);
        Key(key, SDL_KEYUP);
        Frames(1);
    }
    static glm::vec2 CenterOf(Component& widget) {
        return widget.GetComponent<RectTransform>()->ScreenRect().Center();
    }
};

}  // namespace tessarin
