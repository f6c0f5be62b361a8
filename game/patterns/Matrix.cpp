/*
 * Builds, searches and turns a grid held in one flat vector. A sized matrix passes through
 * CheckedCount before it allocates, so the 32-bit counters used by the scans cannot overflow.
 * Searches walk the cells in flat order and convert an index back to (x, y), while both quarter
 * turns share Rotate and differ only in the mapping they hand it.
 */
#include "game/patterns/Matrix.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "engine/core/Errors.h"

namespace tessarin {
namespace {

std::size_t CheckedCount(std::int32_t width, std::int32_t height) {
    if (width < 0) throw ArgumentOutOfRangeError("width", std::to_string(width));
    if (height < 0) throw ArgumentOutOfRangeError("height", std::to_string(height));
    // Widened before multiplying, because 65536 x 65536 does not fit in 32 bits and could slip
    // past the check below.
    const std::int64_t count = static_cast<std::int64_t>(width) * height;
    // Count() is a 32-bit value; a bigger grid could not be addressed.
    if (count > std::numeric_limits<std::int32_t>::max())
        throw ArgumentOutOfRangeError("width * height", std::to_string(count));
    return static_cast<std::size_t>(count);
}

}  // namespace

Matrix::Matrix(std::int32_t width, std::int32_t height)
    : _values(CheckedCount(width, height), 0), _width(width), _height(height) {}

Matrix::Matrix(Matrix&& other) noexcept
    : _values(std::exchange(other._values, {})),
      _width(std::exchange(other._width, 0)),
      _height(std::exchange(other._height, 0)) {}

// Self-assignment keeps the contents: each exchange empties the member, then hands its old value
// back.
Matrix& Matrix::operator=(Matrix&& other) noexcept {
    _values = std::exchange(other._values, {});
    _width = std::exchange(other._width, 0);
    _height = std::exchange(other._height, 0);
    return *this;
}

void Matrix::ThrowOutOfRange(std::int32_t x, std::int32_t y) const {
    throw IndexOutOfRangeError("Cell (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside a " +
                               std::to_string(_width) + " x " + std::to_string(_height) + " matrix");
}

std::vector<std::int32_t> Matrix::Distinct() const {
    std::vector<std::int32_t> result;
    for (const std::int32_t value : _values)
        if (std::find(result.begin(), result.end(), value) == result.end()) result.push_back(value);
    return result;
}

std::vector<glm::ivec2> Matrix::IndicesOf(std::int32_t n) const {
    std::vector<glm::ivec2> result;
    // With a width of 4, flat index 6 becomes (2, 1). A zero width means Count() is 0, so the
    // division is never reached.
    for (std::int32_t i = 0; i < Count(); ++i)
        if (_values[i] == n) result.emplace_back(i % _width, i / _width);
    return result;
}

std::vector<glm::ivec2> Matrix::NonNullIndices() const {
    std::vector<glm::ivec2> result;
    for (std::int32_t i = 0; i < Count(); ++i)
        if (_values[i] != 0) result.emplace_back(i % _width, i / _width);
    return result;
}

std::vector<std::int32_t> Matrix::NeighboursOf(std::int32_t x, std::int32_t y) const {
    std::vector<std::int32_t> result;
    // Needed because operator() checks only the flat index: in a matrix 3 wide, (-1, 1) would read
    // cell (2, 0).
    const auto inside = [this](std::int32_t cx, std::int32_t cy) {
        return cx >= 0 && cx < _width && cy >= 0 && cy < _height;
    };
    const glm::ivec2 neighbours[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (const glm::ivec2 cell : neighbours)
        if (inside(cell.x, cell.y)) result.push_back((*this)(cell.x, cell.y));
    return result;
}

// A span of another length does not match, but the shape is not compared: equal cells match in 2 x
// 3 and 3 x 2 alike.
bool Matrix::IsValuesMatch(std::span<const std::int32_t> values) const {
    return std::equal(values.begin(), values.end(), _values.begin(), _values.end());
}

void Matrix::Fill(std::int32_t value) {
    std::fill(_values.begin(), _values.end(), value);
}

void Matrix::FlipHorizontally() {
    for (std::int32_t y = 0; y < _height; ++y) {
        const auto row = _values.begin() + static_cast<std::ptrdiff_t>(y) * _width;
        std::reverse(row, row + _width);
    }
}

void Matrix::FlipVertically() {
    // The middle row of an odd height stays put, and an empty matrix starts with bottom at -1, so
    // nothing is swapped.
    for (std::int32_t top = 0, bottom = _height - 1; top < bottom; ++top, --bottom) {
        const auto upper = _values.begin() + static_cast<std::ptrdiff_t>(top) * _width;
        std::swap_ranges(upper, upper + _width,
                         _values.begin() + static_cast<std::ptrdiff_t>(bottom) * _width);
    }
}

// Moves every cell to destination(x, y) of a Height x Width result.
template <typename Mapping>
void Matrix::Rotate(Mapping destination) {
    // A separate buffer, since writing in place would overwrite cells not yet read.
    std::vector<std::int32_t> turned(_values.size());
    for (std::int32_t y = 0; y < _height; ++y)
        for (std::int32_t x = 0; x < _width; ++x) {
            const glm::ivec2 to = destination(x, y);
            // The row stride is _height, the width of the turned grid.
            turned[to.x + static_cast<std::size_t>(to.y) * _height] =
                _values[x + static_cast<std::size_t>(y) * _width];
        }
    std::copy(turned.begin(), turned.end(), _values.begin());
    // Swapped last, because the loops and the mapping read the old sizes.
    std::swap(_width, _height);
}

void Matrix::RotateRight() {
    // In a 3 x 2 matrix (0, 0) goes to (0, 2) and (2, 1) to (1, 0).
    Rotate([this](std::int32_t x, std::int32_t y) { return glm::ivec2(y, _width - 1 - x); });
}

void Matrix::RotateLeft() {
    Rotate([this](std::int32_t x, std::int32_t y) { return glm::ivec2(_height - 1 - y, x); });
}

}  // namespace tessarin
