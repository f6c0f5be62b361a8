/*
 * Combines the enabled groups on an object and its ancestors: alphas multiply, while a single
 * refusing group is enough to block raycasts or interaction.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/GameObject.h"

namespace tessarin {
namespace {

// Starts at the object itself and goes up to the root, skipping inactive or disabled groups.
template <typename Visit>
void ForEachGroup(const GameObject& object, Visit visit) {
    for (const Transform* at = &object.GetTransform(); at; at = at->Parent())
        for (const auto& group : at->Owner().GetComponents<CanvasGroup>())
            if (group->IsActiveAndEnabled()) visit(*group);
}

}  // namespace

float CanvasGroup::GroupAlpha(const GameObject& object) {
    float alpha = 1.0f;
    // Two nested groups at 0.5 give 0.25; with no group the result stays 1.
    ForEachGroup(object, [&](const CanvasGroup& group) { alpha *= group.Alpha; });
    return alpha;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object) {
    bool allows = true;
    ForEachGroup(object, [&](const CanvasGroup& group) {
        if (!group.BlocksRaycasts) allows = false;
        // Tests this group's own alpha, not the product.
        if (group.IgnoreInputWhenTransparent && group.Alpha <= 0.0f) allows = false;
    });
    return allows;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    bool allows = true;
    ForEachGroup(object, [&](const CanvasGroup& group) {
        if (!group.Interactable) allows = false;
        if (group.IgnoreInputWhenTransparent && group.Alpha <= 0.0f) allows = false;
    });
    return allows;
}

}  // namespace tessarin
