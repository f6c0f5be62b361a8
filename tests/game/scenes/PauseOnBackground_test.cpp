// A timed level pauses when the window goes to the background, so its clock
// does not run while the player is away; an untimed level just waits.
#include <SDL.h>
#include <gtest/gtest.h>

#include "game/scenes/WidgetNames.h"
#include "tests/game/scenes/GameScenes.h"

namespace tessarin {
namespace {

using PauseOnBackgroundTest = GameScenes;

TEST_F(PauseOnBackgroundTest, ATimedLevelOpensThePauseScreenWhenTheWindowGoesAway) {
    const struct {
        const char* difficulty;
        Uint8 windowEvent;
        bool pauses;
    } cases[] = {
        {widget::kEasyButton, SDL_WINDOWEVENT_FOCUS_LOST, true},
        {widget::kHardButton, SDL_WINDOWEVENT_MINIMIZED, true},
        {widget::kEasiestButton, SDL_WINDOWEVENT_FOCUS_LOST, false},  // no clock to stop
        {widget::kEasyButton, SDL_WINDOWEVENT_FOCUS_GAINED, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.difficulty) + " " + std::to_string(c.windowEvent));
        ToMenu();
        Click(c.difficulty);
        RunSeconds(1.0f);
        ASSERT_EQ(GameManager::CurrentGameState(), GameState::InProgress);
        const float timer = GameManager::GameTimer();
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = c.windowEvent;
        Input::HandleEvent(event);
        Frames(1);
        EXPECT_EQ(Shown(widget::kPauseScreen), c.pauses);
        RunSeconds(2.0f);
        if (c.pauses) {
            EXPECT_NEAR(GameManager::GameTimer(), timer, 0.1f) << "the clock stands still";
            Input::HandleEvent(event);  // a second loss of focus leaves the pause screen open
            Frames(1);
            EXPECT_TRUE(Shown(widget::kPauseScreen));
        }
        EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
        FrameLoop::Reset();
        GameManagerTestAccess::SetState(GameState::Init);
    }
}

}  // namespace
}  // namespace tessarin
