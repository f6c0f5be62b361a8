#include "engine/prefs/Preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/assets/Assets.h"
#include "support/EngineTest.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;

class PreferencesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = fs::temp_directory_path() / ("tessarin-prefs-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        Preferences::Open(dir);
    }
    void TearDown() override {
        Preferences::Close();
        fs::remove_all(dir);
        EngineTest::TearDown();
    }
    void WriteRaw(const std::string& text) {
        fs::create_directories(dir);
        std::ofstream(dir / "prefs.json", std::ios::binary) << text;
    }
    fs::path dir;
};

TEST_F(PreferencesTest, ValuesSurviveClosingAndReopening) {
    Preferences::SetInt("DifficultyLevel", 3);
    Preferences::SetFloat("MusicVolume", 0.25f);
    Preferences::SetString("Name", "tiles \"quoted\" ünïcode");
    Preferences::Close();
    Preferences::Open(dir);
    EXPECT_EQ(Preferences::GetInt("DifficultyLevel"), 3);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("MusicVolume"), 0.25f);
    EXPECT_EQ(Preferences::GetString("Name"), "tiles \"quoted\" ünïcode");
    // Another type under the same key reads as the fallback.
    EXPECT_FLOAT_EQ(Preferences::GetFloat("DifficultyLevel", 9.0f), 9.0f);
    EXPECT_EQ(Preferences::GetInt("Missing", 7), 7);
}

TEST_F(PreferencesTest, DeleteAllAndDeleteKeyPersist) {
    Preferences::SetInt("A", 1);
    Preferences::SetInt("B", 2);
    Preferences::DeleteKey("A");
    Preferences::Close();
    Preferences::Open(dir);
    EXPECT_FALSE(Preferences::HasKey("A"));
    EXPECT_TRUE(Preferences::HasKey("B"));
    Preferences::DeleteAll();
    Preferences::Close();
    Preferences::Open(dir);
    EXPECT_FALSE(Preferences::HasKey("B"));
}

TEST_F(PreferencesTest, UnreadableFileIsKeptAsideReportedAndDefaultsRead) {
    const std::string cases[] = {
        "{\"MusicVolume\": {\"float\": 0.5}, \"Sfx",  // truncated
        "\x89PNG garbage \x01\x02",                  // not JSON at all
        "[1, 2, 3]",                                  // JSON of the wrong shape
        "{\"FirstLaunch\": {\"int\": \"yes\"}}",      // a value of the wrong kind
        "{\"MusicVolume\": {\"float\": 1e400}}",      // beyond a double
        "{\"MusicVolume\": {\"float\": 1e39}}",       // beyond a float: would be saved as null
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Preferences::Parse(text), std::runtime_error) << "the parser's one kind of failure";
        Preferences::Close();
        fs::remove_all(dir);
        WriteRaw(text);
        Log::Clear();
        Preferences::Open(dir);
        EXPECT_EQ(Preferences::GetInt("FirstLaunch", 1), 1);
        ASSERT_EQ(Log::Entries().size(), 1u) << "reported once";
        EXPECT_NE(Log::Entries()[0].message.find("prefs.json"), std::string::npos);
        EXPECT_TRUE(fs::exists(dir / "prefs.json.corrupt"));
        EXPECT_EQ(Assets::ReadText(dir / "prefs.json.corrupt"), text) << "nothing of the old file is lost";
        // The store works on from defaults and writes a good file.
        Preferences::SetInt("FirstLaunch", 0);
        Preferences::Close();
        Preferences::Open(dir);
        EXPECT_EQ(Preferences::GetInt("FirstLaunch", 1), 0);
    }
}

TEST_F(PreferencesTest, SecondCorruptFileDoesNotOverwriteTheFirstKeptAside) {
    WriteRaw("broken one");
    Preferences::Open(dir);
    Preferences::Close();
    WriteRaw("broken two");
    Preferences::Open(dir);
    EXPECT_EQ(Assets::ReadText(dir / "prefs.json.corrupt"), "broken one");
    EXPECT_EQ(Assets::ReadText(dir / "prefs.json.corrupt.1"), "broken two");
}

TEST_F(PreferencesTest, NonFiniteFloatIsRefused) {
    EXPECT_THROW(Preferences::SetFloat("MusicVolume", std::numeric_limits<float>::infinity()), std::invalid_argument);
    EXPECT_FALSE(Preferences::HasKey("MusicVolume"));
}

// A child process writes ever larger stores while the parent kills it at
// random moments: the file on disk always parses.
TEST_F(PreferencesTest, KillingAWriterMidWriteNeverLeavesABrokenFile) {
    std::mt19937 random(1234);
    for (int round = 0; round < 25; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Log::SetEcho(false);
            Preferences::Open(dir);
            for (int i = 0;; ++i) Preferences::SetString("Key" + std::to_string(i % 200), std::string(2000 + i % 3000, 'x'));
        }
        ::usleep(std::uniform_int_distribution<useconds_t>(500, 20000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const fs::path file = dir / "prefs.json";
        if (!fs::exists(file)) continue;
        EXPECT_NO_THROW(Preferences::Parse(Assets::ReadText(file))) << "round " << round;
    }
}

}  // namespace
}  // namespace tessarin
