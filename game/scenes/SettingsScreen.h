#pragma once
// The settings screen as both scenes show it: a card over a dimmed backdrop
// with the two volumes, the rules and the zoom, and a button that closes it.
#include <memory>

#include "engine/scene/Object.h"

namespace tessarin {

class AudioMixer;
class Button;
class Component;
class GameObject;
class SoundEffectCollection;

namespace SettingsScreen {

struct Parts {
    Ref<GameObject> screen;
    Ref<Button> done;
};

// Built hidden; shown by activating it, closed by its Done button. Only in a
// game does it say that rule changes wait for the next level: on the menu no
// level runs.
Parts Build(Component& parent, const std::shared_ptr<AudioMixer>& mixer,
            const std::shared_ptr<const SoundEffectCollection>& sounds, bool inGame);

}  // namespace SettingsScreen
}  // namespace tessarin
