/*
 * Plays the authored kind through the shared collection; with _playOnAwake set, a missing
 * collection already throws during OnCreate.
 */
#include "game/audio/SoundEffectTrigger.h"

#include "engine/core/Errors.h"
#include "engine/scene/GameObject.h"

namespace tessarin {

void SoundEffectTrigger::OnCreate() {
    if (_playOnAwake) Play();
}

void SoundEffectTrigger::Play() {
    if (!_soundEffectCollection)
        throw NullReferenceError("SoundEffectTrigger on '" + Owner().Name() + "' has no sound collection");
    _soundEffectCollection->Play(_soundEffectType, GetTransform().Position());
}

}  // namespace tessarin
