/*
 * Runs the splash as a single task that ends by having SceneController show the menu.
 */
#include "game/gameplay/LoadingUI.h"

#include "engine/core/Errors.h"
#include "engine/input/Input.h"
#include "game/audio/AudioMixerExtensions.h"
#include "game/audio/SoundEffectTrigger.h"
#include "game/gameplay/KeyCodes.h"
#include "game/gameplay/SceneController.h"
#include "game/gameplay/UserPreferences.h"

namespace tessarin {

void LoadingUI::ApplyPreferences() {
    if (!_masterMixer) throw NullReferenceError("the splash has no mixer to apply the stored volumes to");
    AudioMixerExtensions::SetLogFloat(*_masterMixer, "MusicVolume", UserPreferences::MusicVolume());
    AudioMixerExtensions::SetLogFloat(*_masterMixer, "SfxVolume", UserPreferences::SfxVolume());
}

void LoadingUI::Start() {
    StartTask(Splash(), "splash");
}

Task LoadingUI::Splash() {
    // The volumes reach the mixer before the sound starts, so the splash is heard at the stored
    // level.
    ApplyPreferences();
    _splashSfx->Play();
    co_await WaitSeconds{_loadingDelay};
    // Sampled once after the delay: a key released earlier has no effect.
    if (Input::GetKey(KeyCodes::LeftControl) || Input::GetKey(KeyCodes::LeftCommand))
        UserPreferences::Reset();
    // Comes after the reset, which would otherwise delete the flag again.
    UserPreferences::SetFirstLaunch(false);
    SceneController::Instance().ShowContainer(SceneController::MainMenuContainerName);
}

}  // namespace tessarin
