/*
 * Turns pointer input on an area into its events, but only while the tile is unmatched and the
 * level is in play.
 */
#include "game/gameboard/Hotspot.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "game/gameboard/Tile.h"
#include "game/gameplay/GameManager.h"

namespace tessarin {

void Hotspot::Start() {
    _tile = Owner().GetComponentInParent<Tile>();
}

void Hotspot::OnPointerClick(PointerEventData&) {
    if (_tile && !_tile->IsMatched && GameManager::LevelInPlay()) OnClick.Invoke();
}

void Hotspot::OnEndDrag(PointerEventData& eventData) {
    if (!_tile || _tile->IsMatched || !GameManager::LevelInPlay()) return;
    const float dx = eventData.position.x - eventData.pressPosition.x;
    const float dy = eventData.position.y - eventData.pressPosition.y;
    // The longer axis decides, and a tie counts as vertical. With a threshold of 10, a drag of 12
    // right and 5 up raises OnDragRight; 8 right and 3 up raises nothing.
    if (std::abs(dx) > std::abs(dy)) {
        if (dx > _threshold)
            OnDragRight.Invoke();
        else if (dx < -_threshold)
            OnDragLeft.Invoke();
    } else {
        if (dy > _threshold)
            OnDragUp.Invoke();
        else if (dy < -_threshold)
            OnDragDown.Invoke();
    }
}

}  // namespace tessarin
