// The OBJ mesh loader on arbitrary text: a mesh whose triangles index its own
// vertices, or a clean error naming the file.

#include <cstdint>
#include <string>

#include "engine/assets/MeshLoader.h"
#include "engine/render/Mesh.h"
#include "fuzz/FuzzAssets.h"

using namespace tessarin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string name = fuzz::FuzzAssets::Root() + "/fuzz/Input.obj";
    fuzz::ExpectCleanResult(
        [&] {
            const auto mesh = MeshLoader::FromObjText(text, name);
            for (int s = 0; s < mesh->SubMeshCount(); ++s)
                for (const auto index : mesh->GetTriangles(s))
                    if (index >= mesh->VertexCount())
                        fuzz::Unexpected("a triangle past the vertices", nullptr);
        },
        true);
    return 0;
}
