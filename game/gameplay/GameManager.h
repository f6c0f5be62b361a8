#pragma once
// Runs the levels: builds each one (rules, tiles), watches for the last match
// and ends it as completed, failed or quit. The level state and timer are
// static: they outlive scene loads and are read every frame by the timer rule,
// the in-game display and the timer sounds.

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "game/gameplay/GameState.h"
#include "game/gameplay/IGameRule.h"

namespace tessarin {

class GameBoardController;
class IMatrixGenerationStrategy;

class GameManager : public Component {
public:
    GameManager() = default;
    // Lives once in the game scene; never cloned (its rules own running tasks).
    GameManager(const GameManager&) = delete;

    // Authored.
    Ref<GameBoardController> _gameBoard;

    std::vector<std::unique_ptr<IGameRule>> GameRulesList;
    std::vector<TaskId> RunningGameRulesCoroutines;
    Event<> OnLevelStarted;
    Event<> OnGameOver;
    Event<> OnLevelCompleted;
    Event<> OnLevelFailed;
    // A drop matched: the player tile's world position on its game tile and the level score's change.
    Event<glm::vec3, int> OnTileMatched;
    // Points the level's hints have taken; its completion scores that much less.
    int HintPenalty = 0;

    static GameState CurrentGameState() { return s_currentGameState; }
    // How the last failed level ended, for the failed screen to say.
    enum class Failure { TimeUp, Skipped };
    static Failure LastFailure() { return s_lastFailure; }
    // The board takes drops, turns and mirrors only between a level's start and its end.
    static bool LevelInPlay() { return s_currentGameState == GameState::InProgress; }
    static float GameTimer() { return s_gameTimer; }
    static void SetGameTimer(float seconds) { s_gameTimer = seconds; }
    static IMatrixGenerationStrategy& GenerationStrategy();

    static int TilesMatched();
    static int GemsCollected();
    // What the level has earned so far: its matched tiles and their gems, less its hints.
    static int LevelScore();
    static GameBoardController& GameBoard();
    static GameManager& Instance();
    static bool HasInstance() { return s_instance != nullptr; }

    void InitializeGamePlay();
    void OnTryTileMatch();
    // A level ends once: an end call for a level that has already ended (or not
    // begun) changes nothing.
    static void CallLevelCompleted();
    static void CallGameOver();
    static void CallLevelSkip();
    static void CallQuit();

protected:
    void OnCreate() override;

private:
    friend class GameManagerTestAccess;
    static void SetCurrentGameState(GameState state) { s_currentGameState = state; }
    static void FailLevel(Failure why);

    static inline GameState s_currentGameState = GameState::Init;
    static inline float s_gameTimer = 0.0f;
    static inline Failure s_lastFailure = Failure::TimeUp;
    static inline Ref<GameManager> s_instance;
};

}  // namespace tessarin
