/*
 * Fills the result labels from the finished run each time the screen is enabled, and offers two
 * ways out that both hide it. The figures are read once per showing, so they must be final before
 * the object is activated.
 */
#include "game/ui/GameOverUI.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/gameplay/ProgressManager.h"

namespace tessarin {

void GameOverUI::OnEnable() {
    // With no progress to read, the labels keep the text they had.
    if (!ProgressManager::HasInstance()) return;
    if (_scoreLabel) _scoreLabel->SetText("Score " + std::to_string(ProgressManager::Score()));
    if (_newBest) _newBest->SetActive(ProgressManager::RunSetNewBest());
    // The level that ended the run is the last one reached; the count moved past it.
    if (_levelValue) _levelValue->SetText(std::to_string(ProgressManager::CurrentLevel() - 1));
    if (_tilesValue) _tilesValue->SetText(std::to_string(ProgressManager::RunTiles()));
    if (_gemsValue) _gemsValue->SetText(std::to_string(ProgressManager::RunGems()));
}

void GameOverUI::RequestExit() {
    SceneManager::LoadScene("Main Menu");
    Owner().SetActive(false);
}

void GameOverUI::RequestNewGame() {
    ProgressManager::Initialize(nullptr);
    Owner().SetActive(false);
}

}  // namespace tessarin
