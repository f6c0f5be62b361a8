/*
 * Builds a level from the preferences and the difficulty record, scores it from the tiles' matched
 * flags and closes it. InitializeGamePlay leaves the state InProgress; completing and failing act
 * only in that state and then leave it, which is what makes a level end once. Both advance the
 * level number before they fire their event, so listeners already read the next level's number.
 * Scores are counted from the live tiles, so they have to be banked before the next build destroys
 * those tiles.
 */
#include "game/gameplay/GameManager.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/gameboard/GameBoardController.h"
#include "game/gameboard/GameTile.h"
#include "game/gameboard/PlayerTile.h"
#include "game/gameplay/CreateExtraEmptySquaresAtStart.h"
#include "game/gameplay/FlipTilesRule.h"
#include "game/gameplay/ProgressManager.h"
#include "game/gameplay/RotateTilesRule.h"
#include "game/gameplay/ShuffleTilesAtStart.h"
#include "game/gameplay/TimerRule.h"
#include "game/gameplay/UserPreferences.h"
#include "game/patterns/BackTrackingRandomGeneration.h"

namespace tessarin {

void GameManager::OnCreate() {
    // A later manager removes its own object and leaves the registered one in charge.
    if (s_instance && s_instance != this) {
        Destroy(Owner());
        return;
    }
    s_instance = this;
}

GameManager& GameManager::Instance() {
    return *s_instance;
}

// The strategy is built on the first call and then shared by all levels.
IMatrixGenerationStrategy& GameManager::GenerationStrategy() {
    static BackTrackingRandomGeneration strategy;
    return strategy;
}

GameBoardController& GameManager::GameBoard() {
    return *Instance()._gameBoard;
}

int GameManager::TilesMatched() {
    const auto& tiles = GameBoard().PlayerTiles();
    return static_cast<int>(
        std::count_if(tiles.begin(), tiles.end(), [](const auto& tile) { return tile->IsMatched; }));
}

int GameManager::GemsCollected() {
    int gems = 0;
    for (const auto& tile : GameBoard().GameTiles())
        if (tile->IsMatched) gems += tile->Gems();
    return gems;
}

// Five matched tiles holding 3 gems with a penalty of 2 give 5 + 3 - 2 = 6. Hints can push the
// result below zero; CallLevelCompleted clamps it when banking.
int GameManager::LevelScore() {
    return TilesMatched() + GemsCollected() - Instance().HintPenalty;
}

void GameManager::InitializeGamePlay() {
    // Old rule tasks stop before their rules are destroyed below. A timer task left running would
    // keep counting down the static timer that the new level shares.
    for (TaskId task : RunningGameRulesCoroutines)
        if (task != 0) StopTask(task);
    RunningGameRulesCoroutines.clear();

    GameBoardController& board = *_gameBoard;
    if (!board.GameTiles().empty()) {
        for (auto& tile : board.GameTiles()) Destroy(tile->Owner());
        for (auto& tile : board.PlayerTiles()) Destroy(tile->Owner());
        board.GameTiles().clear();
        board.PlayerTiles().clear();
        GameRulesList.clear();
    }

    // Rules execute in the order they are added. The shuffle goes last because it compares the
    // player tiles' cells with the game tiles, and must see them after the turns and mirrors.
    if (ProgressManager::UseTimer()) GameRulesList.push_back(std::make_unique<TimerRule>());
    if (UserPreferences::ExtraHolesRuleEnabled())
        GameRulesList.push_back(std::make_unique<CreateExtraEmptySquaresAtStart>());
    if (UserPreferences::RotateRuleEnabled()) GameRulesList.push_back(std::make_unique<RotateTilesRule>());
    if (UserPreferences::FlipRuleEnabled()) GameRulesList.push_back(std::make_unique<FlipTilesRule>());
    GameRulesList.push_back(std::make_unique<ShuffleTilesAtStart>());

    // The tiles have to exist before the rules execute, since the rules change them in place.
    board.CreateTiles(5, GenerationStrategy(), ProgressManager::NodeCount());
    HintPenalty = 0;

    // Two passes, so that all the start changes are done before the first rule task runs.
    for (auto& rule : GameRulesList) rule->StartExecution();
    for (auto& rule : GameRulesList)
        RunningGameRulesCoroutines.push_back(StartTask(rule->CoRoutine(), "rule"));

    // Handlers run before the state is set to InProgress, so on a first start they still see Init.
    OnLevelStarted.Invoke();
    s_currentGameState = GameState::InProgress;
}

void GameManager::OnTryTileMatch() {
    const auto& tiles = _gameBoard->PlayerTiles();
    // An empty tile list also counts as nothing left to match.
    const bool anyLeft =
        std::any_of(tiles.begin(), tiles.end(), [](const auto& tile) { return !tile->IsMatched; });
    if (!anyLeft) CallLevelCompleted();
}

void GameManager::CallLevelCompleted() {
    GameManager& manager = Instance();
    if (!LevelInPlay()) return;
    // Hints take a tile's points at most once each, but never more than the level earns.
    const int gained = std::max(0, LevelScore());
    ProgressManager::SetScore(ProgressManager::Score() + gained);
    ProgressManager::AddToRun(TilesMatched(), GemsCollected());
    ProgressManager::SetCurrentLevel(ProgressManager::CurrentLevel() + 1);
    ProgressManager::SetCurrentStreak(ProgressManager::CurrentStreak() + 1);
    // The check reads the level number advanced above: with a threshold of 5, completing level 4
    // takes one strike off, never going below zero.
    if (ProgressManager::IsCurrentLevelStreakThreshold())
        ProgressManager::SetStrikes(std::max(0, ProgressManager::Strikes() - 1));
    s_currentGameState = GameState::Win;
    manager.OnLevelCompleted.Invoke();
}

void GameManager::FailLevel(Failure why) {
    GameManager& manager = Instance();
    if (!LevelInPlay()) return;
    s_lastFailure = why;
    ProgressManager::SetStrikes(ProgressManager::Strikes() + 1);
    ProgressManager::SetCurrentLevel(ProgressManager::CurrentLevel() + 1);
    ProgressManager::SetCurrentStreak(0);
    s_currentGameState = GameState::Lose;
    // The new strike is already counted here, and just one of the two events fires.
    if (ProgressManager::StruckOut()) {
        // The level that struck out was the last one reached.
        ProgressManager::RecordRun(ProgressManager::CurrentLevel() - 1);
        manager.OnGameOver.Invoke();
    } else
        manager.OnLevelFailed.Invoke();
}

void GameManager::CallGameOver() {
    FailLevel(Failure::TimeUp);
}
void GameManager::CallLevelSkip() {
    FailLevel(Failure::Skipped);
}

void GameManager::CallQuit() {
    // A run left for the menu still reached the level in play.
    if (ProgressManager::HasInstance() && s_currentGameState != GameState::Init)
        ProgressManager::RecordRun(ProgressManager::CurrentLevel());
    // Set directly, so quitting adds no strike and fires no event, and later end calls find no
    // level in play.
    s_currentGameState = GameState::Lose;
    SceneManager::LoadScene("Main Menu");
}

}  // namespace tessarin
