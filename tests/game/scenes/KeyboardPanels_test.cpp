// Escape and keyboard navigation with panels open, in the shipped scenes:
// Escape closes the topmost panel and quits only from the bare menu; Tab,
// the arrows and Enter stay inside the topmost panel; the selected widget
// shows its ring; a checkbox's words flip it.
#include <SDL.h>

#include "engine/core/Application.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"
#include "game/gameboard/KeyboardPlay.h"
#include "game/gameplay/UserPreferences.h"
#include "tests/game/scenes/GameScenes.h"

namespace tessarin {
namespace {

// Drives the shipped scenes with SDL key events and clicks, then judges the result by which widget
// the EventSystem holds, which panels are shown and whether the application is quitting. A table
// case runs FreshMenu, then Open, then Press, so that nothing from the case before leaks into it.
class KeyboardPanelsTest : public GameScenes {
protected:
    void SetUp() override {
        // The quit flag outlives a test: the Escape test ends with it set. It is cleared on both
        // sides, so a test neither inherits a quit nor hands one on.
        GameScenes::SetUp();
        Application::ResetQuit();
    }
    void TearDown() override {
        Application::ResetQuit();
        GameScenes::TearDown();
    }
    static void Press(std::int32_t key) {
        // Key down and key up each get a frame of their own, so a press has been handled and
        // released by the time this returns, two frames later.
        Key(key, SDL_KEYDOWN);
        Frames(1);
        Key(key, SDL_KEYUP);
        Frames(1);
    }
    static std::string Selected() {
        GameObject* selected = EventSystem::CurrentSelectedGameObject();
        // With nothing selected this is an empty string, so comparing it with a widget's name
        // fails the check instead of dereferencing null.
        return selected ? selected->Name() : "";
    }
    static bool Inside(const std::string& panel) {
        GameObject* selected = EventSystem::CurrentSelectedGameObject();
        auto root = FindGameObject(panel);
        // Nothing selected, or no panel of that name, counts as outside, so losing the selection
        // fails a test just as leaving the panel does.
        return selected && root && selected->GetTransform().IsChildOf(root->GetTransform());
    }
    // The menu again, as at a start, for the next case of a table.
    static void FreshMenu() {
        FrameLoop::Reset();
        // State and selection are put back by hand because the case before may have left a level
        // running or a widget selected, and later checks read both.
        GameManagerTestAccess::SetState(GameState::Init);
        EventSystem::SetSelectedGameObject(nullptr);
        ToMenu();
    }
    static void Open(const std::vector<std::string>& clicks) {
        // Order matters: each click may open the panel that holds the next button, as Pause does
        // for Settings.
        for (const auto& name : clicks) Click(name);
        Frames(1);
    }
};

TEST_F(KeyboardPanelsTest, EscapeClosesTheTopmostPanelAndQuitsOnlyFromTheBareMenu) {
    using namespace widget;
    // Only rows that end with no panel over a level set playsOn. Settings over the pause leaves
    // the pause up, while one Escape on the quit dialog closes both it and the pause.
    const struct {
        const char* what;
        std::vector<std::string> clicks;  // from the menu
        std::vector<std::string> shownAfter, hiddenAfter;
        bool playsOn;  // the level runs again, its clock going
    } cases[] = {
        {"help", {kHowToPlayButton}, {}, {kHelpScreen}, false},
        {"settings on the menu", {kSettingsButton}, {}, {kSettingsScreen}, false},
        {"pause", {kEasiestButton, kPauseButton}, {}, {kPauseScreen}, true},
        {"settings over the pause",
         {kEasiestButton, kPauseButton, kSettingsButton},
         {kPauseScreen},
         {kSettingsScreen},
         false},
        {"skip", {kEasiestButton, kSkipLevelButton}, {}, {kSkipScreen}, true},
        {"quit", {kEasiestButton, kPauseButton, kQuitButton}, {}, {kQuitScreen, kPauseScreen}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshMenu();
        Open(c.clicks);
        Press(SDLK_ESCAPE);
        EXPECT_FALSE(Application::IsQuitting());
        for (const auto& name : c.shownAfter) EXPECT_TRUE(Shown(name)) << name;
        for (const auto& name : c.hiddenAfter) EXPECT_FALSE(Shown(name)) << name;
        // Rows that stay on the menu may have no ProgressManager to ask, hence the guard.
        if (ProgressManager::HasInstance()) {
            EXPECT_EQ(ProgressManager::Strikes(), 0) << "Escape on the skip dialog keeps playing";
        }
        // The state alone is not enough: the level's clock counts as going again only when the
        // time scale is back at 1.
        if (c.playsOn) {
            EXPECT_EQ(GameManager::CurrentGameState(), GameState::InProgress);
            EXPECT_EQ(Time::TimeScale(), 1.0f);
        }
    }

    // Game over: nothing to close, and no way out past it.
    ProgressManager::SetStrikes(ProgressManager::AllowedStrikes());
    // This skip acts on the level that the table's last row left playing, so that row must be one
    // that ends in a level. With the strikes already at the limit, the skip brings up game over.
    GameManager::CallLevelSkip();
    Frames(1);
    ASSERT_TRUE(Shown(kGameOverScreen));
    Press(SDLK_ESCAPE);
    EXPECT_TRUE(Shown(kGameOverScreen));
    EXPECT_FALSE(Shown(kPauseScreen));
    EXPECT_FALSE(Application::IsQuitting());

    // The quitting case comes last because nothing clears the flag again before TearDown.
    FreshMenu();
    Press(SDLK_ESCAPE);
    EXPECT_TRUE(Application::IsQuitting()) << "the bare menu's Escape quits";
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

TEST_F(KeyboardPanelsTest, TabArrowsAndEnterStayInsideTheTopmostPanel) {
    using namespace widget;
    const struct {
        const char* panel;
        std::vector<std::string> clicks;
        const char* first;
    } cases[] = {
        {kHelpScreen, {kHowToPlayButton}, kHelpPlayButton},
        {kSettingsScreen, {kSettingsButton}, kMusicVolume},
        {kPauseScreen, {kEasyButton, kPauseButton}, kResumeButton},
        {kSkipScreen, {kEasiestButton, kSkipLevelButton}, kKeepPlayingButton},
        {kQuitScreen, {kEasyButton, kPauseButton, kQuitButton}, kKeepGameButton},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        FreshMenu();
        Open(c.clicks);
        EXPECT_EQ(Selected(), c.first) << "a panel opening selects its first widget";
        // Six Tabs in a row carry the selection past the end of a panel with up to six widgets, so
        // wrapping is tried as well as stepping. The check runs after each key, so a brief escape
        // is caught too.
        for (const std::int32_t key : {SDLK_TAB, SDLK_TAB, SDLK_TAB, SDLK_TAB, SDLK_TAB, SDLK_TAB, SDLK_DOWN,
                                       SDLK_DOWN, SDLK_UP, SDLK_LEFT, SDLK_RIGHT, SDLK_TAB}) {
            Press(key);
            EXPECT_TRUE(Inside(c.panel)) << "key " << key << " took the selection to " << Selected();
        }
    }

    // With How to play open, Tab and Enter press nothing behind it.
    FreshMenu();
    Open({kHowToPlayButton});
    for (int i = 0; i < 3; ++i) Press(SDLK_TAB);
    // Had Tab reached a difficulty button behind the help, this Return would start a game.
    Press(SDLK_RETURN);
    EXPECT_NE(GameManager::CurrentGameState(), GameState::InProgress) << "no game started behind the help";

    // On the bare menu the keys stay on the menu, off the game scene beneath it.
    FreshMenu();
    Frames(1);
    for (int i = 0; i < 10; ++i) {
        Press(SDLK_TAB);
        EXPECT_TRUE(Inside(SceneController::MainMenuContainerName)) << Selected();
    }
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

TEST_F(KeyboardPanelsTest, TheSelectedWidgetAloneShowsItsRing) {
    using namespace widget;
    // Collects the owners of all visible rings. Comparing the whole list with a single name fails
    // on a second ring, and also on no ring at all, even when nothing is selected.
    const auto rings = [] {
        std::vector<std::string> shown;
        for (const auto& selectable : FindObjectsOfType<Selectable>()) {
            auto ring = selectable->GetTransform().Find("Focus Ring");
            EXPECT_TRUE(ring) << selectable->Owner().Name() << " has no ring";
            if (ring && ring->Owner().ActiveInHierarchy()) shown.push_back(selectable->Owner().Name());
        }
        return shown;
    };
    ToMenu();
    Frames(2);
    EXPECT_EQ(rings(), std::vector<std::string>{Selected()});
    for (const std::int32_t key : {SDLK_TAB, SDLK_DOWN, SDLK_TAB}) {
        Press(key);
        EXPECT_EQ(rings(), std::vector<std::string>{Selected()});
    }
    Open({kSettingsButton});
    Press(SDLK_TAB);
    Press(SDLK_TAB);
    EXPECT_EQ(rings(), std::vector<std::string>{Selected()});
    Click(kMirrorToggle);
    Frames(1);
    EXPECT_EQ(rings(), std::vector<std::string>{kMirrorToggle}) << "a click moves the ring too";
}

// Return in a level belongs to the board: a HUD button pressed with the mouse
// must not keep the selection, or Return would press it again.
TEST_F(KeyboardPanelsTest, AClickedHudButtonLeavesReturnToTheBoard) {
    using namespace widget;
    const struct {
        const char* what;
        std::vector<std::string> clicks;  // from the menu
        std::vector<std::int32_t> keys;   // after the clicks
    } cases[] = {
        {"pause, then resume", {kEasyButton, kPauseButton, kResumeButton}, {}},
        {"pause, then Escape", {kEasyButton, kPauseButton}, {SDLK_ESCAPE}},
        {"skip, then keep playing", {kEasiestButton, kSkipLevelButton, kKeepPlayingButton}, {}},
        {"hint", {kEasyButton, kHintButton}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshMenu();
        Open(c.clicks);
        for (const std::int32_t key : c.keys) Press(key);
        // Every row checks all three buttons, not just the one it clicked. No selection at all
        // passes.
        for (const char* hud : {kPauseButton, kSkipLevelButton, kHintButton})
            EXPECT_NE(Selected(), hud) << "the click left the selection on " << hud;
        // A pause or skip button still selected would open its panel on Return. The hint has no
        // panel check here, so its row relies on the selection and on the tile being in hand after
        // the second press.
        Press(SDLK_RETURN);
        Press(SDLK_RETURN);
        EXPECT_FALSE(Shown(kPauseScreen));
        EXPECT_FALSE(Shown(kSkipScreen));
        EXPECT_TRUE(FindObjectsOfType<KeyboardPlay>().at(0)->Carrying()) << "Return picks up a tile";
    }
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

TEST_F(KeyboardPanelsTest, ClickingACheckboxsWordsFlipsIt) {
    ToMenu();
    Click(widget::kSettingsButton);
    // Reading the setting first lets the check hold whichever way it starts. The stored preference
    // and the toggle must both flip.
    const bool before = UserPreferences::FlipRuleEnabled();
    Click(std::string(widget::kMirrorToggle) + " Label");
    EXPECT_NE(UserPreferences::FlipRuleEnabled(), before);
    EXPECT_NE(FindGameObject(widget::kMirrorToggle)->GetComponent<Toggle>()->IsOn(), before);
    Click(std::string(widget::kExtraHolesToggle) + " Label");
    // This one expects a fixed value, so the extra holes rule has to be off when the test begins.
    EXPECT_TRUE(UserPreferences::ExtraHolesRuleEnabled());
}

}  // namespace
}  // namespace tessarin
