#pragma once
// The settings screen: volumes, zoom and the three optional rules. Every
// change is stored at once; volumes are heard at once, rules count from the
// next level. Game time stands still while it is shown.
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace tessarin {

class AudioMixer;
class GameObject;
class Slider;
class Toggle;

class SettingsUI : public Component {
public:
    // Authored.
    std::shared_ptr<AudioMixer> _masterMixer;
    Ref<Slider> _musicVolumeSlider;
    Ref<Slider> _sfxVolumeSlider;
    Ref<Toggle> _zoomToggle;
    Ref<Toggle> _tileFlipToggle;
    Ref<Toggle> _tileRotateToggle;
    Ref<Toggle> _extraHolesToggle;
    // Unset where no level runs (the menu): nothing to tell.
    Ref<GameObject> _changesLabel;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool _currentFlipEnabled = true;
    bool _currentRotateEnabled = true;
    bool _currentExtraHolesEnabled = false;
};

}  // namespace tessarin
