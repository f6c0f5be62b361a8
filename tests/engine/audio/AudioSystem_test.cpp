/*
 * Runs frames with no audio device and checks that sources stay silent, keep their position and
 * cause a single warning. The parent run starts this same executable again with a marker in its
 * environment and a driver name that matches nothing. The child finds the marker, runs the real
 * checks and reports through its exit code.
 */
#include "engine/audio/AudioSystem.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "support/AudioLoopback.h"

extern char** environ;

namespace tessarin {
namespace {

class AudioSystemTest : public EngineTest {};

// The audio library reads its driver list once per process, so the case with
// no device runs in a child process of this same test.
TEST_F(AudioSystemTest, WithoutADeviceTheGameRunsSilentAndSaysSoOnce) {
    if (!std::getenv("TESSARIN_NO_AUDIO_CHILD")) {
        std::vector<std::string> env = {"TESSARIN_NO_AUDIO_CHILD=1", "ALSOFT_DRIVERS=no-such-driver"};
        // An inherited driver setting is left out, since two entries of one name would leave it
        // unclear which one is read.
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("ALSOFT_DRIVERS=", 0) != 0) env.emplace_back(*e);
        // The pointers refer to the strings in env, so env must be complete before this point and
        // outlive the spawn.
        std::vector<char*> envp;
        envp.reserve(env.size() + 1);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string filter = "--gtest_filter=AudioSystemTest.WithoutADeviceTheGameRunsSilentAndSaysSoOnce";
        std::string self = "/proc/self/exe";
        char* argv[] = {self.data(), filter.data(), nullptr};
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, envp.data()), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child killed by a signal has no exit status to read, so this check comes first.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's checks failed (its output is above)";
        return;
    }

    SceneManager::Register("Audio", [] {});
    SceneManager::LoadSceneNow("Audio");
    auto object = GameObject::Create("Source");
    auto source = object->AddComponent<AudioSource>();
    source->SetClip(ToneClip(440.0, 0.5));
    // Three attempts, so a warning repeated on each Play would be counted below as 3.
    for (int frame = 0; frame < 3; ++frame) {
        source->Play();
        FrameLoop::RunFrame();
        EXPECT_FALSE(source->IsPlaying());
    }
    EXPECT_FALSE(AudioSystem::IsAvailable());
    source->SetTimeSamples(100);
    EXPECT_EQ(source->TimeSamples(), 100) << "positions are kept without a device";
    int warnings = 0;
    for (const auto& entry : Log::Entries())
        if (entry.message.find("without sound") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(Log::Errors().empty());
}

}  // namespace
}  // namespace tessarin
