#pragma once
// A recorded list of drawing commands that a camera runs at a stage of its
// rendering (see Camera::AddCommandBuffer).

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Color.h"

namespace tessarin {

class Material;
class Mesh;
class RenderTexture;

enum class CameraEvent { BeforeForwardOpaque, AfterForwardOpaque, AfterEverything };
enum class RenderBufferLoadAction { Load, Clear, DontCare };
enum class RenderBufferStoreAction { Store, DontCare };

// Where a command buffer draws: the running camera's own target, or a render texture.
struct RenderTargetIdentifier {
    static RenderTargetIdentifier CameraTarget() { return {}; }
    RenderTargetIdentifier() = default;
    RenderTargetIdentifier(std::shared_ptr<RenderTexture> texture) : Texture(std::move(texture)) {}
    std::shared_ptr<RenderTexture> Texture;  // null: the camera's target
};

class CommandBuffer {
public:
    CommandBuffer() = default;
    explicit CommandBuffer(std::string name) : Name(std::move(name)) {}

    std::string Name;

    struct SetTarget {
        RenderTargetIdentifier target;
        RenderBufferLoadAction load;
        RenderBufferStoreAction store;
    };
    struct ClearTarget {
        bool depth;
        bool color;
        Color background;
    };
    struct Draw {
        std::shared_ptr<Mesh> mesh;
        glm::mat4 matrix;
        std::shared_ptr<Material> material;
        int subMesh;
        int pass;
    };
    using Command = std::variant<SetTarget, ClearTarget, Draw>;

    void SetRenderTarget(RenderTargetIdentifier target,
                         RenderBufferLoadAction load = RenderBufferLoadAction::Load,
                         RenderBufferStoreAction store = RenderBufferStoreAction::Store);
    void ClearRenderTarget(bool clearDepth, bool clearColor, const Color& background);
    // Throws NullReferenceError for a missing mesh or material, at recording time.
    void DrawMesh(std::shared_ptr<Mesh> mesh, const glm::mat4& matrix, std::shared_ptr<Material> material,
                  int subMesh = 0, int pass = 0);
    void Clear() { _commands.clear(); }

    const std::vector<Command>& Commands() const { return _commands; }
    std::size_t SizeInCommands() const { return _commands.size(); }

private:
    std::vector<Command> _commands;
};

}  // namespace tessarin
