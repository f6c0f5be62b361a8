/*
 * Writes one difficulty's stored bests into its label on each enable.
 */
#include "game/ui/DifficultyRecordLabel.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/gameplay/UserPreferences.h"

namespace tessarin {

void DifficultyRecordLabel::OnEnable() {
    if (!_label) return;
    const int score = UserPreferences::BestScore(_difficulty),
              level = UserPreferences::BestLevel(_difficulty);
    // Both values must be zero to count as no record: score 0 with level 3 still reads "Best 0,
    // level 3".
    _label->SetText(level == 0 && score == 0
                        ? "No record yet"
                        : "Best " + std::to_string(score) + ", level " + std::to_string(level));
}

}  // namespace tessarin
