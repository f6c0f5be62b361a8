// Every screen on the four screen shapes the game is made for: buttons and
// cards lie inside the window, the board's tiles lie between the interface
// bars, and a picture of each screen is written to the build folder
// (screenshots/) for a person to look at.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/UIImage.h"
#include "game/gameplay/UserPreferences.h"
#include "tests/game/scenes/GameScenes.h"

namespace tessarin {
namespace {

struct Shape {
    int width, height;
};

class ScreenShapesTest : public GameScenes, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        GameScenes::SetUp();
        Resize(GetParam().width, GetParam().height);
        SetStep(0.1f);
        std::filesystem::create_directories(Folder());
    }
    static std::filesystem::path Folder() { return std::filesystem::path(TESSARIN_BINARY_DIR) / "screenshots"; }
    static void Picture(const std::string& name) {
        const auto& shape = GetParam();
        ScreenCapture::CaptureScreenshot(
            (Folder() / (name + "-" + std::to_string(shape.width) + "x" + std::to_string(shape.height) + ".png")).string());
        Frames(1);
        EXPECT_TRUE(ScreenCapture::LastFailure().empty()) << ScreenCapture::LastFailure();
    }
    // Every shown button and card lies wholly inside the window.
    static void ExpectInsideWindow(const std::string& screen) {
        const Rect window{0, 0, static_cast<float>(Window::Width()), static_cast<float>(Window::Height())};
        for (auto& image : FindObjectsOfType<UIImage>()) {
            const std::string& name = image->Owner().Name();
            const bool judged = image->GetComponent<Button>() || name.find("Card") != std::string::npos;
            if (!judged) continue;
            const Rect r = image->GetRectTransform().ScreenRect();
            EXPECT_TRUE(r.x >= window.x - 0.5f && r.y >= window.y - 0.5f && r.Max().x <= window.Max().x + 0.5f &&
                        r.Max().y <= window.Max().y + 0.5f)
                << screen << ": " << name << " reaches out of the window";
        }
    }
    static float BarEdge(const char* bar, bool top) {
        const Rect r = FindGameObject(bar)->GetComponent<RectTransform>()->ScreenRect();
        return top ? r.y : r.Max().y;
    }
};

TEST_P(ScreenShapesTest, EveryScreenFitsAndTheBoardClearsTheBars) {
    StartGame();
    Frames(2);
    Picture("splash");
    SceneController::Instance().ShowContainer("Main Menu");
    Frames(2);
    ExpectInsideWindow("menu");
    Picture("menu");
    Click(widget::kSettingsButton);
    ExpectInsideWindow("settings");
    Picture("settings");
    Click(widget::kSettingsDone);
    Click(widget::kHowToPlayButton);
    ExpectInsideWindow("help");
    Picture("help");
    Click(widget::kHelpPlayButton);  // reloads the menu scene: the menu again, over a fresh game scene
    Frames(3);
    ASSERT_TRUE(Shown(widget::kEasyButton));

    // Every difficulty when pictures are asked for (TESSARIN_SCREENSHOTS=1), else one: drawing is slow.
    std::vector<std::string> difficulties = {"Easy"};
    if (const char* all = std::getenv("TESSARIN_SCREENSHOTS"); all && *all) difficulties = {"Easiest", "Easy", "Hard", "Hardest"};
    for (const std::string& difficulty : difficulties) {
        if (difficulty != difficulties.front()) {
            Click(widget::kPauseButton);
            Click(widget::kQuitButton);
            Frames(3);
        }
        Click(difficulty + " Button");
        RunSeconds(1.0f);  // past the fade-in
        ExpectInsideWindow(difficulty);
        const float top = BarEdge(widget::kTopBar, true), bottom = BarEdge(widget::kBottomBar, false);
        const auto camera = Camera::Main();
        auto& board = GameManager::GameBoard();
        for (const auto& tile : board.GameTiles()) {
            const glm::vec3 p = camera->WorldToScreenPoint(tile->GetTransform().Position());
            EXPECT_GT(p.x, 0.0f);
            EXPECT_LT(p.x, static_cast<float>(Window::Width()));
            EXPECT_LT(p.y, top) << difficulty << ": a game tile under the top bar";
        }
        for (const auto& tile : board.PlayerTiles()) {
            const glm::vec3 p = camera->WorldToScreenPoint(tile->GetTransform().Position());
            EXPECT_GT(p.y, bottom) << difficulty << ": a player tile under the bottom bar";
        }
        Picture(std::string("level-") + difficulty);
    }

    Click(widget::kPauseButton);
    ExpectInsideWindow("pause");
    Picture("pause");
    Click(widget::kResumeButton);

    UserPreferences::SetFlipRuleEnabled(false);
    UserPreferences::SetRotateRuleEnabled(false);
    GameManager::Instance().InitializeGamePlay();
    RunSeconds(0.8f);
    MatchEveryTile();
    RunSeconds(0.4f);
    ExpectInsideWindow("level completed");
    Picture("level-completed");
    RunSeconds(2.0f);

    GameManager::CallLevelSkip();
    RunSeconds(0.3f);
    ExpectInsideWindow("level failed");
    Picture("level-failed");
    RunSeconds(2.6f);
    ProgressManager::SetStrikes(ProgressManager::AllowedStrikes());
    GameManager::CallLevelSkip();
    Frames(2);
    ASSERT_TRUE(Shown(widget::kGameOverScreen));
    ExpectInsideWindow("game over");
    Picture("game-over");
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapesTest,
                         ::testing::Values(Shape{1920, 1080}, Shape{2340, 1080}, Shape{1024, 768}, Shape{1080, 2340}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace tessarin
