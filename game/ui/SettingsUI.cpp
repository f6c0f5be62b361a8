/*
 * Ties the settings widgets to the stored preferences in both directions: OnCreate adds listeners
 * that store what the player changes, and OnEnable puts the stored values back into the widgets.
 * OnEnable also remembers the three rules as they stood on opening, and Update compares the stored
 * ones with them to show or hide the changes label. The time scale is set to zero on enable and to
 * one on disable.
 */
#include "game/ui/SettingsUI.h"

#include "engine/core/Time.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/audio/AudioMixerExtensions.h"
#include "game/gameplay/UserPreferences.h"

namespace tessarin {

// The listeners are added here and not in OnEnable, where another set would pile up with each
// showing, since OnDisable removes none.
void SettingsUI::OnCreate() {
    // Heard at once, written once the drag ends.
    _musicVolumeSlider->OnValueChanged.Add([this](float v) {
        // Later keeps the many small steps of a drag from each being saved; the committed
        // listeners below do that once.
        UserPreferences::SetMusicVolume(v, Preferences::Saving::Later);
        AudioMixerExtensions::SetLogFloat(_masterMixer, "MusicVolume", v);
    });
    _sfxVolumeSlider->OnValueChanged.Add([this](float v) {
        UserPreferences::SetSfxVolume(v, Preferences::Saving::Later);
        AudioMixerExtensions::SetLogFloat(_masterMixer, "SfxVolume", v);
    });
    _musicVolumeSlider->OnValueCommitted.Add([](float) { Preferences::Save(); });
    _sfxVolumeSlider->OnValueCommitted.Add([](float) { Preferences::Save(); });
    _tileFlipToggle->OnValueChanged.Add([](bool v) { UserPreferences::SetFlipRuleEnabled(v); });
    _tileRotateToggle->OnValueChanged.Add([](bool v) { UserPreferences::SetRotateRuleEnabled(v); });
    _extraHolesToggle->OnValueChanged.Add([](bool v) { UserPreferences::SetExtraHolesRuleEnabled(v); });
    _zoomToggle->OnValueChanged.Add(
        [](bool v) { UserPreferences::SetZoomLevel(v ? CameraZoomLevel::Near : CameraZoomLevel::Far); });
}

void SettingsUI::OnEnable() {
    if (_musicVolumeSlider) _musicVolumeSlider->SetValue(UserPreferences::MusicVolume());
    if (_sfxVolumeSlider) _sfxVolumeSlider->SetValue(UserPreferences::SfxVolume());

    if (_changesLabel) _changesLabel->SetActive(false);
    // Remembered on opening, so a rule switched on and then off again counts as no change.
    _currentFlipEnabled = UserPreferences::FlipRuleEnabled();
    _tileFlipToggle->SetIsOn(_currentFlipEnabled);
    _currentRotateEnabled = UserPreferences::RotateRuleEnabled();
    _tileRotateToggle->SetIsOn(_currentRotateEnabled);
    _currentExtraHolesEnabled = UserPreferences::ExtraHolesRuleEnabled();
    _extraHolesToggle->SetIsOn(_currentExtraHolesEnabled);

    _zoomToggle->SetIsOn(UserPreferences::ZoomLevel() == CameraZoomLevel::Near);
    Time::SetTimeScale(0.0f);
}

void SettingsUI::OnDisable() {
    // Also saves a volume whose drag had not ended when the screen closed.
    Preferences::Save();
    Time::SetTimeScale(1.0f);
}

void SettingsUI::Update() {
    if (!_changesLabel) return;
    const bool changed = UserPreferences::FlipRuleEnabled() != _currentFlipEnabled ||
                         UserPreferences::RotateRuleEnabled() != _currentRotateEnabled ||
                         UserPreferences::ExtraHolesRuleEnabled() != _currentExtraHolesEnabled;
    // SetActive is called only when the label's state has to change, not on every frame.
    if (_changesLabel->ActiveSelf() != changed) _changesLabel->SetActive(changed);
}

}  // namespace tessarin
