// The interface drawn by the real renderer over the 3D picture, read back from the window.
#include <glm/geometric.hpp>

#include "engine/render/Camera.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/ui/UIFixture.h"

namespace tessarin {
namespace {

// Each test adds its own canvas over this camera. Its blue background is the reference colour: a
// pixel the interface leaves uncovered reads as (0, 0, 255).
class UIRenderingTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        auto camera = GameObject::Create("Camera")->AddComponent<Camera>();
        camera->BackgroundColor = Color(0, 0, 1, 1);
    }
    // The pixel at (x, y) from the bottom left.
    static glm::vec3 Pixel(const Image& image, int x, int y) {
        // Image rows run from the top, so y is flipped: in a picture 360 high, y = 10 is row 349.
        const std::uint8_t* p = image.At(x, image.Height - 1 - y);
        return {p[0], p[1], p[2]};
    }
};

// Coverage is read from the red channel: white text on black.
int RedAt(const Image& picture, int x, int y) {
    return picture.At(x, picture.Height - 1 - y)[0];
}

TEST_F(UIRenderingTest, WidgetsDrawOverTheSceneWithGroupAlphaAndRoundedCorners) {
    auto canvas = MakeCanvas();
    Panel("red", *canvas, {20, 20}, {100, 100}, Color(1, 0, 0, 1));
    auto faded = Panel("green", *canvas, {200, 20}, {100, 100}, Color(0, 1, 0, 1));
    // At half alpha, green and the blue behind it each contribute about 255 / 2 = 127.5. The
    // checks below allow 2 levels for rounding and blending.
    faded->Owner().AddComponent<CanvasGroup>()->Alpha = 0.5f;
    auto rounded = Panel("white", *canvas, {400, 20}, {100, 100}, Color(1, 1, 1, 1));
    // The arc's centre is 30 in from both sides, at (430, 50). The pixel tested at (402, 22) is
    // about 39 away from it, beyond the radius, although it lies inside the rectangle.
    rounded->CornerRadius = 30;
    auto hidden = Panel("hidden", *canvas, {20, 200}, {100, 100}, Color(1, 1, 1, 1));
    hidden->SetEnabled(false);
    Frames(1);
    const auto picture = ScreenCapture::ReadScreen();
    ASSERT_EQ(picture.Width, 640);
    EXPECT_EQ(Pixel(picture, 70, 70), glm::vec3(255, 0, 0)) << "the interface covers the camera's picture";
    EXPECT_EQ(Pixel(picture, 10, 10), glm::vec3(0, 0, 255));
    const glm::vec3 half = Pixel(picture, 250, 70);
    EXPECT_NEAR(half.g, 128, 2);
    EXPECT_NEAR(half.b, 127, 2) << "half the group's alpha lets half the background through";
    EXPECT_EQ(Pixel(picture, 450, 70), glm::vec3(255, 255, 255));
    EXPECT_EQ(Pixel(picture, 402, 22), glm::vec3(0, 0, 255)) << "the rounded corner is cut away";
    EXPECT_EQ(Pixel(picture, 70, 250), glm::vec3(0, 0, 255)) << "a disabled image is not drawn";
}

TEST_F(UIRenderingTest, TextIsBakedAtItsScreenSizeSoStemsStaySharp) {
    // The same label on a canvas of reference 640 x 360, shown at 1x and at 3x.
    for (const int scale : {1, 3}) {
        // Both passes have the same shape as the reference, so the canvas scale is exactly 1 or 3
        // whichever axis the scaler follows. Camera, canvas and label are built again for each
        // pass.
        Resize(640 * scale, 360 * scale);
        FrameLoop::Reset();
        SceneManager::LoadSceneNow("UI Test");
        auto camera = GameObject::Create("Camera")->AddComponent<Camera>();
        camera->BackgroundColor = Color(0, 0, 0, 1);
        auto canvas = MakeCanvas({640, 360});
        auto label = Widget("label", *canvas, {0, 0}, {640, 360})->Owner().AddComponent<Text>();
        label->FontSize = 60;
        label->SetText("I");
        Frames(1);
        const auto picture = ScreenCapture::ReadScreen();
        // One row is scanned through the middle, 40 canvas units to each side: x from 280 to 360
        // at 1x, from 840 to 1080 at 3x. The letter has to be centred in the label to fall inside
        // it.
        const int y = picture.Height / 2, x0 = picture.Width / 2 - 40 * scale,
                  x1 = picture.Width / 2 + 40 * scale;
        int full = 0, partial = 0;
        for (int x = x0; x < x1; ++x) {
            const int red = RedAt(picture, x, y);
            // 250 and above counts as solid stem, 6 to 249 as a soft edge, and the rest as
            // background. A small glyph stretched to 3x would smear its edges over more than the
            // two partial pixels allowed.
            if (red >= 250)
                ++full;
            else if (red > 5)
                ++partial;
        }
        EXPECT_LE(partial, 2) << "at " << scale << "x an edge spans at most one pixel on each side";
        EXPECT_NEAR(full, 7 * scale, 2 * scale) << "the stem is as wide as the font says at this size";
    }
}

TEST_F(UIRenderingTest, TextAndPlainImagesShareOneDrawCall) {
    auto canvas = MakeCanvas();
    for (int i = 0; i < 20; ++i) {
        // The buttons are 28 wide at steps of 30, so they never overlap, and the last ends at x =
        // 608, inside the window.
        auto button = MakeButton("b" + std::to_string(i), *canvas,
                                 {10.0f + 30.0f * static_cast<float>(i), 10}, {28, 40});
        auto label = Widget("label", *button, {0, 0}, {28, 40})->Owner().AddComponent<Text>();
        label->SetText(std::to_string(i));
        label->FontSize = 14;
        label->SetColor(Color(0, 0, 0, 1));
    }
    Frames(1);
    // A separate texture for the text would need at least a second call.
    EXPECT_EQ(UISystem::LastFrameStats().DrawCalls, 1);
    // One quad for each of 20 buttons, and one for each digit: 10 from the labels 0 to 9 and 20
    // from 10 to 19.
    EXPECT_EQ(UISystem::LastFrameStats().Quads, 20 + 30);
    // A picture of its own needs a draw call of its own.
    auto picture = std::make_shared<Texture2D>(2, 2);
    // Four pixels of four bytes each, all 255.
    picture->SetPixels(std::vector<std::uint8_t>(16, 255));
    Panel("picture", *canvas, {10, 200}, {50, 50}, Color(1))->MainTexture = picture;
    Frames(1);
    EXPECT_EQ(UISystem::LastFrameStats().DrawCalls, 2);
}

}  // namespace
}  // namespace tessarin
