// Audio costs that show in a frame: a sound from the warm pool, the pool's
// per-frame polling, the music's streaming (a frame's share of decoding ahead;
// DecodeMusic is what decoding it whole would cost), and loading it at
// start-up. Each has a bare baseline from the same run (an empty frame,
// reading the file).

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/audio/SoundEffects.h"

namespace tessarin {
namespace {

std::shared_ptr<const AudioClip> Click() {
    static auto clip = AudioClip::Load("sounds/ButtonClick.ogg");
    return clip;
}

void Prepare() {
    Log::SetEcho(false);
    FrameLoop::Reset();
    FrameLoop::SetFixedStep(1.0f / 60.0f);
    AudioSystem::InitializeLoopback(48000, 2);
    SceneManager::Register("Bench", [] {});
    SceneManager::LoadSceneNow("Bench");
}

void Finish() {
    FrameLoop::Reset();
    AudioSystem::Shutdown();
}

void EmptyFrame(benchmark::State& state) {
    Prepare();
    for (auto _ : state) FrameLoop::RunFrame();
    Finish();
}

// A frame with `range(0)` idle pooled players checking their sources.
void FrameWithIdlePool(benchmark::State& state) {
    Prepare();
    const SoundEffectClip silent;
    for (int i = 0; i < state.range(0); ++i) SoundEffects::Play(silent, {});
    FrameLoop::RunFrame();  // they all return
    for (auto _ : state) FrameLoop::RunFrame();
    Finish();
}

// Start a sound from the warm pool, then the frame that notices it has ended.
void PlayFromWarmPool(benchmark::State& state) {
    Prepare();
    const SoundEffectClip click(Click(), nullptr, 0.95f, 1.05f, 0.8f, 0.9f);
    SoundEffects::Play(click, {});
    for (auto _ : state) {
        SoundEffects::Play(click, {});
        state.PauseTiming();
        AudioSystem::Render(4096);  // the click plays out
        state.ResumeTiming();
        FrameLoop::RunFrame();
    }
    Finish();
}

// A frame while the music plays: the frame's share of decoding it ahead.
void FrameWhileMusicStreams(benchmark::State& state) {
    Prepare();
    auto source = GameObject::Create("Music")->AddComponent<AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetClip(AudioClip::Load("sounds/Music.ogg"));
    source->SetLoop(true);
    source->Play();
    for (auto _ : state) {
        FrameLoop::RunFrame();
        state.PauseTiming();
        AudioSystem::Render(800);  // a 60th of a second at 48 kHz
        state.ResumeTiming();
    }
    Finish();
}

std::vector<std::uint8_t> MusicBytes() {
    std::ifstream in(Assets::PathOf("sounds/Music.ogg", ""), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ReadMusicFile(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(MusicBytes().size());
}

void DecodeMusic(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(AudioClip::Decode("Music.ogg", MusicBytes())->Samples());
}

// What the loading frame pays for the music: reading it and its header.
void LoadMusic(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(AudioClip::Load("sounds/Music.ogg")->Samples());
        state.PauseTiming();
        AudioClip::ClearCache();
        state.ResumeTiming();
    }
}

BENCHMARK(EmptyFrame);
BENCHMARK(FrameWithIdlePool)->Arg(4)->Arg(16);
BENCHMARK(PlayFromWarmPool);
BENCHMARK(FrameWhileMusicStreams);
BENCHMARK(ReadMusicFile)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeMusic)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadMusic)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessarin

BENCHMARK_MAIN();
