// The PNG texture loader on arbitrary bytes: a texture whose pixels fill its
// size, or a clean error naming the file.

#include <cstdint>
#include <string>

#include "engine/assets/TextureLoader.h"
#include "engine/render/Texture2D.h"
#include "fuzz/FuzzAssets.h"

using namespace tessarin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string name = fuzz::FuzzAssets::Root() + "/fuzz/Input.png";
    fuzz::ExpectCleanResult(
        [&] {
            const auto texture = TextureLoader::FromPngBytes(bytes, name);
            if (texture->Width() <= 0 || texture->Height() <= 0 ||
                texture->Pixels().size() != static_cast<std::size_t>(texture->Width()) *
                                                static_cast<std::size_t>(texture->Height()) * 4)
                fuzz::Unexpected("a texture whose pixels do not fill its size", nullptr);
        },
        true);
    return 0;
}
