#pragma once
// The player's settings, as typed properties over the preferences store. Every
// read goes to the store, so a change in the settings screen is seen at once.

#include "engine/prefs/Preferences.h"

namespace tessarin {

enum class CameraZoomLevel { Near = 0, Far = 1 };

class UserPreferences {
public:
    static void SetFirstLaunch(bool value);

    // 0 Easiest, 1 Easy, 2 Hard, 3 Hardest.
    static int DifficultyLevel();
    static void SetDifficultyLevel(int value);

    static bool FlipRuleEnabled();
    static void SetFlipRuleEnabled(bool value);
    static bool RotateRuleEnabled();
    static void SetRotateRuleEnabled(bool value);
    static bool ExtraHolesRuleEnabled();
    static void SetExtraHolesRuleEnabled(bool value);

    // Linear gains, 1 = 0 dB.
    static float MusicVolume();
    // A slider drag passes Saving::Later and saves when it ends.
    static void SetMusicVolume(float value, Preferences::Saving saving = Preferences::Saving::Now);
    static float SfxVolume();
    static void SetSfxVolume(float value, Preferences::Saving saving = Preferences::Saving::Now);

    static CameraZoomLevel ZoomLevel();
    static void SetZoomLevel(CameraZoomLevel value);

    // Records of each difficulty (0 Easiest .. 3 Hardest): the best score of a run and the
    // highest level a run reached; 0 when none, or for a difficulty outside 0..3.
    static int BestScore(int difficulty);
    static int BestLevel(int difficulty);
    // Keeps what beats the records of `difficulty`; true when `score` is a new best score.
    static bool RecordRun(int difficulty, int score, int level);

    // Whether the first game's guide has been seen through: set once a level is completed with it.
    static bool FirstStepsDone();
    static void SetFirstStepsDone(bool value);

    // Deletes every key, so every property reads its default again.
    static void Reset();
};

}  // namespace tessarin
