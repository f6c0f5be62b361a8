#pragma once
// The run across levels: score, level number, strikes, streak and the chosen
// difficulty record, and the level parameters derived from them. Lives on an
// object that survives scene loads; everything reads it through statics.

#include <cstdint>
#include <memory>

#include "engine/scene/Component.h"
#include "game/gameplay/DifficultyLevel.h"

namespace tessarin {

class ProgressManager : public Component {
public:
    // Starts a new run; with no record the previous one stays. Builds level 1.
    static void Initialize(std::shared_ptr<const tessarin::DifficultyLevel> difficultyLevel);
    static ProgressManager& Instance();
    static bool HasInstance() { return s_instance != nullptr; }

    static int Score() { return Instance()._score; }
    static void SetScore(int value) { Instance()._score = value; }
    static int CurrentLevel() { return Instance()._currentLevel; }
    static void SetCurrentLevel(int value) { Instance()._currentLevel = value; }
    static int Strikes() { return Instance()._strikes; }
    static void SetStrikes(int value) { Instance()._strikes = value; }
    static int CurrentStreak() { return Instance()._streak; }
    static void SetCurrentStreak(int value) { Instance()._streak = value; }
    // What the run has banked: the tiles and gems of its completed levels.
    static int RunTiles() { return Instance()._runTiles; }
    static int RunGems() { return Instance()._runGems; }
    static void AddToRun(int tiles, int gems);

    // Gives the records of the chosen difficulty (in the preferences) the run's score and
    // `levelReached`; remembers whether the score was a new best for the game-over screen.
    static void RecordRun(int levelReached);
    static bool RunSetNewBest() { return Instance()._newBest; }

    // Playback position of the background music, in samples; survives scene loads.
    static std::int32_t MusicTimer() { return s_musicTimer; }
    static void SetMusicTimer(std::int32_t samples) { s_musicTimer = samples; }

    const tessarin::DifficultyLevel& DifficultyLevel() const;
    void SetDifficultyLevel(std::shared_ptr<const tessarin::DifficultyLevel> record) {
        _difficultyLevel = std::move(record);
    }

    // Derived from the record at the current level number, on every read.
    static int NodeCount();
    static int TilesWithExtraHoles();
    static float BonusTime();
    static float TimeLimit();
    static bool UseTimer();
    static int AllowedStrikes();
    static float ExtraEmptyProbability();
    static float FlipProbability();
    static float FlipWayProbability();
    static bool StruckOut();
    static bool IsCurrentLevelStreakThreshold();

protected:
    void OnCreate() override;

private:
    static const tessarin::DifficultyLevel& Record() { return Instance().DifficultyLevel(); }

    int _score = 0;
    int _currentLevel = 1;
    int _strikes = 0;
    int _streak = 0;
    int _runTiles = 0;
    int _runGems = 0;
    bool _newBest = false;
    std::shared_ptr<const tessarin::DifficultyLevel> _difficultyLevel;

    static inline Ref<ProgressManager> s_instance;
    static inline std::int32_t s_musicTimer = 0;
};

}  // namespace tessarin
