#pragma once
// The chain shader's data: when added, rewrites the tangents of its object's
// mesh to each vertex's place in its sub-mesh's bounding box, mapped to
// -1..1 per axis, with w = 0. The chain shader reads them to run its colour
// gradient across the whole raised chain rather than each piece.

#include "engine/scene/Component.h"

namespace tessarin {

class Mesh;

class ColorShading : public Component {
public:
    // Rewrites the tangents of `mesh` in place. An axis along which a
    // sub-mesh is flat maps to 0.
    static void WriteBoundingBoxTangents(Mesh& mesh);

protected:
    void OnCreate() override;
};

}  // namespace tessarin
