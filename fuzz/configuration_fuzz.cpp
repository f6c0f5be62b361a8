// The game configuration record on arbitrary text, loaded the way the game loads it.

#include <cstdint>

#include "engine/assets/Assets.h"
#include "fuzz/FuzzAssets.h"
#include "game/gameboard/Configuration.h"

using namespace tessarin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzAssets::WriteInput(data, size);
    fuzz::ExpectCleanResult(
        [] {
            const auto configuration = Assets::Load<Configuration>(fuzz::FuzzAssets::kInput);
            if (configuration->_playerTileHeightByDepth)
                for (const float depth : {-1.0f, 0.0f, 0.5f, 1.0f, 3.0f, 10.0f})
                    (void)configuration->_playerTileHeightByDepth->Evaluate(depth);
        },
        true);
    return 0;
}
