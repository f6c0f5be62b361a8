/*
 * Sets the time scale to zero on enable and to one on disable.
 */
#include "game/ui/SkipUI.h"

#include "engine/core/Time.h"

namespace tessarin {

void SkipUI::OnEnable() {
    Time::SetTimeScale(0.0f);
}
void SkipUI::OnDisable() {
    Time::SetTimeScale(1.0f);
}

}  // namespace tessarin
