// Tile variant records on arbitrary text. The record names meshes, materials,
// textures, gem definitions and a particle template by resource path; the
// asset root holds the real ones, so valid names load real files.

#include <cstdint>

#include "engine/assets/Assets.h"
#include "fuzz/FuzzAssets.h"
#include "game/rendering/TileVariant.h"

using namespace tessarin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzAssets::WriteInput(data, size);
    fuzz::ExpectCleanResult([] { (void)Assets::Load<TileVariant>(fuzz::FuzzAssets::kInput); }, true);
    Assets::ClearCache();
    return 0;
}
