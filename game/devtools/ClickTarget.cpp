#include "game/devtools/ClickTarget.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"

namespace tessarin {

std::optional<glm::vec2> ClickPoint(const Selectable& widget) {
    if (!widget.TakesClicks()) return std::nullopt;
    const auto rect = widget.GetComponent<RectTransform>();
    if (!rect) return std::nullopt;
    const glm::vec2 centre = rect->ScreenRect().Center();
    // The pointer goes to what the interface's raycast hits first, and from there up to its handler.
    const auto hit = UISystem::Raycast(centre);
    if (!hit || !hit->object || !hit->object->GetTransform().IsChildOf(widget.GetTransform()))
        return std::nullopt;
    return centre;
}

}  // namespace tessarin
