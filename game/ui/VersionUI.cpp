/*
 * Writes the label again on each enable, from the version the application reports.
 */
#include "game/ui/VersionUI.h"

#include "engine/core/Application.h"
#include "engine/ui/Text.h"

namespace tessarin {

void VersionUI::OnEnable() {
    _versionLabel->SetText("v. " + Application::Version());
}

}  // namespace tessarin
