// The automatic player on the real executable, headless at a fixed step: it
// plays through injected input, fails the levels it is told to, moves on to
// the next setup after the levels asked, and quits by itself.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Fields = std::map<std::string, std::string>;

// What one run left behind. exitCode stays -1 when the process did not exit normally, for instance
// when a signal ended it.
struct PlayedRun {
    int exitCode = -1;
    std::string output;
    std::vector<Fields> levels;  // one per line the player printed
};

// Runs the executable through a shell pipe, keeps all its output and parses the player's own lines
// into fields. It waits for the process to end, with no time limit of its own.
PlayedRun AutoPlay(const std::string& arguments) {
    // The process id keeps test processes that run at the same time apart, and removing the
    // directory first makes the run start without stored preferences.
    const auto prefs =
        std::filesystem::temp_directory_path() / ("tessarin-autoplay-" + std::to_string(::getpid()));
    std::filesystem::remove_all(prefs);
    // The closing 2>&1 merges stderr into the captured text, so the search for "error" covers both
    // streams.
    const std::string command = std::string(TESSARIN_BINARY_DIR) +
                                "/tessarin --headless --fixed-step 0.1 --size 320x180 --autoplay --prefs " +
                                prefs.string() + " " + arguments + " 2>&1";
    PlayedRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) {
        const std::string line = buffer.data();
        run.output += line;
        // rfind from position 0 can match only at the start, so this is a prefix test. Other lines
        // stay in output alone.
        if (line.rfind("autoplay: difficulty=", 0) != 0) continue;
        // "autoplay: " is 10 characters long, so the first word read is the difficulty field.
        std::istringstream words(line.substr(10));
        Fields fields;
        for (std::string word; words >> word;) {
            const auto equals = word.find('=');
            // Splits at the first '=': "grid=3" stores "3" under "grid". A word without one is
            // skipped.
            if (equals != std::string::npos) fields[word.substr(0, equals)] = word.substr(equals + 1);
        }
        run.levels.push_back(fields);
    }
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::filesystem::remove_all(prefs);
    return run;
}

// Six levels at three a game cover two setups, and a fail share of one half should bring both wins
// and losses.
TEST(AutoPlayTest, PlaysFailsOnPurposeChangesSetupAndQuits) {
    const PlayedRun run = AutoPlay("--seed 3 --levels 6 --levels-per-game 3 --fail-share 0.5");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("error"), std::string::npos) << run.output;

    std::vector<Fields> ended;
    for (const auto& level : run.levels) {
        for (const char* field : {"difficulty", "level", "grid", "rules", "outcome", "score", "strikes",
                                  "moves", "heap_kb", "rss_kb"})
            EXPECT_TRUE(level.count(field)) << field << " missing\n" << run.output;
        // A level with the outcome "quit" must still carry the fields above, but does not count
        // towards the six asked for.
        if (level.at("outcome") != "quit") ended.push_back(level);
    }
    // An ASSERT, because ended[3] below would read past the end of a shorter list.
    ASSERT_EQ(ended.size(), 6u) << run.output;
    int completed = 0, failed = 0;
    for (const auto& level : ended) {
        const std::string& outcome = level.at("outcome");
        completed += outcome == "completed";
        // Failed and skipped outcomes are matched by prefix, so they may carry more text after the
        // word. Both count as failures.
        failed += outcome.rfind("failed", 0) == 0 || outcome.rfind("skipped", 0) == 0;
        const int grid = std::stoi(level.at("grid"));
        EXPECT_TRUE(grid >= 2 && grid <= 5) << grid;
    }
    EXPECT_GT(completed, 0) << run.output;
    EXPECT_GT(failed, 0) << run.output;
    // An outcome that is neither kind leaves the sum below six.
    EXPECT_EQ(completed + failed, 6) << run.output;
    // Three levels, then the next difficulty with the other hand.
    EXPECT_EQ(ended[0].at("difficulty"), "Easiest");
    // Index 3 is the fourth level and so the first of the second setup, which is why its level
    // number is 1 again.
    EXPECT_EQ(ended[3].at("difficulty"), "Easy") << run.output;
    EXPECT_NE(ended[0].at("input"), ended[3].at("input"));
    EXPECT_EQ(ended[0].at("level"), "1");
    EXPECT_EQ(ended[3].at("level"), "1");
}

// With one level per game, ten levels go through ten setups, far enough to reach both the mirrored
// and the turned tiles.
TEST(AutoPlayTest, TurnsAndMirrorsBackWhatTheRulesChanged) {
    // The fifth setup plays Easiest with tiles mirrored; the ninth, turned.
    const PlayedRun run = AutoPlay("--seed 11 --levels 10 --levels-per-game 1");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // operator[] starts a missing key at 0, so a rule that did not come up fails the checks below
    // instead of throwing.
    std::map<std::string, int> completedByRules, movesByRules;
    for (const auto& level : run.levels) {
        if (level.at("outcome") == "completed") ++completedByRules[level.at("rules")];
        movesByRules[level.at("rules")] += std::stoi(level.at("moves"));
    }
    // Moves are expected only where a rule has changed the tiles; without one there is nothing to
    // put back.
    EXPECT_EQ(movesByRules["none"], 0);
    EXPECT_GT(movesByRules["mirror"], 0) << run.output;
    EXPECT_GT(movesByRules["turn"], 0) << run.output;
    EXPECT_GT(completedByRules["mirror"], 0) << run.output;
    EXPECT_GT(completedByRules["turn"], 0) << run.output;
    // A level that was lost, or played under another rule name, leaves the sum short of ten.
    EXPECT_EQ(completedByRules["mirror"] + completedByRules["turn"] + completedByRules["none"], 10)
        << run.output;
}

}  // namespace
