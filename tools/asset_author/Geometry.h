#pragma once
// Mesh building for the authored tile pieces. Every piece is modelled where
// the game's builders will finally put it (its "placed" frame), then the
// inverse of the builder's placement is applied, so the file holds exactly
// what the builder needs to start from.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace author {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec2 uv{0.0f};
};

// Triangles wind so that cross(b - a, c - a) points out of the surface; the
// helpers take the outward direction and order the corners to match.
class MeshData {
public:
    std::string name;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

    std::uint32_t Add(const glm::vec3& position, const glm::vec2& uv = glm::vec2(0.0f));
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const glm::vec3& outward);
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, const glm::vec3& outward);
    // A flat quad with its own four corners (a hard edge all round).
    void FlatQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                  const glm::vec3& outward, glm::vec2 uvA = {0, 0}, glm::vec2 uvB = {1, 0},
                  glm::vec2 uvC = {1, 1}, glm::vec2 uvD = {0, 1});
    void Append(const MeshData& other);

    // Area-weighted normals over the triangles that share a vertex.
    void ComputeNormals();
    // UVs from x and z: (x, z) * scale + offset.
    void PlanarUv(float scale, const glm::vec2& offset);
    void PlanarUvFit();  // fills 0..1 over the x/z extent
    glm::vec3 Min() const;
    glm::vec3 Max() const;

    // Undoes position = translation + rotation(scale * p) on every vertex and normal.
    void UndoPlacement(const glm::vec3& translation, const glm::quat& rotation, const glm::vec3& scale);

    void WriteObj(const std::string& path) const;
};

// A closed outline in the x/z plane, counter-clockwise seen from above (+y).
using Outline = std::vector<glm::vec2>;

// A rectangle with rounded corners, offset outward by d (negative: inward);
// the corner radius follows the offset and stops at a sharp corner.
Outline RoundedRect(const glm::vec2& half, float radius, float d, int arcSteps);

// A rectilinear polygon (corners counter-clockwise seen from above) whose
// convex corners are rounded with `convexRadius` and concave ones filleted
// with `concaveRadius`, offset by d like RoundedRect.
Outline RoundedPolygon(const std::vector<glm::vec2>& corners, float convexRadius, float concaveRadius,
                       float d, int arcSteps);

// A profile point across a swept band: offset d from the path outline and height y.
struct ProfilePoint {
    float d;
    float y;
};

// Sweeps a profile along outlines made by `outlineAt(d)` (all with the same
// point count), joining neighbouring profile points with smooth bands.
template <typename OutlineAt>
MeshData Sweep(const std::vector<ProfilePoint>& profile, OutlineAt outlineAt) {
    MeshData mesh;
    std::vector<std::vector<std::uint32_t>> rings;
    for (const auto& p : profile) {
        const Outline outline = outlineAt(p.d);
        std::vector<std::uint32_t> ring;
        for (const auto& q : outline) ring.push_back(mesh.Add({q.x, p.y, q.y}));
        rings.push_back(ring);
    }
    for (std::size_t k = 0; k + 1 < rings.size(); ++k) {
        const auto& a = rings[k];
        const auto& b = rings[k + 1];
        const std::size_t n = a.size();
        // Outward: away from the outline's inside for a band going out, and up for a flat one.
        const float dd = profile[k + 1].d - profile[k].d, dy = profile[k + 1].y - profile[k].y;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            const glm::vec3 pa = mesh.vertices[a[i]].position, pb = mesh.vertices[a[j]].position;
            const glm::vec3 along = pb - pa;
            // The path's outward normal at this segment (counter-clockwise outline: right-hand side).
            glm::vec3 out(along.z, 0.0f, -along.x);
            if (glm::length(out) < 1e-9f) {
                const glm::vec3 pc = mesh.vertices[b[i]].position, pd = mesh.vertices[b[j]].position;
                const glm::vec3 alongB = pd - pc;
                out = glm::vec3(alongB.z, 0.0f, -alongB.x);
            }
            if (glm::length(out) > 1e-9f) out = glm::normalize(out);
            // Surface normal of the band: perpendicular to its slope (dd outward, dy up).
            const glm::vec3 outward = out * dy * -1.0f + glm::vec3(0, 1, 0) * dd;
            mesh.Quad(a[i], a[j], b[j], b[i], glm::length(outward) > 1e-9f ? outward : glm::vec3(0, 1, 0));
        }
    }
    return mesh;
}

// A flat cap over a star-shaped outline at height y, fanned from `centre`.
MeshData Cap(const Outline& outline, const glm::vec2& centre, float y, bool up);

// A vertical band along an outline from y0 to y1, facing out of it (or into it).
MeshData Band(const Outline& outline, float y0, float y1, bool facingOut);

}  // namespace author
