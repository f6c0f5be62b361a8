/*
 * Builds a difficulty from its authored record, starting from the class's defaults and replacing
 * the fields the record gives. Probabilities and counts pass through checks that report a bad
 * value under its own key, so a mistake shows when the record is read and not during play.
 */
#include "game/gameplay/DifficultyLevel.h"

#include "engine/assets/Record.h"

namespace tessarin {
namespace {

float Probability(const Record& record, const char* key, float fallback) {
    const float value = record.Float(key, fallback);
    // Written as a negated range test so that NaN fails too, since its comparisons are false. Both
    // 0 and 1 are accepted.
    if (!(value >= 0.0f && value <= 1.0f))
        record.Fail(key, "a probability must lie in 0..1, got " + std::to_string(value));
    return value;
}

int Count(const Record& record, const char* key, int fallback) {
    const int value = record.Int(key, fallback);
    if (value < 0) record.Fail(key, "must not be negative, got " + std::to_string(value));
    return value;
}

}  // namespace

DifficultyLevel DifficultyLevel::FromRecord(const Record& record) {
    // Each default is read from this fresh object as the fallback, so defaults are changed in the
    // header alone.
    DifficultyLevel level;
    level.UseTimer = record.Bool("UseTimer", level.UseTimer);
    // Curves are read without a fallback, so a missing key is tested for first and leaves the
    // default curve in place.
    if (record.Has("Time")) level.Time = record.Curve("Time");
    level.BonusTime = record.Float("BonusTime", level.BonusTime);
    if (record.Has("HoleExtraTime")) level.HoleExtraTime = record.Curve("HoleExtraTime");
    level.WinStreakBonusThreshold = Count(record, "WinStreakBonusThreshold", level.WinStreakBonusThreshold);
    if (record.Has("Nodes")) level.Nodes = record.Curve("Nodes");
    level.Strikes = Count(record, "Strikes", level.Strikes);
    if (record.Has("TilesWithExtraHoles")) level.TilesWithExtraHoles = record.Curve("TilesWithExtraHoles");
    level.ExtraEmptyProbability = Probability(record, "ExtraEmptyProbability", level.ExtraEmptyProbability);
    level.FlipProbability = Probability(record, "FlipProbability", level.FlipProbability);
    level.FlipWayProbability = Probability(record, "FlipWayProbability", level.FlipWayProbability);
    return level;
}

}  // namespace tessarin
