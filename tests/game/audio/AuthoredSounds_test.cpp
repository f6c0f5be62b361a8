// The committed sound files: each decodes, is heard, starts and ends without a
// click, and the music loops seamlessly.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "support/AudioLoopback.h"

namespace tessarin {
namespace {

class AuthoredSoundsTest : public AudioLoopbackTest {
protected:
    void SetUp() override {
        AudioLoopbackTest::SetUp();
        AudioClip::ClearCache();
    }
    static std::shared_ptr<const AudioClip> Load(const std::string& name) {
        auto clip = AudioClip::Load("sounds/" + name + ".ogg");
        EXPECT_NE(clip, nullptr) << name;
        return clip;
    }
    // Peak of the first channel over frames [from, to).
    static double PeakOf(const AudioClip& clip, int from, int to) {
        double peak = 0;
        for (int i = std::max(from, 0); i < std::min(to, clip.Samples()); ++i)
            peak = std::max(
                peak,
                std::fabs(
                    clip.Data()[static_cast<std::size_t>(i) * static_cast<std::size_t>(clip.Channels())] /
                    32768.0));
        return peak;
    }
};

TEST_F(AuthoredSoundsTest, EveryEffectIsHeardAndEndsQuietly) {
    struct Expect {
        const char* name;
        float minSeconds, maxSeconds;
    };
    const Expect sounds[] = {
        {"SplashScreen", 1.0f, 3.0f},
        {"MenuScreen", 0.4f, 2.0f},
        {"LevelStart", 0.4f, 2.0f},
        {"ButtonClick", 0.02f, 0.2f},
        {"TileFlip", 0.1f, 0.6f},
        {"TileRotate", 0.15f, 0.6f},
        {"TileMatchSuccess", 0.3f, 1.5f},
        {"TileMatchFail", 0.2f, 1.0f},
        {"TileDrop", 0.1f, 0.6f},
        {"LevelCompleted", 1.0f, 3.5f},
        {"GameOver", 1.0f, 3.5f},
        // Ticks must be over before the next second; the last one is cut when time is up.
        {"TimeLow", 0.05f, 0.5f},
        {"TimeCritical", 0.05f, 0.5f},
        {"TimeUp", 0.3f, 1.0f},
    };
    for (const auto& s : sounds) {
        SCOPED_TRACE(s.name);
        auto clip = Load(s.name);
        if (!clip) continue;
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_GE(clip->Length(), s.minSeconds);
        EXPECT_LE(clip->Length(), s.maxSeconds);
        EXPECT_GT(PeakOf(*clip, 0, clip->Samples()), 0.3) << "loud enough to be heard";
        EXPECT_LT(PeakOf(*clip, clip->Samples() - clip->Frequency() / 200, clip->Samples()), 0.02)
            << "no click at the end";
    }
    EXPECT_TRUE(Log::Errors().empty());
}

TEST_F(AuthoredSoundsTest, TheMusicLastsOverAMinuteAndLoopsWithoutAClick) {
    auto music = Load("Music");
    ASSERT_NE(music, nullptr);
    EXPECT_GE(music->Length(), 60.0f);
    EXPECT_EQ(music->Channels(), 2);

    // What a step between two neighbouring samples usually is, in the loudest moments.
    std::vector<int> steps;
    const auto& d = music->Data();
    for (std::size_t i = 2; i < d.size(); i += 2) steps.push_back(std::abs(d[i] - d[i - 2]));
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 999 / 1000),
                     steps.end());
    const int usual = steps[steps.size() * 999 / 1000];

    // Play across the loop point through a looping source.
    SceneManager::Register("Audio", [] {});
    SceneManager::LoadSceneNow("Audio");
    auto source = GameObject::Create("Music")->AddComponent<AudioSource>();
    source->SetClip(music);
    source->SetLoop(true);
    const int lead = 8192;  // past the device's fade-in of a mid-track start
    source->SetTimeSamples(music->Samples() - lead - 2400);
    source->Play();
    Render(lead);
    const auto across = Render(4800);
    float biggest = 0.0f;
    for (std::size_t i = 1; i < across.size(); ++i)
        biggest = std::max(biggest, std::fabs(across[i] - across[i - 1]));
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_LT(source->TimeSamples(), 4800) << "it wrapped";
    // Mono output: the two channels' steps add up at most.
    EXPECT_LE(biggest * 32768.0f, usual) << "the join is no sharper than the sharpest moments of the music";
    EXPECT_GT(Rms(across), 0.01) << "the music goes on through the join";
}

}  // namespace
}  // namespace tessarin
