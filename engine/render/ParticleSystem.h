#pragma once
// Particles emitted over time from a point, a sphere, a box or the surface of
// a mesh renderer, living for a while and drawn as camera-facing additive
// quads whose size and colour may change over their life. Simulated in world
// space from the scaled frame time; visual only, so it draws from its own
// random generator and leaves the shared source to the game.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Curve.h"
#include "engine/scene/Component.h"

namespace tessarin {

class Material;
class Mesh;
class MeshRenderer;
class Record;

class ParticleSystem : public Component {
public:
    // A value drawn uniformly between two constants for each new particle.
    struct MinMax {
        float Min = 0.0f;
        float Max = 0.0f;
        MinMax() = default;
        MinMax(float value) : Min(value), Max(value) {}
        MinMax(float min, float max) : Min(min), Max(max) {}
    };
    struct MainModule {
        MinMax StartLifetime{1.0f};
        MinMax StartSpeed{0.0f};
        MinMax StartSize{0.05f};
        Color StartColor{1.0f};
        float GravityModifier = 0.0f;
        int MaxParticles = 1000;
        bool PlayOnAwake = true;
    };
    struct EmissionModule {
        bool Enabled = true;
        float RateOverTime = 10.0f;  // particles per second
    };
    enum class ShapeType { Point, Sphere, Box, MeshRenderer };
    struct ShapeModule {
        bool Enabled = true;
        ShapeType Type = ShapeType::Sphere;
        float Radius = 0.5f;
        glm::vec3 BoxSize{1.0f};
        // With Type MeshRenderer: particles start on this renderer's surface, moving along its normal.
        Ref<tessarin::MeshRenderer> MeshRenderer;
        float NormalOffset = 0.0f;
        // With Type MeshRenderer: only faces whose normal, in the renderer's own frame, has at
        // least this y (1 faces straight up), so a mesh half sunk into another emits from what shows.
        float MinNormalY = -1.0f;
    };
    struct SizeOverLifetimeModule {
        bool Enabled = false;
        AnimationCurve Size;  // factor of the start size over life 0..1
    };
    struct ColorOverLifetimeModule {
        bool Enabled = false;
        tessarin::Gradient Color;  // multiplies the start colour over life 0..1
    };
    struct Particle {
        glm::vec3 Position{0.0f};
        glm::vec3 Velocity{0.0f};
        float Age = 0.0f;
        float Lifetime = 1.0f;
        float StartSize = 0.05f;
        Color StartColor{1.0f};
    };

    ParticleSystem() = default;
    // A copy takes the settings and starts with no particles.
    ParticleSystem(const ParticleSystem& other);
    ~ParticleSystem() override;

    MainModule Main;
    EmissionModule Emission;
    ShapeModule Shape;
    SizeOverLifetimeModule SizeOverLifetime;
    ColorOverLifetimeModule ColorOverLifetime;
    // Drawn with; null uses the additive "Particle" shader.
    std::shared_ptr<Material> RendererMaterial;

    void Play();
    void Stop(bool clear = false);
    bool IsPlaying() const { return _playing; }
    void Clear() { _particles.clear(); }
    void Emit(int count);
    // Ages the particles by `seconds` and emits what the rate asks for.
    void Simulate(float seconds);
    std::size_t ParticleCount() const { return _particles.size(); }
    const std::vector<Particle>& Particles() const { return _particles; }
    float SizeOf(const Particle& particle) const;
    Color ColorOf(const Particle& particle) const;

    // Settings from an authored record (main, emission, shape, sizeOverLifetime,
    // colorOverLifetime, material); errors name the file and field.
    void Configure(const Record& record);
    // The material drawn with: RendererMaterial or the shared default.
    std::shared_ptr<Material> DrawMaterial() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    float Draw(const MinMax& range);
    void SpawnOne();
    bool SurfacePoint(glm::vec3& position, glm::vec3& normal);

    std::vector<Particle> _particles;
    bool _playing = false;
    bool _awoken = false;
    float _emitDebt = 0.0f;
    std::minstd_rand _random{NextSeed()};
    static std::uint32_t NextSeed();

    // Area table of the emitting faces, rebuilt when the mesh or the face filter changes.
    const Mesh* _surfaceMesh = nullptr;
    std::size_t _surfaceVertexCount = 0;
    float _surfaceMinNormalY = -1.0f;
    std::vector<std::size_t> _surfaceTriangles;  // first index of each emitting triangle
    std::vector<float> _surfaceAreas;            // running sum of their areas
};

}  // namespace tessarin
