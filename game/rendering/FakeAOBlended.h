#pragma once
// Baked contact shading: each game tile's raised chains are rendered once,
// from straight above, into a texture that the tile's base top material reads
// as "_FakeAOTex". Tiles ask while they build; the fifth request of a level
// bakes all of them together at the end of that frame, after rendering.
//
// The plate's soft shade is that silhouette blurred, once, after the batch's
// bakes (the blurred cover in the texture's rgb, the silhouette kept in its
// alpha). The batch's silhouettes are blurred side by side into one scratch
// target and copied back: a software rasterizer pays for every target a pass
// draws into and every picture read back in between, more than for the blur.
// Only the texels a chain can darken are blurred and copied: the bake is
// cleared to the blur of its flat background, so the rest already is what
// the blur would make of it.
//
// One instance lives in the game scene. Its camera is a template (see
// BakeCameraTemplate) selecting the layer "GameTileBump", to which every
// object tagged "Bumb" is moved before a bake.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/scene/Component.h"

namespace tessarin {

class Camera;
class Material;
class RenderTexture;
class Tile;

class FakeAOBlended : public Component {
public:
    // Authored: the camera cloned for each bake (usually a template's).
    Ref<Camera> m_fakeAOCamera;

    // Queues one bake of `tile` into `material`. Throws NullReferenceError
    // when no FakeAOBlended was ever created.
    static void SetupFakeAO(Tile& tile, std::shared_ptr<Material> material);

    // Bake size in pixels, square.
    static constexpr int kTextureSize = 512;
    // Requests that make a batch: one per game tile of a level.
    static constexpr std::size_t kBatchSize = 5;
    // The shader that blurs a bake into the plate's shade.
    static constexpr const char* kBlurShader = "ContactShadeBlur";

protected:
    void OnCreate() override;

private:
    friend class FakeAOBlendedTestAccess;

    static Task IEProcessQueue();
    static void IESetupFakeAO(const Ref<Tile>& tile, const std::shared_ptr<Material>& material);
    // Texels from the bottom-left corner.
    struct Box {
        int x = 0, y = 0, width = 0, height = 0;
    };
    // A bake drawn and waiting for its blur, the plate it shades, and the
    // texels its chains can darken (empty when it drew nothing).
    struct Unblurred {
        std::shared_ptr<RenderTexture> texture;
        std::shared_ptr<Material> plate;
        Box shaded;
    };
    // The bake's drawn box grown by the blur's reach, clipped to the texture.
    static Box ShadedBox(const Camera& camera, float radius);
    // Blurs the batch's bakes and hands each to its plate.
    static void ShadePlates(std::vector<Unblurred> bakes);
    // False when the blur could not be drawn.
    static bool BlurShades(const std::vector<Unblurred>& bakes);
    static void SetupBumps();
    static Ref<Camera> SetupCamera(std::int32_t index);
    static std::shared_ptr<RenderTexture> SetupRenderTexture(std::int32_t index);

    static inline Ref<FakeAOBlended> Instance;
    static inline Ref<Camera> FakeAOCamera;
    static inline std::map<std::int32_t, Ref<Camera>> Cameras;
    static inline std::map<std::int32_t, std::shared_ptr<RenderTexture>> RenderTextures;
    // Absent until the first instance is created.
    static inline std::optional<std::deque<std::function<void()>>> BakeRequests;
    // The batch being baked, in request order.
    static inline std::vector<Unblurred> Baked;
};

}  // namespace tessarin
