// The motions' shared pieces: every easing starts at 0 and ends exactly at 1,
// a tween's last step lands on 1 once, and a turn goes the short way round.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Tween.h"

namespace tessarin {
namespace {

TEST(TweenTest, EasingsRunFromZeroToOneAndClampOutside) {
    const struct {
        const char* name;
        float (*ease)(float);
    } cases[] = {{"Linear", Ease::Linear},
                 {"OutCubic", Ease::OutCubic},
                 {"InOutCubic", Ease::InOutCubic},
                 {"OutBack", [](float t) { return Ease::OutBack(t); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.ease(0.0f), 0.0f);
        EXPECT_FLOAT_EQ(c.ease(1.0f), 1.0f);
        EXPECT_FLOAT_EQ(c.ease(-2.0f), 0.0f);
        EXPECT_FLOAT_EQ(c.ease(3.0f), 1.0f);
        EXPECT_GT(c.ease(0.5f), 0.0f);
    }
    // OutBack passes its end and comes back: the settle of a drop.
    float highest = 0.0f;
    for (int i = 0; i <= 100; ++i) highest = std::max(highest, Ease::OutBack(static_cast<float>(i) / 100.0f));
    EXPECT_GT(highest, 1.05f);
    EXPECT_LT(Ease::OutBack(0.9f, 1.0f) - 1.0f, Ease::OutBack(0.9f) - 1.0f)
        << "a gentler strength overshoots less";
}

TEST(TweenTest, TheStepThatReachesTheEndReturnsOneAndIsTheLast) {
    Tween tween;
    EXPECT_FALSE(tween.Active());
    tween.Start(0.2f);
    EXPECT_TRUE(tween.Active());
    EXPECT_FLOAT_EQ(tween.Step(0.05f), 0.25f);
    EXPECT_TRUE(tween.Active());
    EXPECT_FLOAT_EQ(tween.Step(0.5f), 1.0f) << "a long frame does not overshoot";
    EXPECT_FALSE(tween.Active());
    tween.Start(0.2f);
    EXPECT_FLOAT_EQ(tween.Progress(), 0.0f) << "started again from the beginning";
    tween.Step(-1.0f);
    EXPECT_FLOAT_EQ(tween.Progress(), 0.0f) << "time never runs back";
    tween.Stop();
    EXPECT_FALSE(tween.Active());
    tween.Start(0.0f);
    EXPECT_FLOAT_EQ(tween.Step(0.0f), 1.0f) << "no length ends at once";
    EXPECT_FALSE(tween.Active());
}

TEST(TweenTest, ATurnGoesTheShortWayRound) {
    const glm::quat from = glm::angleAxis(glm::radians(10.0f), glm::vec3(0, 1, 0));
    // 350 degrees written the long way round; halfway the short way is 0, not 180.
    const glm::quat to = -glm::angleAxis(glm::radians(-10.0f), glm::vec3(0, 1, 0));
    const glm::vec3 half = Mix(from, to, 0.5f) * glm::vec3(1, 0, 0);
    EXPECT_NEAR(half.x, 1.0f, 1e-5f);
    EXPECT_NEAR(half.z, 0.0f, 1e-5f);
    EXPECT_EQ(Mix(glm::vec3(0, 0, 0), glm::vec3(2, 4, 6), 0.5f), glm::vec3(1, 2, 3));
}

}  // namespace
}  // namespace tessarin
