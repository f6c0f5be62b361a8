// Building a whole level's five game tiles: every builder (base, markers,
// chains and loops, gems with sparkles) and the five contact-shading bakes at
// the end of the frame, against the 60 Hz frame budget. Patterns come from
// the game's generator at grid sizes 2 to 5. The frame loop runs with no
// camera of its own, so a frame's cost beyond the builds is the bakes; an
// empty frame is measured in the same run as the baseline.
//   gametile_bench [--benchmark_min_time=2]   (SDL_VIDEODRIVER=offscreen for headless)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/assets/Assets.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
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
        GameObject::Create("Sun")->AddComponent<Light>()->Shadows = std::getenv("BENCH_NO_SHADOWS") ? LightShadows::None : LightShadows::Soft;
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

void BM_EmptyFrame(benchmark::State& state) {
    Level level(3);
    FrameLoop::RunFrame();
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        FrameLoop::RunFrame();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    g_emptyFrame = total / static_cast<double>(state.iterations());
    state.counters["ms"] = g_emptyFrame * 1e3;
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

void BM_BuildLevel(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    Level level(size);
    BackTrackingRandomGeneration generator;
    // First level: shaders compile and meshes upload once, as in the game's first frame.
    for (auto& tile : level.Tiles(size, generator)) tile->Generate(level.variants[0]);
    FrameLoop::RunFrame();
    double builds = 0.0, frames = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto tiles = level.Tiles(size, generator);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < tiles.size(); ++i) tiles[i]->Generate(level.variants[i % 2]);
        const auto built = std::chrono::steady_clock::now();
        FrameLoop::RunFrame();  // the five bakes
        const auto end = std::chrono::steady_clock::now();
        builds += std::chrono::duration<double>(built - start).count();
        frames += std::chrono::duration<double>(end - built).count();
        state.PauseTiming();
        for (auto& tile : tiles) DestroyImmediate(tile->Owner());
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    const double bakes = std::max(0.0, frames / n - g_emptyFrame);
    state.counters["builders_ms"] = builds / n * 1e3;
    state.counters["bakes_ms"] = bakes * 1e3;
    state.counters["of_frame"] = (builds / n + bakes) / kFrameBudget;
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
