/*
 * Sets the application's sleep timeout to never whenever the component is enabled.
 */
#include "game/ui/ScreenDimmingController.h"

#include "engine/core/Application.h"

namespace tessarin {

void ScreenDimmingController::OnEnable() {
    Application::SetSleepTimeout(Application::NeverSleep);
}

}  // namespace tessarin
