// Building a whole level's five game tiles: every builder (base, markers,
// chains and loops, gems with sparkles) and the five contact-shading bakes at
// the end of the frame, against the 60 Hz frame budget. Patterns come from
// the game's generator at grid sizes 2 to 5. The frame loop runs with no
// camera of its own, so a frame's cost beyond the builds is the bakes and the
// shadow map of the new tiles; an empty frame is measured in the same run as
// the baseline. Each timed frame ends with a GL finish, so that the
// rasterizer's work for one level is counted in that level and not in the next.
// The bakes no longer read the shadow map, but the game draws it every frame
// for its own camera: a frame with the level standing (shadow map only, not in
// the benchmark's time) shows how much of a level is that and how much the
// build frame adds over any other frame of the level.
// Counters: builders_ms, bakes_ms and of_frame are means; level_med_ms is the
// median level (builders and bakes), which a busy machine disturbs less;
// standing_med_ms the median next frame with the same tiles, over the empty
// one, and over_standing_ms the median of each level less its next frame;
// cpu_ms is the process's CPU time per level over all threads, rasterizer
// threads included.
//   gametile_bench [--benchmark_min_time=2]   (SDL_VIDEODRIVER=offscreen for headless)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Window.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/gameboard/GameBoardController.h"
#include "game/gameboard/GameTile.h"
#include "game/gameplay/DifficultyLevel.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/ProgressManager.h"
#include "game/patterns/BackTrackingRandomGeneration.h"
#include "game/rendering/BakeCameraTemplate.h"
#include "game/rendering/FakeAOBlended.h"
#include "game/rendering/GemSparkleController.h"
#include "game/rendering/TileVariant.h"

using namespace tessarin;

namespace {

constexpr double kFrameBudget = 1.0 / 60.0;

struct Level {
    std::shared_ptr<DifficultyLevel> record = std::make_shared<DifficultyLevel>();
    std::shared_ptr<Template> bakeCamera;
    std::vector<std::shared_ptr<const TileVariant>> variants;
    Ref<GameObject> row;

    explicit Level(int size) {
        FrameLoop::Reset();
        WindowOptions options;
        options.width = 64;
        options.height = 64;
        options.vsync = false;
        options.samples = 0;
        Window::Open(options);
        SceneManager::Register("Bench", [] {});
        SceneManager::LoadSceneNow("Bench");
        record->Nodes = AnimationCurve::Constant(0, 1000, static_cast<float>(size));
        GameObject::Create("Progress")->AddComponent<ProgressManager>()->SetDifficultyLevel(record);
        auto root = GameObject::Create("Game Manager");
        auto board = root->AddComponent<GameBoardController>();
        root->AddComponent<GemSparkleController>();
        root->AddComponent<GameManager>()->_gameBoard = board;
        bakeCamera = BakeCameraTemplate::Load();
        auto baker = GameObject::Create("Fake AO");
        baker->SetActive(false);
        baker->AddComponent<FakeAOBlended>()->m_fakeAOCamera = bakeCamera->Root().GetComponent<Camera>();
        baker->SetActive(true);
        // The game's sun: its slant decides how the tiles fill the shadow map.
        auto sun = GameObject::Create("Sun");
        sun->GetTransform().SetRotation(Euler(48, 120, 0));
        auto light = sun->AddComponent<Light>();
        light->Intensity = 0.72f;
        light->ShadowStrength = 0.75f;
        light->Shadows = std::getenv("BENCH_NO_SHADOWS") ? LightShadows::None : LightShadows::Soft;
        row = GameObject::Create("Game Tiles");
        row->GetTransform().SetLocalScale(glm::vec3(1.1f));
        for (const char* name : {"Amber", "Coral", "Lagoon", "Meadow", "Violet"})
            variants.push_back(Assets::Load<TileVariant>(std::string("Tessarin/TileVariants/") + name));
    }

    // Patterns generated and trimmed first, so that only the builds are timed.
    std::vector<Ref<GameTile>> Tiles(int size, IMatrixGenerationStrategy& generator) {
        std::vector<Ref<GameTile>> tiles;
        for (int i = 0; i < 5; ++i) {
            auto object = GameObject::Create("Game Tile " + std::to_string(i));
            auto tile = object->AddComponent<GameTile>();
            tile->Index = i;
            tile->InitializeTile(generator, size);
            object->GetTransform().SetPosition({(static_cast<float>(i) - 2.0f) * 1.375f, 0, 0});
            object->GetTransform().SetParent(&row->GetTransform(), true);
            tiles.push_back(tile);
        }
        return tiles;
    }
};

double g_emptyFrame = 0.0;

double Seconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One frame, finished on the GPU side too.
void FinishedFrame() {
    FrameLoop::RunFrame();
    GraphicsDevice::Finish();
}

void BM_EmptyFrame(benchmark::State& state) {
    Level level(3);
    FinishedFrame();
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        FinishedFrame();
        total += Seconds(start, std::chrono::steady_clock::now());
    }
    g_emptyFrame = total / static_cast<double>(state.iterations());
    state.counters["ms"] = g_emptyFrame * 1e3;
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

void BM_BuildLevel(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    Level level(size);
    BackTrackingRandomGeneration generator;
    // First level: shaders compile and meshes upload once, as in the game's
    // first frame. Its tiles go before the measured levels, as a finished
    // level's do: left in place they would be baked again under every new tile.
    auto first = level.Tiles(size, generator);
    for (auto& tile : first) tile->Generate(level.variants[0]);
    FinishedFrame();
    for (auto& tile : first) DestroyImmediate(tile->Owner());
    double builds = 0.0, frames = 0.0, cpu = 0.0;
    std::vector<double> levels, standing, overStanding;
    for (auto _ : state) {
        state.PauseTiming();
        auto tiles = level.Tiles(size, generator);
        state.ResumeTiming();
        const double cpuStart = ProcessCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < tiles.size(); ++i) tiles[i]->Generate(level.variants[i % 2]);
        const auto built = std::chrono::steady_clock::now();
        FinishedFrame();  // the five bakes
        const auto end = std::chrono::steady_clock::now();
        cpu += ProcessCpuSeconds() - cpuStart;
        builds += Seconds(start, built);
        frames += Seconds(built, end);
        levels.push_back(Seconds(start, end) - g_emptyFrame);
        state.PauseTiming();
        const auto again = std::chrono::steady_clock::now();
        FinishedFrame();
        const double next = Seconds(again, std::chrono::steady_clock::now());
        standing.push_back(next - g_emptyFrame);
        overStanding.push_back(Seconds(start, end) - next);
        for (auto& tile : tiles) DestroyImmediate(tile->Owner());
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    const double bakes = std::max(0.0, frames / n - g_emptyFrame);
    const auto median = [](std::vector<double>& values) {
        std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2),
                         values.end());
        return values[values.size() / 2];
    };
    state.counters["builders_ms"] = builds / n * 1e3;
    state.counters["bakes_ms"] = bakes * 1e3;
    state.counters["of_frame"] = (builds / n + bakes) / kFrameBudget;
    state.counters["level_med_ms"] = median(levels) * 1e3;
    state.counters["standing_med_ms"] = median(standing) * 1e3;
    state.counters["over_standing_ms"] = median(overStanding) * 1e3;
    state.counters["cpu_ms"] = cpu / n * 1e3;
}
BENCHMARK(BM_BuildLevel)->DenseRange(2, 5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    Log::SetEcho(false);
    Random::Seed(2026);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FrameLoop::Reset();  // scenes go before the engine's own statics
    Window::Close();
    return 0;
}
