#pragma once
// The overlay over the board while a level is played: timer or skip button,
// strike bars, tile, gem and score counts, the rule indicators and the
// difficulty marks. It only reads the game; labels are rewritten only when
// their value changes.
#include <climits>
#include <memory>
#include <vector>

#include "engine/core/Curve.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace tessarin {

class Button;
class CanvasGroup;
class GameObject;
class ImageColorSwitcher;
class RectTransform;
class StrikeBar;
class Template;
class Text;
class UIImage;

class InGameUI : public Component {
public:
    // Authored.
    Ref<UIImage> _fader;
    AnimationCurve _fadeIn;
    Ref<Text> _timerLabel;
    Ref<GameObject> _timerPanel;
    Ref<GameObject> _skipLevelPanel;
    Ref<Button> _skipLevelButton;
    std::vector<Ref<GameObject>> _difficultyLevels;  // Easiest, Easy, Hard, Hardest
    Ref<RectTransform> _strikesPanel;
    std::shared_ptr<Template> _strikeBarTemplate;
    AnimationCurve _strikePanelWidth;
    Ref<Text> _tilesLabel;
    Ref<Text> _gemsLabel;
    Ref<Text> _levelScoreLabel;
    Ref<Text> _gameScoreLabel;
    Ref<Text> _levelLabel;  // optional: the number of the level being played
    Ref<ImageColorSwitcher> _rotateRule;
    Ref<ImageColorSwitcher> _flipRule;
    Ref<ImageColorSwitcher> _extraHolesRule;

    // Sets the overlay up for the level that is starting.
    void Initialize();

    const std::vector<Ref<StrikeBar>>& Strikes() const { return _strikes; }

protected:
    void Update() override;

private:
    float _timeSinceStart = 0.0f;
    int _lastTilesMatched = INT_MIN;
    int _lastGemsCollected = INT_MIN;
    int _lastGameScore = INT_MIN;
    int _lastLevelScore = INT_MIN;
    int _lastTimer = INT_MIN;
    std::vector<Ref<StrikeBar>> _strikes;
    Ref<CanvasGroup> _canvasGroup;
};

}  // namespace tessarin
