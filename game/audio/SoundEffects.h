#pragma once
// The one pool of sound players behind every short sound. A player returns
// itself when its sound has finished; idle players are reused last-returned
// first, and the pool only grows, so it holds as many players as sounds were
// ever playing at once. Players survive scene loads.

#include <functional>
#include <glm/vec3.hpp>
#include <list>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/audio/SoundEffectClip.h"

namespace tessarin {

class SoundEffects {
public:
    // One pooled player, beside its audio source on an "Audio Sample" object.
    class SoundEffectPlayer : public Component {
    public:
        void Play(const SoundEffectClip& clip, const glm::vec3& position, std::function<void()> onComplete);
        // Back to idle: silent, at the origin, completion does nothing.
        void Reset();

    protected:
        void OnCreate() override;
        void Update() override;

    private:
        Ref<AudioSource> _source;
        std::function<void()> _onComplete = [] {};
    };

    // The only entry into the pool.
    static void Play(const SoundEffectClip& clip, const glm::vec3& position);

private:
    static SoundEffects& Instance();
    Ref<SoundEffectPlayer> Get();
    void Return(const Ref<SoundEffectPlayer>& player);
    Ref<SoundEffectPlayer> CreatePlayer();

    static SoundEffects* _instance;
    std::list<Ref<SoundEffectPlayer>> _availableComponents;
};

}  // namespace tessarin
