/*
 * Builds a fixed pool of image pieces once, then throws the same pieces again at each enable.
 * OnEnable resets the age and draws new start positions and velocities; Update integrates the
 * motion, copies it to the rects and fades all pieces together by the shared age.
 */
#include "game/ui/CelebrationEffect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"

namespace tessarin {
namespace {

constexpr float kGravity = -1400.0f;  // canvas units per second squared

}  // namespace

void CelebrationEffect::OnCreate() {
    for (int i = 0; i < _pieces; ++i) {
        auto object = GameObject::Create("Piece " + std::to_string(i), &GetTransform());
        Piece piece;
        piece.rect = object->AddComponent<RectTransform>();
        piece.image = object->AddComponent<UIImage>();
        piece.image->RaycastTarget = false;
        const bool bubble = _style == Style::Fountain;
        const float size = bubble ? Random::Range(18.0f, 34.0f) : Random::Range(14.0f, 24.0f);
        piece.rect->SizeDelta = bubble ? glm::vec2(size) : glm::vec2(size, size * 0.6f);
        piece.image->CornerRadius = bubble ? size * 0.5f : 3.0f;
        // Colours repeat in order, so with four colours piece 5 takes the second. The list must
        // hold at least one, as its size is the divisor.
        piece.color = _colors[static_cast<std::size_t>(i) % _colors.size()];
        _active.push_back(piece);
    }
}

void CelebrationEffect::OnEnable() {
    _age = 0.0f;
    for (auto& piece : _active) {
        if (_style == Style::Burst) {
            const float angle = Random::Range(0.0f, 6.2831853f);
            const float speed = Random::Range(450.0f, 1100.0f);
            piece.position = {0.0f, 60.0f};
            // The added 350 lifts the whole circle of directions, so more pieces start upwards
            // than down.
            piece.velocity = {std::cos(angle) * speed, std::sin(angle) * speed + 350.0f};
        } else {
            // From just below the middle, so the bubbles rise around the card on any screen.
            piece.position = {Random::Range(-420.0f, 420.0f), -260.0f};
            piece.velocity = {Random::Range(-160.0f, 160.0f), Random::Range(700.0f, 1150.0f)};
        }
    }
    // Moves the pieces to their new start at once, so the last run's final positions and faded
    // colours do not linger.
    Update();
}

void CelebrationEffect::Update() {
    const float dt = Time::UnscaledDeltaTime();
    _age += dt;
    // Full colour for the first 60% of the duration, then a straight fade to nothing: with 1.8 s
    // it starts at 1.08 s, is half gone at 1.44 s and ends at 1.8 s.
    const float fade = std::clamp(1.0f - (_age - 0.6f * _duration) / (0.4f * _duration), 0.0f, 1.0f);
    for (auto& piece : _active) {
        piece.velocity.y += kGravity * dt * (_style == Style::Fountain ? 0.5f : 1.0f);
        piece.position += piece.velocity * dt;
        piece.rect->AnchoredPosition = piece.position;
        // Fades a copy, as scaling the stored colour would compound the fade from frame to frame.
        Color color = piece.color;
        color.a *= fade;
        piece.image->SetColor(color);
    }
}

}  // namespace tessarin
