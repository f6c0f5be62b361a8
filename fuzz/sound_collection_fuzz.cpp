// Sound collection records on arbitrary text: the mixer and every clip
// description, with clips and mixers named by resource path.

#include <cstdint>

#include "engine/assets/Assets.h"
#include "fuzz/FuzzAssets.h"
#include "game/audio/SoundEffectCollection.h"

using namespace tessarin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzAssets::WriteInput(data, size);
    fuzz::ExpectCleanResult([] { (void)Assets::Load<SoundEffectCollection>(fuzz::FuzzAssets::kInput); },
                            true);
    Assets::ClearCache();
    return 0;
}
