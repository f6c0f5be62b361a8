// Difficulty records on arbitrary text, loaded the way the game loads them.

#include <cmath>
#include <cstdint>

#include "engine/assets/Assets.h"
#include "fuzz/FuzzAssets.h"
#include "game/gameplay/DifficultyLevel.h"

using namespace tessarin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzAssets::WriteInput(data, size);
    fuzz::ExpectCleanResult(
        [] {
            const auto level = Assets::Load<DifficultyLevel>(fuzz::FuzzAssets::kInput);
            for (const float p :
                 {level->ExtraEmptyProbability, level->FlipProbability, level->FlipWayProbability})
                if (!(p >= 0.0f && p <= 1.0f))
                    fuzz::Unexpected("an accepted probability outside 0..1", nullptr);
            if (level->Strikes < 0 || level->WinStreakBonusThreshold < 0)
                fuzz::Unexpected("an accepted negative count", nullptr);
            // The game reads the curves at every level number and grid size.
            for (const AnimationCurve* curve :
                 {&level->Time, &level->HoleExtraTime, &level->Nodes, &level->TilesWithExtraHoles})
                for (const float at : {-1.0f, 0.0f, 1.0f, 2.5f, 5.0f, 100.0f}) (void)curve->Evaluate(at);
        },
        true);
    return 0;
}
