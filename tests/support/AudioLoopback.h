#pragma once
// A fixture for audio tests: a fresh engine with a loopback device, whose
// output the test renders in step with the frame loop and measures.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "support/EngineTest.h"

namespace tessarin {

// A mono sine tone at `amplitude` (0..1 of full scale).
inline std::shared_ptr<const AudioClip> ToneClip(double hertz, double seconds, double amplitude = 0.5,
                                                 int rate = 48000, const std::string& name = "tone") {
    const auto count = static_cast<std::size_t>(seconds * rate);
    std::vector<std::int16_t> data(count);
    for (std::size_t i = 0; i < count; ++i)
        data[i] = static_cast<std::int16_t>(std::lround(
            amplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * hertz * static_cast<double>(i) / rate)));
    return std::make_shared<const AudioClip>(name, std::move(data), 1, rate);
}

class AudioLoopbackTest : public EngineTest {
protected:
    static constexpr int kRate = 48000;
    static constexpr int kFramesPerStep = 800;  // kRate * kStep

    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(AudioSystem::InitializeLoopback(kRate, Channels()));
    }
    void TearDown() override {
        EngineTest::TearDown();  // destroys the scene's sources first
        AudioSystem::Shutdown();
    }
    virtual int Channels() const { return 1; }

    // Runs frames of the game with the audio that belongs to them; returns that audio.
    std::vector<float> Play(int frames) {
        std::vector<float> out;
        for (int i = 0; i < frames; ++i) {
            FrameLoop::RunFrame();
            const auto block = AudioSystem::Render(kFramesPerStep);
            out.insert(out.end(), block.begin(), block.end());
        }
        return out;
    }
    static std::vector<float> Render(int frames) { return AudioSystem::Render(frames); }

    static double Rms(const std::vector<float>& samples, std::size_t from = 0, std::size_t to = SIZE_MAX) {
        to = std::min(to, samples.size());
        if (from >= to) return 0.0;
        double sum = 0.0;
        for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * samples[i];
        return std::sqrt(sum / static_cast<double>(to - from));
    }
    static float Peak(const std::vector<float>& samples) {
        float peak = 0.0f;
        for (float s : samples) peak = std::max(peak, std::fabs(s));
        return peak;
    }
    // The pitch of a mono tone: rising zero crossings, timed between the first and the last.
    static double Frequency(const std::vector<float>& samples, std::size_t from, std::size_t to) {
        double first = -1.0, last = -1.0;
        int crossings = 0;
        for (std::size_t i = from + 1; i < to && i < samples.size(); ++i) {
            if (!(samples[i - 1] < 0.0f && samples[i] >= 0.0f)) continue;
            const double at = static_cast<double>(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
            if (first < 0) first = at;
            last = at;
            ++crossings;
        }
        return crossings < 2 ? 0.0 : (crossings - 1) * static_cast<double>(kRate) / (last - first);
    }

    static std::shared_ptr<const AudioClip> Tone(double hertz, double seconds, double amplitude = 0.5) {
        return ToneClip(hertz, seconds, amplitude, kRate);
    }
};

}  // namespace tessarin
