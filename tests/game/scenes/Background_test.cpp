// The background pass in a level of the shipped game scene, drawn by the real
// renderer on a wide and an upright screen: it is seen around the table the
// board stands on, and the table covers it under the board.
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ScreenCapture.h"
#include "game/rendering/BackgroundRenderer.h"
#include "tests/game/scenes/GameScenes.h"

namespace tessarin {
namespace {

struct Size {
    int width, height;
};

class BackgroundTest : public GameScenes, public ::testing::WithParamInterface<Size> {};

TEST_P(BackgroundTest, TheBackgroundIsSeenAroundTheTable) {
    Resize(GetParam().width, GetParam().height);
    SetStep(1.0f / 30.0f);
    ToMenu();
    Click(widget::kEasiestButton);
    RunSeconds(1.2f);  // past the display's fade-in
    // Stopped time holds the sparkles; only the background's absence changes the picture.
    Time::SetTimeScale(0.0f);
    Frames(1);
    const Image with = ScreenCapture::ReadScreen();
    auto background = FindObjectsOfType<BackgroundRenderer>();
    ASSERT_EQ(background.size(), 1u);
    background[0]->SetEnabled(false);
    Frames(1);
    const Image without = ScreenCapture::ReadScreen();
    background[0]->SetEnabled(true);
    Time::SetTimeScale(1.0f);
    ASSERT_EQ(with.Pixels.size(), without.Pixels.size());

    // The table's box on screen.
    const Bounds table = FindGameObject("Table")->GetComponent<MeshRenderer>()->WorldBounds();
    const Camera& camera = *Camera::Main();
    glm::vec2 low(1e9f), high(-1e9f);
    for (float x : {table.Min().x, table.Max().x})
        for (float z : {table.Min().z, table.Max().z}) {
            const glm::vec2 s(camera.WorldToScreenPoint({x, table.Center.y, z}));
            low = glm::min(low, s);
            high = glm::max(high, s);
        }
    // Inside it, past its rounded corners and the slope of its far edge, only the table shows.
    const glm::vec2 inset = (high - low) * 0.12f;
    int seen = 0, underTable = 0;
    for (int y = 0; y < with.Height; ++y)
        for (int x = 0; x < with.Width; ++x) {
            const std::uint8_t *a = with.At(x, y), *b = without.At(x, y);
            if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) continue;
            // Screen points have their origin at the bottom left, pictures at the top left.
            const glm::vec2 at(static_cast<float>(x) + 0.5f, static_cast<float>(with.Height - 1 - y) + 0.5f);
            const bool inside =
                glm::all(glm::greaterThan(at, low + inset)) && glm::all(glm::lessThan(at, high - inset));
            ++(inside ? underTable : seen);
        }
    EXPECT_EQ(underTable, 0) << "the background shows through the table";
    EXPECT_GT(seen, with.Width * with.Height / 25) << "the background is not seen around the board";
}

INSTANTIATE_TEST_SUITE_P(Shapes, BackgroundTest, ::testing::Values(Size{960, 540}, Size{540, 1170}),
                         [](const auto& test) {
                             return std::to_string(test.param.width) + "x" +
                                    std::to_string(test.param.height);
                         });

}  // namespace
}  // namespace tessarin
