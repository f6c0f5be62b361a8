#pragma once
// Both real scenes, as the executable opens them: the start-up scene loads the
// game scene under it. Without a window nothing is drawn (fast); a test that
// needs pictures opens one with Resize. Helpers click widgets by
// name through SDL events, as a player's mouse would.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/render/Window.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/gameboard/GameBoardController.h"
#include "game/gameboard/GameTile.h"
#include "game/gameboard/PlayerTile.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/ProgressManager.h"
#include "game/gameplay/SceneController.h"
#include "game/gameplay/UserPreferences.h"
#include "game/scenes/InGameScene.h"
#include "game/scenes/MainMenuScene.h"
#include "game/scenes/WidgetNames.h"
#include "support/EngineTest.h"
#include "support/GameManagerTestAccess.h"
#include "support/InputEvents.h"
#include "support/TestWindow.h"

namespace tessarin {

class GameScenes : public EngineTest {
protected:
    static void TearDownTestSuite() { Window::Close(); }

    void SetUp() override {
        EngineTest::SetUp();
        s_step = kStep;
        prefsDir = std::filesystem::temp_directory_path() /
                   ("tessarin-scenes-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(prefsDir);
        Preferences::Open(prefsDir);
        GameManagerTestAccess::SetState(GameState::Init);  // static: left over from earlier tests
        GameManager::SetGameTimer(0.0f);
        // No window: the frames run without drawing, at the default window size.
        if (Window::IsOpen()) Window::Close();
        Input::SetScreenSize(Window::DefaultSize());
        MainMenuScene::Register();
        InGameScene::Register();
        EventSystem::SetSelectedGameObject(nullptr);
    }

    void TearDown() override {
        FrameLoop::Reset();
        Preferences::Close();
        std::filesystem::remove_all(prefsDir);
        EngineTest::TearDown();
    }

    // The offscreen driver keeps its first surface, so another size means a new window.
    static void Resize(int width, int height) { OpenTestWindow(width, height); }

    static void StartGame() { SceneManager::LoadSceneNow(MainMenuScene::Name); }
    static void RunSeconds(float seconds) { Frames(static_cast<int>(std::ceil(seconds / s_step))); }
    // A coarser step for tests that draw large pictures.
    static void SetStep(float seconds) {
        s_step = seconds;
        FrameLoop::SetFixedStep(seconds);
    }
    static inline float s_step = kStep;
    // Past the splash, with the game scene loaded under the menu.
    static void ToMenu() {
        StartGame();
        RunSeconds(2.2f);
    }
    // A game on Easiest with the mirror and turn rules as asked and no extra
    // holes, once its board has faded in.
    static void PlayEasiest(bool mirror, bool turn) {
        UserPreferences::SetFlipRuleEnabled(mirror);
        UserPreferences::SetRotateRuleEnabled(turn);
        UserPreferences::SetExtraHolesRuleEnabled(false);
        ToMenu();
        Click(widget::kEasiestButton);
        RunSeconds(1.0f);
    }
    // Where the main camera shows a world point, in window pixels.
    static glm::vec2 OnScreen(const glm::vec3& world) {
        return glm::vec2(Camera::Main()->WorldToScreenPoint(world));
    }

    static bool Shown(const std::string& name) {
        auto object = FindGameObject(name);
        return object && object->ActiveInHierarchy();
    }
    static GameObject& Container(const char* name) {
        auto& controller = SceneController::Instance();
        return std::string(name) == SceneController::LoadingContainerName ? *controller.m_LoadingContainer
                                                                          : *controller.m_MainMenuContainer;
    }

    static void MouseEvent(Uint32 type, glm::vec2 at) {
        Input::HandleEvent(tessarin::MouseEvent(type, at, Window::Height()));
    }
    static void ClickAt(glm::vec2 at) {
        MouseEvent(SDL_MOUSEMOTION, at);
        MouseEvent(SDL_MOUSEBUTTONDOWN, at);
        Frames(1);
        MouseEvent(SDL_MOUSEBUTTONUP, at);
        Frames(1);
    }
    // Clicks the middle of a shown widget; fails the test when it is not on screen.
    static void Click(const std::string& name) {
        auto object = FindGameObject(name);
        ASSERT_TRUE(object) << name << " is not shown";
        ClickAt(object->GetComponent<RectTransform>()->ScreenRect().Center());
    }
    static void Key(std::int32_t key, Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        Input::HandleEvent(e);
    }

    // Every player tile dropped onto a free game tile it fits, as a drop would report it.
    static void MatchEveryTile() {
        auto& board = GameManager::GameBoard();
        for (auto& player : board.PlayerTiles()) {
            for (auto& game : board.GameTiles()) {
                if (game->IsMatched || !player->MatchesWith(*game)) continue;
                player->IsMatched = game->IsMatched = true;
                player->MatchedTile = game.Get();
                game->MatchedTile = player.Get();
                GameManager::Instance().OnTryTileMatch();
                break;
            }
        }
    }

    std::filesystem::path prefsDir;
};

}  // namespace tessarin
