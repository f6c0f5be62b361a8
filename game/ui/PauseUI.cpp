/*
 * Sets the time scale to zero on enable and to one on disable, whatever it was before.
 */
#include "game/ui/PauseUI.h"

#include "engine/core/Time.h"

namespace tessarin {

void PauseUI::OnEnable() {
    Time::SetTimeScale(0.0f);
}
void PauseUI::OnDisable() {
    Time::SetTimeScale(1.0f);
}

}  // namespace tessarin
