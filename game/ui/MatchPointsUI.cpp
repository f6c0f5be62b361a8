#include "game/ui/MatchPointsUI.h"

#include <string>

#include "engine/core/Errors.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace tessarin {

void MatchPointsUI::Start() {
    Clear();
}

void MatchPointsUI::Clear() {
    _flights.assign(_labels.size(), Flight{});
    for (const auto& label : _labels)
        if (label) label->Owner().SetActive(false);
}

void MatchPointsUI::Show(const glm::vec3& world, int points) {
    if (points == 0 || _labels.empty()) return;
    const auto camera = Camera::Main();
    if (!camera) throw NullReferenceError("the match points need the main camera");
    const auto canvas = Owner().GetComponentInParent<Canvas>();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    if (_flights.size() != _labels.size()) _flights.resize(_labels.size());

    const std::size_t index = _next;
    _next = (_next + 1) % _labels.size();
    Text& label = *_labels[index];
    label.SetText((points > 0 ? "+" : "") + std::to_string(points));
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    _flights[index].from = glm::vec2(screen.x, screen.y) / scale + glm::vec2(0.0f, _lift);
    _flights[index].tween.Start(_seconds);
    label.Owner().SetActive(true);
    Place(index, 0.0f);
}

void MatchPointsUI::Place(std::size_t index, float progress) {
    Text& label = *_labels[index];
    RectTransform& rect = label.GetRectTransform();
    rect.AnchorMin = rect.AnchorMax = {0.0f, 0.0f};
    rect.Pivot = {0.5f, 0.5f};
    rect.AnchoredPosition = _flights[index].from + glm::vec2(0.0f, _rise * Ease::OutCubic(progress));
    // Fully there for the first third, then gone by the end.
    Color color = label.GetColor();
    color.a = progress < 0.35f ? 1.0f : 1.0f - Ease::InOutCubic((progress - 0.35f) / 0.65f);
    label.SetColor(color);
}

void MatchPointsUI::Update() {
    const float step = Time::UnscaledDeltaTime();
    for (std::size_t i = 0; i < _flights.size() && i < _labels.size(); ++i) {
        Flight& flight = _flights[i];
        if (!flight.tween.Active()) continue;
        const float progress = flight.tween.Step(step);
        if (progress >= 1.0f)
            _labels[i]->Owner().SetActive(false);
        else
            Place(i, progress);
    }
}

void MatchPointsUI::OnDisable() {
    Clear();
}

}  // namespace tessarin
