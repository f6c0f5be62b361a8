// The game as a desktop installs it: `cmake --install` into a scratch DESTDIR,
// the installed executable started from another folder with nothing pointing
// it at its data, the manual page in step with --help, and the window's name
// and icon as the desktop sees them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/assets/TextureLoader.h"
#include "engine/render/Texture2D.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode;
    std::string output;
};

Outcome Shell(const std::string& command) {
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    std::string output;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The flag opening each line that starts with `lead` (after it), e.g. "  --frames N" gives "--frames".
std::set<std::string> Flags(const std::string& text, const std::string& lead) {
    std::set<std::string> flags;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(lead + "--", 0) != 0) continue;
        const std::string rest = line.substr(lead.size());
        flags.insert(rest.substr(0, rest.find(' ')));
    }
    return flags;
}

TEST(ManualTest, ListsExactlyTheFlagsOfHelp) {
    const Outcome help = Shell(std::string(TESSARIN_BINARY_DIR) + "/tessarin --help");
    ASSERT_EQ(help.exitCode, 0) << help.output;
    const std::set<std::string> listed = Flags(help.output, "  ");
    ASSERT_GE(listed.size(), 10u) << help.output;
    // Each option of the page is a tagged paragraph (.TP) whose tag is the flag; roff writes "-" as "\-".
    std::string page = Read(fs::path(TESSARIN_SOURCE_DIR) / "dist" / "tessarin.6");
    for (std::size_t at; (at = page.find("\\-")) != std::string::npos;) page.erase(at, 1);
    std::set<std::string> documented;
    std::istringstream lines(page);
    bool tag = false;
    for (std::string line; std::getline(lines, line); tag = line == ".TP")
        if (tag)
            for (const auto& flag : Flags(line, line.rfind(".BI ", 0) == 0 ? ".BI " : ".B "))
                documented.insert(flag);
    EXPECT_EQ(documented, listed) << "dist/tessarin.6 and --help list different flags";
}

// What a desktop shows of the window: its title, the class the desktop entry
// names (StartupWMClass) and the icon, read with xprop in an Xvfb display.
TEST(WindowTest, CarriesTheGameNameAndIcon) {
    if (Shell("command -v xvfb-run && command -v xdotool && command -v xprop").exitCode != 0)
        GTEST_SKIP() << "xvfb-run, xdotool or xprop is not installed";
    const fs::path prefs = fs::temp_directory_path() / ("tessarin-window-" + std::to_string(::getpid()));
    // The icon comes just after the window: wait for it, the game's own window by its process.
    const std::string script = R"(
        "$0" --size 320x180 --prefs "$1" & game=$!
        for attempt in $(seq 300); do
          for w in $(xdotool search --pid $game --name . 2>/dev/null); do
            seen=$(xprop -id $w WM_NAME WM_CLASS _NET_WM_ICON 2>/dev/null | head -3)
            case "$seen" in *"Icon ("*) echo "$seen"; kill $game; wait $game; exit $?;; esac
          done
          sleep 0.1
        done
        echo "no window with an icon"; kill $game; wait $game; exit 1)";
    const char* asan = std::getenv("ASAN_OPTIONS");
    // As in the play-through: LeakSanitizer's tracer is unreliable at the exit of an X11 run.
    const Outcome run = Shell("SDL_VIDEODRIVER=x11 ASAN_OPTIONS=" + std::string(asan ? asan : "") +
                              ":detect_leaks=0 xvfb-run -a -s '-screen 0 640x480x24' sh -c '" + script +
                              "' " + TESSARIN_BINARY_DIR + "/tessarin " + prefs.string());
    fs::remove_all(prefs);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("WM_NAME(STRING) = \"Tessarin\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("WM_CLASS(STRING) = \"tessarin\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Icon (128 x 128)"), std::string::npos) << run.output;
}

class InstallTest : public ::testing::Test {
protected:
    // Per process: ctest runs tests side by side.
    fs::path work = fs::temp_directory_path() / ("tessarin-install-" + std::to_string(::getpid()));
    fs::path root = work / "root";
    fs::path prefix = root / "usr";

    void SetUp() override {
        fs::remove_all(work);
        fs::create_directories(work / "elsewhere");
        const Outcome install =
            Shell("DESTDIR=" + root.string() + " cmake --install " + TESSARIN_BINARY_DIR + " --prefix /usr");
        ASSERT_EQ(install.exitCode, 0) << install.output;
    }
    void TearDown() override { fs::remove_all(work); }

    // The installed game, started from a folder of its own with no TESSARIN_ASSETS.
    Outcome Play(const std::string& arguments) const {
        return Shell("cd " + (work / "elsewhere").string() + " && env -u TESSARIN_ASSETS " +
                     (prefix / "bin" / "tessarin").string() + " --headless --prefs " +
                     (work / "prefs").string() + " " + arguments);
    }
};

TEST_F(InstallTest, InstalledGameFindsItsOwnDataFromAnyFolder) {
    const fs::path shot = work / "menu.png";
    const Outcome run = Play("--size 320x180 --fixed-step 0.05 --frames 40 --screenshot " + shot.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto picture = tessarin::TextureLoader::FromPngBytes(Read(shot), shot.string());
    std::set<std::uint32_t> colours;
    const auto& p = picture->Pixels();
    for (std::size_t i = 0; i < p.size(); i += 4) colours.insert((p[i] << 16) | (p[i + 1] << 8) | p[i + 2]);
    EXPECT_GT(colours.size(), 50u) << "the installed game drew an empty screen";

    // The data it read is the installed copy, not the source tree: without a file there it stops naming it.
    const fs::path gem = prefix / "share" / "tessarin" / "textures" / "Gems" / "Ruby.png";
    ASSERT_TRUE(fs::remove(gem));
    const Outcome broken = Play("--frames 5");
    EXPECT_EQ(broken.exitCode, 1) << broken.output;
    EXPECT_NE(broken.output.find(gem.string()), std::string::npos) << broken.output;
}

TEST_F(InstallTest, DesktopFilesIconsAndManualAreInTheirPlaces) {
    const fs::path share = prefix / "share";
    for (const fs::path& file : {share / "applications" / "tessarin.desktop",
                                 share / "metainfo" / "org.tessarin.Tessarin.metainfo.xml",
                                 share / "man" / "man6" / "tessarin.6.gz"})
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
    // The font is Debian's, linked from the data folder; the link must lead to it.
    EXPECT_TRUE(fs::is_symlink(share / "tessarin" / "fonts" / "Inter-SemiBold.otf"));
    EXPECT_TRUE(fs::is_regular_file(share / "tessarin" / "fonts" / "Inter-SemiBold.otf"));
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const fs::path icon = share / "icons" / "hicolor" / name / "apps" / "tessarin.png";
        ASSERT_TRUE(fs::is_regular_file(icon)) << icon;
        const auto picture = tessarin::TextureLoader::FromPngBytes(Read(icon), icon.string());
        EXPECT_EQ(picture->Width(), size) << icon;
        EXPECT_EQ(picture->Height(), size) << icon;
    }
}

TEST_F(InstallTest, UninstallRemovesWhatTheInstallWroteAndNothingElse) {
    // Something of another program's beside ours in a shared folder.
    const fs::path other = prefix / "share" / "applications" / "other.desktop";
    std::ofstream(other) << "[Desktop Entry]\n";
    const Outcome uninstall =
        Shell("DESTDIR=" + root.string() + " cmake -DMANIFEST=" + TESSARIN_BINARY_DIR +
              "/install_manifest.txt -P " + TESSARIN_SOURCE_DIR + "/dist/Uninstall.cmake");
    ASSERT_EQ(uninstall.exitCode, 0) << uninstall.output;
    std::set<fs::path> left;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_directory() || entry.is_symlink()) left.insert(entry.path());
    EXPECT_EQ(left, std::set<fs::path>{other});
    EXPECT_FALSE(fs::exists(prefix / "share" / "tessarin"));
}

}  // namespace
