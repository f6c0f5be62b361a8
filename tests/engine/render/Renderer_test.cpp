// Pictures read back from the real renderer on the offscreen GL context.
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>
#include "engine/assets/Assets.h"
#include "engine/assets/Record.h"
#include "engine/assets/TextureLoader.h"
#include "engine/core/Errors.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/render/RenderFixture.h"

namespace tessarin {
namespace {

// Adds a material without lighting, whose pixels come out in the colour given, so expected values
// can be written down exactly instead of compared as brighter or darker.
class RendererTest : public RenderTest {
protected:
    static std::shared_ptr<Material> Unlit(const Color& color) {
        auto material = std::make_shared<Material>(Shader::Find("Unlit"));
        material->SetColor(color);
        return material;
    }
};

TEST_F(RendererTest, LitFacesShadowedGroundAndClearColourDiffer) {
    constexpr int size = 128;
    RenderSettings::AmbientSky = RenderSettings::AmbientGround = Color(0.3f, 0.3f, 0.3f, 1.0f);
    Drawn("Ground", Quad(1.5f), Lit(Color(0.7f, 0.7f, 0.7f, 1.0f)));
    Drawn("Box", Box(glm::vec3(0.5f)), Lit(Color(0.9f, 0.1f, 0.1f, 1.0f)), {0, 0.5f, 0});
    // Two panels above the ground, one turned toward the light and one away from it.
    auto towardLight = Drawn("Toward", Quad(0.4f), Lit(Color(0.7f, 0.7f, 0.7f, 1.0f)), {-1.0f, 0.3f, 1.1f});
    // The light runs along (0.5, -0.87, 0). Turned by 60 degrees about z, this panel's normal is
    // (-0.87, 0.5, 0) and meets the light with a dot product of 0.87. The other panel's normal,
    // (0.87, 0.5, 0), gives 0, so ambient light is all it has.
    towardLight->GetTransform().SetRotation(Euler(0, 0, 60));
    auto awayFromLight = Drawn("Away", Quad(0.4f), Lit(Color(0.7f, 0.7f, 0.7f, 1.0f)), {0.5f, 0.3f, 1.1f});
    awayFromLight->GetTransform().SetRotation(Euler(0, 0, -60));
    // Light travelling toward +x and down: the box's shadow falls on its +x side.
    auto sun = GameObject::Create("Sun");
    sun->GetTransform().SetRotation(Euler(60, 90, 0));
    sun->AddComponent<Light>();
    auto camera = TopCamera();
    camera->TargetTexture = std::make_shared<RenderTexture>(size, size, 24);

    Frames(1);
    const auto pixels = camera->TargetTexture->ReadPixels();
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(size * size * 4));
    const glm::vec3 clear = Rgb(pixels, size, 2, 2);
    const glm::vec3 boxTop = Rgb(pixels, size, 64, 64);
    // At about 22 pixels a unit, column 42 is x = -0.97 and column 83 is x = 0.88. The box ends at
    // 0.5 and its shadow reaches 0.5 + 1 / tan 60° = 1.08 on the +x side, so the first point is in
    // the light and the second in the shade.
    const glm::vec3 litGround = Rgb(pixels, size, 42, 64);
    const glm::vec3 shadowedGround = Rgb(pixels, size, 83, 64);
    // Row 0 is the top of the picture. The panels at z = 1.1 and height 0.3 are 4.7 below the
    // camera, so they appear 64 * 1.1 / (4.7 * 0.577) = 26 rows above the middle, in row 38.
    const glm::vec3 litPanel = Rgb(pixels, size, 40, 38);
    const glm::vec3 darkPanel = Rgb(pixels, size, 76, 38);

    EXPECT_EQ(clear, glm::vec3(0, 0, 255));
    EXPECT_GT(boxTop.r, 2.0f * boxTop.g) << "the box top keeps its colour";
    EXPECT_GT(Brightness(litGround), 2.5f * Brightness(shadowedGround))
        << "the box shades the ground on the far side";
    EXPECT_GT(Brightness(shadowedGround), 0.0f) << "ambient light reaches the shade";
    EXPECT_GT(Brightness(litPanel), 2.0f * Brightness(darkPanel)) << "a face turned to the light is brighter";
    EXPECT_GT(Renderer::LastFrameStats().ShadowDrawCalls, 0);
}

TEST_F(RendererTest, CameraRenderedOnceLeavesItsPictureInTheTexture) {
    auto box = Drawn("Box", Box(glm::vec3(1.0f)), Unlit(Color(1, 0, 0, 1)));
    auto camera = TopCamera();
    camera->TargetTexture = std::make_shared<RenderTexture>(32, 32, 24);
    // Disabling keeps the camera out of the frame loop, while a direct call to Render still works.
    camera->SetEnabled(false);  // renders only when asked

    camera->Render();
    EXPECT_EQ(Rgb(camera->TargetTexture->ReadPixels(), 32, 16, 16), glm::vec3(255, 0, 0));

    // Later frames do not draw a disabled camera: the picture stays as rendered.
    box->GetTransform().SetPosition({100, 0, 0});
    Frames(2);
    EXPECT_EQ(Rgb(camera->TargetTexture->ReadPixels(), 32, 16, 16), glm::vec3(255, 0, 0));

    // Released, the texture loses its contents; the next render makes it again.
    camera->TargetTexture->Release();
    // Released, the target has no pixels to read, so the result is an empty list and Rgb must not
    // be called on it.
    EXPECT_FALSE(camera->TargetTexture->IsCreated());
    EXPECT_TRUE(camera->TargetTexture->ReadPixels().empty());
    camera->Render();
    EXPECT_TRUE(camera->TargetTexture->IsCreated());
    // The box was moved to x = 100 before, so the new picture is clear blue. That tells it from
    // the old red one, had that survived.
    EXPECT_EQ(Rgb(camera->TargetTexture->ReadPixels(), 32, 16, 16), glm::vec3(0, 0, 255));

    // Release can be undone by the next render; Destroy cannot, and a later Create throws.
    camera->TargetTexture->Destroy();
    EXPECT_THROW(camera->TargetTexture->Create(), NullReferenceError);
}

// Blit: a material drawn once over a whole target reading the source as
// "_MainTex" (here it swaps red and blue and halves alpha), a plain copy
// without one, and no drawing into a destroyed target or from itself.
TEST_F(RendererTest, BlitDrawsAMaterialOverAWholeTargetOrCopiesPixelForPixel) {
    Drawn("Box", Box(glm::vec3(1.0f)), Unlit(Color(1, 0, 0, 1)));
    auto camera = TopCamera();
    camera->SetEnabled(false);
    auto source = std::make_shared<RenderTexture>(32, 32, 24);
    camera->TargetTexture = source;
    // This picture gives the blit two different colours to work on: red in the middle and blue in
    // the corners.
    camera->Render();
    const auto before = source->ReadPixels();
    ASSERT_EQ(Rgb(before, 32, 16, 16), glm::vec3(255, 0, 0));
    ASSERT_EQ(Rgb(before, 32, 1, 1), glm::vec3(0, 0, 255));

    // The vertex shader needs no mesh. Vertex numbers 0, 1, 2 give corners (0, 0), (2, 0), (0, 2),
    // hence positions (-1, -1), (3, -1), (-1, 3): one triangle that covers the whole target, with
    // UVs running from 0 to 1 across the visible part.
    Material swap(Shader::FromSource("Swap", R"(
out vec2 v_UV;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_UV = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
})",
                                     R"(
in vec2 v_UV;
uniform sampler2D _MainTex;
uniform float _Share;
out vec4 o_Color;
void main() { vec4 c = texture(_MainTex, v_UV); o_Color = vec4(c.b, c.g, c.r, c.a * _Share); })"));
    swap.SetFloat("_Share", 0.5f);
    RenderTexture swapped(32, 32, 0);
    ASSERT_TRUE(Renderer::Blit(source, swapped, &swap));
    const auto after = swapped.ReadPixels();
    for (const auto& [x, y] : {std::pair{16, 16}, std::pair{1, 1}, std::pair{30, 2}}) {
        const glm::vec3 was = Rgb(before, 32, x, y);
        EXPECT_EQ(Rgb(after, 32, x, y), glm::vec3(was.b, was.g, was.r)) << x << ", " << y;
    }
    // The source's alpha is 1 and _Share is 0.5, so the stored byte is 127.5 rounded either way.
    // The index is row 16, column 16, fourth byte.
    EXPECT_NEAR(after[(16 * 32 + 16) * 4 + 3], 128, 1) << "the material's own values apply";

    auto copy = std::make_shared<RenderTexture>(32, 32, 0);
    ASSERT_TRUE(Renderer::Blit(source, *copy));
    EXPECT_EQ(copy->ReadPixels(), before) << "a copy is pixel for pixel";
    // Sampling a texture while drawing into it is undefined in OpenGL, so the call must be turned
    // down rather than tried.
    EXPECT_FALSE(Renderer::Blit(copy, *copy)) << "a picture cannot be drawn from itself";
    copy->Destroy();
    // A destroyed target makes Blit return false, where Create on a destroyed texture throws.
    EXPECT_FALSE(Renderer::Blit(source, *copy));
    EXPECT_EQ(source->ReadPixels(), before) << "the source is left as it was";
}

TEST_F(RendererTest, WhatWasDestroyedThisFrameIsNoLongerDrawn) {
    // A parent destroyed, its child box still in the scene until the frame ends.
    auto parent = GameObject::Create("Old Level");
    auto box = Drawn("Old Chain", Box(glm::vec3(1.0f)), Unlit(Color(1, 0, 0, 1)));
    box->GetTransform().SetParent(&parent->GetTransform(), true);
    auto camera = TopCamera();
    camera->TargetTexture = std::make_shared<RenderTexture>(32, 32, 24);
    camera->SetEnabled(false);
    camera->Render();
    ASSERT_EQ(Rgb(camera->TargetTexture->ReadPixels(), 32, 16, 16), glm::vec3(255, 0, 0));

    // Only the parent is destroyed, so the box is on its way out merely as a child. A renderer
    // that looked at the box's own state alone would still draw it.
    Destroy(*parent);
    ASSERT_TRUE(box);  // not gone yet: destruction waits for the end of the frame
    camera->Render();
    EXPECT_EQ(Rgb(camera->TargetTexture->ReadPixels(), 32, 16, 16), glm::vec3(0, 0, 255))
        << "only the clear colour";
}

TEST_F(RendererTest, ReleasedStorageGoesToTheNextTargetOfItsSizeCleared) {
    // A near red box fills the first target's colour and depth.
    auto camera = TopCamera();
    camera->SetEnabled(false);
    // Its top is at y = 4, 1 below the camera, where the view reaches only 0.58 to each side. A
    // half size of 1 therefore covers the whole picture and leaves red and near depth in every
    // pixel.
    auto nearBox = Drawn("Near", Box(glm::vec3(1.0f)), Unlit(Color(1, 0, 0, 1)), {0, 3, 0});
    auto first = std::make_shared<RenderTexture>(32, 32, 24);
    camera->TargetTexture = first;
    camera->Render();
    ASSERT_EQ(Rgb(first->ReadPixels(), 32, 16, 16), glm::vec3(255, 0, 0));
    // Taken before Destroy, since it is what the next target's handle is compared with.
    const unsigned storage = first->Handle();
    first->Destroy();

    // The next target of that size gets the same storage, yet starts empty:
    // a camera that clears nothing sees transparent black and draws a farther
    // green box through depth that no longer holds the red one.
    DestroyImmediate(*nearBox);
    // This box's top is 4.5 below the camera. Against depth left by the red box at 1 it would fail
    // the test and nothing green would appear.
    Drawn("Far", Box(glm::vec3(0.5f)), Unlit(Color(0, 1, 0, 1)));
    auto second = std::make_shared<RenderTexture>(32, 32, 24);
    camera->TargetTexture = second;
    // With nothing cleared by the camera, the pixels beside the box show what the storage held
    // when it was handed out.
    camera->ClearFlags = CameraClearFlags::Nothing;
    camera->Render();
    EXPECT_EQ(second->Handle(), storage);
    const auto pixels = second->ReadPixels();
    EXPECT_EQ(Rgb(pixels, 32, 16, 16), glm::vec3(0, 255, 0));
    EXPECT_EQ(pixels[3], 0) << "alpha in a corner the box does not reach";
    EXPECT_EQ(Rgb(pixels, 32, 0, 0), glm::vec3(0, 0, 0));

    // Another size gets storage of its own.
    auto other = std::make_shared<RenderTexture>(16, 16, 24);
    ASSERT_TRUE(other->Create());
    EXPECT_NE(other->Handle(), second->Handle());
    EXPECT_TRUE(Log::Errors().empty());
}

TEST_F(RendererTest, ReleasedStorageIsKeptOnlyUpToAFewMegabytes) {
    // The kept storage is shared by the whole process and may already hold targets from earlier
    // tests, so the check compares with this figure rather than with zero.
    const std::size_t before = RenderTexture::KeptBytes();
    // A large target used once (a blur's scratch) is freed, not kept for good.
    {
        // At four bytes a pixel this is 1024 * 1536 * 4 bytes, or 6 MiB, more than the 4 MiB limit
        // checked further down, so its storage cannot be kept.
        RenderTexture scratch(1024, 1536, 0);
        ASSERT_TRUE(scratch.Create());
    }
    EXPECT_EQ(RenderTexture::KeptBytes(), before);

    // Many released bakes keep only the latest few, and the latest released
    // is what the next one of its shape gets, drawing as a new target does.
    std::vector<std::shared_ptr<RenderTexture>> bakes;
    // The six must exist together. If each were released before the next was made, one storage
    // would pass from hand to hand and nothing would pile up. A bake takes 1 MiB of colour and
    // about as much depth, so six come to about 12 MiB and the limit leaves room for two.
    for (int i = 0; i < 6; ++i) {
        bakes.push_back(std::make_shared<RenderTexture>(512, 512, 24));
        ASSERT_TRUE(bakes.back()->Create());
    }
    const unsigned latest = bakes.back()->Handle();
    // Released in order, so the handle noted above is the last to go in and must be the first to
    // come out.
    for (auto& bake : bakes) bake->Release();
    EXPECT_LE(RenderTexture::KeptBytes(), std::size_t{4} << 20);
    EXPECT_GE(RenderTexture::KeptBytes(), std::size_t{2} << 20) << "one bake's storage at least";

    auto camera = TopCamera();
    camera->SetEnabled(false);
    Drawn("Box", Box(glm::vec3(0.5f)), Unlit(Color(0, 0, 1, 1)));
    auto remade = std::make_shared<RenderTexture>(512, 512, 24);
    camera->TargetTexture = remade;
    // Again nothing is cleared by the camera, so the corner shows whether reused storage was
    // emptied.
    camera->ClearFlags = CameraClearFlags::Nothing;
    camera->Render();
    EXPECT_EQ(remade->Handle(), latest);
    const auto pixels = remade->ReadPixels();
    EXPECT_EQ(Rgb(pixels, 512, 256, 256), glm::vec3(0, 0, 255));
    EXPECT_EQ(Rgb(pixels, 512, 0, 0), glm::vec3(0, 0, 0));
    EXPECT_EQ(pixels[3], 0) << "alpha in a corner the box does not reach";
    EXPECT_TRUE(Log::Errors().empty());
}

TEST_F(RendererTest, RenderersOutsideACamerasViewAreLeftOutOfItsPass) {
    // The camera 5 above the origin looks down with a 60 degree view; a box of
    // half size 0.5 at these places is wholly outside it, or reaches into it.
    struct Case {
        const char* name;
        glm::vec3 position;
        bool orthographic;
        bool drawn;
    };
    // The view grows with distance. At the bottom of a box at x = 4, 5.5 below the camera, it
    // reaches 3.18, short of the box's edge at 3.5. At the top of one at x = 2.9, 4.5 below, it
    // reaches 2.6, past the edge at 2.4. The orthographic view reaches 1 at any distance, between
    // edges at 1.1 and 0.9.
    const Case cases[] = {
        {"beyond the right edge", {4.0f, 0, 0}, false, false},
        {"beyond the top edge", {0, 0, 4.0f}, false, false},
        {"behind the camera", {0, 8.0f, 0}, false, false},
        {"beyond the far plane", {0, -1200.0f, 0}, false, false},
        {"across the right edge", {2.9f, 0, 0}, false, true},
        {"across the near plane", {0, 5.0f, 0}, false, true},
        {"beyond an orthographic edge", {1.6f, 0, 0}, true, false},
        {"across an orthographic edge", {1.4f, 0, 0}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = Drawn("Box", Box(glm::vec3(0.5f)), Unlit(Color(1, 0, 0, 1)), c.position);
        auto camera = TopCamera();
        camera->Orthographic = c.orthographic;
        // Half the height of the view, and half its width too as the target is square. The
        // perspective rows are not affected by it.
        camera->OrthographicSize = 1.0f;
        camera->TargetTexture = std::make_shared<RenderTexture>(32, 32, 24);
        Frames(1);
        // The scene holds one renderer and no light, so it must be counted either as a draw or as
        // culled.
        EXPECT_EQ(Renderer::LastFrameStats().DrawCalls, c.drawn ? 1 : 0);
        EXPECT_EQ(Renderer::LastFrameStats().Culled, c.drawn ? 0 : 1);
        // The test on x leaves out the box around the camera, which is drawn but has no certain
        // pixel to look at.
        if (c.drawn && c.position.x > 0) {
            // The box reaches the picture's right column only if it was drawn.
            EXPECT_EQ(Rgb(camera->TargetTexture->ReadPixels(), 32, 31, 16), glm::vec3(255, 0, 0));
        }
        // Removed at once rather than at the end of a frame, so the next row's counts come from
        // its own camera and box.
        DestroyImmediate(camera->Owner());
        DestroyImmediate(*box);
    }

    // Bounds follow new positions, so a mesh moved into view by its vertices is drawn.
    auto mesh = Box(glm::vec3(0.5f));
    auto box = Drawn("Moved", mesh, Unlit(Color(0, 1, 0, 1)), {4.0f, 0, 0});
    auto camera = TopCamera();
    camera->TargetTexture = std::make_shared<RenderTexture>(32, 32, 24);
    Frames(1);
    EXPECT_EQ(Renderer::LastFrameStats().Culled, 1);
    auto vertices = mesh->Vertices();
    // The object stays at x = 4 and its vertices move to about -4, so the box lands at the origin.
    // Culling by bounds kept from the first upload would still leave it out.
    for (auto& v : vertices) v.x -= 4.0f;
    mesh->SetVertices(vertices);
    Frames(1);
    EXPECT_EQ(Renderer::LastFrameStats().Culled, 0);
    EXPECT_EQ(Rgb(camera->TargetTexture->ReadPixels(), 32, 16, 16), glm::vec3(0, 255, 0));
}

TEST_F(RendererTest, CommandBufferBeforeOpaqueDrawsUnderTheOpaqueObjects) {
    Drawn("Box", Box(glm::vec3(0.5f)), Unlit(Color(0, 1, 0, 1)));
    auto camera = TopCamera();
    camera->TargetTexture = std::make_shared<RenderTexture>(32, 32, 24);

    auto triangle = std::make_shared<Mesh>("Full-Screen Triangle");
    // The corners at 3 lie far outside the visible -1..1 square, so a single triangle covers all
    // of it.
    triangle->SetVertices({{-1, -1, 0}, {-1, 3, 0}, {3, -1, 0}});
    triangle->SetTriangles({0, 1, 2});
    triangle->UploadMeshData(true);
    auto background = std::make_shared<Material>(Shader::Find("Background"));
    background->SetColor("_TopColor", Color(1, 0, 0, 1));
    background->SetColor("_BottomColor", Color(1, 0, 0, 1));
    // Without depth writes the background cannot hide the box drawn after it. The Always test and
    // no culling make it appear whatever depth is in the target and whichever way the triangle
    // winds.
    background->ZWrite = false;
    background->ZTest = CompareFunction::Always;
    background->Cull = CullMode::Off;
    auto buffer = std::make_shared<CommandBuffer>("Background");
    // The former colours need not be loaded, as the triangle covers every pixel; the result is
    // stored because the opaque objects are drawn on top of it.
    buffer->SetRenderTarget(RenderTargetIdentifier::CameraTarget(), RenderBufferLoadAction::DontCare,
                            RenderBufferStoreAction::Store);
    buffer->DrawMesh(triangle, glm::mat4(1.0f), background, 0, 0);
    camera->AddCommandBuffer(CameraEvent::BeforeForwardOpaque, buffer);

    Frames(1);
    auto pixels = camera->TargetTexture->ReadPixels();
    EXPECT_EQ(Rgb(pixels, 32, 1, 1), glm::vec3(255, 0, 0)) << "the buffer fills the background";
    EXPECT_EQ(Rgb(pixels, 32, 16, 16), glm::vec3(0, 255, 0)) << "the box is drawn over it";
    EXPECT_FALSE(triangle->IsReadable());

    // The event and the buffer must be the pair it was added with.
    camera->RemoveCommandBuffer(CameraEvent::BeforeForwardOpaque, buffer);
    Frames(1);
    pixels = camera->TargetTexture->ReadPixels();
    EXPECT_EQ(Rgb(pixels, 32, 1, 1), glm::vec3(0, 0, 255)) << "without the buffer the clear colour shows";
}

TEST_F(RendererTest, TransparentSurfacesBlendFromBackToFront) {
    auto translucent = [](const Color& color) {
        auto material = std::make_shared<Material>(Shader::Find("Unlit"));
        material->SetColor(color);
        material->Queue = RenderQueue::Transparent;
        material->Blend = BlendMode::Alpha;
        // A surface that wrote depth could reject the one behind it, so a wrong order would show
        // up as a missing layer rather than as a wrong mix.
        material->ZWrite = false;
        return material;
    };
    // The nearer one is registered first, so only sorting puts it last.
    Drawn("Near", Quad(1.0f), translucent(Color(1, 0, 0, 0.5f)), {0, 1.0f, 0});
    Drawn("Far", Quad(1.0f), translucent(Color(0, 1, 0, 0.5f)), {0, 0.0f, 0});
    auto camera = TopCamera();
    camera->BackgroundColor = Color(0, 0, 0, 1);
    camera->TargetTexture = std::make_shared<RenderTexture>(32, 32, 24);

    Frames(1);
    const glm::vec3 centre = Rgb(camera->TargetTexture->ReadPixels(), 32, 16, 16);
    // The far green goes over black first and gives 128; the near red then halves it to 64 and
    // adds 128 of its own. In registration order the two values would be swapped.
    EXPECT_NEAR(centre.r, 128, 2);
    EXPECT_NEAR(centre.g, 64, 2);
    EXPECT_EQ(centre.b, 0);
}

TEST_F(RendererTest, AReplacementShaderDrawsWithTheMaterialsValues) {
    // The replacement inverts what Unlit draws, from the same colour and
    // texture, and passes the colour's alpha on.
    auto inverted = Shader::FromSource(
        "Inverted",
        "layout(location = 0) in vec3 a_Position;\n"
        "layout(location = 2) in vec2 a_UV;\n"
        "uniform mat4 u_Model;\n"
        "uniform mat4 u_ViewProjection;\n"
        "out vec2 v_UV;\n"
        "void main() { v_UV = a_UV; gl_Position = u_ViewProjection * u_Model * vec4(a_Position, 1.0); }\n",
        "in vec2 v_UV;\n"
        "uniform vec4 _Color;\n"
        "uniform sampler2D _MainTex;\n"
        "out vec4 o_Color;\n"
        "void main() { o_Color = vec4(1.0 - (texture(_MainTex, v_UV) * _Color).rgb, _Color.a); }\n");
    // One pixel is enough and also necessary: the box mesh carries no UVs, so the sample must be
    // the same wherever it falls.
    auto green = std::make_shared<Texture2D>(1, 1);
    green->SetPixels({0, 255, 0, 255});
    auto solid = Unlit(Color(1, 0.5f, 1, 1));
    solid->SetMainTexture(green);
    auto glass = Unlit(Color(1, 1, 0, 0.5f));
    glass->Queue = RenderQueue::Transparent;
    glass->Blend = BlendMode::Alpha;
    glass->ZWrite = false;
    Drawn("Solid", Box(glm::vec3(0.5f)), solid, {-1, 0, 0});
    Drawn("Glass", Quad(0.5f), glass, {1, 0, 0});
    const auto unlit = solid->GetShader();

    // Same frame: the replaced camera first, then a plain one.
    const auto camera = [](float depth) {
        auto c = TopCamera();
        c->BackgroundColor = Color(0, 0, 0, 1);
        // Cameras with a lower depth are drawn earlier, so the plain camera follows the replaced
        // one and would show a replacement that had stuck to the material or the renderer.
        c->Depth = depth;
        c->TargetTexture = std::make_shared<RenderTexture>(32, 32, 24);
        return c;
    };
    auto replaced = camera(0.0f);
    replaced->ReplacementShader = inverted;
    auto plain = camera(1.0f);
    // The copies are taken after the replacement is set. Each gets a target of its own, as
    // otherwise it would draw into the same texture as the camera it was copied from.
    auto clone = Instantiate(replaced->Owner())->GetComponent<Camera>();
    clone->TargetTexture = std::make_shared<RenderTexture>(32, 32, 24);
    auto reset = Instantiate(replaced->Owner())->GetComponent<Camera>();
    reset->TargetTexture = std::make_shared<RenderTexture>(32, 32, 24);
    reset->ReplacementShader = nullptr;
    Frames(1);

    struct Case {
        const char* name;
        Ref<Camera> camera;
        glm::vec3 solid, glass;  // over black, the glass blended at half
    };
    // The solid's colour (1, 0.5, 1) times the green texture is (0, 0.5, 0): 0, 128, 0 plain and
    // 255, 128, 255 inverted. The glass is (1, 1, 0) at half alpha over black: 128, 128, 0 plain;
    // inverted it is (0, 0, 1), which gives 0, 0, 128.
    const Case cases[] = {
        {"replaced", replaced, {255, 128, 255}, {0, 0, 128}},
        {"a copy keeps the replacement", clone, {255, 128, 255}, {0, 0, 128}},
        {"plain, after the replaced one", plain, {0, 128, 0}, {128, 128, 0}},
        {"replacement taken off", reset, {0, 128, 0}, {128, 128, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pixels = c.camera->TargetTexture->ReadPixels();
        // In 32 pixels a unit is about 5.5 pixels on the ground, so x = -1 and x = 1 fall in
        // columns 10 and 21.
        const glm::vec3 solidPixel = Rgb(pixels, 32, 10, 16), glassPixel = Rgb(pixels, 32, 21, 16);
        for (int channel = 0; channel < 3; ++channel) {
            // The tolerance is there for values such as 127.5, which may be rounded up or down.
            EXPECT_NEAR(solidPixel[channel], c.solid[channel], 1.5f) << "channel " << channel;
            EXPECT_NEAR(glassPixel[channel], c.glass[channel], 1.5f) << "channel " << channel;
        }
        EXPECT_EQ(Rgb(pixels, 32, 1, 1), glm::vec3(0, 0, 0)) << "the clear colour stays";
    }
    EXPECT_EQ(clone->ReplacementShader, inverted);
    // The materials are as they were.
    EXPECT_EQ(solid->GetShader(), unlit);
    EXPECT_EQ(glass->GetShader(), unlit);
    EXPECT_EQ(solid->GetColor(), Color(1, 0.5f, 1, 1));
    EXPECT_EQ(solid->MainTexture(), green);
    EXPECT_EQ(glass->Blend, BlendMode::Alpha);
    EXPECT_TRUE(Log::Errors().empty());
}

TEST_F(RendererTest, ParticlesAddLightWhereTheyAre) {
    auto emitter = GameObject::Create("Sparkles");
    auto particles = emitter->AddComponent<ParticleSystem>();
    particles->Shape.Type = ParticleSystem::ShapeType::Point;
    particles->Main.StartSize = 1.0f;
    particles->Main.StartLifetime = 10.0f;
    // Ten frames at 60 a second are a sixth of a second, so about 20 particles are emitted. With a
    // lifetime of 10 seconds none has gone, and the check for 15 leaves some room.
    particles->Emission.RateOverTime = 120.0f;
    auto camera = TopCamera();
    camera->BackgroundColor = Color(0, 0, 0, 1);
    camera->TargetTexture = std::make_shared<RenderTexture>(32, 32, 24);

    Frames(10);
    EXPECT_GE(particles->ParticleCount(), 15u);
    const auto pixels = camera->TargetTexture->ReadPixels();
    EXPECT_GT(Brightness(Rgb(pixels, 32, 16, 16)), 200.0f) << "additive quads brighten the centre";
    EXPECT_EQ(Rgb(pixels, 32, 1, 1), glm::vec3(0, 0, 0)) << "nothing far from them";
}

TEST_F(RendererTest, MeshParticlesStartOnlyOnTheFacesTheShapeAllows) {
    constexpr float half = 0.5f, offset = 0.01f;
    auto box = Drawn("Box", Box(glm::vec3(half)), Lit(Color(1.0f)), {0, 2, 0});
    auto particles = GameObject::Create("Sparkles")->AddComponent<ParticleSystem>();
    // With no steady rate and no speed, the particles are those asked for with Emit, and they stay
    // where they started, so a position tells which face one came from.
    particles->Emission.RateOverTime = 0.0f;
    particles->Main.StartSpeed = 0.0f;
    particles->Main.StartLifetime = 10.0f;
    particles->Shape.Type = ParticleSystem::ShapeType::MeshRenderer;
    particles->Shape.MeshRenderer = box->GetComponent<MeshRenderer>();
    particles->Shape.NormalOffset = offset;

    // Every face by default, then only the top once the filter asks for upward faces.
    particles->Emit(200);
    // The box is centred at y = 2, so its bottom is at 1.5. The side faces lie at or above that,
    // and only the bottom face, with its offset pointing down to 1.49, puts particles lower. An
    // even spread over six equal faces would give about 33 of the 200.
    int below = 0;
    for (const auto& p : particles->Particles()) below += p.Position.y < 2.0f - half ? 1 : 0;
    EXPECT_GT(below, 10) << "the bottom face emits too";
    // The first 200 would otherwise still be there and fail the checks on the top face.
    particles->Clear();
    // The normals of the box have y of 1 on top, 0 on the sides and -1 below, so 0.5 leaves the
    // top alone. Its particles then sit at 2 + 0.5 + 0.01 = 2.51.
    particles->Shape.MinNormalY = 0.5f;
    particles->Emit(200);
    ASSERT_EQ(particles->ParticleCount(), 200u);
    for (const auto& p : particles->Particles()) {
        EXPECT_NEAR(p.Position.y, 2.0f + half + offset, 1e-4f) << "off the top face";
        EXPECT_LE(std::abs(p.Position.x), half + 1e-4f);
        EXPECT_LE(std::abs(p.Position.z), half + 1e-4f);
    }

    // The y of a unit normal cannot exceed 1, so a minimum of 1.5 would allow no face at all. It
    // must be refused on loading, with the field and the file in the message.
    nlohmann::json record = {{"shape", {{"type", "MeshRenderer"}, {"minNormalY", 1.5}}}};
    try {
        ParticleSystem().Configure(Record(record, "sparkle.json"));
        FAIL() << "a filter outside -1..1 was taken";
    } catch (const AssetError& failure) {
        EXPECT_NE(std::string(failure.what()).find("minNormalY"), std::string::npos) << failure.what();
        EXPECT_NE(std::string(failure.what()).find("sparkle.json"), std::string::npos) << failure.what();
    }
}

TEST_F(RendererTest, ScreenshotWritesTheWindowPicture) {
    auto camera = TopCamera();
    camera->BackgroundColor = Color(1, 0.5f, 0, 1);
    const auto file = std::filesystem::temp_directory_path() /
                      ("tessarin-render-shot-" + std::to_string(::getpid()) + ".png");
    // A picture left by an earlier run would let the test pass without a new one being written.
    std::filesystem::remove(file);

    // The call only files the request; the picture is taken during the next frame, as the pending
    // flag shows before and after it.
    ScreenCapture::CaptureScreenshot(file.string());
    EXPECT_TRUE(ScreenCapture::IsPending());
    Frames(1);
    EXPECT_FALSE(ScreenCapture::IsPending());
    EXPECT_TRUE(ScreenCapture::LastFailure().empty());
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // Decoding with the engine's own loader checks that the file is a whole PNG. The name is
    // passed along for its error messages.
    const auto picture = TextureLoader::FromPngBytes(bytes.str(), file.string());
    EXPECT_EQ(picture->Width(), Window::Width());
    EXPECT_EQ(picture->Height(), Window::Height());
    const auto& p = picture->Pixels();
    // The camera has no target texture, so it draws into the window, and with an empty scene the
    // first pixel is the clear colour: 0.5 becomes 128.
    EXPECT_EQ(glm::vec3(p[0], p[1], p[2]), glm::vec3(255, 128, 0));
    std::filesystem::remove(file);

    // The folder does not exist, so writing fails. The failure is kept for LastFailure to tell,
    // and the frame itself runs to its end.
    ScreenCapture::CaptureScreenshot("/nonexistent-folder/shot.png");
    Frames(1);
    EXPECT_NE(ScreenCapture::LastFailure().find("/nonexistent-folder/shot.png"), std::string::npos);
}

TEST_F(RendererTest, ShaderFailuresNameTheFile) {
    try {
        Shader::Find("NoSuchShader");
        FAIL() << "expected an AssetError";
    } catch (const AssetError& failure) {
        EXPECT_NE(std::string(failure.what()).find("NoSuchShader.vert"), std::string::npos) << failure.what();
    }
    auto broken =
        Shader::FromSource("Broken", "void main() { gl_Position = vec4(0); }", "void main() { nonsense; }");
    try {
        // Building from source does not compile yet; the error comes here. The shader has no file,
        // so the message makes up its name from the shader's name and the stage.
        broken->Compile();
        FAIL() << "expected an AssetError";
    } catch (const AssetError& failure) {
        const std::string message = failure.what();
        EXPECT_NE(message.find("Broken.frag"), std::string::npos) << message;
        EXPECT_NE(message.find("does not compile"), std::string::npos) << message;
    }
    // Drawn anyway, the broken material is skipped and reported once; the frame goes on.
    auto material = std::make_shared<Material>(broken);
    Drawn("Broken", Box(glm::vec3(0.5f)), material);
    TopCamera();
    // Two frames, one error: a report made at each draw would count two.
    Frames(2);
    EXPECT_EQ(Log::Errors().size(), 1u);
}

TEST_F(RendererTest, CameraConversionsAgree) {
    auto camera = TopCamera();
    camera->GetTransform().SetPosition({1, 4, -2});
    camera->GetTransform().SetRotation(Euler(50, 20, 0));
    // Twice as wide as high, so a mix-up of width and height shows in the results below.
    camera->TargetTexture = std::make_shared<RenderTexture>(200, 100, 0);
    EXPECT_FLOAT_EQ(camera->Aspect(), 2.0f);

    const Transform& t = camera->GetTransform();
    // The third part of a viewport point is the distance along the camera's forward direction, so
    // the middle of the view at 3 is 3 units straight ahead.
    const glm::vec3 centre = camera->ViewportToWorldPoint({0.5f, 0.5f, 3.0f});
    EXPECT_LT(glm::distance(centre, t.Position() + t.Forward() * 3.0f), 1e-4f);

    // On 200 by 100 pixels, 0.2 and 0.9 become 40 and 90, and the distance of 5 is carried through
    // unchanged, so the trip back returns the same point.
    const glm::vec3 world = camera->ViewportToWorldPoint({0.2f, 0.9f, 5.0f});
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    EXPECT_NEAR(screen.x, 40.0f, 1e-3f);
    EXPECT_NEAR(screen.y, 90.0f, 1e-3f);
    EXPECT_NEAR(screen.z, 5.0f, 1e-4f);
    EXPECT_LT(glm::distance(camera->ScreenToWorldPoint(screen), world), 1e-4f);

    const Ray ray = camera->ScreenPointToRay({40.0f, 90.0f});
    // A cross product near zero says the two directions lie on one line; the positive dot product
    // below rules out a ray pointing backwards.
    const glm::vec3 toWorld = world - ray.Origin;
    EXPECT_LT(glm::length(glm::cross(ray.Direction, glm::normalize(toWorld))), 1e-4f)
        << "the ray passes through the point";
    EXPECT_GT(glm::dot(ray.Direction, toWorld), 0.0f);

    // The projection puts a viewport point where the conversions say.
    const glm::vec4 clip =
        camera->ProjectionMatrix() * camera->WorldToCameraMatrix() * glm::vec4(world, 1.0f);
    // Clip space runs from -1 to 1 where the viewport runs from 0 to 1, so 0.2 becomes -0.6 and
    // 0.9 becomes 0.8.
    EXPECT_NEAR(clip.x / clip.w, 0.2f * 2 - 1, 1e-4f);
    EXPECT_NEAR(clip.y / clip.w, 0.9f * 2 - 1, 1e-4f);

    camera->Orthographic = true;
    // Half the height of the view. With an aspect of 2 half the width is 4, so the top right
    // corner lies 4 along right and 2 along up.
    camera->OrthographicSize = 2.0f;
    const glm::vec3 flat = camera->ViewportToWorldPoint({1.0f, 1.0f, 1.0f});
    EXPECT_NEAR(glm::dot(flat - t.Position(), t.Right()), 4.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(flat - t.Position(), t.Up()), 2.0f, 1e-4f);
}

TEST_F(RendererTest, MainCameraIsTheFirstEnabledOneTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    // An enabled camera without the tag comes first, to show that the order alone does not decide.
    auto other = TopCamera();
    auto first = TopCamera();
    first->Owner().SetTag("MainCamera");
    auto second = TopCamera();
    second->Owner().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second);
    // Destruction waits for the end of the frame, hence the frame run before the check. The first
    // camera is still disabled and the other has no tag, so none is left to find.
    Destroy(second->Owner());
    Frames(1);
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_NE(other, nullptr);
}

}  // namespace
}  // namespace tessarin

namespace tessarin {
namespace {

// The window's frame loop draws a frame only when its picture would change;
// an unchanged frame is skipped and the screen still reads the same picture.
TEST_F(RendererTest, AFrameIsDrawnOnlyWhenSomethingInItsPictureChanged) {
    auto sun = GameObject::Create("Sun");
    sun->GetTransform().SetRotation(Euler(60, 90, 0));
    auto light = sun->AddComponent<Light>();
    // Kept in a variable because a row below changes its vertices through the object that is being
    // drawn.
    auto mesh = Box(glm::vec3(1.0f));
    auto box = Drawn("Box", mesh, Lit(Color(1, 0, 0, 1)));
    auto picture = std::make_shared<Texture2D>(1, 1);
    picture->SetPixels({255, 255, 255, 255});
    auto pictured = Drawn("Pictured", Quad(0.5f), Unlit(Color(1, 1, 1, 1)), {2.0f, 0, 0});
    pictured->GetComponent<MeshRenderer>()->SharedMaterial()->SetMainTexture(picture);
    // A texture drawn by a camera on request, shown by a material.
    auto baked = std::make_shared<RenderTexture>(8, 8, 24);
    auto bakeCamera = TopCamera();
    bakeCamera->TargetTexture = baked;
    bakeCamera->SetEnabled(false);
    // The camera is disabled, so this gives the texture its first picture, and a later row repeats
    // the call to change it.
    bakeCamera->Render();
    auto bakedShown = Drawn("Baked", Quad(0.5f), Unlit(Color(1, 1, 1, 1)), {-2.0f, 0, 0});
    bakedShown->GetComponent<MeshRenderer>()->SharedMaterial()->SetMainTexture(baked);
    auto camera = TopCamera();
    // The scene must have settled before the first row, which expects a frame with nothing new to
    // be skipped.
    Frames(2);

    struct Case {
        const char* name;
        std::function<void()> change;
        bool drawn;
    };
    // The rows run in order on one scene and build on each other. Mesh vertices count as changed
    // even when the same ones are set again, while a material's values are compared first.
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"an object moved",
         [&] {
             box->GetTransform().SetPosition({0.1f, 0, 0});
         },
         true},
        {"a material colour",
         [&] { box->GetComponent<MeshRenderer>()->SharedMaterial()->SetColor(Color(0, 1, 0, 1)); }, true},
        {"a material float",
         [&] { box->GetComponent<MeshRenderer>()->SharedMaterial()->SetFloat("_Glossiness", 9.0f); }, true},
        {"a material's values set to what they are",
         [&] {
             // 9 and green were set by the two rows before, so nothing differs here. If those rows
             // change, these values must change with them.
             auto material = box->GetComponent<MeshRenderer>()->SharedMaterial();
             material->SetFloat("_Glossiness", 9.0f);
             material->SetColor(Color(0, 1, 0, 1));
             material->SetShader(material->GetShader());
         },
         false},
        {"mesh vertices", [&] { mesh->SetVertices(mesh->Vertices()); }, true},
        {"texture pixels",
         [&] {
             picture->SetPixels({0, 0, 255, 255});
         },
         true},
        {"a render target drawn into", [&] { bakeCamera->Render(); }, true},
        {"the light", [&] { light->Intensity = 0.5f; }, true},
        {"the camera's clear colour", [&] { camera->BackgroundColor = Color(0, 0, 0, 1); }, true},
        {"a renderer switched off", [&] { pictured->GetComponent<MeshRenderer>()->SetEnabled(false); }, true},
        {"the window's picture lost", [] { Renderer::Invalidate(); }, true},
        {"a screenshot asked for", [] { ScreenCapture::CaptureScreenshot("/dev/null"); }, true},
        {"an object destroyed", [&] { Destroy(*bakedShown); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // The counters run on for the life of the process, so only the difference from here says
        // anything about this row.
        const auto drawn = Renderer::FramesDrawn(), skipped = Renderer::FramesSkipped();
        Frames(1);
        EXPECT_EQ(Renderer::FramesDrawn() - drawn, c.drawn ? 1u : 0u);
        EXPECT_EQ(Renderer::FramesSkipped() - skipped, c.drawn ? 0u : 1u);
        // A second frame without a change must be skipped, so the count stays where the first
        // frame left it.
        Frames(1);
        EXPECT_EQ(Renderer::FramesDrawn() - drawn, c.drawn ? 1u : 0u) << "drawn once, then left alone";
    }
    // What the screen shows after skipped frames is still the scene's picture.
    const Image shown = ScreenCapture::ReadScreen();
    ASSERT_EQ(shown.Width, kSize);
    // Black because a row above changed the camera's clear colour from blue.
    const std::uint8_t* clear = shown.At(1, 1);
    EXPECT_EQ(glm::vec3(clear[0], clear[1], clear[2]), glm::vec3(0, 0, 0));
    const std::uint8_t* middle = shown.At(kSize / 2 + 3, kSize / 2);
    EXPECT_GT(middle[1], 100) << "the box, green since its change";

    // Live particles move on their own: every frame is drawn while there are any.
    auto emitter = GameObject::Create("Sparkles");
    auto particles = emitter->AddComponent<ParticleSystem>();
    particles->Emission.RateOverTime = 120.0f;
    // At 120 a second two particles appear in a frame of a sixtieth of a second, so some are alive
    // before counting starts.
    Frames(2);
    const auto drawn = Renderer::FramesDrawn();
    Frames(3);
    EXPECT_EQ(Renderer::FramesDrawn() - drawn, 3u);

    // At a slower rate for them, 30 frames a second of the loop's 60, they wait
    // for every other frame; anything else that changes is drawn at once.
    Renderer::SetSlowEffectsRate(30.0f);
    std::vector<int> drawnEach;
    for (int frame = 0; frame < 8; ++frame) {
        // The particles alone are drawn in frames 1 and 3. Frame 4 is drawn for the box and starts
        // the wait afresh, so the particles skip 5, appear in 6 and skip 7.
        if (frame == 4) box->GetTransform().SetPosition({0.2f, 0, 0});
        const auto before = Renderer::FramesDrawn();
        Frames(1);
        drawnEach.push_back(static_cast<int>(Renderer::FramesDrawn() - before));
    }
    // The rate is a static setting that would carry over into later tests, so it goes back to 0
    // here.
    Renderer::SetSlowEffectsRate(0.0f);
    EXPECT_EQ(drawnEach, (std::vector<int>{0, 1, 0, 1, 1, 0, 1, 0}))
        << "the box moved in the fifth frame, which the particles alone would not have drawn";
}

TEST_F(RendererTest, TheShadowMapIsDrawnAgainOnlyWhenACasterMoves) {
    auto sun = GameObject::Create("Sun");
    sun->GetTransform().SetRotation(Euler(60, 90, 0));
    sun->AddComponent<Light>();
    auto ground = Drawn("Ground", Quad(3.0f), Lit(Color(1, 1, 1, 1)));
    auto box = Drawn("Box", Box(glm::vec3(0.5f)), Lit(Color(1, 0, 0, 1)), {0, 0.5f, 0});
    auto camera = TopCamera();
    camera->TargetTexture = std::make_shared<RenderTexture>(kSize, kSize, 24);
    // The first frame has no map to reuse, so it must draw the casters.
    Frames(1);
    EXPECT_GT(Renderer::LastFrameStats().ShadowDrawCalls, 0);
    const auto before = camera->TargetTexture->ReadPixels();
    // Without this the unchanged frame would be skipped altogether, and the count would say
    // nothing about the shadow map.
    Renderer::Invalidate();  // drawn again, with nothing changed
    Frames(1);
    EXPECT_EQ(Renderer::LastFrameStats().ShadowDrawCalls, 0) << "the map of the last frame serves";
    EXPECT_EQ(camera->TargetTexture->ReadPixels(), before) << "with the same shadows";
    // Moving the box changes both the map and the picture, so a map kept too long would show in
    // either check.
    box->GetTransform().SetPosition({1.0f, 0.5f, 0});
    Frames(1);
    EXPECT_GT(Renderer::LastFrameStats().ShadowDrawCalls, 0);
    EXPECT_NE(camera->TargetTexture->ReadPixels(), before);
}

// Close up on the far edge of a box's shadow, across which the light falls
// off: the shade fades over several pixels in even steps, one way only, and
// the full light and full shade either side are flat (no acne, no stripes). A
// filter whose taps or weights are wrong for some texel offsets shows up as a
// jump or a ridge where the point crosses a texel.
TEST_F(RendererTest, AShadowsEdgeFadesEvenlyBetweenFlatLightAndShade) {
    constexpr int size = 128;
    RenderSettings::AmbientSky = RenderSettings::AmbientGround = Color(0.3f, 0.3f, 0.3f, 1.0f);
    Drawn("Ground", Quad(1.5f), Lit(Color(0.8f, 0.8f, 0.8f, 1.0f)));
    Drawn("Box", Box(glm::vec3(0.5f)), Lit(Color(0.8f, 0.8f, 0.8f, 1.0f)), {0, 0.5f, 0});
    auto sun = GameObject::Create("Sun");
    sun->GetTransform().SetRotation(Euler(60, 90, 0));
    // Below full strength some sunlight stays in the shade, in addition to the ambient light.
    sun->AddComponent<Light>()->ShadowStrength = 0.8f;
    // The box's top edge at x = 0.5, one unit up, falls on the ground at 0.5 + 1 / tan 60°.
    const float edge = 0.5f + 1.0f / std::tan(glm::radians(60.0f));
    auto camera = TopCamera();
    // The edge is at x = 0.5 + 0.577 = 1.077. z = 0.3 is inside the box's half size of 0.5, so the
    // line read below crosses the long side of the shadow and stays clear of its corners.
    camera->GetTransform().SetPosition({edge, 5.0f, 0.3f});
    camera->FieldOfView = 1.0f;  // about a tenth of a unit across
    camera->TargetTexture = std::make_shared<RenderTexture>(size, size, 24);
    Frames(1);
    const auto pixels = camera->TargetTexture->ReadPixels();
    std::vector<float> line;
    // One row from left to right, along +x, which is the way from the shadow to the light. A pixel
    // covers about 0.0007 units.
    for (int x = 0; x < size; ++x) line.push_back(Brightness(Rgb(pixels, size, x, size / 2)));
    const float shade = line.front(), light = line.back();
    ASSERT_GT(light, 2.0f * shade) << "shade on the left, light on the right";
    // The tolerance is 2 percent of the step from shade to light, so it follows the brightness of
    // the scene and is not a fixed number of levels.
    const float range = light - shade, flat = 0.02f * range;
    int between = 0, steepest = 0;
    float largestStep = 0.0f;
    for (int x = 0; x < size; ++x) {
        const float v = line[static_cast<std::size_t>(x)];
        EXPECT_GE(v, shade - flat) << "at " << x;
        EXPECT_LE(v, light + flat) << "at " << x;
        // Counts the pixels that are clearly neither shade nor light, which is the width of the
        // fade.
        if (v > shade + flat && v < light - flat) ++between;
        // The first pixel has no neighbour on its left to compare with.
        if (x == 0) continue;
        const float step = v - line[static_cast<std::size_t>(x - 1)];
        EXPECT_GE(step, -flat) << "the light only grows toward the lit side, at " << x;
        if (step > largestStep) {
            largestStep = step;
            steepest = x;
        }
    }
    EXPECT_GE(between, 10) << "a soft edge, not a hard one";
    // No step may take more than a fifth of the whole change, so the fade needs at least five. The
    // column goes into the message to show where a ridge is.
    EXPECT_LE(largestStep, 0.2f * range) << "an even fade, not a jump, at " << steepest;
}

}  // namespace
}  // namespace tessarin

namespace tessarin {
namespace {

// The window is single-sampled; asked for samples, the cameras draw into a
// multisampled target resolved into it, so slanted edges blend and the rest
// of the picture stays as it was.
TEST_F(RendererTest, MultisampledCamerasResolveIntoTheWindow) {
    auto box = Drawn("Box", Box(glm::vec3(1.0f)), Unlit(Color(1, 0, 0, 1)));
    // Turned so that the edges cut through pixels at a slant; edges along the pixel grid might
    // leave nothing to blend.
    box->GetTransform().SetRotation(Euler(0, 30, 0));
    auto camera = TopCamera();
    const auto blended = [] {
        const Image picture = ScreenCapture::ReadScreen();
        int count = 0;
        for (int y = 0; y < picture.Height; ++y)
            for (int x = 0; x < picture.Width; ++x) {
                const std::uint8_t* p = picture.At(x, y);
                // Box and background are pure red and pure blue, so a pixel with some of both can
                // only be a mix of the two. The threshold of 20 lets slight rounding pass.
                if (p[0] > 20 && p[2] > 20) ++count;  // part red, part blue: an edge pixel
            }
        return std::pair{count, picture};
    };
    for (const int samples : {0, 4}) {
        SCOPED_TRACE(samples);
        WindowOptions options;
        options.width = options.height = kSize;
        options.samples = samples;
        // The window is opened again with this round's sample count, while scene and camera stay
        // the same.
        Window::Open(options);
        // Nothing in the scene has changed since the round before, so the frame must be asked for
        // to be sure it is drawn.
        Renderer::Invalidate();
        Frames(1);
        const auto [edges, picture] = blended();
        // The middle lies well inside the box and the corner well outside, so multisampling must
        // leave both as they are.
        const std::uint8_t* middle = picture.At(kSize / 2, kSize / 2);
        const std::uint8_t* corner = picture.At(1, 1);
        EXPECT_EQ(glm::vec3(middle[0], middle[1], middle[2]), glm::vec3(255, 0, 0));
        EXPECT_EQ(glm::vec3(corner[0], corner[1], corner[2]), glm::vec3(0, 0, 255));
        if (samples == 0)
            EXPECT_EQ(edges, 0) << "without samples every pixel is one colour or the other";
        else
            EXPECT_GT(edges, 20) << "the slanted edges blend";
    }
}

}  // namespace
}  // namespace tessarin

namespace tessarin {
namespace {

TEST_F(RendererTest, AMaterialWithoutAValueReadsZeroNotTheLastDrawsValue) {
    // Two materials on one shader: one sets both values, the other neither.
    auto shader = Shader::FromSource(
        "Leftover",
        "layout(location = 0) in vec3 a_Position;\n"
        "uniform mat4 u_Model;\n"
        "uniform mat4 u_ViewProjection;\n"
        "void main() { gl_Position = u_ViewProjection * u_Model * vec4(a_Position, 1.0); }\n",
        "uniform float _Glow;\n"
        "uniform vec4 _Tint;\n"
        "out vec4 o_Color;\n"
        "void main() { o_Color = vec4(_Glow, _Tint.g, 0.0, 1.0); }\n");
    // A GL program keeps a uniform until it is set again. Drawn after this material, one that
    // merely left out its missing values would come out yellow like this one.
    auto set = std::make_shared<Material>(shader);
    set->SetFloat("_Glow", 1.0f);
    set->SetColor("_Tint", Color(0, 1, 0, 1));
    auto unset = std::make_shared<Material>(shader);
    Drawn("Set", Quad(0.5f), set, {-1, 0, 0});
    Drawn("Unset", Quad(0.5f), unset, {1, 0, 0});
    auto camera = TopCamera();
    camera->TargetTexture = std::make_shared<RenderTexture>(32, 32, 24);
    // Twice, so that whichever is drawn first, the unset one follows a draw of the other.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        camera->Render();
        const auto pixels = camera->TargetTexture->ReadPixels();
        EXPECT_EQ(Rgb(pixels, 32, 10, 16), glm::vec3(255, 255, 0));
        // The clear colour is blue, so black also shows that the second quad was drawn and not
        // left out.
        EXPECT_EQ(Rgb(pixels, 32, 21, 16), glm::vec3(0, 0, 0)) << "nothing left from the other material";
    }
}

TEST_F(RendererTest, APartialRedrawShowsWhatAWholeRedrawShows) {
    constexpr int size = kSize;
    WindowOptions options;
    options.width = options.height = size;
    // With samples the window's picture is resolved from another target, so a partial redraw has
    // to keep both in step, including the blended edges.
    options.samples = 4;
    Window::Open(options);
    RenderSettings::AmbientSky = RenderSettings::AmbientGround = Color(0.3f, 0.3f, 0.3f, 1.0f);
    Drawn("Ground", Quad(2.5f), Lit(Color(0.7f, 0.7f, 0.7f, 1.0f)));
    auto mover = Drawn("Mover", Box(glm::vec3(0.3f)), Lit(Color(0.9f, 0.1f, 0.1f, 1.0f)), {-1.0f, 0.6f, 0});
    auto still = Drawn("Still", Box(glm::vec3(0.3f)), Lit(Color(0.1f, 0.8f, 0.2f, 1.0f)), {1.0f, 0.3f, 0.3f});
    auto sun = GameObject::Create("Sun");
    sun->GetTransform().SetRotation(Euler(60, 90, 0));
    sun->AddComponent<Light>();
    auto emitter = GameObject::Create("Sparkles");
    emitter->GetTransform().SetPosition({0.3f, 0.7f, -0.5f});
    auto sparkles = emitter->AddComponent<ParticleSystem>();
    // No particles come by themselves, and a lifetime of 1000 seconds keeps those emitted below
    // from expiring between the two frames that are compared.
    sparkles->Emission.Enabled = false;
    sparkles->Main.StartLifetime = 1000.0f;
    sparkles->Main.StartSize = ParticleSystem::MinMax(0.8f, 1.2f);
    sparkles->Shape.Radius = 0.4f;
    auto camera = TopCamera();
    camera->GetTransform().SetRotation(Euler(80, 0, 0));  // a little slanted: boxes show their sides
    Renderer::Invalidate();
    // 64 * 64 = 4096 pixels. A partial redraw must stay under half of that, 2048, to count as
    // worthwhile below.
    const long long whole = static_cast<long long>(size) * size;
    // The next frame as it is drawn into the window, read before it is shown.
    int shot = 0;
    // Asking for a screenshot also forces the frame to be drawn when nothing has changed, which
    // the comparison with a whole redraw depends on. The counter gives each call a file of its
    // own.
    const auto NextFramePixels = [this, &shot] {
        const auto file =
            std::filesystem::temp_directory_path() /
            ("tessarin-partial-" + std::to_string(::getpid()) + "-" + std::to_string(++shot) + ".png");
        ScreenCapture::CaptureScreenshot(file.string());
        Frames(1);
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        // The bytes are already in memory, so the file can go before they are decoded.
        std::filesystem::remove(file);
        return TextureLoader::FromPngBytes(bytes.str(), file.string())->Pixels();
    };

    // Each change is drawn in part, then the same frame is drawn whole to compare.
    struct Case {
        const char* name;
        std::function<void()> change;
        bool inPart;
    };
    // The rows share one scene in this order: the mover must be hidden before it can come back,
    // and the sparkles must be there before they can go.
    const Case cases[] = {
        // Within the box the shadow map fits: its texels stay where they are.
        {"a shadow caster moves",
         [&] {
             mover->GetTransform().SetPosition({-0.8f, 0.5f, 0.2f});
         },
         true},
        {"a material's colour",
         [&] { still->GetComponent<MeshRenderer>()->GetMaterial()->SetColor(Color(1, 1, 0, 1)); }, true},
        {"one goes", [&] { mover->SetActive(false); }, true},
        {"it comes back", [&] { mover->SetActive(true); }, true},
        // Still particles: the quads face the slanted camera and come toward it.
        {"sparkles come", [&] { sparkles->Emit(5); }, true},
        {"they go", [&] { sparkles->Clear(); }, true},
        // What has no place on the screen redraws everything.
        {"the ambient light", [] { RenderSettings::AmbientSky = Color(0.5f, 0.4f, 0.3f, 1.0f); }, false},
        {"the light turns", [&] { sun->GetTransform().SetRotation(Euler(55, 80, 0)); }, false},
        {"the camera moves",
         [&] {
             camera->GetTransform().SetPosition({0.1f, 5.0f, 0});
         },
         false},
    };
    auto before = NextFramePixels();
    ASSERT_EQ(Renderer::LastFrameStats().RedrawnPixels, whole);
    before = NextFramePixels();  // once built, shaders that do not read the clock no longer change with it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the change, so the difference says whether this row's frame was drawn in
        // part.
        const auto partFrames = Renderer::PartialFrames();
        c.change();
        const auto inPart = NextFramePixels();
        const long long redrawn = Renderer::LastFrameStats().RedrawnPixels;
        EXPECT_EQ(Renderer::PartialFrames() - partFrames, c.inPart ? 1u : 0u);
        if (c.inPart)
            EXPECT_LT(redrawn, whole / 2);
        else
            EXPECT_EQ(redrawn, whole);
        // Guards against an empty success: a partial redraw that drew nothing would also be small
        // in area.
        EXPECT_NE(inPart, before) << "the change shows";
        // Partial redraws are turned off for one frame to draw the same scene in full, then on
        // again so the next row is tested under the usual setting.
        Renderer::SetPartialRedraws(false);
        const auto drawnWhole = NextFramePixels();
        Renderer::SetPartialRedraws(true);
        // The whole picture is the baseline for the next row, so an error in a partial one is not
        // carried on.
        before = drawnWhole;
        // The loop indexes both pictures by the size of the first, so they must match before it
        // starts.
        ASSERT_EQ(inPart.size(), drawnWhole.size());
        long long differ = 0;
        for (std::size_t i = 0; i < inPart.size(); i += 4)
            differ += inPart[i] != drawnWhole[i] || inPart[i + 1] != drawnWhole[i + 1] ||
                      inPart[i + 2] != drawnWhole[i + 2];
        // No tolerance: a redrawn region has to meet the untouched rest without a seam, down to
        // the last bit of red, green and blue. Alpha is not compared.
        EXPECT_EQ(differ, 0) << "pixels that differ from the whole picture";
    }
}

}  // namespace
}  // namespace tessarin
