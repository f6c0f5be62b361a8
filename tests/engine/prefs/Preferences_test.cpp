/*
 * Runs the preferences store against a real prefs.json in a temporary folder named for the running
 * test. The usual path is to close the store, put chosen bytes in the file, open the store again,
 * and look at the values read, the entries logged and the files left in the folder. Store and log
 * are reached through static calls, so their state carries over between steps: a test closes
 * before it swaps the folder, and clears the log just before the open whose reports it counts. The
 * last test forks a child that keeps writing until it is killed, and the parent then parses what
 * is on disk.
 */
#include "engine/prefs/Preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "engine/assets/Assets.h"
#include "support/EngineTest.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;

// The folder name joins the process id and the test name, so tests running side by side in
// separate processes do not touch each other's files.
class PreferencesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = fs::temp_directory_path() / ("tessarin-prefs-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run under the same process id would otherwise supply values,
        // or a prefs.json.corrupt, that this test never wrote.
        fs::remove_all(dir);
        Preferences::Open(dir);
    }
    void TearDown() override {
        // Closing writes changes that were still waiting, so it comes before the folder is
        // removed; the other way round it could write into a folder that has just gone.
        Preferences::Close();
        fs::remove_all(dir);
        EngineTest::TearDown();
    }
    void WriteRaw(const std::string& text) {
        // Several tests remove the folder first, and an ofstream does not create missing folders.
        // The stream is a temporary, so the bytes are flushed and the file is closed by the end of
        // the next statement, before a following Open reads it.
        fs::create_directories(dir);
        std::ofstream(dir / "prefs.json", std::ios::binary) << text;
    }
    fs::path dir;
};

TEST_F(PreferencesTest, ValuesSurviveClosingAndReopening) {
    // 0.25 is exact in binary, so the trip through text has nothing to round. The string carries
    // quotes and letters outside ASCII to put JSON escaping and UTF-8 to the test.
    Preferences::SetInt("DifficultyLevel", 3);
    Preferences::SetFloat("MusicVolume", 0.25f);
    Preferences::SetString("Name", "tiles \"quoted\" ünïcode");
    // Closing and reopening makes the reads below depend on the file rather than on values still
    // in memory.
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
    // B stays behind to show that deleting one key leaves the others; DeleteAll then has something
    // left to remove.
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
    // The last two rows sit on either side of a double's range: 1e400 is past its limit of about
    // 1.8e308, while 1e39 fits a double but not a float, which ends at about 3.4e38. A check made
    // on the double alone would let the second through.
    const std::string cases[] = {
        "{\"MusicVolume\": {\"float\": 0.5}, \"Sfx",  // truncated
        "\x89PNG garbage \x01\x02",                   // not JSON at all
        "[1, 2, 3]",                                  // JSON of the wrong shape
        "{\"FirstLaunch\": {\"int\": \"yes\"}}",      // a value of the wrong kind
        "{\"MusicVolume\": {\"float\": 1e400}}",      // beyond a double
        "{\"MusicVolume\": {\"float\": 1e39}}",       // beyond a float: would be saved as null
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Preferences::Parse(text), std::runtime_error) << "the parser's one kind of failure";
        // The store is open here from SetUp or from the round before. It is closed before its
        // folder goes, and the log is cleared after the file is written, so the one entry counted
        // below comes from this round's Open.
        Preferences::Close();
        fs::remove_all(dir);
        WriteRaw(text);
        Log::Clear();
        Preferences::Open(dir);
        // The fallback is 1 and the value saved further down is 0, so the two reads tell a default
        // from a stored value.
        EXPECT_EQ(Preferences::GetInt("FirstLaunch", 1), 1);
        // An assertion rather than an expectation, because the next line reads entry 0.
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

TEST_F(PreferencesTest, ABadEntryIsDroppedAndReportedAndEveryGoodOneKept) {
    // 4294967296 is 2^32, which cut to 32 bits would read as 0, and 18446744073709551615 is 2^64 -
    // 1, which would read as -1. Both would look like ordinary settings, so the range has to be
    // judged before the number is narrowed.
    const struct {
        const char* entry;
        const char* why;
    } cases[] = {
        {R"("DifficultyLevel": {"int": "three"})", "wrong kind"},
        {R"("DifficultyLevel": {"int": 4294967296})", "out of range"},
        {R"("DifficultyLevel": {"int": 18446744073709551615})", "out of range"},
        {R"("DifficultyLevel": {"float": 1e39})", "out of range"},
        {R"("DifficultyLevel": {"bool": true})", "unknown type"},
        {R"("DifficultyLevel": {"int": 1, "float": 2})", "is not {"},
        {R"("DifficultyLevel": 3)", "is not {"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        Preferences::Close();
        fs::remove_all(dir);
        // The bad entry stands between good ones, so the checks show that reading goes on past it
        // and also keeps what came before.
        const std::string text = std::string(R"({"MusicVolume": {"float": 0.25}, )") + c.entry +
                                 R"(, "SfxVolume": {"float": 0.5}, "Name": {"string": "kept"}})";
        WriteRaw(text);
        Log::Clear();
        Preferences::Open(dir);
        EXPECT_FLOAT_EQ(Preferences::GetFloat("MusicVolume"), 0.25f);
        EXPECT_FLOAT_EQ(Preferences::GetFloat("SfxVolume"), 0.5f);
        EXPECT_EQ(Preferences::GetString("Name"), "kept");
        EXPECT_FALSE(Preferences::HasKey("DifficultyLevel"));
        ASSERT_EQ(Log::Entries().size(), 1u) << "reported once";
        const std::string& report = Log::Entries()[0].message;
        EXPECT_EQ(Log::Entries()[0].level, LogLevel::Warning);
        for (const std::string& word : {(dir / "prefs.json").string(), std::string("'DifficultyLevel'"),
                                        std::string(c.why), (dir / "prefs.json.corrupt").string()})
            EXPECT_NE(report.find(word), std::string::npos) << word << " in " << report;
        EXPECT_EQ(report.find("MusicVolume"), std::string::npos) << "only the bad entry is named";
        EXPECT_EQ(Assets::ReadText(dir / "prefs.json.corrupt"), text) << "the whole file is kept aside";
        // The next write keeps the good entries and leaves the bad one out.
        Preferences::SetInt("FirstLaunch", 0);
        Preferences::Close();
        Log::Clear();
        Preferences::Open(dir);
        // The streamed front() is evaluated only when the expectation fails, which is when the log
        // does hold an entry.
        EXPECT_TRUE(Log::Entries().empty()) << Log::Entries().front().message;
        EXPECT_FLOAT_EQ(Preferences::GetFloat("MusicVolume"), 0.25f);
        EXPECT_EQ(Preferences::GetInt("FirstLaunch", 1), 0);
    }
}

TEST_F(PreferencesTest, AFileThatCannotBeOpenedIsReportedAndNeverMovedNorReplaced) {
    // The text in 'what' is the trace label and also what the checks below compare against to tell
    // the two rows apart, so a change to it must be made there too.
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* why;
    } cases[] = {
        {"a folder in its place", [](const fs::path& file) { fs::create_directories(file); },
         "Is a directory"},
        {"no read permission",
         [](const fs::path& file) {
             // The content goes in first; once the permissions are gone the file could not be
             // opened for writing.
             std::ofstream(file) << R"({"MusicVolume": {"float": 0.25}})";
             fs::permissions(file, fs::perms::none);
         },
         "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Preferences::Close();
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path file = dir / "prefs.json";
        c.make(file);
        if (std::string(c.what) == "no read permission" && ::access(file.c_str(), R_OK) == 0) {
            fs::permissions(file, fs::perms::owner_all);
            continue;  // root reads it anyway
        }
        Log::Clear();
        Preferences::Open(dir);
        ASSERT_EQ(Log::Entries().size(), 1u);
        const std::string& report = Log::Entries()[0].message;
        EXPECT_NE(report.find(file.string() + " cannot be read (" + c.why + ")"), std::string::npos)
            << report;
        EXPECT_NE(report.find("not saved"), std::string::npos) << report;
        Preferences::SetFloat("MusicVolume", 0.75f);
        EXPECT_FLOAT_EQ(Preferences::GetFloat("MusicVolume"), 0.75f)
            << "the game goes on with what it was given";
        // Closing is the last chance for the 0.75 to be saved, so the checks on the file come
        // after it.
        Preferences::Close();
        EXPECT_FALSE(fs::exists(dir / "prefs.json.corrupt")) << "not corrupt: nothing is moved aside";
        EXPECT_EQ(fs::is_directory(file), std::string(c.what) == "a folder in its place") << "not replaced";
        // Read permission comes back only now, so that the text can be compared: a save would have
        // left 0.75 in place of 0.25.
        fs::permissions(file, fs::perms::owner_all);
        if (fs::is_regular_file(file)) {
            EXPECT_EQ(Assets::ReadText(file), R"({"MusicVolume": {"float": 0.25}})");
        }
        EXPECT_EQ(Log::Entries().size(), 1u) << "the write that is skipped is not reported again";
    }
}

TEST_F(PreferencesTest, AStaleTemporaryFileIsRemovedOnOpen) {
    WriteRaw(R"({"MusicVolume": {"float": 0.25}})");
    // Half an entry, as a write cut short would leave it. The complete prefs.json beside it must
    // win, and the leftover is not worth a report.
    std::ofstream(dir / "prefs.json.tmp") << R"({"MusicVol)";
    Log::Clear();
    // The store is already open from SetUp, when the folder held no file; opening again reads what
    // has been put there since.
    Preferences::Open(dir);
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
    EXPECT_FLOAT_EQ(Preferences::GetFloat("MusicVolume"), 0.25f);
    EXPECT_TRUE(Log::Entries().empty());
}

TEST_F(PreferencesTest, AChangeSavedLaterReachesTheFileOnSaveOrClose) {
    // Without the third argument the change is written at once, so the file exists to be read on
    // the next line.
    Preferences::SetFloat("MusicVolume", 0.25f);
    const std::string before = Assets::ReadText(dir / "prefs.json");
    for (float v : {0.3f, 0.4f, 0.5f}) Preferences::SetFloat("MusicVolume", v, Preferences::Saving::Later);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("MusicVolume"), 0.5f) << "read back at once";
    EXPECT_EQ(Assets::ReadText(dir / "prefs.json"), before) << "not written yet";
    Preferences::Save();
    EXPECT_NE(Assets::ReadText(dir / "prefs.json"), before);
    Preferences::SetFloat("SfxVolume", 0.125f, Preferences::Saving::Later);
    Preferences::Close();
    Preferences::Open(dir);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("MusicVolume"), 0.5f);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("SfxVolume"), 0.125f) << "closing saves what waited";
}

TEST_F(PreferencesTest, SecondCorruptFileDoesNotOverwriteTheFirstKeptAside) {
    WriteRaw("broken one");
    Preferences::Open(dir);
    // Closed before the second broken text is written, so that the store does nothing more to the
    // file until the next Open, which finds the first kept name taken and adds .1.
    Preferences::Close();
    WriteRaw("broken two");
    Preferences::Open(dir);
    EXPECT_EQ(Assets::ReadText(dir / "prefs.json.corrupt"), "broken one");
    EXPECT_EQ(Assets::ReadText(dir / "prefs.json.corrupt.1"), "broken two");
}

TEST_F(PreferencesTest, NonFiniteFloatIsRefused) {
    // JSON has no way to write infinity. The value is refused before it is stored, so the key does
    // not exist afterwards.
    EXPECT_THROW(Preferences::SetFloat("MusicVolume", std::numeric_limits<float>::infinity()),
                 std::invalid_argument);
    EXPECT_FALSE(Preferences::HasKey("MusicVolume"));
}

// A child process writes ever larger stores while the parent kills it at
// random moments: the file on disk always parses.
TEST_F(PreferencesTest, KillingAWriterMidWriteNeverLeavesABrokenFile) {
    // A fixed seed repeats the same series of delays; where the child is caught still depends on
    // scheduling.
    std::mt19937 random(1234);
    for (int round = 0; round < 25; ++round) {
        const pid_t child = ::fork();
        // A failed fork returns -1, and kill with -1 would signal every process this user may
        // signal, so the test must stop here.
        ASSERT_GE(child, 0);
        if (child == 0) {
            Log::SetEcho(false);
            Preferences::Open(dir);
            // The loop has no end, so the child never returns into the test code or its TearDown
            // and goes only by the signal. It cycles through 200 keys with strings of 2000 to 4999
            // characters, so the store grows toward about 1 MB and a write takes long enough to be
            // hit.
            for (int i = 0;; ++i)
                Preferences::SetString("Key" + std::to_string(i % 200), std::string(2000 + i % 3000, 'x'));
        }
        ::usleep(std::uniform_int_distribution<useconds_t>(500, 20000)(random));
        ::kill(child, SIGKILL);
        // Waiting reaps the child and makes sure it is gone, so the file no longer changes while
        // the parent reads it.
        int status = 0;
        ::waitpid(child, &status, 0);
        const fs::path file = dir / "prefs.json";
        // In an early round the child can be killed before its first write has produced a file,
        // which is not a broken one.
        if (!fs::exists(file)) continue;
        EXPECT_NO_THROW(Preferences::Parse(Assets::ReadText(file))) << "round " << round;
    }
}

}  // namespace
}  // namespace tessarin
