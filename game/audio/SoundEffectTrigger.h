#pragma once
// Lets an authored object play one sound kind: once on creation, if asked,
// and whenever Play is called (interface bindings, the splash, the menu).

#include <memory>

#include "engine/scene/Component.h"
#include "game/audio/SoundEffectCollection.h"
#include "game/audio/SoundEffectType.h"

namespace tessarin {

class SoundEffectTrigger : public Component {
public:
    SoundEffectTrigger() = default;
    SoundEffectTrigger(std::shared_ptr<const SoundEffectCollection> collection, SoundEffectType type,
                       bool playOnAwake = false)
        : _soundEffectCollection(std::move(collection)), _soundEffectType(type), _playOnAwake(playOnAwake) {}

    // Plays the kind at this object's world position. Throws NullReferenceError without a collection.
    void Play();

    // Authored.
    std::shared_ptr<const SoundEffectCollection> _soundEffectCollection;
    SoundEffectType _soundEffectType = SoundEffectType::SplashScreen;
    bool _playOnAwake = false;

protected:
    void OnCreate() override;
};

}  // namespace tessarin
