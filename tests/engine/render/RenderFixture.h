/*
 * Gives render tests an empty scene to start from and static helpers to fill it. A test makes a
 * mesh and a material, places them with Drawn, looks at them through TopCamera into a
 * RenderTexture or the window, runs a frame and picks colours out of the bytes read back. Expected
 * pixels follow from the helpers' fixed geometry: a camera looking straight down, with a blue
 * clear colour where nothing is drawn. Ambient light is global, so it is saved before a test and
 * put back after it.
 */
#pragma once
// A real window and GL context for render tests (offscreen video driver),
// with small meshes and helpers to read pixels back.

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Window.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "support/EngineTest.h"
#include "support/TestWindow.h"

namespace tessarin {

class RenderTest : public EngineTest {
protected:
    static constexpr int kSize = 64;

    // Runs once after a suite's last test; TearDown leaves the window open in between.
    static void TearDownTestSuite() { Window::Close(); }

    void SetUp() override {
        EngineTest::SetUp();
        OpenTestWindow(kSize, kSize);
        SceneManager::Register("Render Test", [] {});
        // Loading a scene with an empty builder means a test does not see the objects of the one
        // before.
        SceneManager::LoadSceneNow("Render Test");
        saved = {RenderSettings::AmbientSky, RenderSettings::AmbientGround};
    }
    void TearDown() override {
        RenderSettings::AmbientSky = saved.first;
        RenderSettings::AmbientGround = saved.second;
        EngineTest::TearDown();
    }

    // A square in the xz plane, facing +y.
    static std::shared_ptr<Mesh> Quad(float half) {
        auto mesh = std::make_shared<Mesh>("Quad");
        mesh->SetVertices({{-half, 0, -half}, {-half, 0, half}, {half, 0, half}, {half, 0, -half}});
        mesh->SetUv({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        // For corners 0, 1, 2, cross(b - a, c - a) is (0, 4 * half * half, 0), so the square faces
        // the camera above it. Another index order would turn it away and let culling hide it.
        mesh->SetTriangles({0, 1, 2, 0, 2, 3});
        mesh->RecalculateNormals();
        return mesh;
    }

    // A box centred on the origin with outward faces.
    static std::shared_ptr<Mesh> Box(const glm::vec3& half) {
        // Each face gets four vertices of its own, 24 in all. If faces shared corners,
        // RecalculateNormals would average three directions there and the lighting would no longer
        // be flat. No UVs are set.
        std::vector<glm::vec3> v;
        std::vector<std::uint32_t> t;
        const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (int axis = 0; axis < 3; ++axis)
            for (float sign : {1.0f, -1.0f}) {
                const glm::vec3 n = axes[axis] * sign;
                // u and w are the next two axes in turn, so cross(u, w) points along +axis for
                // both signs. For the negative face that is inward, which is why the dot product
                // below has to choose between two index orders.
                const glm::vec3 u = axes[(axis + 1) % 3], w = axes[(axis + 2) % 3];
                const auto base = static_cast<std::uint32_t>(v.size());
                for (auto [a, b] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}})
                    v.push_back((n + u * a + w * b) * half);
                // Clockwise seen from outside: cross(b - a, c - a) points along n.
                if (glm::dot(glm::cross(v[base + 1] - v[base], v[base + 2] - v[base]), n) > 0)
                    t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
                else
                    t.insert(t.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
            }
        auto mesh = std::make_shared<Mesh>("Box");
        mesh->SetVertices(v);
        mesh->SetTriangles(t);
        mesh->RecalculateNormals();
        return mesh;
    }

    static std::shared_ptr<Material> Lit(const Color& color) {
        auto material = std::make_shared<Material>(Shader::Find("Lit"));
        material->SetColor(color);
        return material;
    }

    // The mesh and material are shared with the caller, not copied, so a test can change them
    // later and see the change drawn.
    static Ref<GameObject> Drawn(const char* name, std::shared_ptr<Mesh> mesh,
                                 std::shared_ptr<Material> material,
                                 const glm::vec3& position = glm::vec3(0.0f)) {
        auto object = GameObject::Create(name);
        object->GetTransform().SetPosition(position);
        object->AddComponent<MeshFilter>()->SharedMesh = std::move(mesh);
        object->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
        return object;
    }

    // A camera above the origin looking straight down, +x right and +z up in the picture.
    static Ref<Camera> TopCamera(float height = 5.0f) {
        auto object = GameObject::Create("Camera");
        object->GetTransform().SetPosition({0, height, 0});
        object->GetTransform().SetRotation(Euler(90, 0, 0));
        auto camera = object->AddComponent<Camera>();
        // At 60 degrees the view reaches height * tan(30°) to each side: 2.89 units at y = 0 for a
        // height of 5. In a square picture of 128 pixels that is about 22 pixels a unit, which is
        // how tests turn positions into pixels.
        camera->FieldOfView = 60.0f;
        camera->BackgroundColor = Color(0.0f, 0.0f, 1.0f, 1.0f);
        return camera;
    }

    // Four bytes a pixel, row after row: in a picture 32 wide, x = 2, y = 1 starts at byte (32 +
    // 2) * 4 = 136. The pixel must lie inside the picture, and the list must not be the empty one
    // a released texture returns.
    static glm::vec3 Rgb(const std::vector<std::uint8_t>& pixels, int width, int x, int y) {
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    // A plain sum from 0 to 765, good for comparing two pixels but not a measure of perceived
    // light.
    static float Brightness(const glm::vec3& rgb) { return rgb.r + rgb.g + rgb.b; }

    std::pair<Color, Color> saved;
};

}  // namespace tessarin
