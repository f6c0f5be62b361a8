/*
 * Keeps the enabled panels in one shared list, ordered by when they were enabled, so the last
 * entry is the top one.
 */
#include "engine/ui/ModalPanel.h"

#include <algorithm>

namespace tessarin {
namespace {

std::vector<ModalPanel*>& Registry() {
    static std::vector<ModalPanel*> panels;
    return panels;
}

}  // namespace

const std::vector<ModalPanel*>& ModalPanel::Shown() {
    return Registry();
}

ModalPanel* ModalPanel::Top() {
    return Registry().empty() ? nullptr : Registry().back();
}

bool ModalPanel::Holds(const GameObject& object) const {
    return object.GetTransform().IsChildOf(GetTransform());
}

void ModalPanel::OnEnable() {
    // Erasing first keeps the panel from being listed twice and moves it to the top.
    std::erase(Registry(), this);
    Registry().push_back(this);
}

void ModalPanel::OnDisable() {
    std::erase(Registry(), this);
    SelectedWhenCovered = nullptr;
}

}  // namespace tessarin
