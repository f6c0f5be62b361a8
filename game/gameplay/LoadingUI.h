#pragma once
// The splash: applies the stored volumes, plays its sound, waits and hands
// over to the menu. Holding left Control (or Command) as it ends clears every
// stored preference.
#include <memory>

#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace tessarin {

class AudioMixer;
class SoundEffectTrigger;

class LoadingUI : public Component {
public:
    // Authored.
    float _loadingDelay = 2.0f;  // seconds of game time
    std::shared_ptr<AudioMixer> _masterMixer;
    Ref<SoundEffectTrigger> _splashSfx;

    // Throws NullReferenceError without a mixer.
    void ApplyPreferences();

protected:
    void Start() override;

private:
    Task Splash();
};

}  // namespace tessarin
