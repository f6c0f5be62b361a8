/*
 * Initialize prepares the overlay for a level: difficulty marks, rule indicators, the timer or
 * skip panel, and new strike bars. Update then polls the managers, dims the overlay on a win or
 * loss, and goes no further unless the level is in progress. The two share the strike bars, which
 * Initialize builds and Update marks, and the fader, which Initialize makes opaque and Update
 * drives along _fadeIn.
 */
#include "game/ui/InGameUI.h"

#include <cmath>
#include <string>

#include "engine/core/Errors.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/ProgressManager.h"
#include "game/gameplay/UserPreferences.h"
#include "game/ui/ImageColorSwitcher.h"
#include "game/ui/StrikeBar.h"

namespace tessarin {
namespace {

void SetAlpha(UIImage& image, float alpha) {
    Color color = image.GetColor();
    color.a = alpha;
    image.SetColor(color);
}

}  // namespace

void InGameUI::Initialize() {
    const int difficulty = UserPreferences::DifficultyLevel();
    // A stored index outside 0 to 3 lights no mark. Otherwise the marks fill up to it, so 2 lights
    // the first three.
    const bool known = difficulty >= 0 && difficulty <= 3;
    for (int i = 0; i < 4; ++i) {
        if (static_cast<std::size_t>(i) >= _difficultyLevels.size())
            throw IndexOutOfRangeError("the in-game display needs four difficulty marks, it has " +
                                       std::to_string(_difficultyLevels.size()));
        _difficultyLevels[static_cast<std::size_t>(i)]->SetActive(known && i <= difficulty);
    }

    _rotateRule->Switched = UserPreferences::RotateRuleEnabled();
    _flipRule->Switched = UserPreferences::FlipRuleEnabled();
    _extraHolesRule->Switched = UserPreferences::ExtraHolesRuleEnabled();

    if (_levelLabel) _levelLabel->SetText(std::to_string(ProgressManager::CurrentLevel()));

    const bool useTimer = ProgressManager::UseTimer();
    // One of the two panels shows: a timed run has no skip button, an untimed one no timer.
    _timerPanel->SetActive(useTimer);
    _skipLevelPanel->SetActive(!useTimer);

    // Dropped before their objects are destroyed, so Update is not left with bars from the level
    // before.
    _strikes.clear();
    auto& panel = *_strikesPanel;
    // Runs from the last child down, so removing one cannot shift those still to come; testing
    // before the decrement ends the loop at zero without the unsigned index wrapping.
    for (std::size_t i = panel.GetTransform().ChildCount(); i-- > 0;)
        Destroy(panel.GetTransform().GetChild(i).Owner());
    const int allowed = ProgressManager::AllowedStrikes();
    panel.SetSizeWithCurrentAnchors(0, _strikePanelWidth.Evaluate(static_cast<float>(allowed)));
    // Required even when no strikes are allowed and the loop below makes no bars.
    if (!_strikeBarTemplate) throw NullReferenceError("the in-game display has no strike bar template");
    for (int i = 0; i < allowed; ++i) {
        auto clone = Instantiate(*_strikeBarTemplate, &panel.GetTransform());
        auto bar = clone->GetComponent<StrikeBar>();
        if (!bar) throw NullReferenceError("the strike bar template carries no StrikeBar");
        _strikes.push_back(bar);
    }

    SetAlpha(*_fader, 1.0f);
    _canvasGroup = GetComponent<CanvasGroup>();
}

void InGameUI::Update() {
    const GameState state = GameManager::CurrentGameState();
    if (_canvasGroup)
        _canvasGroup->Alpha = (state == GameState::Win || state == GameState::Lose) ? 0.1f : 1.0f;
    // Set before the early return below, so the button is also switched off once play stops.
    _skipLevelButton->Interactable = state == GameState::InProgress;
    if (state != GameState::InProgress) return;

    // Whole seconds, rounded down: 12.7 reads 12. Floor also takes -0.5 to -1, where the cast
    // alone would give 0.
    const int timer = static_cast<int>(std::floor(GameManager::GameTimer()));
    // The last values start at INT_MIN, so the first pass in play writes each label, even for a
    // count of zero.
    if (timer != _lastTimer) {
        _timerLabel->SetText(std::to_string(timer));
        _lastTimer = timer;
    }

    const int tiles = GameManager::TilesMatched();
    const int gems = GameManager::GemsCollected();
    const int score = ProgressManager::Score();
    if (tiles != _lastTilesMatched) _tilesLabel->SetText(std::to_string(tiles));
    if (gems != _lastGemsCollected) _gemsLabel->SetText(std::to_string(gems));
    _lastTilesMatched = tiles;
    _lastGemsCollected = gems;
    // Less what the level's hints took.
    const int levelScore = GameManager::LevelScore();
    if (levelScore != _lastLevelScore) {
        _levelScoreLabel->SetText(std::to_string(levelScore));
        _lastLevelScore = levelScore;
    }
    if (score != _lastGameScore) {
        _gameScoreLabel->SetText(std::to_string(score));
        _lastGameScore = score;
    }

    const int strikes = ProgressManager::Strikes();
    // Each bar is set both ways, so a lower count clears bars again. With three bars and one
    // strike only the first is marked; strikes beyond the bars have no effect.
    for (std::size_t i = 0; i < _strikes.size(); ++i) _strikes[i]->Strike = static_cast<int>(i) < strikes;

    // Sampled before the time is added, so the first frame in play uses the curve's value at 0.
    // The time grows only while the level is in progress.
    SetAlpha(*_fader, _fadeIn.Evaluate(_timeSinceStart));
    _timeSinceStart += Time::DeltaTime();
}

}  // namespace tessarin
