/*
 * Lends pooled players to short sounds and takes them back when they finish. Play takes an idle
 * player and hands it a callback; the player's Update polls its source and runs that callback once
 * playing has stopped, which leads to Return. The idle list holds only players that are not lent
 * out, so a busy one is reached through its own callback.
 */
#include "game/audio/SoundEffects.h"

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"

namespace tessarin {

SoundEffects* SoundEffects::_instance = nullptr;

SoundEffects& SoundEffects::Instance() {
    // Created on first use and never released: players may still call back at exit.
    if (!_instance) _instance = new SoundEffects();
    return *_instance;
}

void SoundEffects::Play(const SoundEffectClip& clip, const glm::vec3& position) {
    SoundEffects& pool = Instance();
    Ref<SoundEffectPlayer> player = pool.Get();
    // The callback keeps a reference to the player it is stored in; Reset drops it by replacing
    // the callback.
    player->Play(clip, position, [player] { Instance().Return(player); });
}

Ref<SoundEffects::SoundEffectPlayer> SoundEffects::Get() {
    // A player whose object was destroyed from outside (everything unloaded
    // at shutdown or between tests) cannot play again; it leaves the pool.
    std::erase_if(_availableComponents,
                  [](const Ref<SoundEffectPlayer>& player) { return player == nullptr; });
    if (_availableComponents.empty()) _availableComponents.push_back(CreatePlayer());
    Ref<SoundEffectPlayer> player = _availableComponents.back();
    _availableComponents.pop_back();
    return player;
}

void SoundEffects::Return(const Ref<SoundEffectPlayer>& player) {
    if (player == nullptr) return;
    // Reset comes first so that a listed player is already idle when Get hands it out again.
    player->Reset();
    _availableComponents.push_back(player);
}

Ref<SoundEffects::SoundEffectPlayer> SoundEffects::CreatePlayer() {
    Ref<GameObject> object = GameObject::Create("Audio Sample");
    DontDestroyOnLoad(*object);
    // The source is added before the player, whose OnCreate looks it up on the same object.
    object->AddComponent<AudioSource>();
    return object->AddComponent<SoundEffectPlayer>();
}

void SoundEffects::SoundEffectPlayer::OnCreate() {
    _source = GetComponent<AudioSource>();
    _source->SetClip(nullptr);
    _source->SetOutputAudioMixerGroup(nullptr);
    _source->SetPlayOnAwake(false);
}

void SoundEffects::SoundEffectPlayer::Play(const SoundEffectClip& clip, const glm::vec3& position,
                                           std::function<void()> onComplete) {
    _onComplete = std::move(onComplete);
    _source->SetClip(clip.Clip());
    _source->SetOutputAudioMixerGroup(clip.Output());
    _source->SetPitch(Random::Range(clip.PitchMinimum(), clip.PitchMaximum()));
    _source->SetVolume(Random::Range(clip.VolumeMinimum(), clip.VolumeMaximum()));
    _source->Play();
    GetTransform().SetPosition(position);
}

void SoundEffects::SoundEffectPlayer::Reset() {
    // An idle player's source is not playing, so its Update still runs the callback. Without this
    // empty one, the player would be returned again on each update and listed several times, and
    // two sounds could then share it.
    _onComplete = [] {};
    _source->SetClip(nullptr);
    _source->SetOutputAudioMixerGroup(nullptr);
    _source->Stop();
    GetTransform().SetPosition(glm::vec3(0.0f));
}

void SoundEffects::SoundEffectPlayer::Update() {
    if (!_source->IsPlaying()) {
        // The listener may replace itself (Return resets it); run a copy.
        const auto onComplete = _onComplete;
        onComplete();
    }
}

}  // namespace tessarin
