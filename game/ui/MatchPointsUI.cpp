/*
 * Flies score badges taken in turn from a fixed set. Show picks the next badge, writes its text
 * and starts its tween; Update moves and fades it until the tween ends, then hides it; Clear hides
 * them all. Entry i of _flights belongs to entry i of _badges, so the two lists must keep the same
 * length.
 */
#include "game/ui/MatchPointsUI.h"

#include <string>

#include "engine/core/Errors.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace tessarin {

void MatchPointsUI::Start() {
    Clear();
}

void MatchPointsUI::Clear() {
    _flights.assign(_badges.size(), Flight{});
    for (const auto& badge : _badges)
        if (badge) badge->Owner().SetActive(false);
}

void MatchPointsUI::Show(const glm::vec3& world, int points) {
    if (points == 0 || _badges.empty()) return;
    const auto camera = Camera::Main();
    if (!camera) throw NullReferenceError("the match points need the main camera");
    const auto canvas = Owner().GetComponentInParent<Canvas>();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    // Covers a call before Start has sized the flights, or a badge list changed since; the
    // indexing below needs one flight per badge.
    if (_flights.size() != _badges.size()) _flights.resize(_badges.size());

    const std::size_t index = _next;
    // With three badges the indices run 0, 1, 2, 0, so a fourth call while all are flying restarts
    // the one that started first.
    _next = (_next + 1) % _badges.size();
    GameObject& badge = _badges[index]->Owner();
    const auto label = badge.GetComponentInChildren<Text>(true);
    if (!label) throw NullReferenceError("match points badge '" + badge.Name() + "' has no text label");
    // to_string writes the minus sign itself, so only gains need a sign added: 30 gives "+30", -5
    // gives "-5".
    label->SetText((points > 0 ? "+" : "") + std::to_string(points));
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    // Dividing by the scale turns screen pixels into canvas units: at scale 2, x 600 becomes 300.
    // The lift is in canvas units already, so it is added after the division.
    _flights[index].from = glm::vec2(screen.x, screen.y) / scale + glm::vec2(0.0f, _lift);
    _flights[index].tween.Start(_seconds);
    badge.SetActive(true);
    // Placed at once, so that a reused badge does not keep the position and alpha of its last
    // flight until the next Update.
    Place(index, 0.0f);
}

void MatchPointsUI::Place(std::size_t index, float progress) {
    CanvasGroup& badge = *_badges[index];
    if (auto rect = badge.GetComponent<RectTransform>()) {
        // With both anchors at the parent's zero corner, the anchored position is the canvas point
        // computed in Show.
        rect->AnchorMin = rect->AnchorMax = {0.0f, 0.0f};
        rect->Pivot = {0.5f, 0.5f};
        rect->AnchoredPosition = _flights[index].from + glm::vec2(0.0f, _rise * Ease::OutCubic(progress));
    }
    // Fully there for the first third, then gone by the end.
    badge.Alpha = progress < 0.35f ? 1.0f : 1.0f - Ease::InOutCubic((progress - 0.35f) / 0.65f);
}

void MatchPointsUI::Update() {
    const float step = Time::UnscaledDeltaTime();
    for (std::size_t i = 0; i < _flights.size() && i < _badges.size(); ++i) {
        Flight& flight = _flights[i];
        if (!flight.tween.Active()) continue;
        const float progress = flight.tween.Step(step);
        if (progress >= 1.0f)
            _badges[i]->Owner().SetActive(false);
        else
            Place(i, progress);
    }
}

void MatchPointsUI::OnDisable() {
    Clear();
}

}  // namespace tessarin
