/*
 * Blends the width and height ratios in log space, falling back to 1 when any dimension is not
 * positive.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace tessarin {

float CanvasScaler::ScaleFactorFor(glm::vec2 screenSize) const {
    if (ReferenceResolution.x <= 0.0f || ReferenceResolution.y <= 0.0f || screenSize.x <= 0.0f ||
        screenSize.y <= 0.0f)
        return 1.0f;
    const float match = std::clamp(MatchWidthOrHeight, 0.0f, 1.0f);
    const float byWidth = std::log2(screenSize.x / ReferenceResolution.x);
    const float byHeight = std::log2(screenSize.y / ReferenceResolution.y);
    // A 3840x1080 screen against 1920x1080 at match 0.5 gives 2^0.5, about 1.41.
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

}  // namespace tessarin
