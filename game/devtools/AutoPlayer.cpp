#include "game/devtools/AutoPlayer.h"

#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/heap.h>
#else
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/InjectedInput.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "game/devtools/ClickTarget.h"
#include "game/gameboard/GameBoardController.h"
#include "game/gameboard/GameTile.h"
#include "game/gameboard/Hotspot.h"
#include "game/gameboard/InGameClassesProvider.h"
#include "game/gameboard/PlayerTile.h"
#include "game/gameboard/TilePlanner.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/KeyCodes.h"
#include "game/gameplay/ProgressManager.h"
#include "game/scenes/WidgetNames.h"

// Present when a sanitizer's allocator runs (it keeps freed blocks a while, so
// the resident size says little about what the game holds).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes()  // NOLINT(bugprone-reserved-identifier)
    __attribute__((weak));

namespace tessarin {
namespace {

constexpr const char* kDifficulties[4] = {"Easiest", "Easy", "Hard", "Hardest"};
constexpr const char* kRuleToggles[3] = {widget::kMirrorToggle, widget::kTurnToggle,
                                         widget::kExtraHolesToggle};
// Wrong drops made at the start of a level that is to fail.
constexpr int kWrongDrops = 2;
// A level meant to be completed that runs this long (game seconds) has gone wrong.
constexpr double kStuckSeconds = 600.0;
// Nothing to act on for this long (unscaled seconds: real ones at human pace) has gone wrong.
constexpr double kIdleSeconds = 120.0;

// One event for the window's queue and how long a hand rests after it.
struct Step {
    enum What { Move, Down, Up, KeyDown, KeyUp } what;
    glm::vec2 at{0.0f};
    std::int32_t key = 0;
    double rest = 0.0;  // real seconds at human pace
};

struct Level {
    bool running = false;
    std::string difficulty;
    int number = 0;
    int grid = 0;
    bool fail = false;
    int wrongDrops = 0;
    bool skipped = false;
    bool quit = false;
    double startedAt = 0.0;
    std::string rules;
    std::int64_t firstFrame = 0;
    int moves = 0;  // turns and mirrors asked of tiles
};

struct State {
    AutoPlayOptions options;
    FrameLoop::HookId hook = 0;
    bool installed = false;
    // A stream of its own, so its choices neither shift the game's draws nor depend on the standard library.
    RandomSource random{1};
    std::deque<Step> steps;
    double readyAt = 0.0;
    int levelsPlayed = 0;
    int levelsThisGame = 0;
    int setup = 0;  // difficulty = setup % 4, rules = bits of setup / 4
    bool setupChosen = false;
    bool nextSetup = false;  // taken on the way back to the menu
    bool leaveGame = false;
    bool touch = false;  // every other setup plays with a finger
    Level level;
    GameState lastState = GameState::Init;
    std::string failure;
    double lastActionAt = 0.0;
};

State& S() {
    static State state;
    return state;
}

// Real seconds at human pace; with a fixed step, the steps taken, so fast play still waits for fades.
double Now() {
    return Time::UnscaledTime();
}

#ifdef __EMSCRIPTEN__
// A page has no /proc and no mallinfo: the memory it holds is the wasm heap,
// and the heap in use is what lies below the allocator's break (a high-water mark).
long ResidentKilobytes() {
    return static_cast<long>(emscripten_get_heap_size() / 1024);
}

long HeapKilobytes() {
    return static_cast<long>(reinterpret_cast<std::uintptr_t>(::sbrk(0)) / 1024);
}
#else
long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

long HeapKilobytes() {
    if (__sanitizer_get_current_allocated_bytes)
        return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}
#endif

bool WantRule(int rule) {
    return ((S().setup / 4) >> rule) & 1;
}
const char* WantDifficulty() {
    return kDifficulties[S().setup % 4];
}

std::string RulesText() {
    std::string text;
    const char* names[3] = {"mirror", "turn", "holes"};
    for (int rule = 0; rule < 3; ++rule)
        if (WantRule(rule)) text += (text.empty() ? "" : ",") + std::string(names[rule]);
    return text.empty() ? "none" : text;
}

void Queue(Step::What what, glm::vec2 at, double rest) {
    S().steps.push_back({what, at, 0, rest});
}

void Click(glm::vec2 at) {
    if (!S().touch) Queue(Step::Move, at, 0.15);
    Queue(Step::Down, at, 0.08);
    Queue(Step::Up, at, 0.35);
}

void Drag(glm::vec2 from, glm::vec2 to) {
    if (!S().touch) Queue(Step::Move, from, 0.15);
    Queue(Step::Down, from, 0.1);
    constexpr int kMoves = 10;
    for (int move = 1; move <= kMoves; ++move)
        Queue(Step::Move, from + (to - from) * (static_cast<float>(move) / kMoves), 0.04);
    Queue(Step::Move, to, 0.15);  // a hand settles before it lets go
    Queue(Step::Up, to, 0.4);
}

void PressKey(std::int32_t key) {
    S().steps.push_back({Step::KeyDown, {}, key, 0.1});
    S().steps.push_back({Step::KeyUp, {}, key, 0.3});
}

void Perform(const Step& step) {
    const PointerKind kind = S().touch ? PointerKind::Finger : PointerKind::Mouse;
    switch (step.what) {
        case Step::Move:
            InjectedInput::PointerMove(kind, step.at);
            break;
        case Step::Down:
            InjectedInput::PointerDown(kind, step.at);
            break;
        case Step::Up:
            InjectedInput::PointerUp(kind, step.at);
            break;
        case Step::KeyDown:
            InjectedInput::KeyDown(step.key);
            break;
        case Step::KeyUp:
            InjectedInput::KeyUp(step.key);
            break;
    }
}

// The buttons a click would press now, and where.
std::map<std::string, glm::vec2> Buttons() {
    std::map<std::string, glm::vec2> buttons;
    for (const auto& button : FindObjectsOfType<Button>())
        if (const auto at = ClickPoint(*button)) buttons[button->Owner().Name()] = *at;
    return buttons;
}

struct ReachableToggle {
    Ref<Toggle> toggle;
    glm::vec2 at{0.0f};
};

std::map<std::string, ReachableToggle> Toggles() {
    std::map<std::string, ReachableToggle> toggles;
    for (const auto& toggle : FindObjectsOfType<Toggle>())
        if (const auto at = ClickPoint(*toggle)) toggles[toggle->Owner().Name()] = {toggle, *at};
    return toggles;
}

glm::vec2 OnScreen(const Camera& camera, const Transform& transform) {
    const glm::vec3 point = camera.WorldToScreenPoint(transform.Position());
    return {point.x, point.y};
}

// A drop that cannot match: a free tile over a free game tile it does not fit as it lies.
std::optional<std::pair<Ref<PlayerTile>, Ref<GameTile>>> WrongDrop(GameBoardController& board) {
    for (auto& player : board.PlayerTiles()) {
        if (!player || player->IsMatched) continue;
        for (auto& game : board.GameTiles())
            if (game && !game->IsMatched && !player->MatchesWith(*game)) return std::make_pair(player, game);
    }
    return std::nullopt;
}

void Report(const char* outcome) {
    auto& s = S();
    std::printf(
        "autoplay: difficulty=%s level=%d grid=%d rules=%s input=%s outcome=%s score=%d strikes=%d moves=%d "
        "frames=%lld heap_kb=%ld rss_kb=%ld\n",
        s.level.difficulty.c_str(), s.level.number, s.level.grid, s.level.rules.c_str(),
        s.touch ? "touch" : "mouse", outcome, ProgressManager::HasInstance() ? ProgressManager::Score() : 0,
        ProgressManager::HasInstance() ? ProgressManager::Strikes() : 0, s.level.moves,
        static_cast<long long>(Time::FrameCount() - s.level.firstFrame), HeapKilobytes(),
        ResidentKilobytes());
    std::fflush(stdout);
}

void Fail(const std::string& why) {
    auto& s = S();
    if (s.failure.empty()) {
        s.failure = why;
        std::fprintf(stderr, "autoplay: %s\n", why.c_str());
    }
    Application::Quit();
}

// Uniform in [0, 1): a share of 1 fails every level, 0 none.
double UnitDraw(RandomSource& source) {
    return static_cast<double>(source.Next() >> 11) * 0x1.0p-53;
}

bool Done() {
    return S().options.levels > 0 && S().levelsPlayed >= S().options.levels;
}

// Follows the level from its start to its end and says how it went.
void WatchLevel() {
    auto& s = S();
    const GameState state = GameManager::CurrentGameState();
    if (state == s.lastState) return;
    const GameState before = s.lastState;
    s.lastState = state;
    if (state == GameState::InProgress && ProgressManager::HasInstance()) {
        s.level = Level{true,
                        WantDifficulty(),
                        ProgressManager::CurrentLevel(),
                        ProgressManager::NodeCount(),
                        UnitDraw(s.random) < s.options.failShare,
                        0,
                        false,
                        false,
                        Time::GameTime(),
                        RulesText(),
                        Time::FrameCount(),
                        0};
        if (s.options.levelsPerGame > 0 && s.levelsThisGame >= s.options.levelsPerGame) s.leaveGame = true;
        if (Done()) s.leaveGame = true;
        return;
    }
    if (before != GameState::InProgress || !s.level.running) return;
    s.level.running = false;
    if (s.level.quit) {
        Report("quit");
        return;
    }
    ++s.levelsPlayed;
    ++s.levelsThisGame;
    if (state == GameState::Win) {
        Report("completed");
        if (s.level.fail)
            Fail("level " + std::to_string(s.level.number) + " was completed though it was to fail");
        return;
    }
    const bool over = ProgressManager::HasInstance() && ProgressManager::StruckOut();
    Report(s.level.skipped ? (over ? "skipped,game-over" : "skipped")
                           : (over ? "failed,game-over" : "failed"));
    if (!s.level.fail)
        Fail("level " + std::to_string(s.level.number) + " of " + s.level.difficulty +
             " failed though it was to be completed");
}

// One decision: what a player would do with the screen as it is.
void Decide() {
    auto& s = S();
    const auto buttons = Buttons();
    auto press = [&](const std::string& name) {
        auto it = buttons.find(name);
        if (it == buttons.end()) return false;
        Click(it->second);
        return true;
    };

    // The settings (over the menu): put each rule toggle as this setup wants it.
    if (buttons.count(widget::kSettingsDone)) {
        const auto toggles = Toggles();
        for (int rule = 0; rule < 3; ++rule) {
            auto it = toggles.find(kRuleToggles[rule]);
            if (it == toggles.end()) continue;
            if (it->second.toggle->IsOn() != WantRule(rule)) {
                Click(it->second.at);
                return;
            }
        }
        s.setupChosen = true;
        press(widget::kSettingsDone);
        return;
    }
    // The menu: choose the rules, then the difficulty; or leave when done.
    if (buttons.count(widget::kEasyButton)) {
        if (s.nextSetup) {
            ++s.setup;
            s.nextSetup = false;
            s.setupChosen = false;
        }
        s.touch = (s.setup % 2) == 1;
        if (Done()) {
            PressKey(KeyCodes::Escape);
            return;
        }
        if (!s.setupChosen) {
            press(widget::kSettingsButton);
            return;
        }
        s.levelsThisGame = 0;
        s.leaveGame = false;
        press(widget::kDifficultyButtons[s.setup % 4]);
        return;
    }
    if (buttons.count(widget::kNewGameButton)) {  // game over: on to the next setup
        s.nextSetup = true;
        press(widget::kMenuButton);
        return;
    }
    if (buttons.count(widget::kConfirmSkipButton)) {
        if (s.level.fail) {
            s.level.skipped = true;
            press(widget::kConfirmSkipButton);
        } else {
            press(widget::kKeepPlayingButton);
        }
        return;
    }
    if (buttons.count(widget::kConfirmQuitButton)) {  // asked whether to quit
        if (s.leaveGame) {
            s.level.quit = true;
            s.nextSetup = !Done();
            press(widget::kConfirmQuitButton);
        } else {
            press(widget::kKeepGameButton);
        }
        return;
    }
    if (buttons.count(widget::kQuitButton)) {
        if (s.leaveGame) {
            press(widget::kQuitButton);
        } else {
            press(widget::kResumeButton);
        }
        return;
    }

    const auto camera = Camera::Main();
    const auto provider = FindObjectOfType<InGameClassesProvider>();
    if (!camera || !provider || !GameManager::HasInstance() ||
        GameManager::CurrentGameState() != GameState::InProgress || !buttons.count(widget::kPauseButton) ||
        !s.level.running)
        return;  // a splash, a loading screen or a level's end: nothing to do but wait
    if (s.leaveGame) {
        press(widget::kPauseButton);
        return;
    }
    auto& board = provider->GameBoard();
    if (s.level.fail) {
        if (s.level.wrongDrops < kWrongDrops) {
            ++s.level.wrongDrops;
            if (auto wrong = WrongDrop(board)) {
                Drag(OnScreen(*camera, wrong->first->GetTransform()),
                     OnScreen(*camera, wrong->second->GetTransform()));
                return;
            }
        }
        if (press(widget::kSkipLevelButton)) return;
        // Timed: the clock runs out on its own.
        s.lastActionAt = Now();
        return;
    }
    if (Time::GameTime() - s.level.startedAt > kStuckSeconds) {
        Fail("level " + std::to_string(s.level.number) + " of " + s.level.difficulty + " found no end");
        return;
    }
    const auto plans = TilePlanner::Plan(board);
    const auto plan = TilePlanner::Next(plans);
    if (!plan) {
        Fail("no player tile of level " + std::to_string(s.level.number) + " of " + s.level.difficulty +
             " can be made to fit a free game tile");
        return;
    }
    if (!plan->taps.empty()) {
        ++s.level.moves;
        Click(OnScreen(*camera, plan->taps.front()->GetTransform()));
        return;
    }
    Drag(OnScreen(*camera, plan->player->GetTransform()), OnScreen(*camera, plan->game->GetTransform()));
}

void OnFrame() {
    auto& s = S();
    if (!s.failure.empty()) return;
    WatchLevel();
    if (Now() < s.readyAt) return;
    if (!s.steps.empty()) {
        // One event a frame, so every press and release is seen on a frame of its own.
        Step step = s.steps.front();
        s.steps.pop_front();
        Perform(step);
        // Fast play still lets a screen finish appearing or fading after a move, in game time.
        s.readyAt = Now() + (s.options.humanPace ? step.rest : s.steps.empty() ? step.rest * 0.5 : 0.0);
        s.lastActionAt = Now();
        return;
    }
    Decide();
    if (!s.steps.empty()) s.lastActionAt = Now();
    if (Now() - s.lastActionAt > kIdleSeconds && !s.level.fail)
        Fail("nothing to do for " + std::to_string(static_cast<int>(kIdleSeconds)) + " seconds");
}

}  // namespace

void AutoPlayer::Install(const AutoPlayOptions& options) {
    Uninstall();
    auto& s = S();
    s = State{};
    s.options = options;
    s.random.Seed(options.seed);
    s.lastActionAt = Now();
    s.lastState = GameManager::CurrentGameState();
    s.hook = FrameLoop::AddHook(FrameStage::AfterFrame, OnFrame, true);
    s.installed = true;
}

const std::string& AutoPlayer::Failure() {
    return S().failure;
}

void AutoPlayer::Uninstall() {
    auto& s = S();
    if (s.installed) FrameLoop::RemoveHook(s.hook);
    s.installed = false;
}

}  // namespace tessarin
