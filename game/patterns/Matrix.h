#pragma once
// The one grid type of the game: Width x Height 32-bit cells stored row by row,
// addressed (x, y) = (column, row) at flat index x + y * Width.

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

namespace tessarin {

class Matrix {
public:
    Matrix() = default;
    // Throws ArgumentOutOfRangeError for a negative size or one too large to count.
    Matrix(std::int32_t width, std::int32_t height);

    // A moved-from matrix is the empty one, so Count() always matches its cells.
    Matrix(const Matrix&) = default;
    Matrix& operator=(const Matrix&) = default;
    Matrix(Matrix&& other) noexcept;
    Matrix& operator=(Matrix&& other) noexcept;

    std::int32_t Width() const { return _width; }
    std::int32_t Height() const { return _height; }
    std::int32_t Count() const { return static_cast<std::int32_t>(_values.size()); }
    // The cells themselves, row by row.
    std::span<std::int32_t> Values() { return _values; }
    std::span<const std::int32_t> Values() const { return _values; }

    // Only the flat index is checked, so (Width, 0) is the cell (0, 1); a flat
    // index outside 0..Count-1 throws IndexOutOfRangeError.
    std::int32_t& operator()(std::int32_t x, std::int32_t y) { return _values[FlatIndex(x, y)]; }
    std::int32_t operator()(std::int32_t x, std::int32_t y) const { return _values[FlatIndex(x, y)]; }

    // Each value once, in the order it first occurs.
    std::vector<std::int32_t> Distinct() const;
    // Cells equal to n, in ascending flat index.
    std::vector<glm::ivec2> IndicesOf(std::int32_t n) const;
    std::vector<glm::ivec2> NonNullIndices() const;
    // Values of the edge neighbours inside the grid: left, right, above, below.
    std::vector<std::int32_t> NeighboursOf(std::int32_t x, std::int32_t y) const;
    Matrix Clone() const { return *this; }
    bool IsValuesMatch(std::span<const std::int32_t> values) const;

    void Fill(std::int32_t value);
    void FlipHorizontally();
    void FlipVertically();
    // Quarter turns: RotateRight moves (x, y) to (y, Width-1-x), RotateLeft
    // moves it to (Height-1-y, x). A non-square matrix swaps Width and Height.
    void RotateRight();
    void RotateLeft();

    bool operator==(const Matrix&) const = default;

private:
    // Inline: every pattern operation goes through it.
    std::size_t FlatIndex(std::int32_t x, std::int32_t y) const {
        // A negative index wraps to a huge unsigned one, so one comparison checks both ends.
        const auto index = static_cast<std::uint64_t>(x + static_cast<std::int64_t>(y) * _width);
        if (index >= _values.size()) [[unlikely]]
            ThrowOutOfRange(x, y);
        return static_cast<std::size_t>(index);
    }
    [[noreturn]] void ThrowOutOfRange(std::int32_t x, std::int32_t y) const;
    template <typename Mapping>
    void Rotate(Mapping destination);

    std::vector<std::int32_t> _values;
    std::int32_t _width = 0;
    std::int32_t _height = 0;
};

}  // namespace tessarin
