/*
 * Erases one chain by zeroing its value across both matrices, so chains sharing a value would
 * vanish together.
 */
#include "game/patterns/TessarinUtilities.h"

namespace tessarin {
namespace {

void Clear(Matrix& matrix, std::int32_t value) {
    for (std::int32_t& cell : matrix.Values()) cell = cell == value ? 0 : cell;
}

}  // namespace

void TessarinUtilities::DeleteChain(std::int32_t chainValue, Matrix& nodeMatrix, Matrix& linksMatrix) {
    Clear(nodeMatrix, chainValue);
    Clear(linksMatrix, chainValue);
}

}  // namespace tessarin
