/*
 * Builds indexed triangle meshes and rounded outlines, and writes the meshes as OBJ text. Outlines
 * come from RoundedPolygon; Cap and Band turn them into surfaces through Add, Triangle and Quad,
 * and Append joins the pieces. Vertices start with a zero normal, so ComputeNormals has to run
 * before UndoPlacement, which normalizes what it finds, and before WriteObj. The planar UV methods
 * read the current positions, so calling them before or after UndoPlacement gives different
 * results.
 */
#include "Geometry.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <glm/gtc/constants.hpp>
#include <stdexcept>

namespace author {

// Equal positions are not merged. Triangles shade smoothly across an edge only if they use the
// same returned index; separate vertices keep it hard.
std::uint32_t MeshData::Add(const glm::vec3& position, const glm::vec2& uv) {
    vertices.push_back({position, glm::vec3(0.0f), uv});
    return static_cast<std::uint32_t>(vertices.size() - 1);
}

void MeshData::Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const glm::vec3& outward) {
    const glm::vec3 pa = vertices[a].position, pb = vertices[b].position, pc = vertices[c].position;
    // The length of this cross product is twice the triangle's area, and its direction decides the
    // winding. For a (0,0,0), b (1,0,0), c (0,0,1) it is (0,-1,0); with outward up the dot product
    // is -1, so the order stored is a, c, b.
    const glm::vec3 n = glm::cross(pb - pa, pc - pa);
    if (glm::length(n) < 1e-12f) return;  // degenerate: a collapsed corner
    if (glm::dot(n, outward) >= 0.0f)
        indices.insert(indices.end(), {a, b, c});
    else
        indices.insert(indices.end(), {a, c, b});
}

// The corners must run round the edge, since the split is along a to c. Each half is checked
// separately, so a quad with one collapsed side still yields its other triangle.
void MeshData::Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                    const glm::vec3& outward) {
    Triangle(a, b, c, outward);
    Triangle(a, c, d, outward);
}

void MeshData::FlatQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                        const glm::vec3& outward, glm::vec2 uvA, glm::vec2 uvB, glm::vec2 uvC,
                        glm::vec2 uvD) {
    const auto ia = Add(a, uvA), ib = Add(b, uvB), ic = Add(c, uvC), id = Add(d, uvD);
    Quad(ia, ib, ic, id, outward);
}

void MeshData::Append(const MeshData& other) {
    // Taken before the insertion, because the other mesh's indices count from its own first
    // vertex: after 4 existing vertices, its index 0 becomes 4.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (auto i : other.indices) indices.push_back(i + base);
}

void MeshData::ComputeNormals() {
    for (auto& v : vertices) v.normal = glm::vec3(0.0f);
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        auto& a = vertices[indices[i]];
        auto& b = vertices[indices[i + 1]];
        auto& c = vertices[indices[i + 2]];
        // Left unnormalized so that larger triangles weigh more in the sum.
        const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        a.normal += n;
        b.normal += n;
        c.normal += n;
    }
    // Vertices with no triangle, or whose normals cancel out, get straight up instead of a
    // division by zero.
    for (auto& v : vertices)
        v.normal = glm::length(v.normal) > 1e-20f ? glm::normalize(v.normal) : glm::vec3(0, 1, 0);
}

void MeshData::PlanarUv(float scale, const glm::vec2& offset) {
    for (auto& v : vertices) v.uv = glm::vec2(v.position.x, v.position.z) * scale + offset;
}

void MeshData::PlanarUvFit() {
    const glm::vec3 lo = Min(), hi = Max();
    // The lower limit on the extent keeps a mesh that is flat in x or z from dividing by zero.
    // With x running from -2 to 2, x = 1 maps to 0.75.
    for (auto& v : vertices)
        v.uv = {(v.position.x - lo.x) / std::max(hi.x - lo.x, 1e-6f),
                (v.position.z - lo.z) / std::max(hi.z - lo.z, 1e-6f)};
}

// An empty mesh gives 1e30 here and -1e30 from Max, an inside-out box.
glm::vec3 MeshData::Min() const {
    glm::vec3 m(1e30f);
    for (const auto& v : vertices) m = glm::min(m, v.position);
    return m;
}
glm::vec3 MeshData::Max() const {
    glm::vec3 m(-1e30f);
    for (const auto& v : vertices) m = glm::max(m, v.position);
    return m;
}

void MeshData::UndoPlacement(const glm::vec3& translation, const glm::quat& rotation,
                             const glm::vec3& scale) {
    // The steps run in reverse order of the placement: shift back, turn back, then divide by the
    // scale. With translation 1, no turn and scale 2, a placed 7 returns to 3. No scale component
    // may be zero, and the indices stay as they are, so a mirroring scale would reverse the
    // winding.
    const glm::quat inverse = glm::inverse(rotation);
    for (auto& v : vertices) {
        v.position = (inverse * (v.position - translation)) / scale;
        // Normals go with the inverse transpose: scale times the inverse turn.
        v.normal = glm::normalize(scale * (inverse * v.normal));
    }
}

void MeshData::WriteObj(const std::string& path) const {
    std::ofstream out(path);
    if (!out) throw std::runtime_error("cannot write " + path);
    out << "# Tessarin tile piece, written by tools/asset_author. Faces wind clockwise seen from the "
           "front.\n";
    out << "o " << name << "\n";
    char line[160];
    for (const auto& v : vertices) {
        std::snprintf(line, sizeof(line), "v %.7g %.7g %.7g\n", v.position.x, v.position.y, v.position.z);
        out << line;
    }
    for (const auto& v : vertices) {
        std::snprintf(line, sizeof(line), "vt %.6g %.6g\n", v.uv.x, v.uv.y);
        out << line;
    }
    for (const auto& v : vertices) {
        std::snprintf(line, sizeof(line), "vn %.6g %.6g %.6g\n", v.normal.x, v.normal.y, v.normal.z);
        out << line;
    }
    // OBJ counts from 1. The three lists above follow the same vertex order, so one number serves
    // position, UV and normal: indices 0, 1, 2 become 1/1/1 2/2/2 3/3/3.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const auto a = indices[i] + 1, b = indices[i + 1] + 1, c = indices[i + 2] + 1;
        out << "f " << a << "/" << a << "/" << a << " " << b << "/" << b << "/" << b << " " << c << "/" << c
            << "/" << c << "\n";
    }
}

namespace {

// The arc of one corner: from direction `from` to `to` (90 degrees apart) around `centre`.
void Arc(Outline& out, const glm::vec2& centre, float radius, const glm::vec2& from, const glm::vec2& to,
         int steps) {
    const float a0 = std::atan2(from.y, from.x);
    float a1 = std::atan2(to.y, to.x);
    // The raw difference can go the long way round: from 180 to -90 degrees it is -270, which the
    // loops below turn into +90.
    float delta = a1 - a0;
    while (delta > glm::pi<float>()) delta -= glm::two_pi<float>();
    while (delta < -glm::pi<float>()) delta += glm::two_pi<float>();
    // Both ends are included, giving steps + 1 points, and steps must be above zero. A radius
    // clamped to 0 puts them all on the centre but keeps the count, which Sweep needs to match its
    // rings.
    for (int s = 0; s <= steps; ++s) {
        const float a = a0 + delta * static_cast<float>(s) / static_cast<float>(steps);
        out.push_back(centre + glm::vec2(std::cos(a), std::sin(a)) * std::max(radius, 0.0f));
    }
}

}  // namespace

Outline RoundedPolygon(const std::vector<glm::vec2>& corners, float convexRadius, float concaveRadius,
                       float d, int arcSteps) {
    Outline out;
    const std::size_t n = corners.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Neighbouring corners must differ, or the directions cannot be normalized.
        const glm::vec2 prev = corners[(i + n - 1) % n], here = corners[i], next = corners[(i + 1) % n];
        const glm::vec2 inDir = glm::normalize(here - prev), outDir = glm::normalize(next - here);
        // Counter-clockwise seen from above with x right and z up the page:
        // the inside is to the left of each edge, so the outward normal is to the right.
        const glm::vec2 nIn(inDir.y, -inDir.x), nOut(outDir.y, -outDir.x);
        const float turn = inDir.x * outDir.y - inDir.y * outDir.x;  // > 0: a left (convex) turn
        if (turn > 0.0f) {
            // The sum of the two normals reaches the arc's centre only at a 90 degree turn. For
            // corner (2,-1), entered along +x and left along +z, radius 0.5 puts the centre at
            // (1.5,-0.5). The offset changes only the radius: d = 0.1 makes it 0.6, and the arc
            // starts at (1.5,-1.1).
            const glm::vec2 centre = here - (nIn + nOut) * convexRadius;
            Arc(out, centre, convexRadius + d, nIn, nOut, arcSteps);
        } else {
            // At a concave corner the centre lies outside the shape, so the normals are negated to
            // face back from it, and growing outward shrinks the fillet.
            const glm::vec2 centre = here + (nIn + nOut) * concaveRadius;
            Arc(out, centre, concaveRadius - d, -nIn, -nOut, arcSteps);
        }
    }
    return out;
}

Outline RoundedRect(const glm::vec2& half, float radius, float d, int arcSteps) {
    // All four corners are convex, so the second radius is never used.
    return RoundedPolygon({{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}},
                          radius, radius, d, arcSteps);
}

MeshData Cap(const Outline& outline, const glm::vec2& centre, float y, bool up) {
    MeshData mesh;
    const auto c = mesh.Add({centre.x, y, centre.y});
    std::vector<std::uint32_t> ring;
    for (const auto& p : outline) ring.push_back(mesh.Add({p.x, y, p.y}));
    // The modulo closes the fan from the last point to the first. Points that coincide at a sharp
    // corner make empty triangles, which Triangle drops.
    for (std::size_t i = 0; i < ring.size(); ++i)
        mesh.Triangle(c, ring[i], ring[(i + 1) % ring.size()], glm::vec3(0, up ? 1.0f : -1.0f, 0));
    return mesh;
}

MeshData Band(const Outline& outline, float y0, float y1, bool facingOut) {
    MeshData mesh;
    std::vector<std::uint32_t> bottom, top;
    for (const auto& p : outline) {
        bottom.push_back(mesh.Add({p.x, y0, p.y}));
        top.push_back(mesh.Add({p.x, y1, p.y}));
    }
    const std::size_t n = outline.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const glm::vec2 along = outline[j] - outline[i];
        // Arcs shrunk to a point repeat their position, and such a segment has no direction to
        // face.
        if (glm::length(along) < 1e-9f) continue;
        // The right-hand side of a counter-clockwise edge: along +x, this is -z. Neighbouring
        // segments share their vertices, so ComputeNormals rounds the shading along the band.
        glm::vec3 out(along.y, 0.0f, -along.x);
        if (!facingOut) out = -out;
        mesh.Quad(bottom[i], bottom[j], top[j], top[i], out);
    }
    return mesh;
}

}  // namespace author
