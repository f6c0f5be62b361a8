// The celebration of a completed level, drawn by the real renderer: it flies
// behind the card and around it, never over the title or the note.
#include <string>

#include "engine/render/ScreenCapture.h"
#include "game/gameplay/UserPreferences.h"
#include "game/scenes/WidgetNames.h"
#include "tests/game/scenes/GameScenes.h"

namespace tessarin {
namespace {

class CelebrationTest : public GameScenes {};

TEST_F(CelebrationTest, TheEffectFliesBehindTheCardAndIsSeenAroundIt) {
    Resize(960, 540);
    SetStep(1.0f / 30.0f);
    UserPreferences::SetFlipRuleEnabled(false);
    UserPreferences::SetRotateRuleEnabled(false);
    ToMenu();
    Click(widget::kEasyButton);
    RunSeconds(1.0f);
    MatchEveryTile();
    Frames(4);  // the first pieces leave the middle, where the card is
    ASSERT_TRUE(Shown(widget::kLevelCompletedScreen));
    const Image with = ScreenCapture::ReadScreen();
    int shown = 0;
    for (const char* effect : {widget::kConfetti, widget::kBubbles})
        if (auto object = FindGameObject(effect); object && object->ActiveInHierarchy()) {
            object->SetActive(false);
            ++shown;
        }
    ASSERT_EQ(shown, 1) << "one celebration at a time";
    Frames(1);
    const Image without = ScreenCapture::ReadScreen();
    ASSERT_EQ(with.Pixels.size(), without.Pixels.size());

    // Screen rectangles have their origin at the bottom left, pictures at the top left.
    const Rect card = FindGameObject(std::string(widget::kLevelCompletedScreen) + " Card")
                          ->GetComponent<RectTransform>()
                          ->ScreenRect();
    int inside = 0, outside = 0;
    for (int y = 0; y < with.Height; ++y)
        for (int x = 0; x < with.Width; ++x) {
            const std::uint8_t *a = with.At(x, y), *b = without.At(x, y);
            if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) continue;
            const float sx = static_cast<float>(x) + 0.5f,
                        sy = static_cast<float>(with.Height - 1 - y) + 0.5f;
            // Inset past the card's rounded corners, where what lies behind it shows.
            const float inset = 24.0f;
            const bool onCard = sx > card.x + inset && sx < card.Max().x - inset && sy > card.y + inset &&
                                sy < card.Max().y - inset;
            ++(onCard ? inside : outside);
        }
    EXPECT_EQ(inside, 0) << "the celebration drew over the card";
    EXPECT_GT(outside, 200) << "the celebration is seen around the card";
}

}  // namespace
}  // namespace tessarin
