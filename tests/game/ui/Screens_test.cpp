// The in-game display and the menu's components inside the real scenes:
// difficulty marks, the timer label, dimming, the skip button, the marked
// difficulty button, listeners that never double, Escape on the menu.
#include <SDL.h>

#include "engine/core/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/gameplay/UserPreferences.h"
#include "game/ui/DifficultyLevelButtonAppearance.h"
#include "game/ui/InGameUI.h"
#include "game/ui/LevelCompletedUI.h"
#include "game/ui/MainMenuUI.h"
#include "tests/game/scenes/GameScenes.h"

namespace tessarin {
namespace {

class ScreensTest : public GameScenes {
protected:
    static Color NormalColorOf(const char* button) {
        return FindGameObject(button)->GetComponent<Button>()->Colors.NormalColor;
    }
};

TEST_F(ScreensTest, DifficultyMarksFollowTheStoredDifficulty) {
    ToMenu();
    Click(widget::kEasiestButton);
    auto ui = FindObjectOfType<InGameUI>();
    // Stored levels count from 0 and marks from 1, so level 2 shows three marks. Values outside
    // the range, 7 and -1, must show none rather than be clamped to the nearest level.
    const struct {
        int stored;
        int marks;
    } cases[] = {{0, 1}, {2, 3}, {3, 4}, {7, 0}, {-1, 0}};
    for (const auto& c : cases) {
        UserPreferences::SetDifficultyLevel(c.stored);
        // The display is initialized again by hand, so each stored value is tried without starting
        // a new level.
        ui->Initialize();
        int shown = 0;
        for (int i = 1; i <= 4; ++i) shown += Shown(widget::DifficultyMark(i)) ? 1 : 0;
        EXPECT_EQ(shown, c.marks) << "stored " << c.stored;
    }
}

TEST_F(ScreensTest, TheTimerLabelShowsWholeSecondsAndIsWrittenOnlyOnChange) {
    ToMenu();
    Click(widget::kEasyButton);
    RunSeconds(1.0f);
    auto label = FindGameObject(widget::kTimerLabel)->GetComponent<Text>();
    GameManager::SetGameTimer(0.4f);
    Frames(1);
    EXPECT_EQ(label->GetText(), "0");
    // Comparing the text could not reveal a rewrite with the same string, so the label's revision
    // is compared across the idle frames instead.
    const auto revision = label->Revision();
    Frames(3);
    EXPECT_EQ(label->Revision(), revision);
}

TEST_F(ScreensTest, AWonLevelDimsTheDisplayAndTheSkipButtonWaitsForTheNextLevel) {
    ToMenu();
    Click(widget::kEasiestButton);
    auto group = FindObjectOfType<InGameUI>()->GetComponent<CanvasGroup>();
    auto skip = FindGameObject(widget::kSkipLevelButton)->GetComponent<Button>();
    Frames(1);
    EXPECT_EQ(group->Alpha, 1.0f);
    EXPECT_TRUE(skip->Interactable);
    GameManager::CallLevelCompleted();
    Frames(1);
    // 0.1 has no exact binary form, so this alpha is compared with a small tolerance, while 1.0 is
    // compared exactly.
    EXPECT_FLOAT_EQ(group->Alpha, 0.1f);
    EXPECT_FALSE(skip->Interactable);
    // The next level has to begin by itself within this time; nothing is clicked. Only then do the
    // alpha and the skip button return to their earlier values.
    RunSeconds(2.1f);
    EXPECT_EQ(GameManager::CurrentGameState(), GameState::InProgress);
    EXPECT_EQ(group->Alpha, 1.0f);
    EXPECT_TRUE(skip->Interactable);
}

TEST_F(ScreensTest, OnlyTheLastPressedDifficultyIsMarked) {
    // Stored before the menu is opened, so the mark seen first comes from the preference and not
    // from a click. Level 1 belongs to the Easy button, and Hard stores 2 below.
    UserPreferences::SetDifficultyLevel(1);
    ToMenu();
    // Easy's selected colour is the yardstick for the other buttons too, so the test needs Easy
    // and Hard to share the same one.
    const Color selected =
        FindGameObject(widget::kEasyButton)->GetComponent<DifficultyLevelButtonAppearance>()->m_SelectedColor;
    EXPECT_EQ(NormalColorOf(widget::kEasyButton), selected);
    EXPECT_NE(NormalColorOf(widget::kHardButton), selected);
    // Hard starts a game; back on the menu only Hard is marked.
    Click(widget::kHardButton);
    Click(widget::kPauseButton);
    Click(widget::kQuitButton);
    Click(widget::kConfirmQuitButton);
    Frames(3);
    // Easy is in this list on purpose: it was marked at the start and must have lost its mark.
    for (const char* name : {widget::kEasiestButton, widget::kEasyButton, widget::kHardestButton})
        EXPECT_NE(NormalColorOf(name), selected) << name;
    EXPECT_EQ(NormalColorOf(widget::kHardButton), selected);
    EXPECT_EQ(UserPreferences::DifficultyLevel(), 2);
}

TEST_F(ScreensTest, ShowingTheMenuAgainNeverDoublesAHandler) {
    ToMenu();
    auto& menu = Container("Main Menu");
    // Handlers added at each showing without removing the old ones would pile up: one from the
    // first showing and two from this loop, so a single click could start up to three levels. The
    // counter below must read exactly 1.
    for (int i = 0; i < 2; ++i) {
        menu.SetActive(false);
        Frames(1);
        menu.SetActive(true);
        Frames(1);
    }
    int levels = 0;
    GameManager::Instance().OnLevelStarted.Add([&levels] { ++levels; });
    Click(widget::kEasyButton);
    EXPECT_EQ(levels, 1);
    EXPECT_FALSE(Shown(widget::kExitButton)) << "the exit button is hidden whenever the menu shows";
}

TEST_F(ScreensTest, ACompletedScreenWithOneEffectShowsItInsteadOfDrawingForever) {
    ToMenu();
    Click(widget::kEasiestButton);
    GameObject* screen = nullptr;
    SceneGraph::ForEach(
        [&](GameObject& object) {
            if (object.Name() == widget::kLevelCompletedScreen) screen = &object;
        },
        true);
    ASSERT_NE(screen, nullptr);
    // With one effect in the list, a draw that insists on a different effect from the last one
    // could never finish. The loop completes two levels because only the second has a previous
    // effect to repeat.
    screen->GetComponent<LevelCompletedUI>()->_vfx.resize(1);
    for (int level = 0; level < 2; ++level) {
        GameManager::CallLevelCompleted();
        Frames(1);
        EXPECT_TRUE(Shown(widget::kConfetti));
        // Waits until the next level is running, so the second completion also starts from a game
        // in progress.
        RunSeconds(2.1f);
        EXPECT_EQ(GameManager::CurrentGameState(), GameState::InProgress);
    }
}

TEST_F(ScreensTest, EscapeOnTheMenuQuits) {
    ToMenu();
    // 27 is SDL's key code for Escape. The frame after it lets the game handle the event before
    // the quit flag is read.
    Key(27, SDL_KEYDOWN);
    Frames(1);
    EXPECT_TRUE(Application::IsQuitting());
}

}  // namespace
}  // namespace tessarin
