// Every screen on the screen shapes the game is made for: buttons and cards
// lie inside the window, whatever a finger presses and whatever is read is
// large enough for the shape's pixel density, the board's tiles lie between
// the interface bars, and a picture of each screen is written to the build
// folder (screenshots/) for a person to look at. Each player tile's corners
// and edges take taps over as much as a finger needs wherever the table
// around the tile leaves room; TESSARIN_TAP_TARGETS=1 also paints where each
// one reaches over the level's picture (screenshots/tap-targets-WxH.png).
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <algorithm>
#include <glm/common.hpp>

#include "engine/input/PointerEventSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/gameboard/Hotspot.h"
#include "game/gameplay/UserPreferences.h"
#include "tests/game/scenes/GameScenes.h"

namespace tessarin {
namespace {

struct Shape {
    int width, height;
    float density;  // pixels per density-independent pixel: 1 on a desktop, 3 or more on a phone
};

// A finger needs 48 dp; text under 14 dp is hard to read.
constexpr float kTouchDp = 48.0f, kTextDp = 14.0f;

// The screen rectangle (bottom-left origin) that a box collider covers.
Rect ProjectedBox(const Camera& camera, const BoxCollider& box) {
    glm::vec2 low(1e9f), high(-1e9f);
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 sign((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                             (corner & 4) ? 0.5f : -0.5f);
        const glm::vec3 p =
            camera.WorldToScreenPoint(box.GetTransform().TransformPoint(box.Center + sign * box.Size));
        low = glm::min(low, glm::vec2(p));
        high = glm::max(high, glm::vec2(p));
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

bool InWindow(glm::vec2 p) {
    return p.x >= 0.0f && p.y >= 0.0f && p.x < static_cast<float>(Window::Width()) &&
           p.y < static_cast<float>(Window::Height());
}

// How far the presses that reach a corner or edge run along one screen axis through its middle, whether bare
// table (not another target, the interface or a game tile) lies past an end, where it could have reached
// further, and how far the area's own collider runs there.
struct TapRun {
    float length = 1.0f;
    bool roomPast = false;
    float collider = 1.0f;
};

TapRun MeasureTap(const GameObject& area, glm::vec2 middle, glm::vec2 axis) {
    TapRun run;
    const auto camera = Camera::Main();
    const std::uint32_t gameTiles = LayerMask::GetMask({"GameTile", "GameTileBump"});
    const std::uint32_t playerTiles = LayerMask::GetMask({"PlayerTile"});
    const auto ray = [&](glm::vec2 p, std::uint32_t mask) {
        return Physics::Raycast(camera->ScreenPointToRay(p), camera->FarClipPlane, mask);
    };
    for (const float sign : {-1.0f, 1.0f}) {
        for (int i = 1;; ++i) {
            const glm::vec2 p = middle + axis * (sign * static_cast<float>(i));
            if (!InWindow(p)) {
                run.roomPast = true;  // the window's edge is no neighbour
                break;
            }
            const auto hit = PointerEventSystem::RaycastAt(p);
            if (hit && hit->object.Get() == &area) {
                run.length += 1.0f;
                continue;
            }
            if (!hit && !ray(p, gameTiles)) run.roomPast = true;
            break;
        }
        for (int i = 1;; ++i) {
            const auto hit = ray(middle + axis * (sign * static_cast<float>(i)), playerTiles);
            if (!hit || hit->object.Get() != &area) break;
            run.collider += 1.0f;
        }
    }
    return run;
}

// The level's picture with every corner's and edge's tap target painted over it, for a person to judge.
void PaintTapTargets(const std::filesystem::path& path) {
    Image picture = ScreenCapture::ReadScreen();
    if (picture.Pixels.empty()) return;
    const std::uint8_t colours[][3] = {{255, 60, 60},  {60, 200, 255}, {255, 220, 0},  {160, 90, 255},
                                       {60, 255, 120}, {255, 140, 0},  {255, 80, 200}, {0, 120, 255}};
    std::map<const GameObject*, int> index;
    constexpr int kBlock = 3;  // one press per block of pixels: a whole picture of presses is slow
    for (int top = 0; top < picture.Height; top += kBlock)
        for (int left = 0; left < picture.Width; left += kBlock) {
            const auto hit = PointerEventSystem::RaycastAt(
                {static_cast<float>(left) + 1.5f, static_cast<float>(picture.Height - 1 - top) - 1.5f});
            if (!hit || !hit->object || !hit->object->GetComponent<Hotspot>()) continue;
            const auto [at, added] = index.emplace(hit->object.Get(), static_cast<int>(index.size()));
            const std::uint8_t* c = colours[static_cast<std::size_t>(at->second) % std::size(colours)];
            for (int y = top; y < std::min(top + kBlock, picture.Height); ++y)
                for (int x = left; x < std::min(left + kBlock, picture.Width); ++x) {
                    auto* pixel = const_cast<std::uint8_t*>(picture.At(x, y));
                    for (int k = 0; k < 3; ++k) pixel[k] = static_cast<std::uint8_t>((pixel[k] + c[k]) / 2);
                }
        }
    ScreenCapture::WritePng(path.string(), picture);
}

class ScreenShapesTest : public GameScenes, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        GameScenes::SetUp();
        Resize(GetParam().width, GetParam().height);
        SetStep(0.1f);
        std::filesystem::create_directories(Folder());
    }
    static std::filesystem::path Folder() {
        return std::filesystem::path(TESSARIN_BINARY_DIR) / "screenshots";
    }
    static void Picture(const std::string& name) {
        const auto& shape = GetParam();
        ScreenCapture::CaptureScreenshot((Folder() / (name + "-" + std::to_string(shape.width) + "x" +
                                                      std::to_string(shape.height) + ".png"))
                                             .string());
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
            EXPECT_TRUE(r.x >= window.x - 0.5f && r.y >= window.y - 0.5f &&
                        r.Max().x <= window.Max().x + 0.5f && r.Max().y <= window.Max().y + 0.5f)
                << screen << ": " << name << " reaches out of the window";
        }
    }
    // Every shown control a finger presses is at least 48 dp each way, and every shown text at least 14 dp.
    static void ExpectLargeEnough(const std::string& screen) {
        const float density = GetParam().density;
        for (auto& control : FindObjectsOfType<Selectable>()) {
            if (!control->Owner().ActiveInHierarchy()) continue;
            const Rect r = control->GetComponent<RectTransform>()->ScreenRect();
            EXPECT_GE(std::min(r.width, r.height), kTouchDp * density - 0.5f)
                << screen << ": " << control->Owner().Name() << " is " << r.width << " x " << r.height
                << " px";
        }
        for (auto& text : FindObjectsOfType<Text>()) {
            if (!text->Owner().ActiveInHierarchy() || text->GetText().empty()) continue;
            const auto& rect = text->GetRectTransform();
            const int pixels = text->PixelSizeFor(rect.ScreenRect(), rect.GetCanvas()->ScaleFactor());
            EXPECT_GE(pixels, kTextDp * density - 0.5f)
                << screen << ": " << text->Owner().Name() << " \"" << text->GetText() << "\" is drawn at "
                << pixels << " px";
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
    ExpectLargeEnough("menu");
    {
        // The choices follow the title and its prompt closely on every shape, tall windows too.
        const Rect prompt = FindGameObject(widget::kMenuPrompt)->GetComponent<RectTransform>()->ScreenRect();
        const Rect first =
            FindGameObject(widget::kEasiestButton)->GetComponent<RectTransform>()->ScreenRect();
        const float gap = prompt.y - first.Max().y;
        EXPECT_GE(gap, 0.0f) << "the prompt overlaps the difficulty buttons";
        EXPECT_LE(gap, 0.1f * static_cast<float>(Window::Height()))
            << "the difficulty buttons drift away from the title";
    }
    Picture("menu");
    Click(widget::kSettingsButton);
    ExpectInsideWindow("settings");
    ExpectLargeEnough("settings");
    Picture("settings");
    Click(widget::kSettingsDone);
    Click(widget::kHowToPlayButton);
    ExpectInsideWindow("help");
    ExpectLargeEnough("help");
    Picture("help");
    Click(widget::kHelpPlayButton);  // reloads the menu scene: the menu again, over a fresh game scene
    Frames(3);
    ASSERT_TRUE(Shown(widget::kEasyButton));

    // Every difficulty when pictures are asked for (TESSARIN_SCREENSHOTS=1), else one: drawing is slow.
    std::vector<std::string> difficulties = {"Easy"};
    if (const char* all = std::getenv("TESSARIN_SCREENSHOTS"); all && *all)
        difficulties = {"Easiest", "Easy", "Hard", "Hardest"};
    for (const std::string& difficulty : difficulties) {
        if (difficulty != difficulties.front()) {
            Click(widget::kPauseButton);
            Click(widget::kQuitButton);
            Click(widget::kConfirmQuitButton);
            Frames(3);
        }
        Click(difficulty + " Button");
        RunSeconds(1.0f);  // past the fade-in
        ExpectInsideWindow(difficulty);
        ExpectLargeEnough(difficulty);
        const float top = BarEdge(widget::kTopBar, true), bottom = BarEdge(widget::kBottomBar, false);
        const auto camera = Camera::Main();
        auto& board = GameManager::GameBoard();
        float corner = 1e9f;
        for (const auto& tile : board.GameTiles()) {
            const glm::vec3 p = camera->WorldToScreenPoint(tile->GetTransform().Position());
            EXPECT_GT(p.x, 0.0f);
            EXPECT_LT(p.x, static_cast<float>(Window::Width()));
            EXPECT_LT(p.y, top) << difficulty << ": a game tile under the top bar";
        }
        for (const auto& tile : board.PlayerTiles()) {
            const glm::vec3 p = camera->WorldToScreenPoint(tile->GetTransform().Position());
            EXPECT_GT(p.y, bottom) << difficulty << ": a player tile under the bottom bar";
            EXPECT_LT(p.y, top) << difficulty << ": a player tile under the top bar";
            // The whole tile: its frame's box as the camera shows it.
            Rect whole{1e9f, 1e9f, 0, 0};
            glm::vec2 high(-1e9f);
            for (auto& box : tile->Owner().GetComponentsInChildren<BoxCollider>()) {
                const Rect r = ProjectedBox(*camera, *box);
                whole.x = std::min(whole.x, r.x);
                whole.y = std::min(whole.y, r.y);
                high = glm::max(high, r.Max());
                // Corners and edges that turn and mirror: report their size, they share the tile's width.
                if (box->GetComponent<Hotspot>()) corner = std::min(corner, std::min(r.width, r.height));
            }
            EXPECT_GE(high.x - whole.x, 100.0f * GetParam().density - 0.5f)
                << difficulty << ": a player tile is " << high.x - whole.x << " px wide";
        }
        // A corner's or edge's tap target, across and along the column: a finger's width wherever the table
        // leaves room; where it cannot (along a side shared with the tile's other areas or a neighbour), it
        // runs right up to them, the interface or a game tile, and never less far than its own collider.
        const float finger = kTouchDp * GetParam().density;
        float collider = 1e9f, roomy = 1e9f, shared = 1e9f;
        for (const auto& tile : board.PlayerTiles())
            for (const auto& area : tile->Owner().GetComponentsInChildren<Hotspot>()) {
                const auto box = area->GetComponent<BoxCollider>();
                const glm::vec2 middle = glm::vec2(camera->WorldToScreenPoint(box->WorldCenter()));
                ASSERT_TRUE(InWindow(middle));
                for (const glm::vec2 axis : {glm::vec2(1, 0), glm::vec2(0, 1)}) {
                    const TapRun run = MeasureTap(area->Owner(), middle, axis);
                    const std::string where = difficulty + ": " + tile->Owner().Name() + "/" +
                                              area->Owner().Name() + (axis.x > 0 ? " across" : " up");
                    EXPECT_GE(run.length, run.collider)
                        << where << ": the tap target is smaller than the area";
                    collider = std::min(collider, run.collider);
                    if (run.roomPast) {
                        EXPECT_GE(run.length, finger - 0.5f)
                            << where << ": reaches " << run.length << " px with room to spare";
                        roomy = std::min(roomy, run.length);
                    } else {
                        shared = std::min(shared, run.length);
                    }
                }
            }
        std::printf(
            "%s: smallest corner or edge area %.0f px (%.0f px through its middle); tap targets at "
            "least %.0f px where there is room, %.0f px along shared sides; a finger is %.0f px\n",
            difficulty.c_str(), corner, collider, roomy, shared, finger);
        Picture(std::string("level-") + difficulty);
        if (const char* paint = std::getenv("TESSARIN_TAP_TARGETS"); paint && *paint)
            PaintTapTargets(Folder() / ("tap-targets-" + std::to_string(GetParam().width) + "x" +
                                        std::to_string(GetParam().height) + ".png"));
    }

    Click(widget::kPauseButton);
    ExpectInsideWindow("pause");
    ExpectLargeEnough("pause");
    Picture("pause");
    Click(widget::kQuitButton);
    ExpectInsideWindow("quit");
    ExpectLargeEnough("quit");
    Picture("quit");
    Click(widget::kKeepGameButton);

    UserPreferences::SetFlipRuleEnabled(false);
    UserPreferences::SetRotateRuleEnabled(false);
    GameManager::Instance().InitializeGamePlay();
    RunSeconds(0.8f);
    MatchEveryTile();
    RunSeconds(0.4f);
    ExpectInsideWindow("level completed");
    ExpectLargeEnough("level completed");
    Picture("level-completed");
    RunSeconds(2.0f);

    GameManager::CallLevelSkip();
    RunSeconds(0.3f);
    ExpectInsideWindow("level failed");
    ExpectLargeEnough("level failed");
    Picture("level-failed");
    RunSeconds(2.6f);
    ProgressManager::SetStrikes(ProgressManager::AllowedStrikes());
    GameManager::CallLevelSkip();
    Frames(2);
    ASSERT_TRUE(Shown(widget::kGameOverScreen));
    ExpectInsideWindow("game over");
    ExpectLargeEnough("game over");
    Picture("game-over");
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapesTest,
                         ::testing::Values(Shape{1920, 1080, 1.0f}, Shape{2340, 1080, 1.0f},
                                           Shape{1024, 768, 1.0f}, Shape{700, 1000, 1.0f},
                                           Shape{1080, 2340, 3.0f}, Shape{1170, 2532, 3.0f},
                                           Shape{1440, 3200, 3.5f}),
                         [](const auto& test) {
                             return std::to_string(test.param.width) + "x" +
                                    std::to_string(test.param.height);
                         });

}  // namespace
}  // namespace tessarin
