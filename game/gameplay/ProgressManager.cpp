/*
 * Keeps the run's counters on one instance and derives each level's parameters from the difficulty
 * record. Derived values are not cached, so a new level number or record shows on the next read.
 * Initialize resets the counters before it has GameManager build the first level, because that
 * build reads them.
 */
#include "game/gameplay/ProgressManager.h"

#include <cmath>

#include "engine/core/Errors.h"
#include "engine/scene/GameObject.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/UserPreferences.h"

namespace tessarin {
namespace {

// Round to nearest, exact halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
int RoundHalfEven(float value) {
    // Negative values work too: -2.5 floors to -3 with fraction 0.5, and as -3 is odd the result
    // is -2.
    const float floor = std::floor(value);
    const float fraction = value - floor;
    int result = static_cast<int>(floor);
    if (fraction > 0.5f || (fraction == 0.5f && result % 2 != 0)) ++result;
    return result;
}

}  // namespace

void ProgressManager::OnCreate() {
    if (s_instance && s_instance != this) {
        Destroy(Owner());
    } else {
        s_instance = this;
    }
    if (!Owner().GetTransform().Parent()) DontDestroyOnLoad(Owner());
}

ProgressManager& ProgressManager::Instance() {
    return *s_instance;
}

void ProgressManager::Initialize(std::shared_ptr<const tessarin::DifficultyLevel> difficultyLevel) {
    // Adding the component has to register it through OnCreate, since the next line dereferences
    // the instance.
    if (!s_instance) GameObject::Create("Progress Manager")->AddComponent<ProgressManager>();
    ProgressManager& progress = Instance();
    progress._score = 0;
    progress._currentLevel = 1;
    progress._strikes = 0;
    progress._streak = 0;
    progress._runTiles = 0;
    progress._runGems = 0;
    progress._newBest = false;
    if (difficultyLevel) progress._difficultyLevel = std::move(difficultyLevel);
    s_musicTimer = 0;
    // A GameManager must already be registered here.
    GameManager::Instance().InitializeGamePlay();
}

void ProgressManager::AddToRun(int tiles, int gems) {
    ProgressManager& progress = Instance();
    progress._runTiles += tiles;
    progress._runGems += gems;
}

void ProgressManager::RecordRun(int levelReached) {
    ProgressManager& progress = Instance();
    // Overwritten on each call, so it tells only of the latest recording.
    progress._newBest =
        UserPreferences::RecordRun(UserPreferences::DifficultyLevel(), progress._score, levelReached);
}

const tessarin::DifficultyLevel& ProgressManager::DifficultyLevel() const {
    if (!_difficultyLevel) throw NullReferenceError("no difficulty record has been chosen for this run");
    return *_difficultyLevel;
}

int ProgressManager::NodeCount() {
    return RoundHalfEven(Record().Nodes.Evaluate(static_cast<float>(CurrentLevel())));
}

int ProgressManager::TilesWithExtraHoles() {
    return RoundHalfEven(Record().TilesWithExtraHoles.Evaluate(static_cast<float>(CurrentLevel())));
}

float ProgressManager::BonusTime() {
    // Pays for each node beyond two: with a BonusTime of 1.5, five nodes add 4.5 seconds and two
    // add none.
    return Record().BonusTime * static_cast<float>(NodeCount() - 2);
}

float ProgressManager::TimeLimit() {
    float limit = Record().Time.Evaluate(static_cast<float>(CurrentLevel()));
    limit += BonusTime();
    // The hole curve is read at the node count, while the base time is read at the level number.
    if (UserPreferences::ExtraHolesRuleEnabled())
        limit += Record().HoleExtraTime.Evaluate(static_cast<float>(NodeCount()));
    return limit;
}

bool ProgressManager::UseTimer() {
    return Record().UseTimer;
}
int ProgressManager::AllowedStrikes() {
    return Record().Strikes;
}
float ProgressManager::ExtraEmptyProbability() {
    return Record().ExtraEmptyProbability;
}
float ProgressManager::FlipProbability() {
    return Record().FlipProbability;
}
float ProgressManager::FlipWayProbability() {
    return Record().FlipWayProbability;
}
bool ProgressManager::StruckOut() {
    // Strictly more: with 3 allowed strikes, the fourth one ends the run.
    return Strikes() > AllowedStrikes();
}

bool ProgressManager::IsCurrentLevelStreakThreshold() {
    const int level = CurrentLevel();
    const int threshold = Record().WinStreakBonusThreshold;
    // A zero threshold turns the bonus off and would otherwise divide by zero below.
    if (level == 0 || threshold == 0) return false;
    return level % threshold == 0;
}

}  // namespace tessarin
