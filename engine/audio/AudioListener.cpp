/*
 * Sends the listener's place, facing and volume to OpenAL, when the object is enabled and again in
 * LateUpdate. The volume lives in one static value, so one set without a device is kept and goes
 * out with the next Push that finds one.
 */
#include "engine/audio/AudioListener.h"

#include <AL/al.h>

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/scene/GameObject.h"

namespace tessarin {
namespace {
float s_volume = 1.0f;
}

float AudioListener::Volume() {
    return s_volume;
}

void AudioListener::SetVolume(float volume) {
    // A negative volume, or a NaN, becomes 0.
    s_volume = std::max(0.0f, volume);
    if (AudioSystem::IsAvailable()) alListenerf(AL_GAIN, s_volume);
}

void AudioListener::OnEnable() {
    Push();
}
void AudioListener::LateUpdate() {
    Push();
}

void AudioListener::Push() const {
    if (!AudioSystem::IsAvailable()) return;
    // The device's frame looks down -z; ours looks down +z, so z flips.
    const Transform& t = GetTransform();
    const glm::vec3 p = t.Position();
    const glm::vec3 f = t.Forward();
    const glm::vec3 u = t.Up();
    // Forward first, then up, as OpenAL expects; a forward of (0, 0, 1) goes out as (0, 0, -1).
    const ALfloat orientation[] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
    alListener3f(AL_POSITION, p.x, p.y, -p.z);
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, s_volume);
}

}  // namespace tessarin
