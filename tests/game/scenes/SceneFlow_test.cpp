// The flows between the two scenes and their screens, in the real frame loop
// with a fixed step: splash, menu, difficulty choice, levels, end screens,
// pause, skip, settings and the way back to the menu.
#include <SDL.h>

#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/audio/MusicPlayer.h"
#include "game/gameplay/DifficultyLevel.h"
#include "game/gameplay/UserPreferences.h"
#include "game/ui/InGameUI.h"
#include "game/ui/LevelCompletedUI.h"
#include "game/ui/MainMenuUI.h"
#include "game/ui/StrikeBar.h"
#include "tests/game/scenes/GameScenes.h"

namespace tessarin {
namespace {

// Runs the game from its start through menus, levels and end screens, and checks after each step
// which containers and widgets show, what state the manager is in and whether game time runs.
// Tests that look at the splash call StartGame and step the frames themselves, while the others go
// through ToMenu and a click on a difficulty. Time is advanced by fixed frames, so waits are
// checked from both sides, shortly before and shortly after they end. Screens that stop game time
// do it through Time::TimeScale, which some tests also set by hand to tell real-time waits from
// game-time ones.
class SceneFlowTest : public GameScenes {
protected:
    // Rules that change the tiles off, so every player tile fits some game tile as dealt.
    static void PlainTiles() {
        // Preferences are read when a level is dealt, so this has to come before the difficulty is
        // chosen.
        UserPreferences::SetFlipRuleEnabled(false);
        UserPreferences::SetRotateRuleEnabled(false);
        UserPreferences::SetExtraHolesRuleEnabled(false);
    }
    static void ChooseFromMenu(const char* difficultyButton) {
        ToMenu();
        Click(difficultyButton);
        Frames(1);
    }
};

TEST_F(SceneFlowTest, FirstStartShowsTheSplashForTwoSecondsOverALoadedGameThenTheMenu) {
    StartGame();
    Frames(3);
    EXPECT_TRUE(Container("Loading").ActiveSelf());
    EXPECT_FALSE(Container("Main Menu").ActiveSelf());
    EXPECT_TRUE(GameManager::HasInstance()) << "the game scene loads under the splash";
    EXPECT_EQ(GameManager::CurrentGameState(), GameState::Init);
    // The three frames above and these 1.85 seconds stay below two seconds, and the 0.2 seconds
    // that follow go past them.
    RunSeconds(1.85f);
    EXPECT_TRUE(Container("Loading").ActiveSelf()) << "still the splash just before two seconds";
    RunSeconds(0.2f);
    EXPECT_FALSE(Container("Loading").ActiveSelf());
    EXPECT_TRUE(Container("Main Menu").ActiveSelf());
    EXPECT_TRUE(Preferences::HasKey("FirstLaunch"));
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

TEST_F(SceneFlowTest, ADifficultyStartsItsFirstLevelAndUncoversTheBoard) {
    PlainTiles();
    ChooseFromMenu(widget::kEasyButton);
    EXPECT_FALSE(Container("Main Menu").ActiveSelf());
    EXPECT_EQ(UserPreferences::DifficultyLevel(), 1);
    EXPECT_EQ(GameManager::CurrentGameState(), GameState::InProgress);
    EXPECT_EQ(ProgressManager::CurrentLevel(), 1);
    EXPECT_EQ(GameManager::GameBoard().PlayerTiles().size(), 5u);
    // Easy is timed: the timer shows, the skip button does not; three strike bars, none lit.
    EXPECT_TRUE(Shown(widget::kTimerPanel));
    EXPECT_FALSE(Shown(widget::kSkipLevelPanel));
    auto ui = FindObjectOfType<InGameUI>();
    // The top bar has one strike bar for each allowed strike, so the number is taken from the
    // difficulty and not written here.
    EXPECT_EQ(ui->Strikes().size(), static_cast<std::size_t>(ProgressManager::AllowedStrikes()));
    EXPECT_TRUE(Shown(widget::DifficultyMark(2)));
    EXPECT_FALSE(Shown(widget::DifficultyMark(3)));
    const float before = GameManager::GameTimer();
    RunSeconds(1.5f);
    EXPECT_LT(GameManager::GameTimer(), before);
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

TEST_F(SceneFlowTest, ADifficultyChosenBeforeTheGameHasLoadedLeavesTheMenuAndWorksAgainLater) {
    StartGame();
    // No frame has run since StartGame, so the game scene is not there yet. The menu is brought up
    // by hand, ahead of the splash's end.
    ASSERT_FALSE(GameManager::HasInstance());
    SceneController::Instance().ShowContainer("Main Menu");
    auto menu = FindObjectOfType<MainMenuUI>();
    // The handler is called directly so that its exception reaches the test. It has to throw
    // before it hides the menu, or the player would be left without a screen to choose from.
    EXPECT_THROW(menu->OnEasySelected(), NullReferenceError);
    EXPECT_TRUE(Container("Main Menu").ActiveSelf()) << "the menu stays for another try";
    // Three frames are enough for the game scene to load, after which the same menu works with an
    // ordinary click.
    Frames(3);
    ASSERT_TRUE(GameManager::HasInstance());
    Click(widget::kEasyButton);
    EXPECT_FALSE(Container("Main Menu").ActiveSelf());
    EXPECT_EQ(GameManager::CurrentGameState(), GameState::InProgress);
}

TEST_F(SceneFlowTest, BackToTheMenuShowsNoSplashAndAFreshGameSceneBeneath) {
    ChooseFromMenu(widget::kEasiestButton);
    auto music = FindGameObject("Music")->GetComponent<AudioSource>();
    ASSERT_TRUE(music->IsPlaying()) << "the music starts with the game";
    // A Ref compares equal to nullptr once its object is destroyed, which is what the check after
    // the load relies on. A raw pointer would just dangle.
    Ref<GameManager> first = &GameManager::Instance();
    Click(widget::kPauseButton);
    Click(widget::kQuitButton);
    Click(widget::kConfirmQuitButton);
    // Each of the ten frames is checked, because a splash that flashed up for a single frame
    // during the load would be missed by one check at the end.
    for (int frame = 0; frame < 10; ++frame) {
        Frames(1);
        EXPECT_FALSE(Container("Loading").ActiveSelf()) << "frame " << frame;
    }
    EXPECT_TRUE(Container("Main Menu").ActiveSelf());
    EXPECT_EQ(first, nullptr) << "the old game scene is gone";
    ASSERT_TRUE(GameManager::HasInstance());
    EXPECT_TRUE(GameManager::GameBoard().PlayerTiles().empty()) << "a fresh game scene, no level built";
    // The controller survives the load, so a menu scene that brought a second one along would show
    // up here, as would a second MusicPlayer below.
    EXPECT_EQ(FindObjectsOfType<SceneController>().size(), 1u);
    EXPECT_TRUE(music) << "the music lives on the surviving controller";
    EXPECT_TRUE(music->IsPlaying()) << "and plays on across the load";
    EXPECT_EQ(FindObjectsOfType<MusicPlayer>().size(), 1u);
    // The quit was chosen from the pause, where the scale is 0. Left at that, the next game would
    // start with its time stopped.
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    Click(widget::kHardButton);
    EXPECT_EQ(GameManager::CurrentGameState(), GameState::InProgress);
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

TEST_F(SceneFlowTest, ControlHeldAsTheSplashEndsClearsThePreferences) {
    // All three values differ from the defaults expected below, so the checks fail if nothing is
    // cleared. They are stored before StartGame so that the volume is applied to the mixer at the
    // start.
    UserPreferences::SetFlipRuleEnabled(false);
    UserPreferences::SetMusicVolume(0.25f);
    UserPreferences::SetDifficultyLevel(3);
    StartGame();
    // The key goes down before the first frame and is not released, so it is still held when the
    // splash ends at two seconds.
    Key(0x400000E0 /* SDLK_LCTRL */, SDL_KEYDOWN);
    RunSeconds(2.2f);
    EXPECT_TRUE(UserPreferences::FlipRuleEnabled());
    EXPECT_FLOAT_EQ(UserPreferences::MusicVolume(), 1.0f);
    EXPECT_EQ(UserPreferences::DifficultyLevel(), 0);
    // The volume applied before the clearing stays until changed.
    float decibels = 0.0f;
    ASSERT_TRUE(AudioMixer::Load("Tessarin/Audio/Mixer")->GetFloat("MusicVolume", decibels));
    // A volume of 0.25 is 20 * log10(0.25), about -12.04 decibels. The mixer keeps that although
    // the stored volume is back at 1, which would be 0 decibels.
    EXPECT_NEAR(decibels, 20.0f * std::log10(0.25f), 0.01f);
    EXPECT_TRUE(Container("Main Menu").ActiveSelf());
}

TEST_F(SceneFlowTest, SettingsAreStoredAtOnceAndStopGameTimeWhileShown) {
    PlainTiles();
    ChooseFromMenu(widget::kEasyButton);
    Click(widget::kPauseButton);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    Click(widget::kSettingsButton);
    ASSERT_TRUE(Shown(widget::kSettingsScreen));
    EXPECT_FALSE(Shown(widget::kPauseScreen));
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    // The reading is compared exactly after a second of frames: with a time scale of 0 not even a
    // rounding difference may creep in.
    const float timer = GameManager::GameTimer();
    RunSeconds(1.0f);
    EXPECT_EQ(GameManager::GameTimer(), timer) << "game time stands still under the settings";

    EXPECT_FALSE(Shown(widget::kChangesLabel));
    // PlainTiles switched mirroring off, so the first click turns it on and the second brings back
    // the value the screen opened with. The preference is read before a frame runs, while the
    // label needs one to follow.
    Click(widget::kMirrorToggle);  // mirroring was off: now on, and stored at once
    EXPECT_TRUE(UserPreferences::FlipRuleEnabled());
    Frames(1);
    EXPECT_TRUE(Shown(widget::kChangesLabel));
    Click(widget::kMirrorToggle);
    EXPECT_FALSE(UserPreferences::FlipRuleEnabled());
    Frames(1);
    EXPECT_FALSE(Shown(widget::kChangesLabel)) << "back as it was when opened";
    Click(widget::kExtraHolesToggle);
    EXPECT_TRUE(UserPreferences::ExtraHolesRuleEnabled());
    Frames(1);
    EXPECT_TRUE(Shown(widget::kChangesLabel));

    // The music slider's left end: silent, stored and applied at once.
    auto slider = FindGameObject(widget::kMusicVolume)->GetComponent<Slider>();
    const auto track = slider->GetComponent<RectTransform>()->ScreenRect();
    // One pixel inside the left edge still hits the track and gives a value close to 0. A volume
    // of 0.02 would be about -34 decibels, so the two limits below agree with each other.
    ClickAt({track.Min().x + 1.0f, track.Center().y});
    EXPECT_LT(UserPreferences::MusicVolume(), 0.02f);
    float decibels = 0.0f;
    AudioMixer::Load("Tessarin/Audio/Mixer")->GetFloat("MusicVolume", decibels);
    EXPECT_LT(decibels, -30.0f);

    Click(widget::kSettingsDone);
    EXPECT_TRUE(Shown(widget::kPauseScreen)) << "the settings return to the pause screen";
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    Click(widget::kResumeButton);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    RunSeconds(1.0f);
    // `timer` was read under the settings, so a lower value shows that the clock went on from
    // there after the resume.
    EXPECT_LT(GameManager::GameTimer(), timer);
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

TEST_F(SceneFlowTest, EscapeOpensAndClosesThePauseInGame) {
    ChooseFromMenu(widget::kEasyButton);
    Key(27, SDL_KEYDOWN);
    Frames(1);
    // The key is released before it is pressed again, so that the second press counts as a new one
    // and not as the first still held.
    Key(27, SDL_KEYUP);
    Frames(1);
    EXPECT_TRUE(Shown(widget::kPauseScreen));
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_FALSE(Application::IsQuitting()) << "Escape quits only from the menu";
    Key(27, SDL_KEYDOWN);
    Frames(1);
    EXPECT_FALSE(Shown(widget::kPauseScreen));
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(SceneFlowTest, CompletedLevelsCountDownInRealTimeWithADifferentEffectEachTime) {
    PlainTiles();
    ChooseFromMenu(widget::kEasyButton);
    auto completed = FindObjectOfType<LevelCompletedUI>();  // absent while hidden
    EXPECT_EQ(completed, nullptr);
    // -1 is neither effect, so the first round passes the comparison with the last one whichever
    // effect it shows.
    int lastEffect = -1;
    for (int level = 1; level <= 3; ++level) {
        RunSeconds(0.8f);  // past the first wait of the timer
        MatchEveryTile();
        EXPECT_EQ(GameManager::CurrentGameState(), GameState::Win);
        Frames(1);
        ASSERT_TRUE(Shown(widget::kLevelCompletedScreen));
        const bool confetti = Shown(widget::kConfetti), bubbles = Shown(widget::kBubbles);
        // On two bools, inequality means that one is shown and the other is not; both or neither
        // would fail.
        EXPECT_NE(confetti, bubbles) << "exactly one effect";
        const int effect = confetti ? 0 : 1;
        if (level == 1) {
            EXPECT_EQ(effect, 1) << "the first completion never shows the first effect";
        }
        // With two effects and no repeats they have to alternate: 1, then 0, then 1 over the three
        // levels.
        EXPECT_NE(effect, lastEffect);
        lastEffect = effect;
        // The scale is set to 0 after the screen has opened. A countdown in game time would then
        // never end, and the check after 2.1 seconds would still find the screen.
        Time::SetTimeScale(0.0f);  // a stopped game does not hold the countdown
        RunSeconds(1.9f);
        EXPECT_TRUE(Shown(widget::kLevelCompletedScreen));
        RunSeconds(0.2f);
        // Game time is started again before the next round, whose first wait needs the level's
        // clock to run.
        Time::SetTimeScale(1.0f);
        EXPECT_FALSE(Shown(widget::kLevelCompletedScreen));
        EXPECT_EQ(GameManager::CurrentGameState(), GameState::InProgress);
        EXPECT_EQ(ProgressManager::CurrentLevel(), level + 1);
    }
    EXPECT_GT(ProgressManager::Score(), 0);
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

TEST_F(SceneFlowTest, SkipsCostStrikesUntilGameOverAndANewGameKeepsTheDifficulty) {
    ChooseFromMenu(widget::kEasiestButton);
    // The address is kept, not a copy, so the check after the new game proves that it is the very
    // same difficulty record and not an equal one.
    const auto* record = &ProgressManager::Instance().DifficultyLevel();
    const int allowed = ProgressManager::AllowedStrikes();
    ASSERT_TRUE(Shown(widget::kSkipLevelPanel)) << "Easiest has no clock, so it offers the skip";
    EXPECT_FALSE(Shown(widget::kTimerPanel));

    // Asking and declining changes nothing; the question holds game time.
    Click(widget::kSkipLevelButton);
    EXPECT_TRUE(Shown(widget::kSkipScreen));
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    Click(widget::kKeepPlayingButton);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(ProgressManager::Strikes(), 0);

    // Each round uses up one strike and waits for the next level. After the last round all allowed
    // strikes are used, yet the run still goes on.
    for (int strike = 1; strike <= allowed; ++strike) {
        Click(widget::kSkipLevelButton);
        Click(widget::kConfirmSkipButton);
        EXPECT_EQ(ProgressManager::Strikes(), strike);
        ASSERT_TRUE(Shown(widget::kLevelFailedScreen));
        // The failed screen's first half second is game time; after it, real time.
        RunSeconds(0.6f);
        // Stopping game time any earlier would hold the failed screen in its first half second for
        // good. From here 2.05 seconds of real time cover the rest.
        Time::SetTimeScale(0.0f);
        RunSeconds(2.05f);
        Time::SetTimeScale(1.0f);
        EXPECT_FALSE(Shown(widget::kLevelFailedScreen));
        EXPECT_EQ(GameManager::CurrentGameState(), GameState::InProgress);
        // The bars get a frame to take over the new count. After two strikes bars 0 and 1 are lit
        // and the others dark.
        Frames(1);
        const auto& bars = FindObjectOfType<InGameUI>()->Strikes();
        for (std::size_t i = 0; i < bars.size(); ++i)
            EXPECT_EQ(bars[i]->Strike, static_cast<int>(i) < strike) << i;
    }
    // This is one skip more than the allowed strikes, and it brings up the game-over screen in
    // place of the failed one.
    Click(widget::kSkipLevelButton);
    Click(widget::kConfirmSkipButton);
    ASSERT_TRUE(Shown(widget::kGameOverScreen));
    EXPECT_FALSE(Shown(widget::kLevelFailedScreen));

    Click(widget::kNewGameButton);
    EXPECT_FALSE(Shown(widget::kGameOverScreen));
    EXPECT_EQ(&ProgressManager::Instance().DifficultyLevel(), record);
    // The new game clears everything that belongs to the run, level, score, strikes and streak,
    // and starts playing at once without a visit to the menu.
    EXPECT_EQ(ProgressManager::CurrentLevel(), 1);
    EXPECT_EQ(ProgressManager::Score(), 0);
    EXPECT_EQ(ProgressManager::Strikes(), 0);
    EXPECT_EQ(ProgressManager::CurrentStreak(), 0);
    EXPECT_EQ(GameManager::CurrentGameState(), GameState::InProgress);
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

}  // namespace
}  // namespace tessarin
