#pragma once
// The sound collection: one clip description for each sound kind. Callers ask
// it to play a kind at a place; the shared pool of players does the rest.
//
// Asset (JSON): {"mixer": "Tessarin/Audio/Mixer", "_splashScreen": {...}, ..., "_gameOver": {...}}
// with one SoundEffectClip record per kind.

#include <glm/vec3.hpp>
#include <map>
#include <memory>

#include "engine/assets/Record.h"
#include "game/audio/SoundEffectClip.h"
#include "game/audio/SoundEffectType.h"

namespace tessarin {

class SoundEffectCollection {
public:
    using ClipPointer = std::shared_ptr<const SoundEffectClip>;

    // A kind missing from the record is reported and fails when played.
    static SoundEffectCollection FromRecord(const Record& record);

    // Throws NullReferenceError for a kind without a description.
    void Play(SoundEffectType t, const glm::vec3& position) const;
    // The description of a kind; nullptr when the asset has none.
    ClipPointer Clip(SoundEffectType t) const;

    // Authored: one description per kind, in the order of SoundEffectType's table.
    ClipPointer _splashScreen;
    ClipPointer _menuScreen;
    ClipPointer _levelStart;
    ClipPointer _buttonClick;
    ClipPointer _tileFlip;
    ClipPointer _tileRotate;
    ClipPointer _tileMatchSuccess;
    ClipPointer _tileMatchFail;
    ClipPointer _tileDrop;
    ClipPointer _levelCompleted;
    ClipPointer _gameOver;

    // Builds the lookup from the fields above; done when the asset is loaded,
    // again after authored fields change.
    void OnEnable();

private:
    std::map<SoundEffectType, ClipPointer> _clips;
};

}  // namespace tessarin
