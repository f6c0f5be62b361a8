#pragma once
// The audio device. It opens lazily the first time a source needs it (or
// through Initialize at start-up); with no device the game runs silent and
// says so once. Tests render real output through a loopback device.

#include <cstdint>
#include <vector>

namespace tessarin {

class AudioSource;
class AudioClip;

class AudioSystem {
public:
    // Opens the default output device. False, with one warning per run, when there is none.
    static bool Initialize();
    // Opens a loopback device whose output is rendered on demand with Render
    // (float samples, `channels` 1 or 2, interleaved). Replaces any open device.
    static bool InitializeLoopback(int frequency = 44100, int channels = 2);
    // Mixes the next `frames` frames of a loopback device.
    static std::vector<float> Render(int frames);
    // Releases every source and buffer and closes the device. Sources keep
    // their settings and reacquire a device if used again.
    static void Shutdown();

    // True when a device is open; opens the default one on first use.
    static bool IsAvailable();
    static bool IsLoopback();
    static int Frequency();
    static int Channels();
    // Changes whenever a device is opened, so stale handles are recognised.
    static std::uint64_t Generation();

    // Bookkeeping for sources and clips holding device handles.
    static void Register(AudioSource& source);
    static void Unregister(AudioSource& source);
    static void RegisterBuffer(const AudioClip& clip);
    static void UnregisterBuffer(const AudioClip& clip);
    // Pushes the effective gain of every source again (a mixer group changed).
    static void RefreshGains();
};

}  // namespace tessarin
