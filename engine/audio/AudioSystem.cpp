/*
 * Keeps one process-wide OpenAL device and context, together with the sources and clips that
 * registered for release with it. Opening the default output and opening a loopback device both
 * end in Adopt, which makes the new context current and raises the generation count. Shutdown lets
 * registered sources and then clips drop their handles, closes the device and raises the count
 * again. All of this state sits in the one object behind D(); no lock guards it, so calls from
 * several threads would race.
 */
#include "engine/audio/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#ifndef __EMSCRIPTEN__
#include <AL/alext.h>  // the loopback device; the browser's OpenAL has none
#include <AL/efx.h>
#endif

#include <set>
#include <stdexcept>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace tessarin {
namespace {

#ifdef __EMSCRIPTEN__
using RenderSamples = void (*)(ALCdevice*, ALCvoid*, ALCsizei);
#else
using RenderSamples = LPALCRENDERSAMPLESSOFT;
#endif

// The two sets hold plain pointers and own nothing. A source or clip must unregister before it
// dies, or Shutdown and RefreshGains would call through a dangling pointer.
struct DeviceState {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    // Set before an open is tried, so that a failed one is not repeated on each IsAvailable call.
    // Shutdown clears it.
    bool attempted = false;
    bool warnedNoDevice = false;
    int frequency = 0;
    int channels = 0;
    // Raised on opening and on closing: the first device runs under 1, its shutdown makes 2 and
    // the next device gets 3, so a handle stamped 1 matches neither later state.
    std::uint64_t generation = 0;
    RenderSamples renderSamples = nullptr;
    std::set<AudioSource*> sources;
    std::set<const AudioClip*> buffers;
};

// Never destroyed: clips and sources may die during static destruction.
DeviceState& D() {
    static auto* state = new DeviceState();
    return *state;
}

// Only the first reason is logged. The flag outlives Shutdown, so reopening without success stays
// quiet.
void WarnSilent(const std::string& why) {
    if (D().warnedNoDevice) return;
    D().warnedNoDevice = true;
    Log::Warning(why + "; the game runs without sound");
}

// Takes over `device`: on failure it is closed here and the caller must not touch it again. The
// shared state is written only once the context exists and is current, so a failure leaves it as
// it was.
bool Adopt(ALCdevice* device, const ALCint* attributes, bool loopback) {
    auto& d = D();
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    d.device = device;
    d.context = context;
    d.loopback = loopback;
    ALCint frequency = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
    d.frequency = frequency;
    ++d.generation;
    return true;
}

}  // namespace

bool AudioSystem::Initialize() {
    auto& d = D();
    // An open loopback device counts too, so this call never replaces it with the real output.
    if (d.device) return true;
    d.attempted = true;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        WarnSilent("No audio output device could be opened");
        return false;
    }
#ifdef __EMSCRIPTEN__
    const ALCint* attributes = nullptr;
#else
    // No effect sends are used: each of the device's 256 voices would carry their state (0.8 MB).
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
#endif
    if (!Adopt(device, attributes, false)) {
        WarnSilent("The audio device refused a playback context");
        return false;
    }
    d.channels = 2;
    return true;
}

bool AudioSystem::InitializeLoopback(int frequency, int channels) {
    // Checked before Shutdown, so a bad argument leaves the open device running.
    if (channels != 1 && channels != 2) throw std::invalid_argument("loopback channels must be 1 or 2");
    Shutdown();
    auto& d = D();
    // Must follow Shutdown, which clears the flag. If the loopback then fails to open, IsAvailable
    // reports false instead of opening the default output.
    d.attempted = true;
#ifdef __EMSCRIPTEN__
    (void)frequency;
    Log::Warning("OpenAL has no loopback device (ALC_SOFT_loopback) in the browser");
    return false;
#else
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        Log::Warning("OpenAL has no loopback device (ALC_SOFT_loopback)");
        return false;
    }
    // Extension functions are looked up by name at run time, as the OpenAL library need not export
    // them for linking.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    d.renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ALCdevice* device = open ? open(nullptr) : nullptr;
    if (!device || !d.renderSamples) {
        Log::Warning("OpenAL could not open a loopback device");
        return false;
    }
    // Plain mixing: no head-related filtering and no limiter, so levels stay linear.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 frequency,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 ALC_MAX_AUXILIARY_SENDS,
                                 0,
                                 0};
    if (!Adopt(device, attributes, true)) {
        Log::Warning("OpenAL refused the loopback format");
        return false;
    }
    d.channels = channels;
    d.frequency = frequency;
    return true;
#endif
}

std::vector<float> AudioSystem::Render(int frames) {
    auto& d = D();
    if (!d.device || !d.loopback) throw std::logic_error("AudioSystem::Render needs a loopback device");
    // One float per channel and frame: 100 frames in stereo give 200 values. A negative count
    // gives an empty vector.
    std::vector<float> samples(static_cast<std::size_t>(std::max(frames, 0)) *
                               static_cast<std::size_t>(d.channels));
    if (frames > 0) d.renderSamples(d.device, samples.data(), frames);
    return samples;
}

void AudioSystem::Shutdown() {
    auto& d = D();
    // Cleared even when no device is open, so that a failed attempt can be made again after
    // Shutdown.
    d.attempted = false;
    if (!d.device) return;
    // Sources first: a buffer still attached to a source cannot be freed.
    const auto sources = d.sources;
    // Walks a copy, so a source that unregisters while being released cannot invalidate the loop.
    // The clips below are handled the same way.
    for (AudioSource* source : sources) source->ReleaseDeviceSource();
    const auto buffers = d.buffers;
    for (const AudioClip* clip : buffers) clip->ReleaseBuffer();
    d.buffers.clear();
    // The context is detached first, since a current context must not be destroyed, and the device
    // can close only after its context is gone.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(d.context);
    alcCloseDevice(d.device);
    d.context = nullptr;
    d.device = nullptr;
    d.loopback = false;
    d.renderSamples = nullptr;
    // Handles made for the closed device must never match again.
    ++d.generation;
}

bool AudioSystem::IsAvailable() {
    auto& d = D();
    if (!d.device && !d.attempted) Initialize();
    return d.device != nullptr;
}

bool AudioSystem::IsLoopback() {
    return D().device && D().loopback;
}
int AudioSystem::Frequency() {
    return D().frequency;
}
int AudioSystem::Channels() {
    return D().channels;
}
std::uint64_t AudioSystem::Generation() {
    return D().generation;
}

void AudioSystem::Register(AudioSource& source) {
    D().sources.insert(&source);
}
void AudioSystem::Unregister(AudioSource& source) {
    D().sources.erase(&source);
}
void AudioSystem::RegisterBuffer(const AudioClip& clip) {
    D().buffers.insert(&clip);
}
void AudioSystem::UnregisterBuffer(const AudioClip& clip) {
    D().buffers.erase(&clip);
}

void AudioSystem::RefreshGains() {
    if (!D().device) return;
    // Walks the live set, not a copy, so RefreshGain must not register or unregister a source.
    for (AudioSource* source : D().sources) source->RefreshGain();
}

}  // namespace tessarin
