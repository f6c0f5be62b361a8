// The first game's guide in the shipped game scene, played with the mouse:
// each step shows, lets the move through and goes once the move is made; a
// pause hides it; the first completed level is stored, so that after a
// restart a new game shows nothing. TESSARIN_GUIDE_PICTURES=WxH draws the
// steps in a window of that size into the build folder (screenshots/).
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>

#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/gameboard/FirstSteps.h"
#include "game/gameboard/Hotspot.h"
#include "game/gameboard/TilePlanner.h"
#include "game/gameplay/KeyCodes.h"
#include "game/gameplay/UserPreferences.h"
#include "tests/game/scenes/GameScenes.h"

namespace tessarin {
namespace {

using Step = FirstSteps::Step;

class FirstStepsTest : public GameScenes {
protected:
    void SetUp() override {
        GameScenes::SetUp();
        if (const char* size = std::getenv("TESSARIN_GUIDE_PICTURES"); size && *size) {
            if (std::sscanf(size, "%dx%d", &_pictureSize.x, &_pictureSize.y) == 2) {
                Resize(_pictureSize.x, _pictureSize.y);
                std::filesystem::create_directories(std::filesystem::path(TESSARIN_BINARY_DIR) /
                                                    "screenshots");
            } else {
                _pictureSize = {0, 0};
            }
        }
    }
    void Picture(const std::string& name) const {
        if (_pictureSize.x == 0) return;
        ScreenCapture::CaptureScreenshot((std::filesystem::path(TESSARIN_BINARY_DIR) / "screenshots" /
                                          ("guide-" + name + "-" + std::to_string(_pictureSize.x) + "x" +
                                           std::to_string(_pictureSize.y) + ".png"))
                                             .string());
        Frames(1);
    }

    static FirstSteps& Guide() { return *FindObjectsOfType<FirstSteps>().at(0); }
    static glm::vec2 OnScreen(const GameObject& object) {
        const glm::vec3 p = Camera::Main()->WorldToScreenPoint(object.GetTransform().Position());
        return {p.x, p.y};
    }
    static void Drag(glm::vec2 from, glm::vec2 to) {
        MouseEvent(SDL_MOUSEMOTION, from);
        MouseEvent(SDL_MOUSEBUTTONDOWN, from);
        Frames(1);
        for (int step = 1; step <= 6; ++step) {
            MouseEvent(SDL_MOUSEMOTION, from + (to - from) * (static_cast<float>(step) / 6.0f));
            Frames(1);
        }
        MouseEvent(SDL_MOUSEBUTTONUP, to);
        Frames(1);
    }
    static void Press(std::int32_t key) {
        Key(key, SDL_KEYDOWN);
        Frames(1);
        Key(key, SDL_KEYUP);
        Frames(1);
    }
    static bool GuideShown() {
        return Shown(widget::kFirstStepsBubble) || Shown(FirstSteps::kTileRingName) ||
               Shown(FirstSteps::kGameRingName) || Shown(FirstSteps::kTapPatchName);
    }
    static std::string Caption() {
        return FindGameObject(widget::kFirstStepsCaption)->GetComponent<Text>()->GetText();
    }
    // Starts a game on Easiest and waits out the board's fade-in.
    static void NewGame() {
        ToMenu();
        Click(widget::kEasiestButton);
        RunSeconds(1.5f);
        ASSERT_EQ(GameManager::CurrentGameState(), GameState::InProgress);
    }

    glm::ivec2 _pictureSize{0, 0};
};

TEST_F(FirstStepsTest, EachStepGoesWithItsMoveAndTheFirstCompletedLevelEndsTheGuideForGood) {
    Random::Seed(17);
    NewGame();
    ASSERT_TRUE(Guide().Active());
    std::set<Step> shown;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        RunSeconds(0.5f);
        ASSERT_TRUE(Guide().Current()) << "a step is due, with tiles left to place";
        const FirstSteps::Pointer pointer = *Guide().Current();
        ASSERT_TRUE(Shown(widget::kFirstStepsBubble));
        ASSERT_TRUE(Shown(FirstSteps::kTileRingName));
        EXPECT_FALSE(shown.count(pointer.step)) << "a step came back once done";
        shown.insert(pointer.step);
        // The caption takes no clicks: what lies under it is the board's.
        const glm::vec2 bubble =
            FindGameObject(widget::kFirstStepsBubble)->GetComponent<RectTransform>()->ScreenRect().Center();
        if (const auto hit = UISystem::Raycast(bubble)) {
            EXPECT_FALSE(hit->object->GetTransform().IsChildOf(
                FindGameObject(widget::kFirstStepsBubble)->GetTransform()));
        }
        if (pointer.step == Step::Drag) {
            EXPECT_EQ(Caption(), "Drag here");
            ASSERT_TRUE(pointer.game);
            EXPECT_TRUE(Shown(FirstSteps::kGameRingName));
            EXPECT_TRUE(pointer.tile->MatchesWith(*pointer.game)) << "it points at a drag that fits";
            Picture("drag");
        } else {
            EXPECT_EQ(Caption(), pointer.step == Step::Turn ? "Tap to turn" : "Tap to mirror");
            ASSERT_TRUE(pointer.tap);
            EXPECT_TRUE(Shown(FirstSteps::kTapPatchName));
            const auto kind = TilePlanner::TapOfArea(pointer.tap->Owner().Name());
            ASSERT_TRUE(kind);
            const bool turn =
                *kind == TilePlanner::Tap::Clockwise || *kind == TilePlanner::Tap::CounterClockwise;
            EXPECT_EQ(turn, pointer.step == Step::Turn) << pointer.tap->Owner().Name();
            Picture(pointer.step == Step::Turn ? "turn" : "mirror");
        }

        if (i == 0) {
            // A pause hides every part of it; back in the level it shows again.
            Press(KeyCodes::Escape);
            ASSERT_TRUE(Shown(widget::kPauseScreen));
            EXPECT_FALSE(GuideShown());
            Press(KeyCodes::Escape);
            Frames(2);
            EXPECT_TRUE(GuideShown());
        }

        // The move itself, made with the mouse where the guide points.
        if (pointer.step == Step::Drag) {
            Drag(OnScreen(pointer.tile->Owner()), OnScreen(pointer.game->Owner()));
            ASSERT_TRUE(pointer.tile->IsMatched) << "the drop went through the guide";
        } else {
            const Matrix before = pointer.tile->NodeMatrix();
            ClickAt(OnScreen(pointer.tap->Owner()));
            ASSERT_NE(pointer.tile->NodeMatrix(), before) << "the tap went through the guide";
        }
        Frames(1);
        EXPECT_TRUE(Guide().Done(pointer.step));
        EXPECT_TRUE(!Guide().Current() || Guide().Current()->step != pointer.step);
    }
    EXPECT_EQ(shown.size(), 3u);
    Frames(2);
    EXPECT_FALSE(Guide().Current());
    EXPECT_FALSE(GuideShown()) << "all three done, nothing is left to show";
    EXPECT_FALSE(UserPreferences::FirstStepsDone()) << "stored only once a level is completed";

    // The rest of the level, with the mouse, to its completion.
    for (int guard = 0; guard < 10 && GameManager::CurrentGameState() == GameState::InProgress; ++guard) {
        const auto plan = TilePlanner::Plan(GameManager::GameBoard());
        ASSERT_FALSE(plan.empty());
        const auto move = *TilePlanner::Next(plan);
        for (const auto& area : move.taps) ClickAt(OnScreen(area->Owner()));
        Drag(OnScreen(move.player->Owner()), OnScreen(move.game->Owner()));
    }
    ASSERT_EQ(GameManager::CurrentGameState(), GameState::Win);
    EXPECT_TRUE(UserPreferences::FirstStepsDone());
    EXPECT_FALSE(Guide().Active());

    // A restart: the preferences read back from their file, a new game, no guide.
    FrameLoop::Reset();
    Preferences::Close();
    Preferences::Open(prefsDir);
    NewGame();
    EXPECT_FALSE(Guide().Active());
    RunSeconds(1.0f);
    EXPECT_FALSE(Guide().Current());
    EXPECT_FALSE(GuideShown());
}

TEST_F(FirstStepsTest, StepsForARuleThatIsOffAreSkippedAndALostLevelKeepsTheGuide) {
    UserPreferences::SetRotateRuleEnabled(false);
    Random::Seed(3);
    NewGame();
    std::set<Step> shown;
    for (int guard = 0; guard < 8 && Guide().Current(); ++guard) {
        const FirstSteps::Pointer pointer = *Guide().Current();
        shown.insert(pointer.step);
        if (pointer.step == Step::Drag)
            Drag(OnScreen(pointer.tile->Owner()), OnScreen(pointer.game->Owner()));
        else
            ClickAt(OnScreen(pointer.tap->Owner()));
        Frames(2);
    }
    EXPECT_EQ(shown, (std::set<Step>{Step::Drag, Step::Mirror})) << "no turn without corners to tap";

    // A skipped level is no completed one: the guide goes on into the next level, and turns are taught
    // once a level has corners.
    UserPreferences::SetRotateRuleEnabled(true);
    GameManager::CallLevelSkip();
    for (int i = 0; i < 600 && (GameManager::CurrentGameState() != GameState::InProgress ||
                                Shown(widget::kLevelFailedScreen));
         ++i)
        Frames(1);
    ASSERT_EQ(GameManager::CurrentGameState(), GameState::InProgress);
    EXPECT_FALSE(UserPreferences::FirstStepsDone());
    RunSeconds(1.5f);
    ASSERT_TRUE(Guide().Current());
    EXPECT_EQ(Guide().Current()->step, Step::Turn);
    EXPECT_EQ(Caption(), "Tap to turn");
}

}  // namespace
}  // namespace tessarin
