// The executable's window, screenshot and asset failures, run as a user would.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/assets/TextureLoader.h"
#include "engine/render/Texture2D.h"

namespace {

namespace fs = std::filesystem;

// Runs the executable headless through a shell and judges it by exit code, printed text and the
// screenshot it writes. Tests pass arguments and, where needed, variable assignments to one
// helper, which returns an Outcome. Files go to Scratch paths, which the fixture removes after
// each test. Asset failures are provoked in a damaged copy of the asset folder, so the source tree
// stays as it is.
struct Outcome {
    int exitCode;
    std::string output;
};

// Per process: ctest runs tests side by side.
fs::path Scratch(const std::string& name) {
    return fs::temp_directory_path() / ("tessarin-showcase-" + std::to_string(::getpid()) + "-" + name);
}

Outcome Tessarin(const std::string& arguments, const std::string& environment = "") {
    // `environment` becomes assignments in front of the command, such as "A=1 B=2", so they hold
    // for this run only; the rest is inherited from the test.
    const std::string command = environment + " " + std::string(TESSARIN_BINARY_DIR) +
                                "/tessarin --headless --prefs " + Scratch("prefs").string() + " " +
                                arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
    const int status = ::pclose(pipe);
    // A shell that did not exit normally gives -1, which no test here expects.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

class ShowcaseTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Names given to Scratch must be listed here too, or their files stay behind. Removing one
        // that was never made is no error.
        for (const char* name : {"prefs", "shot.png", "assets"}) fs::remove_all(Scratch(name));
    }
};

TEST_F(ShowcaseTest, ScreenshotHoldsTheDrawnArrangementAtTheAskedSize) {
    const fs::path shot = Scratch("shot.png");
    const Outcome run =
        Tessarin("--size 320x180 --frames 2 --screenshot " + shot.string(), "TESSARIN_SCENE=Showcase");
    // Stop here on failure: the steps below need the picture.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(shot, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const auto picture = tessarin::TextureLoader::FromPngBytes(bytes.str(), shot.string());
    EXPECT_EQ(picture->Width(), 320);
    EXPECT_EQ(picture->Height(), 180);
    // Tiles, gems and background: many colours, not a cleared screen.
    std::set<std::uint32_t> colours;
    const auto& p = picture->Pixels();
    // Four values a pixel, the fourth left out. Red 255, green 128, blue 0 packs to 0xFF8000, so
    // equal colours count once.
    for (std::size_t i = 0; i < p.size(); i += 4) colours.insert((p[i] << 16) | (p[i + 1] << 8) | p[i + 2]);
    // A cleared screen would give 1 colour for its 57600 pixels.
    EXPECT_GT(colours.size(), 500u);
}

TEST_F(ShowcaseTest, BadSizeAndUnwritableScreenshotAreClearFailures) {
    // This has the right shape but a zero width, so it gets another message than "wide", which has
    // no WIDTHxHEIGHT shape. Both end with 2, while the failed screenshot below ends with 1.
    Outcome run = Tessarin("--size 0x10 --frames 1");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("--size expects a width and height"), std::string::npos) << run.output;
    run = Tessarin("--size wide --frames 1");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("--size expects WIDTHxHEIGHT"), std::string::npos) << run.output;
    run = Tessarin("--size 64x36 --frames 1 --screenshot /nonexistent-folder/shot.png");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("/nonexistent-folder/shot.png"), std::string::npos) << run.output;
}

TEST_F(ShowcaseTest, MissingOrMalformedAssetsStopTheStartWithTheirName) {
    const fs::path assets = Scratch("assets");
    // The mesh names vertices 2 and 3 but holds only one. The BaseTop text lacks its last brace,
    // so it fails as JSON before the type of "wide" can matter.
    const struct {
        const char* file;
        const char* content;  // null: the file is deleted
        std::vector<std::string> mentions;
    } cases[] = {
        {"meshes/GameTile/Node.obj", "v 0 0 0\nf 1 2 3\n", {"Node.obj", "'gameTileNodeGeometry'"}},
        {"textures/Gems/Ruby.png", nullptr, {"Ruby.png", "cannot open"}},
        {"Tessarin/TileVariants/Coral.json",
         "{\"gameTileNodeMaterial\": 5}",
         {"Coral.json", "'gameTileNodeMaterial'"}},
        {"materials/Coral/BaseTop.json",
         "{\"shader\": \"BaseTop\", \"floats\": {\"_AORadius\": \"wide\"}",
         {"BaseTop.json", "not valid JSON"}},
        {"shaders/Gem.frag", "void main() { broken }", {"Gem.frag", "does not compile"}},
        // The interface font is checked once, before the first frame: not retried every frame, no text-less
        // game.
        {"fonts/Inter-SemiBold.otf", "", {"Inter-SemiBold.otf", "empty"}},
        {"fonts/Inter-SemiBold.otf", nullptr, {"Inter-SemiBold.otf", "cannot open"}},
        {"fonts/Inter-SemiBold.otf", "OTTO", {"Inter-SemiBold.otf", "not a TrueType or OpenType font"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The copy must start from nothing: fs::copy reports an error on files that already exist,
        // and the last case's damage would remain.
        fs::remove_all(assets);
        fs::copy(fs::path(TESSARIN_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
        // An empty string is not null, so it truncates the file to zero bytes; only nullptr
        // deletes it.
        if (c.content)
            std::ofstream(assets / c.file, std::ios::trunc) << c.content;
        else
            fs::remove(assets / c.file);
        const Outcome run =
            Tessarin("--size 64x36 --frames 1", "TESSARIN_SCENE=Showcase TESSARIN_ASSETS=" + assets.string());
        EXPECT_EQ(run.exitCode, 1) << run.output;
        for (const auto& part : c.mentions) EXPECT_NE(run.output.find(part), std::string::npos) << run.output;
        // AddressSanitizer also exits with 1 by default, so the exit code alone cannot tell a
        // reported failure from a memory error.
        EXPECT_EQ(run.output.find("Sanitizer"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("terminate"), std::string::npos) << run.output;
    }
}

}  // namespace
