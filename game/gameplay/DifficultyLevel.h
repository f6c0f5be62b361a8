#pragma once
// The authored record behind a difficulty choice: how levels grow in grid size
// and time, how many strikes a run allows and how likely the start-of-level rules are.

#include <string>

#include "engine/core/Curve.h"

namespace tessarin {

class Record;

class DifficultyLevel {
public:
    bool UseTimer = true;
    AnimationCurve Time;  // base seconds, by level number
    float BonusTime = 5.0f;
    AnimationCurve HoleExtraTime;  // seconds, by grid size
    int WinStreakBonusThreshold = 10;
    AnimationCurve Nodes;  // grid side, by level number
    int Strikes = 0;
    AnimationCurve TilesWithExtraHoles;  // by level number
    float ExtraEmptyProbability = 0.1f;
    float FlipProbability = 0.8f;
    float FlipWayProbability = 0.5f;

    // Reads a record file; fields left out keep the values above. Refuses
    // probabilities outside 0..1 and negative counts, naming the field.
    static DifficultyLevel FromRecord(const Record& record);
};

}  // namespace tessarin
