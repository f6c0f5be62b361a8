/*
 * Turns OBJ text into a Mesh and keeps one shared copy per resource path. Load finds and reads the
 * file, and FromObjText does the work: it parses, checks the numbers and indices, merges face
 * corners into one vertex list, then fills the mesh. OBJ indexes positions, normals and texture
 * coordinates separately, while the mesh takes a single index per corner, so most of the code
 * converts between the two. Any failed check throws AssetError before a mesh is created.
 */
#include "engine/assets/MeshLoader.h"

#include <tiny_obj_loader.h>
#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

#include "engine/assets/Assets.h"
#include "engine/core/Errors.h"
#include "engine/render/Mesh.h"

namespace tessarin {
namespace {

std::map<std::string, std::shared_ptr<Mesh>>& Cache() {
    static std::map<std::string, std::shared_ptr<Mesh>> cache;
    return cache;
}

// The parser's error text can run over several lines; only the first goes into the exception, to
// keep the message on one line.
std::string FirstLine(const std::string& text) {
    const auto end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

}  // namespace

std::shared_ptr<Mesh> MeshLoader::FromObjText(const std::string& text, const std::string& file) {
    tinyobj::ObjReaderConfig config;
    // Polygons are split into triangles by the parser; the face size check further down confirms
    // it before the indices are used.
    config.triangulate = true;
    config.vertex_color = false;
    config.mtl_search_path = "";
    tinyobj::ObjReader reader;
    // Materials live in our JSON records, never in .mtl files.
    if (!reader.ParseFromString(text, "", config))
        throw AssetError(file + ": not a readable OBJ mesh: " + FirstLine(reader.Error()));
    // These are references into the reader, so it has to stay alive until the vertices have been
    // copied out.
    const auto& attrib = reader.GetAttrib();
    const auto& shapes = reader.GetShapes();
    const std::size_t positionCount = attrib.vertices.size() / 3;
    const std::size_t normalCount = attrib.normals.size() / 3;
    const std::size_t uvCount = attrib.texcoords.size() / 2;
    // The parser turns "1e39" or "nan" into values no bounds, normal or ray test survives.
    for (const auto& [values, what, width] :
         {std::tuple{&attrib.vertices, "vertex", 3}, std::tuple{&attrib.normals, "normal", 3},
          std::tuple{&attrib.texcoords, "texture coordinate", 2}})
        for (std::size_t i = 0; i < values->size(); ++i)
            if (!std::isfinite((*values)[i]))
                throw AssetError(file + ": " + what + " " +
                                 std::to_string(i / static_cast<std::size_t>(width) + 1) +
                                 " has a coordinate that is not a finite number");

    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    // Maps each (position, normal, texture coordinate) triple to its vertex number. A cube with 8
    // positions and 6 flat normals has three normals meeting at each corner, so it yields 24
    // vertices, not 8. The map lives outside the shape loop, so sub-meshes share vertices and
    // their indices refer to one common list.
    std::map<std::tuple<int, int, int>, std::uint32_t> unique;
    std::vector<std::vector<std::uint32_t>> subMeshes;
    bool allNormals = true;
    for (const auto& shape : shapes) {
        std::vector<std::uint32_t> indices;
        // The indices are later passed on as a flat list read in threes, so one face of another
        // size would shift the triangles after it.
        for (std::size_t f = 0; f < shape.mesh.num_face_vertices.size(); ++f)
            if (shape.mesh.num_face_vertices[f] != 3)
                throw AssetError(file + ": face " + std::to_string(f + 1) + " of '" + shape.name +
                                 "' is not a triangle");
        for (const auto& index : shape.mesh.indices) {
            // A position is required, so a negative index is refused here, while for normals and
            // texture coordinates below it means "not given". Messages add 1 because OBJ counts
            // from one: index 8 with 8 positions reads "uses vertex 9 of 8".
            if (index.vertex_index < 0 || static_cast<std::size_t>(index.vertex_index) >= positionCount)
                throw AssetError(file + ": a face of '" + shape.name + "' uses vertex " +
                                 std::to_string(index.vertex_index + 1) + " of " +
                                 std::to_string(positionCount));
            if (index.normal_index >= 0 && static_cast<std::size_t>(index.normal_index) >= normalCount)
                throw AssetError(file + ": a face of '" + shape.name + "' uses normal " +
                                 std::to_string(index.normal_index + 1) + " of " +
                                 std::to_string(normalCount));
            if (index.texcoord_index >= 0 && static_cast<std::size_t>(index.texcoord_index) >= uvCount)
                throw AssetError(file + ": a face of '" + shape.name + "' uses texture coordinate " +
                                 std::to_string(index.texcoord_index + 1) + " of " + std::to_string(uvCount));
            const auto key = std::make_tuple(index.vertex_index, index.normal_index, index.texcoord_index);
            auto found = unique.find(key);
            if (found == unique.end()) {
                const auto v = static_cast<std::size_t>(index.vertex_index);
                positions.emplace_back(attrib.vertices[3 * v], attrib.vertices[3 * v + 1],
                                       attrib.vertices[3 * v + 2]);
                if (index.normal_index >= 0) {
                    const auto n = static_cast<std::size_t>(index.normal_index);
                    normals.emplace_back(attrib.normals[3 * n], attrib.normals[3 * n + 1],
                                         attrib.normals[3 * n + 2]);
                } else {
                    // The zero is a placeholder that keeps normals the same length as positions;
                    // the flag makes sure it gets replaced after the mesh is filled.
                    normals.emplace_back(0.0f);
                    allNormals = false;
                }
                if (index.texcoord_index >= 0) {
                    const auto t = static_cast<std::size_t>(index.texcoord_index);
                    uvs.emplace_back(attrib.texcoords[2 * t], attrib.texcoords[2 * t + 1]);
                } else {
                    uvs.emplace_back(0.0f);
                }
                // The new vertex has already been appended, so its number is the size minus one.
                found = unique.emplace(key, static_cast<std::uint32_t>(positions.size() - 1)).first;
            }
            indices.push_back(found->second);
        }
        // Shapes without faces get no sub-mesh, so numbering can differ from the file: with faces
        // in the first and third shapes only, they become sub-meshes 0 and 1.
        if (!indices.empty()) subMeshes.push_back(std::move(indices));
    }
    if (subMeshes.empty()) throw AssetError(file + ": the OBJ mesh has no faces");

    auto mesh = std::make_shared<Mesh>(std::filesystem::path(file).stem().string());
    mesh->SetVertices(std::move(positions));
    mesh->SetNormals(std::move(normals));
    mesh->SetUv(std::move(uvs));
    mesh->SetSubMeshCount(static_cast<int>(subMeshes.size()));
    for (std::size_t i = 0; i < subMeshes.size(); ++i)
        mesh->SetTriangles(std::move(subMeshes[i]), static_cast<int>(i));
    // One corner without a normal is enough to recalculate normals for the mesh as a whole. This
    // comes before the tangents, which are worked out against the final normals.
    if (!allNormals) mesh->RecalculateNormals();
    mesh->RecalculateTangents();
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> MeshLoader::Load(const std::string& resourcePath) {
    auto& cache = Cache();
    if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
    const auto file = Assets::PathOf(resourcePath, ".obj");
    auto mesh = FromObjText(Assets::ReadText(file), file.string());
    // Reached only when parsing succeeded, so a broken file is read again on the next call.
    cache[resourcePath] = mesh;
    return mesh;
}

// Drops only the cache's references; a mesh in use lives on with its holders.
void MeshLoader::ClearCache() {
    Cache().clear();
}

}  // namespace tessarin
