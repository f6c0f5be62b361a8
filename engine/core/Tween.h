#pragma once
// Short eased motions: easing curves over a motion's progress, and the progress
// itself, advanced by whatever clock the caller chooses (the real one for
// motions that must run while game time is stopped).

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace tessarin {

// Each maps progress 0..1 to 0..1 (OutBack passes 1 on the way and comes back).
namespace Ease {
float Linear(float t);
float OutCubic(float t);
float InOutCubic(float t);
// Overshoots by about 10% at the default strength, 4% at 1.
float OutBack(float t, float strength = 1.70158f);
}  // namespace Ease

class Tween {
public:
    // From the start; a length of 0 or less ends on the next Step.
    void Start(float seconds);
    // Ends it where it is; a Step after that returns 1 and changes nothing.
    void Stop() { _active = false; }
    bool Active() const { return _active; }
    // Advances by `seconds` and returns the progress reached (0..1). The step
    // that reaches 1 is the last one: the tween is inactive after it.
    float Step(float seconds);
    float Progress() const;
    float Duration() const { return _duration; }

private:
    float _duration = 0.0f;
    float _elapsed = 0.0f;
    bool _active = false;
};

// The interpolations the motions use, in one place with their easing.
glm::vec3 Mix(const glm::vec3& from, const glm::vec3& to, float t);
// The shorter way round, as a turn seen on screen should go.
glm::quat Mix(const glm::quat& from, const glm::quat& to, float t);

}  // namespace tessarin
