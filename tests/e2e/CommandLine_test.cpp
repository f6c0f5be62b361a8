// The executable's development flags, run as a user would run them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// An exitCode of -1 marks a process that did not exit normally; real exit codes run from 0 to 255,
// so the two cannot be confused.
struct ProcessResult {
    int exitCode;
    std::string output;
};

// Runs the executable through the shell and waits for it to end. The arguments go in unquoted, so
// the shell splits them at spaces, and a path that contains one would arrive as two arguments.
ProcessResult Tessarin(const std::string& arguments) {
    // With the streams merged, a test finds a message whichever of the two it was written to.
    const std::string command = std::string(TESSARIN_BINARY_DIR) + "/tessarin " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
    // pclose returns the status in the form waitpid uses, so the macros below have to take the
    // exit code out of it.
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Looks only for the flags' names, so the wording and order of the help text are free to change.
TEST(CommandLineTest, HelpListsTheFlags) {
    const ProcessResult run = Tessarin("--help");
    EXPECT_EQ(run.exitCode, 0);
    for (const char* flag :
         {"--headless", "--frames", "--fixed-step", "--seed", "--prefs", "--autoplay", "--levels"})
        EXPECT_NE(run.output.find(flag), std::string::npos) << flag;
}

// Exit code 2 stands for a command line that was refused, apart from the 1 that a run gives when
// it fails later, as in the screenshot test.
TEST(CommandLineTest, BadFlagsGetAClearMessageAndExitCode2) {
    // A flag followed by another flag lacks its value: "--seed --frames 2" must not take
    // "--frames" as the seed. Limits are tried from outside: 0.0009 against a minimum of 0.001, a
    // share of 1.5 against a maximum of 1, and 0 levels against a minimum of 1.
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"--bogus", "unknown option '--bogus'"},
        {"--frames", "--frames expects a value"},
        {"--frames ten", "--frames expects a number, got 'ten'"},
        {"--fixed-step 0", "--fixed-step expects seconds per frame"},
        {"--seed -3", "--seed expects a number"},
        {"--autoplay --fail-share 1.5", "--fail-share expects a share from 0 to 1"},
        {"--autoplay --levels 0", "--levels expects a count of 1 or more"},
        {"--levels 5", "--levels only applies with --autoplay"},
        {"--levels-per-game 2 --headless", "--levels-per-game only applies with --autoplay"},
        {"--prefs --headless", "--prefs expects a value"},
        {"--screenshot --headless --frames 2", "--screenshot expects a value"},
        {"--headless --seed --frames 2", "--seed expects a value"},
        {"--fixed-step 1e-30", "--fixed-step expects seconds per frame, from 0.001 to 1"},
        {"--fixed-step 0.0009", "--fixed-step expects seconds per frame, from 0.001 to 1"},
        // The browser's flag: the desktop's hook is a file.
        {"--test-hook --headless",
         "--test-hook is the browser's; on the desktop set TESSARIN_TEST_HOOK=FILE"},
    };
    for (const auto& c : cases) {
        const ProcessResult run = Tessarin(c.arguments);
        // EXPECT lets the loop go on after a bad row, and the arguments printed tell which row it
        // was.
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        // A substring is enough, so a row may hold only the start of its message, as "--fixed-step
        // 0" does without the range.
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

// Thirty frames of 0.016 seconds are 0.48 seconds of game time. A run that ignored the limit would
// hang the test, since the helper waits without a timeout.
TEST(CommandLineTest, HeadlessRunEndsAfterTheFramesAsked) {
    // A directory of its own keeps the run away from the preferences of whoever runs the tests.
    const auto prefs = std::filesystem::temp_directory_path() / "tessarin-cli-prefs";
    const ProcessResult run =
        Tessarin("--headless --frames 30 --fixed-step 0.016 --seed 5 --prefs " + prefs.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::filesystem::remove_all(prefs);
}

// /dev/full is a Linux device that opens normally but fails writes with "No space left on device",
// so the error comes from writing the image and not from opening the file.
TEST(CommandLineTest, AScreenshotThatCannotBeWrittenIsAnErrorAndExitCode1) {
    const auto prefs =
        std::filesystem::temp_directory_path() / ("tessarin-cli-full-" + std::to_string(::getpid()));
    const ProcessResult run = Tessarin("--headless --frames 3 --fixed-step 0.1 --size 64x36 --prefs " +
                                       prefs.string() + " --screenshot /dev/full");
    std::filesystem::remove_all(prefs);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("/dev/full: cannot write the PNG file (No space left on device)"),
              std::string::npos)
        << run.output;
    // The success line must not appear beside the error.
    EXPECT_EQ(run.output.find("screenshot written"), std::string::npos) << run.output;
    // Deleting a half-written file after a failure would, with enough rights, delete the device
    // itself, so it must still be there.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full")) << "a device is never removed";
}

}  // namespace
