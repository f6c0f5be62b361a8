#pragma once
// The names of the objects that something outside the screens finds by name:
// the automatic player, the test hook (and through it the tests that play the
// executable) and the scene tests. The screens name their objects with these,
// so a renamed widget breaks the build, not a run.
#include <string>

namespace tessarin::widget {

// The menu.
inline constexpr char kEasiestButton[] = "Easiest Button";
inline constexpr char kEasyButton[] = "Easy Button";
inline constexpr char kHardButton[] = "Hard Button";
inline constexpr char kHardestButton[] = "Hardest Button";
inline constexpr char kMenuPrompt[] = "Menu Prompt";

// The records line of a difficulty button, easiest first.
inline constexpr const char* kDifficultyRecords[4] = {"Easiest Record", "Easy Record", "Hard Record",
                                                      "Hardest Record"};
inline constexpr char kHowToPlayButton[] = "How To Play Button";
inline constexpr char kExitButton[] = "Exit Button";
inline constexpr char kHelpScreen[] = "Help";
inline constexpr char kHelpPlayButton[] = "Help Play";

// Opens the settings, on the menu and on the pause screen alike.
inline constexpr char kSettingsButton[] = "Settings Button";

// The settings.
inline constexpr char kSettingsScreen[] = "Settings";
inline constexpr char kSettingsDone[] = "Settings Done";
inline constexpr char kMirrorToggle[] = "Mirror Toggle";
inline constexpr char kTurnToggle[] = "Turn Toggle";
inline constexpr char kExtraHolesToggle[] = "Extra Holes Toggle";
inline constexpr char kZoomToggle[] = "Zoom Toggle";
inline constexpr char kMusicVolume[] = "Music Volume";
inline constexpr char kEffectsVolume[] = "Effects Volume";
inline constexpr char kChangesLabel[] = "Changes Label";

// A level's bars.
inline constexpr char kTopBar[] = "Top Bar";
inline constexpr char kBottomBar[] = "Bottom Bar";
inline constexpr char kPauseButton[] = "Pause Button";
inline constexpr char kTimerPanel[] = "Timer Panel";
inline constexpr char kTimerLabel[] = "Timer Label";
inline constexpr char kSkipLevelPanel[] = "Skip Level Panel";
inline constexpr char kSkipLevelButton[] = "Skip Level Button";
inline constexpr char kHintButton[] = "Hint Button";
inline constexpr char kLevelValue[] = "Level Value";
// The first game's guide: its caption, over the board.
inline constexpr char kFirstStepsBubble[] = "First Steps Bubble";
inline constexpr char kFirstStepsCaption[] = "First Steps Caption";

// The screens over a level and their buttons.
inline constexpr char kPauseScreen[] = "Pause";
inline constexpr char kResumeButton[] = "Resume Button";
inline constexpr char kQuitButton[] = "Quit Button";
inline constexpr char kSkipScreen[] = "Skip";
inline constexpr char kKeepPlayingButton[] = "Keep Playing Button";
inline constexpr char kConfirmSkipButton[] = "Confirm Skip Button";
inline constexpr char kLevelCompletedScreen[] = "Level Completed";
inline constexpr char kConfetti[] = "Confetti";
inline constexpr char kBubbles[] = "Bubbles";
inline constexpr char kLevelFailedScreen[] = "Level Failed";
inline constexpr char kGameOverScreen[] = "Game Over";
inline constexpr char kMenuButton[] = "Menu Button";
inline constexpr char kFinalScore[] = "Final Score";
inline constexpr char kNewBest[] = "New Best";
inline constexpr char kRunLevel[] = "Run Level";
inline constexpr char kRunTiles[] = "Run Tiles";
inline constexpr char kRunGems[] = "Run Gems";
inline constexpr char kQuitScreen[] = "Quit Game";
inline constexpr char kKeepGameButton[] = "Keep Game Button";
inline constexpr char kConfirmQuitButton[] = "Confirm Quit Button";
inline constexpr char kNewGameButton[] = "New Game Button";

// The menu's difficulty buttons, easiest first (the order of DifficultyLevel).
inline constexpr const char* kDifficultyButtons[4] = {kEasiestButton, kEasyButton, kHardButton,
                                                      kHardestButton};

// The bottom bar's difficulty marks, counted from 1.
inline std::string DifficultyMark(int number) {
    return "Difficulty Mark " + std::to_string(number);
}

}  // namespace tessarin::widget
