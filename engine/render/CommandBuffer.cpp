/*
 * Appends each request to a list in call order and draws nothing itself. Draw entries share
 * ownership of their mesh and material, which therefore live at least as long as the recording.
 */
#include "engine/render/CommandBuffer.h"

#include "engine/core/Errors.h"

namespace tessarin {

void CommandBuffer::SetRenderTarget(RenderTargetIdentifier target, RenderBufferLoadAction load,
                                    RenderBufferStoreAction store) {
    _commands.emplace_back(SetTarget{std::move(target), load, store});
}

void CommandBuffer::ClearRenderTarget(bool clearDepth, bool clearColor, const Color& background) {
    _commands.emplace_back(ClearTarget{clearDepth, clearColor, background});
}

void CommandBuffer::DrawMesh(std::shared_ptr<Mesh> mesh, const glm::mat4& matrix,
                             std::shared_ptr<Material> material, int subMesh, int pass) {
    // The checks run before anything is appended, so a refused draw leaves the recorded list as it
    // was.
    if (!mesh) throw NullReferenceError("command buffer '" + Name + "': DrawMesh without a mesh");
    if (!material) throw NullReferenceError("command buffer '" + Name + "': DrawMesh without a material");
    if (subMesh < 0) throw ArgumentOutOfRangeError("subMesh", std::to_string(subMesh));
    _commands.emplace_back(Draw{std::move(mesh), matrix, std::move(material), subMesh, pass});
}

}  // namespace tessarin
