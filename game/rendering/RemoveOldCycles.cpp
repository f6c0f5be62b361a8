/*
 * Filters trigger contacts by tag and destroys the matching collider's whole owner object.
 */
#include "game/rendering/RemoveOldCycles.h"

#include "engine/scene/GameObject.h"

namespace tessarin {

void RemoveOldCycles::OnTriggerStay(BoxCollider& other) {
    if (other.Owner().CompareTag("Bumb")) Destroy(other.Owner());
}

}  // namespace tessarin
