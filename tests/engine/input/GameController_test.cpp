// A game controller's buttons as the input state reads them: the d-pad, A, B
// and Start stand in for the keys menus answer, the others are read as pad
// buttons, and a taken key press is seen once.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "support/EngineTest.h"

namespace tessarin {
namespace {

// Feeds made-up SDL events straight to the input state, so no controller is needed.
class GameControllerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Input is static, so a key left held by an earlier test would otherwise still count here.
        Input::Reset();
    }
    static void Button(Uint8 button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = button;
        Input::HandleEvent(e);
        // The update makes the event part of the current frame, so a test can read the press or
        // release as soon as Button returns.
        Input::Update();
    }
};

TEST_F(GameControllerTest, PadButtonsStandInForTheirKeys) {
    const struct {
        Uint8 button;
        PadButton pad;
        std::int32_t key;  // 0: stands for no key
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp, SDLK_UP},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown, SDLK_DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft, SDLK_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight, SDLK_RIGHT},
        {SDL_CONTROLLER_BUTTON_A, PadButton::A, SDLK_RETURN},
        {SDL_CONTROLLER_BUTTON_B, PadButton::B, SDLK_ESCAPE},
        {SDL_CONTROLLER_BUTTON_START, PadButton::Start, SDLK_ESCAPE},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder, 0},
        {SDL_CONTROLLER_BUTTON_Y, PadButton::Y, 0},
    };
    // B and Start both stand for Escape, so each row releases its button before the next one
    // presses. Otherwise Start would find Escape already held and show no fresh press.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.button));
        Button(c.button, true);
        EXPECT_TRUE(Input::GetPadButtonDown(c.pad));
        EXPECT_TRUE(Input::GetPadButton(c.pad));
        if (c.key) {
            EXPECT_TRUE(Input::GetKeyDown(c.key));
        }
        // A frame without events ends the "down" edge but leaves the button held.
        Input::Update();
        EXPECT_FALSE(Input::GetPadButtonDown(c.pad)) << "a press is seen for one frame";
        EXPECT_TRUE(Input::GetPadButton(c.pad));
        Button(c.button, false);
        EXPECT_FALSE(Input::GetPadButton(c.pad));
        if (c.key) {
            // The release was taken in by the update inside Button, so this is still the frame in
            // which the key went up.
            EXPECT_TRUE(Input::GetKeyUp(c.key));
            EXPECT_FALSE(Input::GetKey(c.key));
        }
    }
}

TEST_F(GameControllerTest, ATakenKeyPressIsSeenOnce) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    Input::HandleEvent(e);
    Input::Update();
    // Taking the press clears only its edge: the first call gets true, and later readers in the
    // same frame find nothing, whether they look or take.
    EXPECT_TRUE(Input::UseKeyDown(SDLK_ESCAPE));
    EXPECT_FALSE(Input::GetKeyDown(SDLK_ESCAPE));
    EXPECT_FALSE(Input::UseKeyDown(SDLK_ESCAPE));
    EXPECT_TRUE(Input::GetKey(SDLK_ESCAPE)) << "the key is still held";
}

}  // namespace
}  // namespace tessarin
