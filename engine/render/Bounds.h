/*
 * Converts between corners and centre form, so both Encapsulate overloads work on corners and
 * rebuild the box through FromMinMax.
 */
#pragma once
// An axis-aligned box, by centre and half size.

#include <glm/glm.hpp>

namespace tessarin {

struct Bounds {
    glm::vec3 Center{0.0f};
    glm::vec3 Extents{0.0f};

    static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max) {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }
    glm::vec3 Min() const { return Center - Extents; }
    glm::vec3 Max() const { return Center + Extents; }
    glm::vec3 Size() const { return Extents * 2.0f; }
    // A default box is the point at the origin, not an empty box: adding (4, 0, 0) to it gives x
    // from 0 to 4.
    void Encapsulate(const glm::vec3& point) {
        *this = FromMinMax(glm::min(Min(), point), glm::max(Max(), point));
    }
    void Encapsulate(const Bounds& other) {
        *this = FromMinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max()));
    }
    bool Contains(const glm::vec3& point) const {
        return glm::all(glm::lessThanEqual(Min(), point)) && glm::all(glm::lessThanEqual(point, Max()));
    }
    // The box around this one after an affine transform.
    Bounds Transformed(const glm::mat4& matrix) const {
        const glm::vec3 center(matrix * glm::vec4(Center, 1.0f));
        const glm::mat3 linear(matrix);
        glm::vec3 extents(0.0f);
        // Taking absolute values sums each axis's largest reach, so a rotated or mirrored box
        // keeps non-negative extents and still covers its eight corners.
        for (int axis = 0; axis < 3; ++axis) extents += glm::abs(linear[axis]) * Extents[axis];
        return {center, extents};
    }
};

}  // namespace tessarin
