// OBJ meshes, PNG textures and material records: good files load, bad ones
// give one message naming the file (and the field).
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "engine/assets/Assets.h"
#include "engine/assets/MaterialLoader.h"
#include "engine/assets/MeshLoader.h"
#include "engine/assets/TextureLoader.h"
#include "engine/core/Errors.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

namespace tessarin {
namespace {

// Runs a load and hands back the text of its AssetError. Another kind of exception passes through
// and fails the test, and a load that succeeds gives a text holding none of the parts the callers
// look for, so it fails as well.
std::string MessageOf(const std::function<void()>& load) {
    try {
        load();
    } catch (const AssetError& failure) {
        return failure.what();
    }
    return "(no failure)";
}

// The loaders find files through the one static Assets root and keep what they have loaded. The
// fixture therefore points the root at a folder of its own and empties the three caches before and
// after a test, so a name used by two tests is read from the right file.
class AssetLoadersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per test and process: ctest runs tests side by side.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        root = std::filesystem::temp_directory_path() /
               ("tessarin-loader-" + std::string(test->name()) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "meshes");
        std::filesystem::create_directories(root / "textures");
        std::filesystem::create_directories(root / "materials");
        // The shipped shaders are copied in because the root moves to this folder, and the records
        // below name the shader Unlit. Without a recursive option the copy takes the files of that
        // folder but not subfolders.
        std::filesystem::copy(std::filesystem::path(TESSARIN_SOURCE_DIR) / "assets" / "shaders",
                              root / "shaders");
        Assets::SetRoot(root);
        MeshLoader::ClearCache();
        TextureLoader::ClearCache();
        MaterialLoader::ClearCache();
    }
    void TearDown() override {
        Assets::SetRoot({});
        MeshLoader::ClearCache();
        TextureLoader::ClearCache();
        MaterialLoader::ClearCache();
        std::filesystem::remove_all(root);
    }
    // The path is relative to the test's root and its folder must be one of those SetUp made.
    // Binary mode matters for the PNG, whose bytes must arrive unchanged.
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(root / relative, std::ios::binary) << text;
    }
    std::filesystem::path root;
};

TEST_F(AssetLoadersTest, ObjGroupsBecomeSubMeshesWithSharedCorners) {
    Write("meshes/Two.obj",
          "v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 1 0\n"
          "g first\nf 1/1/1 3/3/1 2/2/1\nf 1/1/1 4/4/1 3/3/1\ng second\nf 1/1/1 2/2/1 3/3/1\n");
    // OBJ indices count from 1. The first face lists corners 1, 3, 2, so the mesh's vertex 1 is
    // the file's corner 3 with UV (1, 1), and corner 4 comes last. Nine face corners share those
    // four vertices: six indices in the first group and three in the second.
    const auto mesh = MeshLoader::Load("meshes/Two");
    EXPECT_EQ(mesh->VertexCount(), 4u) << "corners with the same position, normal and UV are one vertex";
    ASSERT_EQ(mesh->SubMeshCount(), 2);
    EXPECT_EQ(mesh->GetTriangles(0).size(), 6u);
    EXPECT_EQ(mesh->GetTriangles(1).size(), 3u);
    EXPECT_EQ(mesh->Uv()[1], glm::vec2(1, 1)) << "vertices in order of first use";
    EXPECT_EQ(mesh->Normals()[0], glm::vec3(0, 1, 0));
    EXPECT_EQ(mesh->Tangents().size(), 4u);
    // This compares pointers: the second load must return the very same mesh, not an equal one.
    EXPECT_EQ(MeshLoader::Load("meshes/Two"), mesh) << "loaded once";

    // With edges (0, 0, 1) and (1, 0, 0) from the first corner, the cross product is (0, 1, 0),
    // the normal expected below.
    Write("meshes/NoNormals.obj", "v 0 0 0\nv 0 0 1\nv 1 0 0\nf 1 2 3\n");
    EXPECT_LT(glm::distance(MeshLoader::Load("meshes/NoNormals")->Normals()[0], glm::vec3(0, 1, 0)), 1e-6f)
        << "normals are calculated when the file has none";
}

TEST_F(AssetLoadersTest, BadFilesNameTheFile) {
    // One vertex exists and the face asks for 1, 2 and 3, so the first index out of range is 2,
    // giving "vertex 2 of 1".
    Write("meshes/Bad.obj", "v 0 0 0\nf 1 2 3\n");
    Write("meshes/Empty.obj", "# nothing\n");
    Write("textures/Bad.png", "not a png");
    Write("materials/NoShader.json", R"({"color": "#ffffff"})");
    Write("materials/BadShader.json", R"({"shader": "Missing"})");
    Write("materials/BadTexture.json",
          R"({"shader": "Unlit", "textures": {"_MainTex": "textures/Missing"}})");
    Write("materials/BadBlend.json", R"({"shader": "Unlit", "blend": "Glow"})");
    Write("materials/Broken.json", R"({"shader": )");
    // The parts expected are the file, then the field if there is one, then the cause. Where a
    // record points to something missing, the message must carry both ends: BadShader.json as the
    // file to mend and Missing.vert as what was not found.
    const struct {
        std::function<void()> load;
        std::vector<std::string> mentions;
    } cases[] = {
        {[] { MeshLoader::Load("meshes/Missing"); }, {"Missing.obj", "cannot open"}},
        {[] { MeshLoader::Load("meshes/Bad"); }, {"Bad.obj", "vertex 2 of 1"}},
        {[] { MeshLoader::Load("meshes/Empty"); }, {"Empty.obj", "no faces"}},
        {[] { TextureLoader::Load("textures/Missing"); }, {"Missing.png", "cannot open"}},
        {[] { TextureLoader::Load("textures/Bad"); }, {"Bad.png", "not a readable PNG"}},
        {[] { MaterialLoader::Load("materials/NoShader"); }, {"NoShader.json", "'shader'", "missing"}},
        {[] { MaterialLoader::Load("materials/BadShader"); }, {"BadShader.json", "'shader'", "Missing.vert"}},
        {[] { MaterialLoader::Load("materials/BadTexture"); },
         {"BadTexture.json", "'textures._MainTex'", "Missing.png"}},
        {[] { MaterialLoader::Load("materials/BadBlend"); }, {"BadBlend.json", "'blend'", "Glow"}},
        {[] { MaterialLoader::Load("materials/Broken"); }, {"Broken.json", "not valid JSON"}},
    };
    for (const auto& c : cases) {
        const std::string message = MessageOf(c.load);
        for (const auto& part : c.mentions) EXPECT_NE(message.find(part), std::string::npos) << message;
    }
}

TEST_F(AssetLoadersTest, MaterialRecordSetsShaderValuesAndTextures) {
    // A 1x2 PNG: red on top, blue below.
    const unsigned char png[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
                                 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02,
                                 0x08, 0x02, 0x00, 0x00, 0x00, 0x16, 0xe3, 0x21, 0x70, 0x00, 0x00, 0x00,
                                 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0x00, 0x02,
                                 0xff, 0x01, 0x08, 0x00, 0x01, 0xff, 0xd9, 0x90, 0xbb, 0x35, 0x00, 0x00,
                                 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    // The length is passed because the bytes include zeros; a string built from the pointer alone
    // would stop at the first.
    Write("textures/RedBlue.png", std::string(reinterpret_cast<const char*>(png), sizeof(png)));
    Write("materials/Glass.json",
          R"({"shader": "Unlit", "color": [0.5, 0.25, 1.0, 0.5], "queue": "Transparent",
        "blend": "Alpha", "cull": "Off", "textures": {"_MainTex": "textures/RedBlue"}, "floats": {"_Glossiness": 12}})");
    const auto glass = MaterialLoader::Load("materials/Glass");
    EXPECT_EQ(glass->GetShader()->Name(), "Unlit");
    EXPECT_EQ(glass->GetColor(), Color(0.5f, 0.25f, 1.0f, 0.5f));
    EXPECT_TRUE(glass->IsTransparent());
    EXPECT_FALSE(glass->ZWrite) << "transparent materials write no depth unless asked";
    EXPECT_EQ(glass->Blend, BlendMode::Alpha);
    EXPECT_EQ(glass->Cull, CullMode::Off);
    EXPECT_EQ(glass->GetFloat("_Glossiness"), 12.0f);
    // MainTexture gives the base type, while size and pixels belong to Texture2D. The cast yields
    // null for another kind of texture, which the assertion catches before it is used.
    auto texture = std::dynamic_pointer_cast<Texture2D>(glass->MainTexture());
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->Height(), 2);
    // Rows from the bottom: blue first, then red.
    EXPECT_EQ(texture->Pixels()[2], 255);
    // With four bytes a pixel and one pixel a row, byte 2 is the blue of the bottom row and byte 4
    // the red of the top row. A loader that kept the PNG's order from the top would have 0 in both
    // places.
    EXPECT_EQ(texture->Pixels()[4], 255);

    // Colour and texture are both changed on the copy, since a clone sharing its value tables with
    // the original would show up in either.
    auto copy = glass->Clone();
    copy->SetColor(Color(1.0f));
    copy->SetMainTexture(nullptr);
    EXPECT_EQ(glass->GetColor(), Color(0.5f, 0.25f, 1.0f, 0.5f)) << "a clone's changes stay in the clone";
    EXPECT_EQ(glass->MainTexture(), texture);
}

}  // namespace
}  // namespace tessarin
