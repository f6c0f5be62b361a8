// "How to play" on a desktop window and an upright phone: its three pictures
// of the moves lie on the card, apart from each other and from the words,
// large enough to read, and the drawing itself reaches the screen (the tile
// faces, open cells, gems and the pointing marks in their colours).
#include <string>
#include <vector>

#include "engine/render/ScreenCapture.h"
#include "engine/ui/Text.h"
#include "tests/game/scenes/GameScenes.h"

namespace tessarin {
namespace {

struct Shape {
    int width, height;
    float density;  // pixels per density-independent pixel
};

class HowToPlayTest : public GameScenes, public ::testing::WithParamInterface<Shape> {
protected:
    static Rect ScreenOf(const std::string& name) {
        auto object = FindGameObject(name);
        EXPECT_TRUE(object && object->ActiveInHierarchy()) << name;
        return object ? object->GetComponent<RectTransform>()->ScreenRect() : Rect{};
    }
    static bool Inside(const Rect& inner, const Rect& outer) {
        return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
               inner.Max().x <= outer.Max().x + 0.5f && inner.Max().y <= outer.Max().y + 0.5f;
    }
    static bool Overlap(const Rect& a, const Rect& b) {
        return a.x < b.Max().x && b.x < a.Max().x && a.y < b.Max().y && b.y < a.Max().y;
    }
    // Pixels of `rect` (bottom-left origin) within a small distance of `color`.
    static int Count(const Image& image, const Rect& rect, const Color& color) {
        int found = 0;
        for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.Max().y); ++y)
            for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.Max().x); ++x) {
                if (x < 0 || y < 0 || x >= image.Width || y >= image.Height) continue;
                const std::uint8_t* p = image.At(x, image.Height - 1 - y);
                const float d = std::abs(p[0] / 255.0f - color.r) + std::abs(p[1] / 255.0f - color.g) +
                                std::abs(p[2] / 255.0f - color.b);
                if (d < 0.08f) ++found;
            }
        return found;
    }
};

TEST_P(HowToPlayTest, ThePicturesOfTheThreeMovesAreOnTheCardApartAndLargeEnoughToRead) {
    const Shape shape = GetParam();
    Resize(shape.width, shape.height);
    SetStep(0.1f);
    ToMenu();
    Click(widget::kHowToPlayButton);
    Frames(3);
    const Rect card = ScreenOf("Help Card");
    const Image image = ScreenCapture::ReadScreen();
    ASSERT_EQ(image.Width, shape.width);

    std::vector<Rect> taken = {ScreenOf("Help Title"), ScreenOf("Help Text"),
                               ScreenOf(widget::kHelpPlayButton)};
    const char* pictures[] = {"Help Drag", "Help Turn", "Help Mirror"};
    for (const char* name : pictures) {
        SCOPED_TRACE(name);
        const Rect picture = ScreenOf(name);
        const Rect words = ScreenOf(std::string(name) + " Words");
        EXPECT_TRUE(Inside(picture, card) && Inside(words, card));
        EXPECT_GE(std::min(picture.width, picture.height), 100.0f * shape.density) << "too small to make out";
        for (const Rect& other : taken) EXPECT_FALSE(Overlap(picture, other) || Overlap(words, other));
        taken.push_back(picture);
        taken.push_back(words);
        // Each part of the drawing lies in its picture.
        for (auto& part : FindGameObject(name)->GetComponentsInChildren<RectTransform>())
            EXPECT_TRUE(Inside(part->ScreenRect(), picture)) << part->Owner().Name();
        // Drawn: a player tile's face and its open cells, and the accent of the ring, arrow or finger.
        EXPECT_GT(Count(image, picture, {0.93f, 0.60f, 0.56f, 1.0f}), 50) << "no player tile face";
        EXPECT_GT(Count(image, picture, {0.10f, 0.11f, 0.20f, 1.0f}), 30) << "no open cells";
        EXPECT_GT(Count(image, picture, {1.0f, 0.78f, 0.30f, 1.0f}), 10) << "nothing points at the move";
    }
    EXPECT_GT(Count(image, ScreenOf("Help Drag"), {0.98f, 0.62f, 0.16f, 1.0f}), 30) << "no gems to match";
}

INSTANTIATE_TEST_SUITE_P(Shapes, HowToPlayTest,
                         ::testing::Values(Shape{1280, 720, 1.0f}, Shape{1080, 2340, 3.0f}),
                         [](const auto& test) {
                             return std::to_string(test.param.width) + "x" +
                                    std::to_string(test.param.height);
                         });

}  // namespace
}  // namespace tessarin
