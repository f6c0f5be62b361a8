/*
 * Keeps a list of enabled canvases, which OnEnable and OnDisable maintain while notifying
 * UISystem, and converts the screen size to canvas units.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UISystem.h"

namespace tessarin {
namespace {

std::vector<Canvas*>& EnabledCanvases() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

}  // namespace

float Canvas::ScaleFactor() const {
    const auto scaler = GetComponent<CanvasScaler>();
    // A disabled scaler counts as none.
    return scaler && scaler->Enabled() ? scaler->ScaleFactorFor(Screen::Size()) : 1.0f;
}

glm::vec2 Canvas::Size() const {
    // At factor 1.5, a 1920 pixel wide screen is 1280 units wide.
    return Screen::Size() / ScaleFactor();
}

std::vector<Canvas*> Canvas::AllSorted() {
    std::vector<Canvas*> sorted = EnabledCanvases();
    // A stable sort keeps canvases with equal SortingOrder in the order they were enabled.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortingOrder < b->SortingOrder; });
    return sorted;
}

void Canvas::OnEnable() {
    EnabledCanvases().push_back(this);
    UISystem::CanvasEnabled();
}

void Canvas::OnDisable() {
    std::erase(EnabledCanvases(), this);
    UISystem::CanvasDisabled();
}

}  // namespace tessarin
