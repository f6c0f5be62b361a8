// The real executable in a real X server (Xvfb), played with xdotool as a
// person would: splash, menu, settings, a level solved by dragging every
// player tile onto its game tile, the next level, skips until game over, a new
// game, back to the menu and out. Where things are on screen comes from the
// executable's test hook (TESSARIN_TEST_HOOK), never from fixed pixels.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/scenes/WidgetNames.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
namespace widget = tessarin::widget;

pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment,
            const fs::path& output) {
    std::vector<std::string> environment(extraEnvironment);
    for (char** e = environ; *e; ++e) {  // what is given replaces what is inherited
        const std::string inherited(*e);
        const std::string key = inherited.substr(0, inherited.find('=') + 1);
        bool replaced = false;
        for (const auto& given : extraEnvironment) replaced = replaced || given.rfind(key, 0) == 0;
        if (!replaced) environment.push_back(inherited);
    }
    std::vector<char*> argv, envp;
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

// What the hook says about the screen: buttons and toggles by name, tiles by index.
struct Picture {
    long frame = -1;
    std::string state;
    int level = 0, score = 0, strikes = 0;
    std::map<std::string, std::pair<int, int>> buttons;
    std::map<std::string, bool> toggleOn;
    std::map<std::string, std::pair<int, int>> toggles;
    struct Tile {
        int x, y;
        std::optional<std::pair<int, int>> onto;
    };
    std::vector<Tile> tiles;
};

class PlayThroughTest : public ::testing::Test {
protected:
    void SetUp() override {
        work = fs::temp_directory_path() / ("tessarin-e2e-" + std::to_string(::getpid()));
        fs::remove_all(work);
        fs::create_directories(work / "prefs");
        if (std::system("command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        for (int candidate = 90 + ::getpid() % 50; candidate < 200 && xvfb <= 0; ++candidate) {
            if (fs::exists("/tmp/.X11-unix/X" + std::to_string(candidate))) continue;
            display = ":" + std::to_string(candidate);
            xvfb = Spawn({"Xvfb", display, "-screen", "0", "1280x720x24", "-nolisten", "tcp"}, {},
                         work / "xvfb.log");
            const auto deadline = Clock::now() + std::chrono::seconds(10);
            while (Clock::now() < deadline && !fs::exists("/tmp/.X11-unix/X" + std::to_string(candidate)))
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(candidate))) {
                Stop(xvfb);
                xvfb = -1;
            }
        }
        if (xvfb <= 0) GTEST_SKIP() << "Xvfb could not start a display";
    }

    void TearDown() override {
        Stop(game);
        Stop(xvfb);
        fs::remove_all(work);
    }

    static void Stop(pid_t& pid) {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
    }

    void Launch() {
        // LeakSanitizer's tracer has crashed now and then at the exit of a game run on X11, which
        // failed the run without a leak behind it. The whole game's leaks are the soak's to find
        // (headless, many levels); this run keeps every other sanitizer check.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string noLeakCheck = "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0";
        game = Spawn({std::string(TESSARIN_BINARY_DIR) + "/tessarin", "--size", "1280x720", "--prefs",
                      (work / "prefs").string()},
                     {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "ALSOFT_DRIVERS=null", noLeakCheck,
                      "TESSARIN_TEST_HOOK=" + (work / "hook.txt").string()},
                     work / "game.log");
        ASSERT_GT(game, 0);
    }

    Picture Read() {
        Picture picture = ReadHook();
        if (!picture.state.empty()) seen.insert(picture.state + " " + std::to_string(picture.level));
        return picture;
    }

    Picture ReadHook() const {
        Picture picture;
        std::ifstream in(work / "hook.txt");
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string kind;
            words >> kind;
            if (kind == "frame") {
                words >> picture.frame;
            } else if (kind == "state") {
                words >> picture.state;
            } else if (kind == "progress") {
                words >> picture.level >> picture.score >> picture.strikes;
            } else if (kind == "button" || kind == "toggle") {
                // Names have spaces; the last two (or three) words are the place.
                std::vector<std::string> parts;
                for (std::string w; words >> w;) parts.push_back(w);
                const bool toggle = kind == "toggle";
                const std::size_t numbers = toggle ? 3 : 2;
                if (parts.size() <= numbers) continue;
                std::string name;
                for (std::size_t i = 0; i + numbers < parts.size(); ++i) name += (i ? " " : "") + parts[i];
                const std::size_t at = parts.size() - numbers;
                const std::pair<int, int> place{std::stoi(parts[at]), std::stoi(parts[at + 1])};
                if (toggle) {
                    picture.toggles[name] = place;
                    picture.toggleOn[name] = parts.back() == "on";
                } else {
                    picture.buttons[name] = place;
                }
            } else if (kind == "tile") {
                int index = 0;
                Picture::Tile tile{0, 0, std::nullopt};
                words >> index >> tile.x >> tile.y;
                std::string onto;
                int x = 0, y = 0;
                if (words >> onto >> x >> y) tile.onto = std::make_pair(x, y);
                picture.tiles.push_back(tile);
            }
        }
        return picture;
    }

    // Waits until the picture satisfies `ready`. Gives up only once `seconds` have passed and the
    // game has drawn at least ten frames for each of them, so a slow machine gets as many frames as
    // a fast one; or once the game has drawn nothing for a minute.
    template <typename F>
    Picture WaitFor(const char* what, F ready, double seconds = 20.0) {
        const auto start = Clock::now();
        long firstFrame = -1, lastFrame = -1;
        auto lastProgress = start;
        for (;;) {
            Picture picture = Read();
            if (ready(picture)) return picture;
            if (firstFrame < 0) firstFrame = picture.frame;
            if (picture.frame != lastFrame) lastProgress = Clock::now();
            lastFrame = picture.frame;
            const bool waitedEnough = Clock::now() - start > std::chrono::duration<double>(seconds) &&
                                      picture.frame - firstFrame >= static_cast<long>(seconds * 10);
            const bool stalled = Clock::now() - lastProgress > std::chrono::seconds(60);
            if (waitedEnough || stalled) {
                std::ifstream hook(work / "hook.txt");
                std::stringstream text;
                text << hook.rdbuf();
                ADD_FAILURE() << "waited in vain for " << what
                              << (stalled ? " (the game drew nothing for a minute)" : "")
                              << "; the screen now:\n"
                              << text.str() << Log();
                return picture;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    int Xdotool(const std::string& arguments) const {
        const std::string command = "DISPLAY=" + display + " xdotool " + arguments + " >/dev/null 2>&1";
        return std::system(command.c_str());
    }
    void Move(int x, int y) const { Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y)); }

    // Waits until the game has drawn at least `frames` more frames (the hook's counter), so each
    // step of a click or a drag is seen on a frame of its own however slowly the game runs.
    void WaitFrames(long frames) {
        const long from = Read().frame;
        WaitFor("the game to draw on", [&](const Picture& p) { return p.frame >= from + frames; });
    }
    void ClickAt(std::pair<int, int> at) {
        Move(at.first, at.second);
        WaitFrames(2);
        Xdotool("mousedown 1");
        WaitFrames(2);
        Xdotool("mouseup 1");
        WaitFrames(2);
    }
    void Press(const std::string& button) {
        const Picture picture =
            WaitFor(button.c_str(), [&](const Picture& p) { return p.buttons.count(button) > 0; });
        ASSERT_TRUE(picture.buttons.count(button)) << button;
        ClickAt(picture.buttons.at(button));
    }
    void Drag(std::pair<int, int> from, std::pair<int, int> to) {
        Move(from.first, from.second);
        WaitFrames(2);
        Xdotool("mousedown 1");
        WaitFrames(2);
        constexpr int kSteps = 4;  // the first is well past the drag threshold
        for (int step = 1; step <= kSteps; ++step) {
            Move(from.first + (to.first - from.first) * step / kSteps,
                 from.second + (to.second - from.second) * step / kSteps);
            WaitFrames(2);
        }
        Xdotool("mouseup 1");
        WaitFrames(2);
    }

    std::string Log() const {
        std::ifstream in(work / "game.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path work;
    std::set<std::string> seen;  // every "state level" read so far, however briefly shown
    std::string display;
    pid_t xvfb = -1;
    pid_t game = -1;
};

TEST_F(PlayThroughTest, APlayerGoesFromTheSplashThroughLevelsToGameOverAndOut) {
    const auto started = Clock::now();
    Launch();
    // The splash first: the menu's buttons come after about two seconds.
    WaitFor("the first frames", [](const Picture& p) { return !p.state.empty(); });
    EXPECT_EQ(Read().buttons.count(widget::kEasyButton), 0u) << "the splash hides the menu at first";
    WaitFor("the menu", [](const Picture& p) { return p.buttons.count(widget::kEasyButton) > 0; });
    EXPECT_GT(Clock::now() - started, std::chrono::milliseconds(1800));

    // Settings: no turning or mirroring, so every tile fits as it lies.
    Press(widget::kSettingsButton);
    for (const char* name : {widget::kMirrorToggle, widget::kTurnToggle}) {
        Picture p = WaitFor(name, [&](const Picture& q) { return q.toggles.count(name) > 0; });
        if (p.toggleOn[name]) ClickAt(p.toggles[name]);
        p = WaitFor(
            name, [&](const Picture& q) { return q.toggleOn.count(name) && !q.toggleOn.at(name); }, 5);
    }
    Press(widget::kSettingsDone);

    // Easy, level 1: drag every player tile onto the game tile it fits.
    Press(widget::kEasyButton);
    Picture level =
        WaitFor("level 1", [](const Picture& p) { return p.state == "InProgress" && p.tiles.size() == 5; });
    // The board fades in for 0.9 s of game time; a slow frame counts at most a quarter second.
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    WaitFrames(4);
    for (int attempt = 0; attempt < 12; ++attempt) {
        level = Read();
        // A slow machine may already show the next level: its tiles are not this test's to drag.
        if (level.state != "InProgress" || level.tiles.empty() || level.level != 1) break;
        const auto& tile = level.tiles.front();
        ASSERT_TRUE(tile.onto) << "a player tile that fits no free game tile";
        Drag({tile.x, tile.y}, *tile.onto);
        // A loaded machine draws few frames a second: read on only once the game has
        // drawn well past the drop, or the next drag goes by a picture from before it.
        const long dropped = Read().frame;
        WaitFor("the frames after the drop", [&](const Picture& p) { return p.frame >= dropped + 10; });
    }
    // A slow machine may be past the completed screen by now: the hook wrote it when it showed
    // (its level counter already names the next level).
    level = WaitFor(
        "the level-completed screen", [&](const Picture&) { return seen.count("Win 2") > 0; }, 15);
    level = WaitFor(
        "level 2", [](const Picture& p) { return p.state == "InProgress" && p.level == 2; }, 20);
    EXPECT_GT(level.score, 0);
    EXPECT_EQ(level.strikes, 0) << "level 1 was completed, not failed";

    // Back to the menu through the pause screen, then Easiest, whose levels can be skipped.
    Press(widget::kPauseButton);
    Press(widget::kQuitButton);
    Press(widget::kConfirmQuitButton);
    Press(widget::kEasiestButton);
    WaitFor("an Easiest level", [](const Picture& p) { return p.state == "InProgress" && p.level == 1; });
    for (int skip = 0; skip < 6; ++skip) {
        Press(widget::kSkipLevelButton);
        Press(widget::kConfirmSkipButton);
        const Picture after = WaitFor("the skip's outcome", [&](const Picture& p) {
            return p.buttons.count(widget::kNewGameButton) > 0 ||
                   (p.state == "InProgress" && p.strikes == skip + 1);
        });
        if (after.buttons.count(widget::kNewGameButton)) break;
    }
    const Picture over = WaitFor(
        "the game-over screen", [](const Picture& p) { return p.buttons.count(widget::kNewGameButton) > 0; });
    EXPECT_EQ(over.strikes, 6);

    Press(widget::kNewGameButton);
    const Picture fresh = WaitFor("a new game", [](const Picture& p) {
        return p.state == "InProgress" && p.buttons.count(widget::kSkipLevelButton);
    });
    EXPECT_EQ(fresh.level, 1);
    EXPECT_EQ(fresh.strikes, 0);
    EXPECT_EQ(fresh.score, 0);

    Press(widget::kPauseButton);
    Press(widget::kQuitButton);
    Press(widget::kConfirmQuitButton);
    WaitFor("the menu again", [](const Picture& p) { return p.buttons.count(widget::kEasyButton) > 0; });
    Xdotool("key Escape");

    int status = -1;
    const auto deadline =
        Clock::now() + std::chrono::seconds(30);  // the sanitizers' exit checks take a while
    pid_t ended = 0;
    while (Clock::now() < deadline && (ended = ::waitpid(game, &status, WNOHANG)) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(ended, game) << "Escape on the menu quits\n" << Log();
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << Log();
    game = -1;
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::ifstream log(work / "game.log");
    for (std::string line; std::getline(log, line);) EXPECT_EQ(line.find("error"), std::string::npos) << line;
}

}  // namespace
