/*
 * Counts a level's timer down and checks which warning sound starts at which second, and that the
 * sounds stop once the level ends. The tests set the static timer and state in GameManager, run a
 * frame so that TimerSound reacts to them through its AudioSource, then render that frame's audio.
 * RunLevel does this for a whole countdown and returns the ticks that started. TimerSound keeps
 * its TimeState between levels, so ResetTimeState has to come before the next countdown, and
 * TearDown puts GameManager's timer and state back.
 */
#include "game/audio/TimerSound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/gameplay/GameManager.h"
#include "support/AudioLoopback.h"
#include "support/GameManagerTestAccess.h"

namespace tessarin {
namespace {

struct Tick {
    int second;        // the whole second shown when it started
    std::string clip;  // which clip
    double hertz;      // what was heard
    // The pitch is left out, so the expected lists can give 0 for hertz and the heard frequency is
    // checked apart with a tolerance.
    friend bool operator==(const Tick& a, const Tick& b) { return a.second == b.second && a.clip == b.clip; }
};
std::ostream& operator<<(std::ostream& out, const Tick& t) {
    return out << t.second << ":" << t.clip;
}

class TimerSoundTest : public AudioLoopbackTest {
protected:
    void SetUp() override {
        AudioLoopbackTest::SetUp();
        SceneManager::Register("Audio", [] {});
        SceneManager::LoadSceneNow("Audio");
        auto object = GameObject::Create("Timer panel");
        object->SetActive(false);
        _source = object->AddComponent<AudioSource>();
        _source->SetLoop(true);  // switched off by the timer sounds
        _timer = object->AddComponent<TimerSound>();
        // The tones lie an octave apart and carry names, so a tick can be told by its clip and by
        // what is heard. Each is shorter than 1 s and so ends before the next second's tick.
        _timer->_timeLowSfx = ToneClip(600, 0.3, 0.5, kRate, "low");
        _timer->_tileCriticalSfx = ToneClip(1200, 0.3, 0.5, kRate, "critical");
        _timer->_timeUpSfx = ToneClip(2400, 0.8, 0.5, kRate, "up");
        object->SetActive(true);
    }
    void TearDown() override {
        GameManagerTestAccess::SetState(GameState::Init);
        GameManager::SetGameTimer(0.0f);
        AudioLoopbackTest::TearDown();
    }
    // Runs a level from `seconds` the way the timer rule counts it down,
    // recording each tick that starts; ends `extraFrames` after the level does.
    std::vector<Tick> RunLevel(float seconds, int maxFrames = 2000) {
        GameManager::SetGameTimer(seconds);
        GameManagerTestAccess::SetState(GameState::InProgress);
        std::vector<Tick> ticks;
        for (int frame = 0; frame < maxFrames; ++frame) {
            // Read before the timer moves, so the frame that reaches 0 and sets Lose still counts
            // as running. One more frame then runs with the level over, in which TimerSound falls
            // silent, and the loop ends.
            const bool running = GameManager::CurrentGameState() == GameState::InProgress;
            if (running && frame > 0) {
                GameManager::SetGameTimer(std::max(0.0f, GameManager::GameTimer() - Time::DeltaTime()));
                if (GameManager::GameTimer() <= 0.0f) GameManagerTestAccess::SetState(GameState::Lose);
            }
            FrameLoop::RunFrame();
            // Checked between the frame and its audio: a sound just started is still at sample 0,
            // and Render moves it on.
            const bool started = _source->IsPlaying() && _source->TimeSamples() == 0;
            const auto audio = Render(kFramesPerStep);
            if (started)
                ticks.push_back({static_cast<int>(std::ceil(GameManager::GameTimer())),
                                 _source->Clip()->Name(), Frequency(audio, 0, audio.size())});
            if (!running) break;
        }
        return ticks;
    }
    Ref<AudioSource> _source;
    Ref<TimerSound> _timer;
};

TEST_F(TimerSoundTest, TicksTheLastTenSecondsWithTheirThreeClips) {
    EXPECT_FALSE(_source->Loop());
    EXPECT_FALSE(_source->PlayOnAwake());
    const auto ticks = RunLevel(13.0f);
    const std::vector<Tick> expected = {
        {10, "low", 0},     {9, "low", 0},      {8, "low", 0},      {7, "low", 0},      {6, "low", 0},
        {5, "critical", 0}, {4, "critical", 0}, {3, "critical", 0}, {2, "critical", 0}, {1, "up", 0}};
    EXPECT_EQ(ticks, expected);
    for (const auto& tick : ticks) {
        const double hertz = tick.clip == "low" ? 600 : tick.clip == "critical" ? 1200 : 2400;
        EXPECT_NEAR(tick.hertz, hertz, 5) << tick << " is heard";
    }
    EXPECT_EQ(_timer->State(), TimerSound::TimeState::Over);
    EXPECT_FALSE(_source->IsPlaying()) << "the level ended: silence";
    EXPECT_EQ(_source->Clip(), nullptr);
}

TEST_F(TimerSoundTest, ALevelOfFourSecondsChangesToCriticalWithoutATick) {
    GameManager::SetGameTimer(4.0f);
    GameManagerTestAccess::SetState(GameState::InProgress);
    // The state moves one step a frame: 4 s enters Low with a tick first, and only the next frame
    // goes on to Critical, which sets the clip but does not start it.
    Play(1);
    EXPECT_EQ(_timer->State(), TimerSound::TimeState::Low);
    EXPECT_TRUE(_source->IsPlaying());
    EXPECT_EQ(_source->Clip()->Name(), "low");
    Play(1);
    EXPECT_EQ(_timer->State(), TimerSound::TimeState::Critical);
    EXPECT_EQ(_source->Clip()->Name(), "critical");
    EXPECT_FALSE(_source->IsPlaying()) << "no tick for the change itself";

    _timer->ResetTimeState();
    const auto ticks = RunLevel(4.0f);
    const std::vector<Tick> expected = {{4, "low", 0}, {3, "critical", 0}, {2, "critical", 0}, {1, "up", 0}};
    EXPECT_EQ(ticks, expected);
}

TEST_F(TimerSoundTest, ATimerStandingStillTicksOnceForItsSecond) {
    GameManager::SetGameTimer(7.5f);
    GameManagerTestAccess::SetState(GameState::InProgress);
    int starts = 0;
    // 120 frames are 2 s, time enough for a second tick if ticks followed elapsed time and not the
    // shown second.
    for (int frame = 0; frame < 120; ++frame) {
        FrameLoop::RunFrame();
        if (_source->IsPlaying() && _source->TimeSamples() == 0) ++starts;
        Render(kFramesPerStep);
    }
    EXPECT_EQ(starts, 1);
}

TEST_F(TimerSoundTest, WinningStopsTheTickAtOnce) {
    GameManager::SetGameTimer(7.2f);
    GameManagerTestAccess::SetState(GameState::InProgress);
    Play(1);
    ASSERT_TRUE(_source->IsPlaying());
    GameManagerTestAccess::SetState(GameState::Win);
    const auto after = Play(1);
    EXPECT_FALSE(_source->IsPlaying());
    EXPECT_EQ(_source->Clip(), nullptr);
    GameManager::SetGameTimer(3.0f);  // the timer is no longer counted, whatever it shows
    EXPECT_LT(Peak(Play(30)), 1e-6f);
}

TEST_F(TimerSoundTest, ResetStartsTheNextLevelFromSilence) {
    RunLevel(3.0f);
    ASSERT_EQ(_timer->State(), TimerSound::TimeState::Over);
    // 12 s runs through all ten ticking seconds, so the empty result comes from the state left at
    // Over.
    const auto again = RunLevel(12.0f);
    EXPECT_TRUE(again.empty()) << "without a reset a finished countdown never ticks again";
    _timer->ResetTimeState();
    const auto ticks = RunLevel(12.0f);
    ASSERT_EQ(ticks.size(), 10u);
    EXPECT_EQ(ticks.front(), (Tick{10, "low", 0}));
}

}  // namespace
}  // namespace tessarin
