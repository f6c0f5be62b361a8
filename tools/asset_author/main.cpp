// Writes the authored tile assets: tools/asset_author <assets folder>.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "Pieces.h"
#include "Records.h"
#include "Textures.h"

int main(int argc, char** argv) {
    // Exit status 2 means a wrong call, 1 a failure while writing.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path assets = argv[1];
    // The first exception skips the remaining writers, but files already written stay on disk, so
    // a failed run can leave a partial set.
    try {
        author::WriteMeshes(assets);
        author::WriteTextures(assets);
        author::WriteIcons(assets);
        author::WriteRecords(assets);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s\n", argv[0], failure.what());
        return 1;
    }
    std::printf("assets written under %s\n", assets.string().c_str());
    return 0;
}
