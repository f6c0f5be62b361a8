// A broken install, one file at a time, on the real executable: each case
// names the file once, then the game either stops at once or plays a level
// through without the broken part. Never a dead screen, never a flood of lines.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Truncate cuts the file to half its length, Garble puts a false line in front, Remove deletes it
// and Replace writes the case's own text.
enum class Damage { Truncate, Garble, Remove, Replace };
// Stops means exit code 1 with no level started, Plays exit code 0 with a level completed.
enum class Ending { Stops, Plays };

// One row of the table; replacement is read only for Damage::Replace.
struct BrokenFile {
    const char* path;  // under the asset root
    Damage damage;
    Ending ending;
    const char* replacement = "";
};

// GoogleTest finds this by argument-dependent lookup and prints the path for a case instead of the
// struct's raw bytes.
void PrintTo(const BrokenFile& c, std::ostream* out) {
    *out << c.path;
}

// The click sound and the two background files are the only ones the game is expected to do
// without; the other rows must stop it.
const BrokenFile kCases[] = {
    {"Tessarin/Difficulty/Hard.json", Damage::Truncate, Ending::Stops},
    {"Tessarin/Audio/Mixer.json", Damage::Truncate, Ending::Stops},
    {"Tessarin/Audio/SoundEffects.json", Damage::Garble, Ending::Stops},
    {"sounds/ButtonClick.ogg", Damage::Garble, Ending::Plays},
    {"fonts/Inter-SemiBold.otf", Damage::Truncate, Ending::Stops},
    {"shaders/UI.frag", Damage::Garble, Ending::Stops},
    {"Tessarin/CameraFraming.json", Damage::Truncate, Ending::Stops},
    {"Tessarin/Templates/FakeAOCamera.json", Damage::Replace, Ending::Stops,
     R"({"camera": {"replacementShader": 5}})"},
    {"Tessarin/Configuration.json", Damage::Replace, Ending::Stops, "{}"},
    {"Tessarin/TileVariants/Coral.json", Damage::Remove, Ending::Stops},
    {"shaders/Silhouette.frag", Damage::Garble, Ending::Stops},
    {"shaders/Unlit.vert", Damage::Garble, Ending::Stops},
    {"materials/Background/Background.json", Damage::Truncate, Ending::Plays},
    {"shaders/Background.frag", Damage::Garble, Ending::Plays},
};

// Reads the file byte for byte, fonts and sounds included. A file that cannot be opened gives an
// empty string.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Changes the file in place, so it must be given the copied tree and not the source assets.
void Break(const fs::path& file, const BrokenFile& c) {
    std::string contents = Read(file);
    switch (c.damage) {
        case Damage::Truncate:
            // A file of 101 bytes keeps its first 50, so it begins correctly and breaks off
            // midway.
            contents.resize(contents.size() / 2);
            break;
        case Damage::Garble:
            // The old contents follow the false line, so the file is wrong from its first byte
            // without being empty.
            contents = "@@ not what this file should hold @@\n" + contents;
            break;
        case Damage::Replace:
            // Both replacements in the table are well-formed JSON, so these cases reach the checks
            // on content rather than fail in the parser.
            contents = c.replacement;
            break;
        case Damage::Remove:
            fs::remove(file);
            // Returns early because the write below would create the file again.
            return;
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << contents;
}

class BrokenAssetsTest : public ::testing::TestWithParam<BrokenFile> {};

// Breaks one file in a full copy of the assets, lets the player try one level on it, and judges by
// the output and exit code alone.
TEST_P(BrokenAssetsTest, NamesTheFileOnceThenStopsOrPlaysOn) {
    const BrokenFile& c = GetParam();
    const fs::path root = fs::temp_directory_path() / ("tessarin-broken-" + std::to_string(::getpid()));
    // A tree left under the same process id has to go first, since fs::copy without an overwrite
    // option fails on files that exist.
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(fs::path(TESSARIN_SOURCE_DIR) / "assets", root / "assets", fs::copy_options::recursive);
    Break(root / "assets" / c.path, c);

    // The variable in front of the command applies to this process only and points it at the
    // broken copy. The frame limit bounds a run that gets stuck: 3000 frames of 0.1 seconds are
    // 300 seconds of game time.
    const std::string command =
        "TESSARIN_ASSETS=" + (root / "assets").string() + " " + TESSARIN_BINARY_DIR +
        "/tessarin --headless --fixed-step 0.1 --size 320x180 --autoplay --levels 1 --seed 4 --frames 3000 "
        "--prefs " +
        (root / "prefs").string() + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
    const int status = ::pclose(pipe);
    // Removed before the checks, because a failed ASSERT leaves the test at once.
    fs::remove_all(root);

    std::istringstream lines(output);
    std::string message;
    int messages = 0;
    // Lines from the player and the graphics setup are expected. The rest count as messages, and
    // the last one is kept for the check of its text.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("autoplay: ", 0) != 0 && line.rfind("graphics: ", 0) != 0) ++messages, message = line;
    // Zero means the damage went unreported; two or more mean it was repeated or caused further
    // messages.
    EXPECT_EQ(messages, 1) << "one message\n" << output;
    // Only the file name is looked for, so the message may write the path in its own way:
    // "ButtonClick.ogg" is enough for "sounds/ButtonClick.ogg".
    EXPECT_NE(message.find(fs::path(c.path).filename().string()), std::string::npos) << "naming the file\n"
                                                                                     << output;
    // WEXITSTATUS has a meaning only after a normal exit, so a crash must end the test here.
    ASSERT_TRUE(WIFEXITED(status)) << output;
    if (c.ending == Ending::Stops) {
        EXPECT_EQ(WEXITSTATUS(status), 1) << output;
        EXPECT_EQ(output.find("autoplay: difficulty="), std::string::npos) << "no level started\n" << output;
    } else {
        EXPECT_EQ(WEXITSTATUS(status), 0) << output;
        // Exit code 0 alone would also fit a run that ended without finishing its level.
        EXPECT_NE(output.find("outcome=completed"), std::string::npos) << "a level played through\n"
                                                                       << output;
    }
}

// Makes a separate test of each row, numbered from 0 in table order, so a new case needs only a
// new row.
INSTANTIATE_TEST_SUITE_P(Install, BrokenAssetsTest, ::testing::ValuesIn(kCases));

}  // namespace
