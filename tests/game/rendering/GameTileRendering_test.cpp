// Game tiles drawn by the real renderer in an offscreen window: the baked
// contact shading, the background pass, and a screenshot of a generated
// level at every grid size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "GameTileScene.h"
#include "engine/assets/MaterialLoader.h"
#include "engine/core/Log.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Shader.h"
#include "engine/render/Window.h"
#include "game/patterns/BackTrackingRandomGeneration.h"
#include "game/rendering/BackgroundRenderer.h"
#include "support/TestWindow.h"

namespace tessarin {
namespace {

class GameTileRenderingTest : public EngineTest {
protected:
    static void TearDownTestSuite() { Window::Close(); }
    void SetUp() override {
        EngineTest::SetUp();
        OpenTestWindow(64, 64);
        seeded.emplace(1208);
        scope.emplace(*seeded);
    }
    void TearDown() override {
        scope.reset();
        EngineTest::TearDown();
    }

    static void Sun() {
        auto sun = GameObject::Create("Sun");
        sun->GetTransform().SetRotation(Euler(48, 120, 0));
        auto light = sun->AddComponent<Light>();
        light->Intensity = 0.75f;
        light->ShadowStrength = 0.7f;
    }

    static std::shared_ptr<Material> TopMaterial(GameTile& tile) {
        return tile.GetTransform()
            .Find("Graphics/Game Tile Base/Top")
            ->Owner()
            .GetComponent<MeshRenderer>()
            ->SharedMaterial();
    }
    static Ref<Camera> BakeCamera(GameTile& tile) {
        for (std::size_t i = 0; i < tile.GetTransform().ChildCount(); ++i)
            if (auto camera = tile.GetTransform().GetChild(i).Owner().GetComponent<Camera>()) return camera;
        return nullptr;
    }
    // Where a tile-local point lands in the baked texture (rows from the top):
    // the plate maps x and z across the texture at scale 1 / 1.1.
    static glm::ivec2 TexelOf(float x, float z, int size) {
        return {static_cast<int>((x / 1.1f + 0.5f) * static_cast<float>(size)),
                static_cast<int>((0.5f - z / 1.1f) * static_cast<float>(size))};
    }
    static glm::vec4 Texel(const std::vector<std::uint8_t>& pixels, int size, glm::ivec2 at) {
        const std::size_t i = (static_cast<std::size_t>(at.y) * static_cast<std::size_t>(size) +
                               static_cast<std::size_t>(at.x)) *
                              4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }

    // Five tiles from the game's generator at `size`, in their places in the row.
    static std::vector<Ref<GameTile>> GeneratedLevel(GameTileScene& scene, int size) {
        BackTrackingRandomGeneration generator;
        std::vector<Ref<GameTile>> tiles;
        for (int i = 0; i < 5; ++i) {
            auto object = GameObject::Create("Game Tile " + std::to_string(i));
            auto tile = object->AddComponent<GameTile>();
            tile->Index = i;
            tile->InitializeTile(generator, size);
            object->GetTransform().SetPosition(
                scene.row->GetTransform().Position() +
                glm::vec3((static_cast<float>(i) - 2.0f) * 1.25f * 1.1f, 0, 0));
            object->GetTransform().SetParent(&scene.row->GetTransform(), true);
            tile->Generate(scene.variants[static_cast<std::size_t>(i % 2)]);
            tiles.push_back(tile);
        }
        return tiles;
    }

    std::optional<RandomSource> seeded;
    std::optional<Random::ScopedSource> scope;
};

// Chain 1 along the bottom row's first two cells of a 3 x 3 tile; the rest open.
Matrix ChainInTheCorner() {
    return GameTileScene::Pattern({{1, 1, 0}, {0, 0, 0}, {0, 0, 0}});
}

TEST_F(GameTileRenderingTest, FiveTilesBakeTogetherAtTheEndOfTheirFrame) {
    GameTileScene scene(3);
    Sun();
    std::vector<Ref<GameTile>> tiles;
    tiles.reserve(5);
    for (int i = 0; i < 5; ++i) tiles.push_back(scene.Tile(ChainInTheCorner(), i, i));
    for (auto& tile : tiles)
        EXPECT_EQ(TopMaterial(*tile)->GetTexture("_FakeAOTex"), nullptr) << "nothing baked yet";
    auto bump = tiles[0]->GetTransform().Find("Graphics/Game Tile Bumps/Bump 1");
    EXPECT_EQ(bump->Owner().Layer(), LayerMask::NameToLayer("GameTile"));

    FrameLoop::RunFrame();
    EXPECT_EQ(Renderer::Stats().Cameras, 5) << "one batch of five bakes, after the frame's own cameras";
    EXPECT_EQ(Renderer::Stats().Culled, 5 * 4) << "each bake leaves out the chains of the other four tiles";
    EXPECT_EQ(bump->Owner().Layer(), LayerMask::NameToLayer("GameTileBump"));
    std::set<std::shared_ptr<Texture>> textures;
    for (auto& tile : tiles) {
        auto texture = std::dynamic_pointer_cast<RenderTexture>(TopMaterial(*tile)->GetTexture("_FakeAOTex"));
        ASSERT_TRUE(texture) << tile->Owner().Name();
        EXPECT_EQ(texture->Width(), 512);
        EXPECT_EQ(texture->Depth(), 24);
        textures.insert(texture);
        auto camera = BakeCamera(*tile);
        ASSERT_TRUE(camera != nullptr);
        EXPECT_FALSE(camera->Enabled()) << "a bake camera renders once";
        EXPECT_EQ(camera->TargetTexture, texture);
        EXPECT_EQ(camera->GetTransform().LocalPosition(), glm::vec3(0, 2, 0));
    }
    EXPECT_EQ(textures.size(), 5u) << "each tile has its own texture";

    // Chains that appear after the bake stay on their layer until the next one.
    auto late = scene.Tile(ChainInTheCorner(), 0);
    FrameLoop::RunFrame();
    EXPECT_EQ(Renderer::Stats().Cameras, 0);
    EXPECT_EQ(late->GetTransform().Find("Graphics/Game Tile Bumps/Bump 1")->Owner().Layer(),
              LayerMask::NameToLayer("GameTile"));

    // Opaque over each chain cell, clear over the open ones. Only alpha is
    // checked: the plate reads nothing else, and the bake draws the chains
    // unlit, so their colour there says nothing about the picture.
    auto texture = std::dynamic_pointer_cast<RenderTexture>(TopMaterial(*tiles[0])->GetTexture("_FakeAOTex"));
    const auto pixels = texture->ReadPixels();
    ASSERT_EQ(pixels.size(), 512u * 512u * 4u);
    const Matrix pattern = ChainInTheCorner();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            const glm::vec4 texel =
                Texel(pixels, 512,
                      TexelOf((static_cast<float>(x) - 1.0f) / 3, (static_cast<float>(y) - 1.0f) / 3, 512));
            EXPECT_EQ(texel.a, pattern(x, y) != 0 ? 255.0f : 0.0f) << "cell " << x << ", " << y;
        }
}

// The largest difference, in 0..255, between a bake's red channel and its
// alpha (the silhouette) blurred with the plate's 13 bilinear taps worked out
// here from the alpha read back, at every 8th texel; and the darkest shade.
struct BlurCheck {
    float worst = 0.0f;
    float darkest = 0.0f;
};
BlurCheck CheckBlur(RenderTexture& texture, float radius) {
    const int size = texture.Width();
    const auto pixels = texture.ReadPixels();
    EXPECT_EQ(pixels.size(), static_cast<std::size_t>(size * size * 4));
    if (pixels.size() != static_cast<std::size_t>(size * size * 4)) return {255.0f, 0.0f};
    // Alpha at (u, v) as GL samples it: bilinear, clamped, v up from the bottom row.
    const auto alpha = [&](float u, float v) {
        const auto at = [&](int x, int y) {
            x = std::clamp(x, 0, size - 1);
            y = std::clamp(y, 0, size - 1);
            return static_cast<float>(pixels[(static_cast<std::size_t>(size - 1 - y) * size + x) * 4 + 3]) /
                   255.0f;
        };
        const float x = u * static_cast<float>(size) - 0.5f, y = v * static_cast<float>(size) - 0.5f;
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
        return glm::mix(glm::mix(at(x0, y0), at(x0 + 1, y0), fx),
                        glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), fx), fy);
    };
    const glm::vec2 taps[12] = {{-0.326f, -0.406f}, {-0.840f, -0.074f}, {-0.696f, 0.457f},
                                {-0.203f, 0.621f},  {0.962f, -0.195f},  {0.473f, -0.480f},
                                {0.519f, 0.767f},   {0.185f, -0.893f},  {0.507f, 0.064f},
                                {0.896f, 0.412f},   {-0.322f, -0.933f}, {-0.792f, -0.598f}};
    BlurCheck check;
    for (int y = 4; y < size; y += 8)
        for (int x = 4; x < size; x += 8) {
            const glm::vec2 uv((static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                               (static_cast<float>(y) + 0.5f) / static_cast<float>(size));
            float cover = alpha(uv.x, uv.y) * 0.5f;
            for (const glm::vec2& tap : taps) cover += alpha(uv.x + tap.x * radius, uv.y + tap.y * radius);
            cover /= 12.5f;
            const float red =
                static_cast<float>(pixels[(static_cast<std::size_t>(size - 1 - y) * size + x) * 4]) / 255.0f;
            check.worst = std::max(check.worst, std::abs(red - cover) * 255.0f);
            check.darkest = std::max(check.darkest, cover);
        }
    return check;
}

// The plate reads its soft shade from the bake's red channel: the silhouette
// (alpha) blurred once at bake time with the plate material's radius.
TEST_F(GameTileRenderingTest, TheBakesRedChannelIsItsSilhouetteBlurredOnce) {
    GameTileScene scene(4);
    Sun();
    const auto tiles = GeneratedLevel(scene, 4);
    FrameLoop::RunFrame();
    auto material = TopMaterial(*tiles[1]);
    auto texture = std::dynamic_pointer_cast<RenderTexture>(material->GetTexture("_FakeAOTex"));
    ASSERT_TRUE(texture);
    const float radius = material->GetFloat("_AORadius");
    ASSERT_GT(radius, 0.0f) << "the shipped plate names its radius";
    const BlurCheck check = CheckBlur(*texture, radius);
    EXPECT_GT(check.darkest, 0.5f) << "the tile's chains shade some of the plate";
    EXPECT_LE(check.worst, 1.5f) << "the red channel is the blurred silhouette";
}

// The blur works on a batch's bakes side by side in one target, six at a
// time: requests that came after the fifth in the same frame take a second
// pass, and each plate still gets its own tile's shade, not a neighbour's.
TEST_F(GameTileRenderingTest, EveryBakeOfABatchOfMoreThanSixGetsItsOwnBlur) {
    GameTileScene scene(3);
    Sun();
    // Each tile a different pattern, so that a shade copied back from the wrong place shows.
    const std::vector<Matrix> patterns = {
        GameTileScene::Pattern({{1, 1, 0}, {0, 0, 0}, {0, 0, 0}}),
        GameTileScene::Pattern({{0, 0, 0}, {0, 1, 1}, {0, 0, 0}}),
        GameTileScene::Pattern({{0, 0, 0}, {0, 0, 0}, {1, 1, 1}}),
        GameTileScene::Pattern({{1, 0, 0}, {1, 0, 0}, {0, 0, 0}}),
        GameTileScene::Pattern({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}),
        GameTileScene::Pattern({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}),
        GameTileScene::Pattern({{0, 1, 0}, {0, 1, 0}, {0, 0, 0}}),
    };
    std::vector<Ref<GameTile>> tiles;
    for (std::size_t i = 0; i < patterns.size(); ++i)
        tiles.push_back(scene.Tile(patterns[i], static_cast<int>(i)));
    FrameLoop::RunFrame();
    EXPECT_EQ(Renderer::Stats().Cameras, 7) << "the two after the fifth join its batch";
    for (const auto& tile : tiles) {
        SCOPED_TRACE(tile->Index);
        auto material = TopMaterial(*tile);
        auto texture = std::dynamic_pointer_cast<RenderTexture>(material->GetTexture("_FakeAOTex"));
        ASSERT_TRUE(texture);
        const BlurCheck check = CheckBlur(*texture, material->GetFloat("_AORadius"));
        EXPECT_GT(check.darkest, 0.5f);
        EXPECT_LE(check.worst, 1.5f);
    }
    EXPECT_TRUE(Log::Errors().empty());
}

// Only the texels a chain can darken are blurred; the rest must be what the
// blur of the whole texture makes of them. Blurring the result again over the
// whole texture gives that (the blur keeps the silhouette in alpha), to the
// texel: for a shipped level, and for a chain pushed over the texture's corner,
// where the blur clamps at the border.
TEST_F(GameTileRenderingTest, ABakeIsTheBlurOfItsWholeTextureTexelForTexel) {
    for (const bool overTheEdge : {false, true}) {
        SCOPED_TRACE(overTheEdge ? "a chain over the texture's corner" : "a generated level");
        GameTileScene scene(4);
        Sun();
        const auto tiles = GeneratedLevel(scene, 4);
        if (overTheEdge)
            for (auto& bump : FindGameObjectsWithTag("Bumb"))
                if (bump->GetTransform().IsChildOf(tiles[2]->GetTransform())) {
                    // Its near corner past the view's (about 0.6 from the tile's centre).
                    bump->GetTransform().SetLocalPosition(glm::vec3(0.0f));
                    bump->GetTransform().SetPosition(tiles[2]->GetTransform().Position() +
                                                     glm::vec3(-0.7f, 0.0f, -0.7f));
                    break;
                }
        FrameLoop::RunFrame();
        ASSERT_TRUE(Log::Errors().empty());
        for (const auto& tile : tiles) {
            SCOPED_TRACE(tile->Index);
            auto material = TopMaterial(*tile);
            auto texture = std::dynamic_pointer_cast<RenderTexture>(material->GetTexture("_FakeAOTex"));
            ASSERT_TRUE(texture);
            Material blur(Shader::Find(FakeAOBlended::kBlurShader));
            blur.SetFloat("_AORadius", material->GetFloat("_AORadius"));
            auto whole = std::make_shared<RenderTexture>(texture->Width(), texture->Height(), 0,
                                                         RenderTextureFormat::ARGB32);
            ASSERT_TRUE(Renderer::Blit(texture, *whole, &blur));
            const auto baked = texture->ReadPixels(), expected = whole->ReadPixels();
            ASSERT_EQ(baked.size(), expected.size());
            std::size_t differing = 0, edgeCover = 0;
            const int size = texture->Width();
            for (std::size_t i = 0; i < baked.size(); i += 4) {
                differing += !std::equal(&baked[i], &baked[i] + 4, &expected[i]);
                const int x = static_cast<int>(i / 4) % size, y = static_cast<int>(i / 4) / size;
                edgeCover += (x == 0 || y == size - 1) && baked[i + 3] != 0;
            }
            EXPECT_EQ(differing, 0u) << "texels unlike the whole texture's blur";
            if (overTheEdge && tile == tiles[2]) {
                EXPECT_GT(edgeCover, 0u) << "the chain reaches the border";
            }
        }
    }
}

// The bake draws only shapes, which no shadow reaches: drawn while the window
// draws nothing (a level built under the menu, a benchmark), the first bake
// drew the whole scene's shadow map for nothing.
TEST_F(GameTileRenderingTest, TheBakesDrawNoShadowMap) {
    GameTileScene scene(3);
    Sun();
    for (int i = 0; i < 5; ++i) scene.Tile(ChainInTheCorner(), i);
    FrameLoop::RunFrame();
    EXPECT_EQ(Renderer::Stats().Cameras, 5);
    EXPECT_EQ(Renderer::Stats().ShadowDrawCalls, 0);
}

TEST_F(GameTileRenderingTest, TheBakesAlphaIsTheChainsSilhouetteAsTheirOwnShadersDrawIt) {
    for (int size = 2; size <= 5; ++size) {
        SCOPED_TRACE(size);
        GameTileScene scene(size);
        Sun();
        const auto tiles = GeneratedLevel(scene, size);
        FrameLoop::RunFrame();  // the bakes
        for (const auto& tile : tiles) {
            SCOPED_TRACE(tile->Index);
            auto bakeCamera = BakeCamera(*tile);
            ASSERT_TRUE(bakeCamera != nullptr && bakeCamera->ReplacementShader);
            auto chains = tile->GetTransform().Find("Graphics/Game Tile Bumps/Bump 1");
            ASSERT_TRUE(chains);
            EXPECT_NE(bakeCamera->ReplacementShader,
                      chains->Owner().GetComponent<MeshRenderer>()->SharedMaterial()->GetShader())
                << "the bake does not run the chains' lit shader";
            const auto baked =
                std::dynamic_pointer_cast<RenderTexture>(TopMaterial(*tile)->GetTexture("_FakeAOTex"))
                    ->ReadPixels();

            // The same view with the chains' own lit materials.
            auto reference = Instantiate(scene.cameraTemplate->Root())->GetComponent<Camera>();
            reference->GetTransform().SetParent(&tile->GetTransform(), false);
            reference->ReplacementShader = nullptr;
            reference->TargetTexture = std::make_shared<RenderTexture>(512, 512, 24);
            reference->Render();
            const auto lit = reference->TargetTexture->ReadPixels();
            DestroyImmediate(reference->Owner());

            ASSERT_EQ(baked.size(), lit.size());
            std::size_t covered = 0, different = 0;
            for (std::size_t i = 3; i < lit.size(); i += 4) {
                covered += lit[i] == 255;
                different += baked[i] != lit[i];
            }
            EXPECT_GT(covered, 0u) << "the tile has chains in view";
            EXPECT_LT(covered, lit.size() / 4) << "and open plate";
            EXPECT_EQ(different, 0u) << "texels whose alpha differs from the lit chains' of "
                                     << lit.size() / 4;
        }
        EXPECT_TRUE(Log::Errors().empty());
    }
}

TEST_F(GameTileRenderingTest, ThePlateIsDarkerBesideAChain) {
    GameTileScene scene(3);
    Sun();
    std::vector<Ref<GameTile>> tiles;
    tiles.reserve(5);
    for (int i = 0; i < 5; ++i) tiles.push_back(scene.Tile(ChainInTheCorner(), i));
    FrameLoop::RunFrame();

    // Straight down onto tile 2, its plate filling the picture.
    auto object = GameObject::Create("Viewer");
    object->GetTransform().SetPosition(tiles[2]->GetTransform().Position() + glm::vec3(0, 3, 0));
    object->GetTransform().SetRotation(Euler(90, 0, 0));
    auto camera = object->AddComponent<Camera>();
    camera->Orthographic = true;
    camera->OrthographicSize = 0.605f;
    camera->TargetTexture = std::make_shared<RenderTexture>(256, 256, 24);
    const auto shot = [&] {
        camera->Render();
        return camera->TargetTexture->ReadPixels();
    };
    auto material = TopMaterial(*tiles[2]);
    const auto baked = material->GetTexture("_FakeAOTex");
    const auto shaded = shot();
    material->SetTexture("_FakeAOTex", nullptr);
    const auto plain = shot();
    material->SetTexture("_FakeAOTex", baked);

    // Plate pixels in the gaps between markers: one just above the chain's
    // first cell, one two cells away from it.
    const auto brightness = [](const glm::vec4& c) { return c.r + c.g + c.b; };
    const glm::ivec2 beside = TexelOf(-1.0f / 3, -1.0f / 6, 256), far = TexelOf(1.0f / 3, 1.0f / 6, 256);
    EXPECT_LT(brightness(Texel(shaded, 256, beside)), brightness(Texel(plain, 256, beside)) - 12.0f);
    EXPECT_NEAR(brightness(Texel(shaded, 256, far)), brightness(Texel(plain, 256, far)), 3.0f);
}

TEST_F(GameTileRenderingTest, TheNextLevelReplacesEachIndexsCameraAndTexture) {
    GameTileScene scene(2);
    std::vector<Ref<GameTile>> first;
    first.reserve(5);
    for (int i = 0; i < 5; ++i) first.push_back(scene.Tile(GameTileScene::Pattern({{1, 0}, {0, 0}}), i));
    FrameLoop::RunFrame();
    std::vector<std::shared_ptr<RenderTexture>> oldTextures;
    std::vector<Ref<Camera>> oldCameras;
    for (auto& tile : first) {
        oldTextures.push_back(
            std::dynamic_pointer_cast<RenderTexture>(TopMaterial(*tile)->GetTexture("_FakeAOTex")));
        oldCameras.push_back(BakeCamera(*tile));
        ASSERT_TRUE(oldTextures.back() && oldCameras.back() != nullptr);
    }

    // The old tiles stay, so their cameras are still alive when the same indices bake again.
    std::vector<Ref<GameTile>> next;
    next.reserve(5);
    for (int i = 0; i < 5; ++i) next.push_back(scene.Tile(GameTileScene::Pattern({{0, 0}, {0, 1}}), i));
    FrameLoop::RunFrame();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(oldTextures[static_cast<std::size_t>(i)]->IsDestroyed());
        EXPECT_FALSE(oldTextures[static_cast<std::size_t>(i)]->IsCreated());
        EXPECT_TRUE(oldCameras[static_cast<std::size_t>(i)] == nullptr);
        auto texture = TopMaterial(*next[static_cast<std::size_t>(i)])->GetTexture("_FakeAOTex");
        EXPECT_TRUE(texture && texture != oldTextures[static_cast<std::size_t>(i)]);
        EXPECT_TRUE(BakeCamera(*next[static_cast<std::size_t>(i)]) != nullptr);
    }
}

TEST_F(GameTileRenderingTest, ATileDestroyedBeforeItsBakeDoesNotStopTheOthers) {
    GameTileScene scene(2);
    std::vector<Ref<GameTile>> tiles;
    tiles.reserve(5);
    for (int i = 0; i < 5; ++i) tiles.push_back(scene.Tile(GameTileScene::Pattern({{1, 0}, {0, 0}}), i));
    DestroyImmediate(tiles[1]->Owner());
    FrameLoop::RunFrame();
    EXPECT_TRUE(Log::Errors().empty());
    EXPECT_TRUE(TopMaterial(*tiles[4])->GetTexture("_FakeAOTex"));
    // The queue is empty again: the next level's fifth request bakes.
    for (int i = 0; i < 5; ++i)
        tiles[static_cast<std::size_t>(i)] = scene.Tile(GameTileScene::Pattern({{1, 0}, {0, 0}}), i);
    FrameLoop::RunFrame();
    EXPECT_EQ(Renderer::Stats().Cameras, 5);
}

TEST_F(GameTileRenderingTest, BackgroundIsAFreshBufferWheneverEnabled) {
    auto object = GameObject::Create("Main Camera");
    auto camera = object->AddComponent<Camera>();
    camera->BackgroundColor = Color(0, 0, 1, 1);
    camera->TargetTexture = std::make_shared<RenderTexture>(32, 32, 24);
    object->SetActive(false);
    auto background = object->AddComponent<BackgroundRenderer>();
    background->_material = MaterialLoader::Load("materials/Background/Background");
    object->SetActive(true);

    const auto buffers = [&] { return camera->GetCommandBuffers(BackgroundRenderer::EventType); };
    ASSERT_EQ(buffers().size(), 1u);
    const auto first = buffers().front();
    EXPECT_EQ(first->Name, "Background");
    background->SetEnabled(false);
    EXPECT_TRUE(buffers().empty());
    background->SetEnabled(true);
    ASSERT_EQ(buffers().size(), 1u);
    EXPECT_NE(buffers().front(), first);

    camera->Render();
    const auto pixels = camera->TargetTexture->ReadPixels();
    const glm::vec4 top = Texel(pixels, 32, {16, 1}), bottom = Texel(pixels, 32, {16, 30});
    EXPECT_NE(top, glm::vec4(0, 0, 255, 255)) << "the gradient covers the clear colour";
    EXPECT_GT(top.r + top.g + top.b, bottom.r + bottom.g + bottom.b + 60.0f) << "lighter at the top";
    EXPECT_TRUE(Log::Errors().empty());
}

TEST_F(GameTileRenderingTest, BackgroundWithoutACameraSaysSo) {
    auto object = GameObject::Create("No Camera");
    auto background = object->AddComponent<BackgroundRenderer>();
    EXPECT_EQ(Log::Errors().size(), 1u);
    background->SetEnabled(false);
    ASSERT_EQ(Log::Errors().size(), 1u) << "the same failure again is counted, not written again";
    EXPECT_NE(Log::Errors()[0].find("Camera component required"), std::string::npos) << Log::Errors()[0];
    EXPECT_EQ(Log::Count(LogLevel::Error, Log::Errors()[0]), 2u);
}

TEST_F(GameTileRenderingTest, ScreenshotOfAGeneratedLevelAtEachGridSize) {
    const auto folder = std::filesystem::path(TESSARIN_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    for (int size = 2; size <= 5; ++size) {
        SCOPED_TRACE(size);
        FrameLoop::Reset();
        FrameLoop::SetFixedStep(kStep);
        GameTileScene scene(size);
        Sun();
        RenderSettings::AmbientSky = Color(0.47f, 0.48f, 0.54f, 1.0f);
        RenderSettings::AmbientGround = Color(0.30f, 0.28f, 0.28f, 1.0f);
        int gems = 0;
        for (const auto& tile : GeneratedLevel(scene, size)) gems += tile->Gems();

        auto cameraObject = GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->GetTransform().SetPosition({0, 5.2f, -2.9f});
        cameraObject->GetTransform().SetRotation(Euler(55, 0, 0));
        cameraObject->SetActive(false);
        auto camera = cameraObject->AddComponent<Camera>();
        camera->FieldOfView = 30.0f;
        camera->NearClipPlane = 1.0f;
        camera->FarClipPlane = 40.0f;
        camera->TargetTexture = std::make_shared<RenderTexture>(960, 360, 24);
        cameraObject->AddComponent<BackgroundRenderer>()->_material =
            MaterialLoader::Load("materials/Background/Background");
        cameraObject->SetActive(true);

        FrameLoop::RunFrame();  // the bakes
        scene.sparkles->Initialize();
        for (int frame = 0; frame < 45; ++frame) FrameLoop::RunFrame();
        EXPECT_TRUE(Log::Errors().empty()) << (Log::Errors().empty() ? "" : Log::Errors().front());

        std::size_t particles = 0;
        for (auto& system : scene.sparkles->SparkleSystems()) particles += system->ParticleCount();
        EXPECT_EQ(gems > 0, particles > 0) << "gems sparkle during the opening burst";

        Image image{960, 360, camera->TargetTexture->ReadPixels()};
        ScreenCapture::WritePng(
            (folder / ("gametiles_" + std::to_string(size) + "x" + std::to_string(size) + ".png")).string(),
            image);
    }
}

}  // namespace
}  // namespace tessarin
