/*
 * Measures the frame rate and shows it with engine figures in a text panel toggled by a key. Once
 * installed, a hook at the input stage of the frame stamps the time, reads the key and, while the
 * panel is shown, rewrites its label. The panel is built on demand, and the functions share one
 * static state.
 */
#include "game/devtools/DebugOverlay.h"

#include <chrono>
#include <cstdio>
#include <deque>

#include "engine/core/FrameLoop.h"
#include "engine/core/Task.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"
#include "game/gameplay/KeyCodes.h"
#include "game/scenes/UiKit.h"

namespace tessarin {
namespace {

using Clock = std::chrono::steady_clock;
// Frames per second are counted over this much real time.
constexpr double kWindowSeconds = 0.5;
// Above every screen of the game.
constexpr int kSortingOrder = 1000;

struct State {
    bool installed = false;
    bool shown = false;
    std::deque<Clock::time_point> frames;  // when each recent frame began
    Ref<GameObject> panel;
    Ref<Text> label;
};

State& S() {
    static State state;
    return state;
}

// Stamps mark frame starts, so n of them bound n - 1 frames: 31 stamps spanning 0.5 s give 30 /
// 0.5 = 60. Fewer than two stamps, or a zero span, give 0.
double FramesPerSecond() {
    const auto& frames = S().frames;
    if (frames.size() < 2) return 0.0;
    const double span = std::chrono::duration<double>(frames.back() - frames.front()).count();
    return span > 0.0 ? static_cast<double>(frames.size() - 1) / span : 0.0;
}

// Every object of the loaded scenes, shown or not: walked only while the panel shows.
std::size_t SceneObjects() {
    std::size_t count = 0;
    SceneGraph::ForEach([&count](GameObject&) { ++count; }, true);
    return count;
}

// Built on first show, kept over scene loads; built again if a reset took it.
void EnsurePanel() {
    auto& s = S();
    if (s.panel && s.label) return;
    auto canvas = UiKit::MakeCanvas("Debug Overlay", kSortingOrder);
    DontDestroyOnLoad(canvas->Owner());
    // Otherwise the panel, sorted above the game's screens, would catch clicks meant for what lies
    // under it.
    canvas->Owner().AddComponent<CanvasGroup>()->BlocksRaycasts = false;
    auto back = UiKit::Panel("Debug Overlay Panel", *canvas, {0.0f, 0.0f, 0.0f, 0.72f}, 12.0f);
    UiKit::Place(*back, {0.0f, 1.0f}, {16, -16}, {580, 256});
    s.label = UiKit::Label("Debug Overlay Figures", *back, "", 26);
    s.label->Alignment = TextAnchor::UpperLeft;
    s.label->GetRectTransform().Stretch(14);
    s.panel = &canvas->Owner();
}

void OnInput() {
    auto& s = S();
    s.frames.push_back(Clock::now());
    // Drops stamps that fall out of the window but keeps two, so slow frames still give a figure:
    // starts 2 s apart read as 0.5 fps. This runs while hidden too, so the rate is ready when the
    // panel appears.
    while (s.frames.size() > 2 &&
           std::chrono::duration<double>(s.frames.back() - s.frames.front()).count() > kWindowSeconds)
        s.frames.pop_front();
    if (Input::GetKeyDown(KeyCodes::F3)) s.shown = !s.shown;
    if (!s.shown) {
        if (s.panel) s.panel->SetActive(false);
        return;
    }
    EnsurePanel();
    s.panel->SetActive(true);
    s.label->SetText(DebugOverlay::Describe());
}

}  // namespace

void DebugOverlay::Install() {
    auto& s = S();
    // A second hook would flip the shown flag twice on one key press, leaving it as it was.
    if (s.installed) return;
    s.installed = true;
    FrameLoop::AddHook(FrameStage::Input, OnInput, true);
}

bool DebugOverlay::Shown() {
    return S().shown;
}

std::string DebugOverlay::Describe() {
    const FrameTimings& t = FrameLoop::LastFrameTimings();
    const RenderStats& scene = Renderer::LastFrameStats();
    const UIRenderStats& ui = UISystem::LastFrameStats();
    const double fps = FramesPerSecond();
    const auto ms = [](double seconds) { return seconds * 1000.0; };
    char text[512];
    // The frame time is the inverse of the averaged rate, so 60 fps reads 16.67 ms; the stage
    // times come from the last frame alone and need not add up to it.
    std::snprintf(text, sizeof text,
                  "%.0f fps  %.2f ms a frame\n"
                  "input %.2f  update %.2f\nrender %.2f  end of frame %.2f ms\n"
                  "draw calls %d  shadow %d  interface %d\n"
                  "triangles %lld\n"
                  "objects %zu  components %zu\ntasks %zu",
                  fps, fps > 0.0 ? 1000.0 / fps : 0.0, ms(t.input), ms(t.update), ms(t.render),
                  ms(t.endOfFrame), scene.DrawCalls, scene.ShadowDrawCalls, ui.DrawCalls, scene.Triangles,
                  SceneObjects(), ComponentRegistry::Count(), TaskScheduler::Count());
    return text;
}

}  // namespace tessarin
