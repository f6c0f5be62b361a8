// The interface's cost per frame on the real offscreen window: a screen of
// buttons, toggles, a slider and labels, against the same frame without it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/core/FrameLoop.h"
#include "engine/render/Camera.h"
#include "engine/render/Window.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIMesh.h"
#include "engine/ui/UISystem.h"

using namespace tessarin;

namespace {

// Adds a child of the parent with both anchors and the pivot at its (0, 0) corner. With the
// anchors together, SizeDelta is the whole size rather than a difference from the parent's, and
// AnchoredPosition is the offset of the child's own minimum corner.
Ref<RectTransform> Place(const std::string& name, Component& parent, glm::vec2 min, glm::vec2 size) {
    auto rect = GameObject::Create(name, &parent.GetTransform())->AddComponent<RectTransform>();
    rect->AnchorMin = rect->AnchorMax = rect->Pivot = {0.0f, 0.0f};
    rect->AnchoredPosition = min;
    rect->SizeDelta = size;
    return rect;
}

// About what a settings or in-game screen holds: 24 buttons with labels, 8 toggles, a slider, 12 labels.
void BuildScreen() {
    auto root = GameObject::Create("Canvas");
    auto canvas = root->AddComponent<Canvas>();
    root->AddComponent<CanvasScaler>();
    for (int i = 0; i < 24; ++i) {
        // Two rows of twelve: i = 13 gives column 1, row 1, so the button starts at (190, 190).
        const int column = i % 12, row = i / 12;
        auto rect =
            Place("Button", *canvas,
                  {40.0f + 150.0f * static_cast<float>(column), 100.0f + 90.0f * static_cast<float>(row)},
                  {140, 70});
        rect->Owner().AddComponent<UIImage>()->CornerRadius = 12;
        rect->Owner().AddComponent<Button>();
        // The label is a child of the button, so its offset counts from the button's corner and it
        // covers the same 140 x 70 area.
        auto label = Place("Label", *rect, {0, 0}, {140, 70})->Owner().AddComponent<Text>();
        label->SetText("Button " + std::to_string(i));
        label->FontSize = 26;
    }
    for (int i = 0; i < 8; ++i) {
        auto rect = Place("Toggle", *canvas, {40.0f + 220.0f * static_cast<float>(i), 400}, {50, 50});
        rect->Owner().AddComponent<UIImage>();
        auto toggle = rect->Owner().AddComponent<Toggle>();
        // The 34-unit mark with an offset of 8 sits centred in the 50-unit box: 8 + 34 + 8.
        toggle->Checkmark = Place("Check", *rect, {8, 8}, {34, 34})->Owner().AddComponent<UIImage>();
        toggle->SetIsOn(i % 2 == 0);
    }
    auto track = Place("Slider", *canvas, {40, 500}, {600, 20});
    track->Owner().AddComponent<UIImage>();
    track->Owner().AddComponent<Slider>()->SetValue(0.4f);
    for (int i = 0; i < 12; ++i) {
        auto label = Place("Text", *canvas, {40.0f + 150.0f * static_cast<float>(i), 700}, {140, 50})
                         ->Owner()
                         .AddComponent<Text>();
        // The values run from 1000 to 1407, so the labels differ but each has four digits.
        label->SetText(std::to_string(1000 + i * 37));
        label->FontSize = 36;
    }
}

// Gives each benchmark the same start: a 1920 x 1080 window, a reset frame loop and one camera.
// The scene is added after the reset, and each benchmark resets the loop again when it ends,
// because the library may call it several times to settle on an iteration count.
void OpenWindow() {
    WindowOptions options;
    options.width = 1920;
    options.height = 1080;
    // With vsync on, a frame could wait for the display and the figure would show the refresh rate
    // instead of the work.
    options.vsync = false;
    Window::Open(options);
    FrameLoop::Reset();
    FrameLoop::SetFixedStep(1.0f / 60.0f);
    GameObject::Create("Camera")->AddComponent<Camera>();
}

void BM_FrameWithoutInterface(benchmark::State& state) {
    OpenWindow();
    // One frame runs before the timed loop, to keep first-frame work out of the figure.
    FrameLoop::RunFrame();
    for (auto _ : state) FrameLoop::RunFrame();
    FrameLoop::Reset();
}
BENCHMARK(BM_FrameWithoutInterface)->Unit(benchmark::kMicrosecond);

void BM_FrameWithInterface(benchmark::State& state) {
    OpenWindow();
    BuildScreen();
    FrameLoop::RunFrame();
    for (auto _ : state) FrameLoop::RunFrame();
    // These are the last frame's figures, not sums over the run, and they are read before the
    // reset.
    state.counters["draw_calls"] = UISystem::LastFrameStats().DrawCalls;
    state.counters["quads"] = UISystem::LastFrameStats().Quads;
    FrameLoop::Reset();
}
BENCHMARK(BM_FrameWithInterface)->Unit(benchmark::kMicrosecond);

// The CPU side alone: layout, text and the vertex batch.
void BM_BuildInterfaceMesh(benchmark::State& state) {
    OpenWindow();
    BuildScreen();
    FrameLoop::RunFrame();
    // One mesh serves all the iterations, so constructing and destroying it is not timed.
    UIMesh mesh;
    for (auto _ : state) {
        UISystem::BuildMesh(mesh);
        benchmark::DoNotOptimize(mesh.Vertices().data());
    }
    FrameLoop::Reset();
}
BENCHMARK(BM_BuildInterfaceMesh)->Unit(benchmark::kMicrosecond);

// What a press or the hover check costs: the topmost widget under a point.
void BM_InterfaceRaycast(benchmark::State& state) {
    OpenWindow();
    BuildScreen();
    FrameLoop::RunFrame();
    // In the layout's own coordinates this point lies on button 4, which spans x 640 to 780 and y
    // 100 to 170, and on its label.
    for (auto _ : state) benchmark::DoNotOptimize(UISystem::Raycast({700, 140}));
    FrameLoop::Reset();
}
BENCHMARK(BM_InterfaceRaycast)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The final 0 keeps a driver already set in the environment. This has to come before a
    // benchmark opens the window, since SDL picks its video driver when video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Window::Close();
    return 0;
}
