/*
 * Replaces both shared matrices with zeroed ones and restarts the node count, leaving
 * NodeGenerationP untouched.
 */
#include "game/patterns/MatricesBaseGeneration.h"

namespace tessarin {

void MatricesBaseGeneration::SetMatricesSizes(std::int32_t levelSelected) {
    NodeMatrix = Matrix(levelSelected, levelSelected);
    LinksMatrix = Matrix(levelSelected * levelSelected, levelSelected * levelSelected);
    CreatedNodes = 0;
}

}  // namespace tessarin
