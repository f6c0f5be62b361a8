#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/assets/Assets.h"
#include "engine/assets/TextureLoader.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/render/RenderFixture.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;

// A loaded texture keeps its pixels only on the GPU; a new context (or a look
// at them) decodes its file again.
class TextureCopyTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        root = fs::temp_directory_path() / ("tessarin-texture-copy-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "textures");
        fs::copy_file(Assets::PathOf("textures/Gems/Ruby", ".png"), root / "textures" / "Ruby.png");
        _unlit = Shader::Find("Unlit");  // read from the shipped root before it moves
        Assets::SetRoot(root);
        TextureLoader::ClearCache();
    }
    void TearDown() override {
        Assets::SetRoot({});
        TextureLoader::ClearCache();
        fs::remove_all(root);
        RenderTest::TearDown();
    }
    // The texture over the whole picture of a camera looking down at it.
    std::vector<std::uint8_t> Picture(const std::shared_ptr<Texture2D>& texture) {
        auto material = std::make_shared<Material>(_unlit);
        material->SetMainTexture(texture);
        auto quad = Drawn("Quad", Quad(3.0f), material);
        auto camera = TopCamera();
        camera->TargetTexture = std::make_shared<RenderTexture>(32, 32, 24);
        Frames(1);
        auto pixels = camera->TargetTexture->ReadPixels();
        DestroyImmediate(*quad);
        DestroyImmediate(camera->Owner());
        return pixels;
    }
    static void NewContext() {
        Window::Close();
        OpenTestWindow(kSize, kSize);
    }
    fs::path root;
    std::shared_ptr<Shader> _unlit;
};

TEST_F(TextureCopyTest, ALoadedTextureLeavesItsPixelsToTheGpuAndDecodesThemAgainForANewContext) {
    auto texture = TextureLoader::Load("textures/Ruby");
    const auto decoded = texture->Pixels();
    ASSERT_TRUE(texture->HoldsPixels()) << "kept until the GPU has them";
    const auto first = Picture(texture);
    EXPECT_FALSE(texture->HoldsPixels()) << "only the GPU holds them";
    EXPECT_NE(first, std::vector<std::uint8_t>(first.size(), 255)) << "the picture shows the texture";

    NewContext();
    EXPECT_EQ(Picture(texture), first) << "the same picture from a new context";
    EXPECT_FALSE(texture->HoldsPixels());
    EXPECT_EQ(texture->Pixels(), decoded) << "a look at them decodes the file again";
    EXPECT_TRUE(Log::Errors().empty());

    // Its file gone, a new context draws it white and says so once.
    NewContext();
    Picture(texture);
    ASSERT_FALSE(texture->HoldsPixels());
    fs::remove(root / "textures" / "Ruby.png");
    for (int context = 0; context < 2; ++context) {
        NewContext();
        const auto white = Picture(texture);
        EXPECT_EQ(white, std::vector<std::uint8_t>(white.size(), 255));
    }
    ASSERT_EQ(Log::Errors().size(), 1u);
    EXPECT_NE(Log::Errors()[0].find("Ruby.png"), std::string::npos) << Log::Errors()[0];
    EXPECT_NE(Log::Errors()[0].find("drawn white"), std::string::npos) << Log::Errors()[0];
}

}  // namespace
}  // namespace tessarin
