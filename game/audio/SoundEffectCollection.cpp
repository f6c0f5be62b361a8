/*
 * Loads the authored clip descriptions from a record and indexes them by sound kind. FromRecord
 * fills the public fields and then calls OnEnable, which copies them into the map that Clip and
 * Play read. A change to a field therefore has no effect on playing until OnEnable runs again.
 */
#include "game/audio/SoundEffectCollection.h"

#include <string>
#include <utility>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "game/audio/SoundEffects.h"

namespace tessarin {

SoundEffectCollection SoundEffectCollection::FromRecord(const Record& record) {
    std::shared_ptr<AudioMixer> mixer;
    // Stays null when the record names no mixer; a clip that names an Output is then rejected.
    if (record.Has("mixer")) mixer = AudioMixer::Load(record.String("mixer"));
    SoundEffectCollection collection;
    const std::pair<const char*, ClipPointer*> fields[] = {
        {"_splashScreen", &collection._splashScreen},
        {"_menuScreen", &collection._menuScreen},
        {"_levelStart", &collection._levelStart},
        {"_buttonClick", &collection._buttonClick},
        {"_tileFlip", &collection._tileFlip},
        {"_tileRotate", &collection._tileRotate},
        {"_tileMatchSuccess", &collection._tileMatchSuccess},
        {"_tileMatchFail", &collection._tileMatchFail},
        {"_tileDrop", &collection._tileDrop},
        {"_levelCompleted", &collection._levelCompleted},
        {"_gameOver", &collection._gameOver},
    };
    for (const auto& [name, field] : fields) {
        // A missing sound is logged and its field stays null, so the rest of the collection still
        // loads.
        if (!record.Has(name)) {
            Log::Error(record.File() + ": field '" + record.FieldPath(name) +
                       "': missing; that sound cannot play");
            continue;
        }
        *field = std::make_shared<const SoundEffectClip>(
            SoundEffectClip::FromRecord(record.Child(name), mixer.get()));
    }
    // Must follow the loop: the map copies the pointers, so building it earlier would store nulls.
    collection.OnEnable();
    return collection;
}

void SoundEffectCollection::OnEnable() {
    // Kinds without a description get an entry too, holding null. That lets Clip tell a silent
    // kind from an unknown one.
    std::map<SoundEffectType, ClipPointer> clips;
    clips[SoundEffectType::ButtonClick] = _buttonClick;
    clips[SoundEffectType::LevelStart] = _levelStart;
    clips[SoundEffectType::TileFlip] = _tileFlip;
    clips[SoundEffectType::TileRotate] = _tileRotate;
    clips[SoundEffectType::TileMatchSuccess] = _tileMatchSuccess;
    clips[SoundEffectType::TileMatchFail] = _tileMatchFail;
    clips[SoundEffectType::TileDrop] = _tileDrop;
    clips[SoundEffectType::SplashScreen] = _splashScreen;
    clips[SoundEffectType::MenuScreen] = _menuScreen;
    clips[SoundEffectType::LevelCompleted] = _levelCompleted;
    clips[SoundEffectType::GameOver] = _gameOver;
    _clips = std::move(clips);
}

// Throws only when the map has no entry, as for a value outside the enum or a collection whose
// OnEnable has not run; a known kind without a description returns null.
SoundEffectCollection::ClipPointer SoundEffectCollection::Clip(SoundEffectType t) const {
    auto it = _clips.find(t);
    if (it == _clips.end()) throw ArgumentOutOfRangeError("t", std::to_string(static_cast<int>(t)));
    return it->second;
}

void SoundEffectCollection::Play(SoundEffectType t, const glm::vec3& position) const {
    const ClipPointer clip = Clip(t);
    if (!clip)
        throw NullReferenceError("the sound collection has no clip description for sound kind " +
                                 std::to_string(static_cast<int>(t)));
    SoundEffects::Play(*clip, position);
}

}  // namespace tessarin
