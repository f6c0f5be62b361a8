/*
 * Maps the game's settings and best results onto keys in the preference store, and the getters
 * supply a default where nothing is stored. No setting is cached here, so a write or a Reset shows
 * on the next read. Flags are kept as ints, volumes as floats, and the records under one key per
 * difficulty.
 */
#include "game/gameplay/UserPreferences.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"

namespace tessarin {
namespace {

// These strings are the stored format: after a rename, values saved under the old key are no
// longer found and the defaults return.
constexpr const char* kFirstLaunch = "FirstLaunch";
constexpr const char* kDifficultyLevel = "DifficultyLevel";
constexpr const char* kFlipRule = "FlipRule";
constexpr const char* kRotateRule = "RotateRule";
constexpr const char* kExtraHolesRule = "ExtraHolesRule";
constexpr const char* kMusicVolume = "MusicVolume";
constexpr const char* kSfxVolume = "SfxVolume";
constexpr const char* kZoomLevel = "ZoomLevel";
constexpr const char* kFirstStepsDone = "FirstStepsDone";

// Rules are on exactly when 1 is stored; anything else written there reads as off.
bool ReadFlag(const char* key, bool fallback) {
    // The fallback stands in for a missing key only; a stored 2 reads as false even when the
    // fallback is true.
    return Preferences::GetInt(key, fallback ? 1 : 0) == 1;
}
void WriteFlag(const char* key, bool value) {
    Preferences::SetInt(key, value ? 1 : 0);
}

}  // namespace

void UserPreferences::SetFirstLaunch(bool value) {
    WriteFlag(kFirstLaunch, value);
}

int UserPreferences::DifficultyLevel() {
    return Preferences::GetInt(kDifficultyLevel, 0);
}
void UserPreferences::SetDifficultyLevel(int value) {
    Preferences::SetInt(kDifficultyLevel, value);
}

// Flip and rotate are on until the player turns them off, while extra holes start off.
bool UserPreferences::FlipRuleEnabled() {
    return ReadFlag(kFlipRule, true);
}
void UserPreferences::SetFlipRuleEnabled(bool value) {
    WriteFlag(kFlipRule, value);
}
bool UserPreferences::RotateRuleEnabled() {
    return ReadFlag(kRotateRule, true);
}
void UserPreferences::SetRotateRuleEnabled(bool value) {
    WriteFlag(kRotateRule, value);
}
bool UserPreferences::ExtraHolesRuleEnabled() {
    return ReadFlag(kExtraHolesRule, false);
}
void UserPreferences::SetExtraHolesRuleEnabled(bool value) {
    WriteFlag(kExtraHolesRule, value);
}

float UserPreferences::MusicVolume() {
    return Preferences::GetFloat(kMusicVolume, 1.0f);
}
// For the two volumes the caller chooses the saving mode; the other setters here pass none.
void UserPreferences::SetMusicVolume(float value, Preferences::Saving saving) {
    Preferences::SetFloat(kMusicVolume, value, saving);
}
float UserPreferences::SfxVolume() {
    return Preferences::GetFloat(kSfxVolume, 1.0f);
}
void UserPreferences::SetSfxVolume(float value, Preferences::Saving saving) {
    Preferences::SetFloat(kSfxVolume, value, saving);
}

CameraZoomLevel UserPreferences::ZoomLevel() {
    // Read every frame: a bad value is said once, until a good one is stored.
    // It stays as stored until the player picks a zoom.
    static int s_reported = 0;  // never a bad value
    const int stored = Preferences::GetInt(kZoomLevel, static_cast<int>(CameraZoomLevel::Near));
    // The stored number is checked before the cast, so callers only ever get one of the two named
    // levels.
    if (stored == static_cast<int>(CameraZoomLevel::Near) ||
        stored == static_cast<int>(CameraZoomLevel::Far)) {
        s_reported = 0;
        return static_cast<CameraZoomLevel>(stored);
    }
    // A stored 7 warns on the first read and stays quiet on later ones. Changing it to another bad
    // value warns again, and so does a 7 that returns after a good value was read.
    if (stored != s_reported) {
        s_reported = stored;
        Log::Warning("preference " + std::string(kZoomLevel) + " holds " + std::to_string(stored) +
                     ", which is no zoom level; using the near view");
    }
    return CameraZoomLevel::Near;
}
void UserPreferences::SetZoomLevel(CameraZoomLevel value) {
    Preferences::SetInt(kZoomLevel, static_cast<int>(value));
}

namespace {

// Records exist for difficulties 0 to 3. For other numbers the getters return 0 and RecordRun
// writes nothing, so no stray keys appear.
bool KnownDifficulty(int difficulty) {
    return difficulty >= 0 && difficulty <= 3;
}
// Difficulty 2 is kept under "BestScore2". The number is part of the key, so renumbering
// difficulties would hand their records to one another.
std::string BestScoreKey(int difficulty) {
    return "BestScore" + std::to_string(difficulty);
}
std::string BestLevelKey(int difficulty) {
    return "BestLevel" + std::to_string(difficulty);
}

}  // namespace

// A negative value stored by hand reads as no record.
int UserPreferences::BestScore(int difficulty) {
    return KnownDifficulty(difficulty) ? std::max(0, Preferences::GetInt(BestScoreKey(difficulty), 0)) : 0;
}
int UserPreferences::BestLevel(int difficulty) {
    return KnownDifficulty(difficulty) ? std::max(0, Preferences::GetInt(BestLevelKey(difficulty), 0)) : 0;
}

// Level and score are judged separately, and the result speaks only for the score. Against bests
// of level 7 and score 50, a run with level 9 and score 40 stores the level, keeps the 50 and
// returns false.
bool UserPreferences::RecordRun(int difficulty, int score, int level) {
    if (!KnownDifficulty(difficulty)) return false;
    // Has to come before the score test, whose early return would skip it.
    if (level > BestLevel(difficulty)) Preferences::SetInt(BestLevelKey(difficulty), level);
    // A tie is no new best. A missing record reads as 0, so a run that scored 0 never sets one.
    if (score <= BestScore(difficulty)) return false;
    Preferences::SetInt(BestScoreKey(difficulty), score);
    return true;
}

bool UserPreferences::FirstStepsDone() {
    return ReadFlag(kFirstStepsDone, false);
}
void UserPreferences::SetFirstStepsDone(bool value) {
    WriteFlag(kFirstStepsDone, value);
}

// Takes the best results and the first-steps flag with it, not only the settings.
void UserPreferences::Reset() {
    Preferences::DeleteAll();
}

}  // namespace tessarin
