#include "game/gameplay/UserPreferences.h"

#include "engine/prefs/Preferences.h"

namespace tessarin {
namespace {

constexpr const char* kFirstLaunch = "FirstLaunch";
constexpr const char* kDifficultyLevel = "DifficultyLevel";
constexpr const char* kFlipRule = "FlipRule";
constexpr const char* kRotateRule = "RotateRule";
constexpr const char* kExtraHolesRule = "ExtraHolesRule";
constexpr const char* kMusicVolume = "MusicVolume";
constexpr const char* kSfxVolume = "SfxVolume";
constexpr const char* kZoomLevel = "ZoomLevel";

// Rules are on exactly when 1 is stored; anything else written there reads as off.
bool ReadFlag(const char* key, bool fallback) { return Preferences::GetInt(key, fallback ? 1 : 0) == 1; }
void WriteFlag(const char* key, bool value) { Preferences::SetInt(key, value ? 1 : 0); }

}  // namespace

void UserPreferences::SetFirstLaunch(bool value) { WriteFlag(kFirstLaunch, value); }

int UserPreferences::DifficultyLevel() { return Preferences::GetInt(kDifficultyLevel, 0); }
void UserPreferences::SetDifficultyLevel(int value) { Preferences::SetInt(kDifficultyLevel, value); }

bool UserPreferences::FlipRuleEnabled() { return ReadFlag(kFlipRule, true); }
void UserPreferences::SetFlipRuleEnabled(bool value) { WriteFlag(kFlipRule, value); }
bool UserPreferences::RotateRuleEnabled() { return ReadFlag(kRotateRule, true); }
void UserPreferences::SetRotateRuleEnabled(bool value) { WriteFlag(kRotateRule, value); }
bool UserPreferences::ExtraHolesRuleEnabled() { return ReadFlag(kExtraHolesRule, false); }
void UserPreferences::SetExtraHolesRuleEnabled(bool value) { WriteFlag(kExtraHolesRule, value); }

float UserPreferences::MusicVolume() { return Preferences::GetFloat(kMusicVolume, 1.0f); }
void UserPreferences::SetMusicVolume(float value) { Preferences::SetFloat(kMusicVolume, value); }
float UserPreferences::SfxVolume() { return Preferences::GetFloat(kSfxVolume, 1.0f); }
void UserPreferences::SetSfxVolume(float value) { Preferences::SetFloat(kSfxVolume, value); }

CameraZoomLevel UserPreferences::ZoomLevel() {
    return static_cast<CameraZoomLevel>(Preferences::GetInt(kZoomLevel, static_cast<int>(CameraZoomLevel::Near)));
}
void UserPreferences::SetZoomLevel(CameraZoomLevel value) { Preferences::SetInt(kZoomLevel, static_cast<int>(value)); }

void UserPreferences::Reset() { Preferences::DeleteAll(); }

}  // namespace tessarin
