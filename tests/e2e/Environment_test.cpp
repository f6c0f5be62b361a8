// Odd machines, on the real executable: no display, no home, a working
// folder that is gone. Each says what it does instead, or stops cleanly.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Builds a shell line for each case, runs the real executable under it, and checks the exit code
// and merged output that come back in an Outcome. The helper clears the environment first, so a
// case sets the variables it is about in its own shell text, which runs just before the game in
// the same shell. Scratch folders carry the process id and are removed at the end of each test.
struct Outcome {
    int exitCode;
    std::string output;
};

// `shell` runs before the game, in a clean environment but for the asset root.
Outcome Tessarin(const std::string& shell, const std::string& arguments) {
    // The shell that popen starts expands $ASAN_OPTIONS and $LSAN_OPTIONS before env -i clears
    // everything, so the sanitizer settings survive. The inner script stands in single quotes, so
    // `shell` and `arguments` must hold none, and `shell` must end in a semicolon because exec
    // follows it.
    const std::string command =
        "env -i PATH=/usr/bin:/bin TESSARIN_ASSETS=" + std::string(TESSARIN_SOURCE_DIR) +
        "/assets ALSOFT_DRIVERS=null ASAN_OPTIONS=$ASAN_OPTIONS LSAN_OPTIONS=$LSAN_OPTIONS sh -c '" + shell +
        " exec " + TESSARIN_BINARY_DIR + "/tessarin " + arguments + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(EnvironmentTest, WithoutADisplayOnlyHeadlessRuns) {
    // The first row has no DISPLAY even on a desktop, since the helper drops it. An empty message
    // leaves the output unchecked.
    const struct {
        const char* shell;
        const char* arguments;
        int exitCode;
        const char* message;
    } cases[] = {
        {"", "--frames 3", 1, "no display: DISPLAY is not set"},
        {"DISPLAY=:7391; export DISPLAY;", "--frames 3", 1, "no display: :7391 cannot be opened"},
        {"", "--headless --frames 3", 0, ""},
        {"SDL_VIDEODRIVER=offscreen; export SDL_VIDEODRIVER;", "--frames 3", 0, ""},  // asked for on purpose
    };
    const fs::path prefs = fs::temp_directory_path() / ("tessarin-env-display-" + std::to_string(::getpid()));
    for (const auto& c : cases) {
        const Outcome run = Tessarin(
            c.shell, std::string(c.arguments) + " --fixed-step 0.1 --size 64x36 --prefs " + prefs.string());
        EXPECT_EQ(run.exitCode, c.exitCode) << c.shell << c.arguments << "\n" << run.output;
        if (*c.message) {
            EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        }
    }
    fs::remove_all(prefs);
}

TEST(EnvironmentTest, WithoutAHomeTheSettingsGoWhereTheGameSays) {
    const fs::path root = fs::temp_directory_path() / ("tessarin-env-home-" + std::to_string(::getpid()));
    const fs::path here = root / "here", temp = root / "temp", missing = root / "nonexistent";
    // No --prefs is passed here, so the game has to choose the folder. In the last row the shell
    // stands in a folder it has just removed, which leaves TMPDIR: user id 1000 gives
    // temp/tessarin-1000.
    const struct {
        const char* what;
        std::string shell;
        fs::path settings;
        const char* why;
    } cases[] = {
        {"no HOME", "cd " + here.string() + ";", here / ".tessarin", "HOME is not set"},
        {"HOME that is not there", "HOME=" + missing.string() + "; export HOME; cd " + here.string() + ";",
         here / ".tessarin", "is not a folder"},
        {"working folder deleted",
         "TMPDIR=" + temp.string() + "; export TMPDIR; mkdir gone; cd gone; rmdir ../gone;",
         temp / ("tessarin-" + std::to_string(::getuid())), "HOME is not set"},
    };
    for (const auto& c : cases) {
        // Start afresh, or a prefs.json stored by an earlier case could satisfy a later one.
        fs::remove_all(root);
        fs::create_directories(here);
        fs::create_directories(temp);
        // The first frames past the splash store the first launch.
        const Outcome run = Tessarin("cd " + root.string() + "; " + c.shell,
                                     "--headless --frames 40 --fixed-step 0.1 --size 64x36");
        EXPECT_EQ(run.exitCode, 0) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find(std::string(c.why)), std::string::npos) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find("settings go to " + c.settings.string()), std::string::npos)
            << c.what << "\n"
            << run.output;
        // 40 frames of 0.1 s make 4 s of game time.
        EXPECT_TRUE(fs::exists(c.settings / "prefs.json")) << c.what << ": stored where it said";
        EXPECT_FALSE(fs::exists(missing)) << c.what << ": no home is made up";
    }
    fs::remove_all(root);
}

}  // namespace
