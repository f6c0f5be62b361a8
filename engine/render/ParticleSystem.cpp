/*
 * Spawns and moves particles in world space and reads their settings from a record. Update hands
 * the frame time to Simulate, which ages, moves and removes the living particles, then turns the
 * emission rate into a whole count for Emit. Emit calls SpawnOne, which takes a start position and
 * direction from the shape, with SurfacePoint serving mesh surfaces, and draws speed, lifetime and
 * size. SizeOf, ColorOf and DrawMaterial only answer how a particle looks and leave the simulation
 * untouched.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <glm/gtc/constants.hpp>
#include <nlohmann/json.hpp>

#include "engine/assets/MaterialLoader.h"
#include "engine/assets/Record.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"

namespace tessarin {

// Steps one static value shared by all systems, wrapping at 32 bits, so systems built one after
// another start from different states. The final OR makes the seed odd and therefore never zero.
std::uint32_t ParticleSystem::NextSeed() {
    static std::uint32_t next = 0x2545F491u;
    next = next * 1664525u + 1013904223u;
    return next | 1u;
}

// Runtime state keeps its member defaults: the copy is not playing, gets a fresh seed, and obeys
// PlayOnAwake at its own first enable.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Component(other),
      Main(other.Main),
      Emission(other.Emission),
      Shape(other.Shape),
      SizeOverLifetime(other.SizeOverLifetime),
      ColorOverLifetime(other.ColorOverLifetime),
      RendererMaterial(other.RendererMaterial) {}

ParticleSystem::~ParticleSystem() {
    if (IsActiveAndEnabled()) Renderer::Unregister(this);
}

void ParticleSystem::OnEnable() {
    Renderer::Register(this);
    // PlayOnAwake counts once per system. After a later disable and enable, _playing is whatever
    // it was, so a stopped system stays stopped.
    if (!_awoken) {
        _awoken = true;
        if (Main.PlayOnAwake) Play();
    }
}

void ParticleSystem::OnDisable() {
    Renderer::Unregister(this);
}

void ParticleSystem::Update() {
    Simulate(Time::DeltaTime());
}

void ParticleSystem::Play() {
    _playing = true;
}

void ParticleSystem::Stop(bool clear) {
    _playing = false;
    // The unspent fraction goes too, so the next Play starts counting from zero. Without clear,
    // living particles keep moving in Simulate until they expire.
    _emitDebt = 0.0f;
    if (clear) _particles.clear();
}

float ParticleSystem::Draw(const MinMax& range) {
    // A constant or reversed range gives Min and leaves _random unadvanced; the distribution below
    // needs Min <= Max.
    if (range.Max <= range.Min) return range.Min;
    return std::uniform_real_distribution<float>(range.Min, range.Max)(_random);
}

// Picks a random point on the emitting faces, weighted by area, and returns it with its normal in
// world space. On false both outputs are left unwritten. The mesh must still have its CPU copy,
// since positions and indices are read here.
bool ParticleSystem::SurfacePoint(glm::vec3& position, glm::vec3& normal) {
    MeshRenderer* renderer = Shape.MeshRenderer.Get();
    if (!renderer) return false;
    const auto mesh = renderer->DrawnMesh();
    if (!mesh || !mesh->IsReadable() || mesh->VertexCount() == 0) return false;
    if (_surfaceMesh != mesh.get() || _surfaceVertexCount != mesh->VertexCount() ||
        _surfaceMinNormalY != Shape.MinNormalY) {
        _surfaceMesh = mesh.get();
        _surfaceVertexCount = mesh->VertexCount();
        _surfaceMinNormalY = Shape.MinNormalY;
        _surfaceTriangles.clear();
        _surfaceAreas.clear();
        const auto& v = mesh->Vertices();
        const auto triangles = mesh->Triangles();
        float total = 0.0f;
        for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
            const glm::vec3 cross =
                glm::cross(v[triangles[i + 1]] - v[triangles[i]], v[triangles[i + 2]] - v[triangles[i]]);
            const float twiceArea = glm::length(cross);
            // The cross product's length is twice the area, and dividing y by it gives the unit
            // normal's y. Edges (0,0,2) and (2,0,0) give (0,4,0): the ratio is 1 and the area
            // added is 2. Zero-area triangles must leave before the division.
            if (twiceArea <= 0.0f || cross.y / twiceArea < Shape.MinNormalY) continue;
            total += 0.5f * twiceArea;
            _surfaceTriangles.push_back(i);
            _surfaceAreas.push_back(total);
        }
    }
    if (_surfaceAreas.empty() || _surfaceAreas.back() <= 0.0f) return false;
    // Each triangle owns a stretch of the running sum as long as its area. Areas 2, 1, 3 give sums
    // 2, 3, 6, so a pick of 2.5 lands on the second triangle. The clamp below keeps the index
    // inside the table.
    const float pick = std::uniform_real_distribution<float>(0.0f, _surfaceAreas.back())(_random);
    const std::size_t first = _surfaceTriangles[std::min<std::size_t>(
        static_cast<std::size_t>(std::lower_bound(_surfaceAreas.begin(), _surfaceAreas.end(), pick) -
                                 _surfaceAreas.begin()),
        _surfaceAreas.size() - 1)];
    const auto triangles = mesh->Triangles();
    const auto& v = mesh->Vertices();
    const glm::vec3 a = v[triangles[first]], b = v[triangles[first + 1]], c = v[triangles[first + 2]];
    float u = std::uniform_real_distribution<float>(0.0f, 1.0f)(_random);
    float w = std::uniform_real_distribution<float>(0.0f, 1.0f)(_random);
    // Half of the unit square lies outside the triangle; mirroring it back keeps the spread even
    // without drawing again. For example, 0.8 and 0.6 become 0.2 and 0.4.
    if (u + w > 1.0f) {
        u = 1.0f - u;
        w = 1.0f - w;
    }
    const glm::vec3 local = a + (b - a) * u + (c - a) * w;
    const glm::vec3 faceNormal = glm::cross(b - a, c - a);
    const glm::mat4 world = renderer->GetTransform().LocalToWorldMatrix();
    position = glm::vec3(world * glm::vec4(local, 1.0f));
    // The inverse transpose keeps the normal perpendicular to the face under uneven scale. It also
    // changes the length, hence the normalize, with straight up as the answer for a zero-length
    // normal.
    const glm::vec3 n = glm::transpose(glm::inverse(glm::mat3(world))) * faceNormal;
    normal = glm::length(n) > 0.0f ? glm::normalize(n) : glm::vec3(0, 1, 0);
    return true;
}

void ParticleSystem::SpawnOne() {
    // At the limit the request is dropped silently. Simulate has already taken it off the debt, so
    // it is not made up later.
    if (static_cast<int>(_particles.size()) >= Main.MaxParticles) return;
    const Transform& transform = GetTransform();
    glm::vec3 position = transform.Position();
    glm::vec3 direction(0, 1, 0);
    std::uniform_real_distribution<float> signedUnit(-1.0f, 1.0f);
    if (Shape.Enabled) {
        switch (Shape.Type) {
            case ShapeType::Point:
                break;
            case ShapeType::Sphere: {
                glm::vec3 d;
                // Redrawing until the point falls inside the unit sphere gives even directions,
                // which cube corners would otherwise bias. The lower bound keeps normalize away
                // from a near-zero vector.
                do d = {signedUnit(_random), signedUnit(_random), signedUnit(_random)};
                while (glm::dot(d, d) > 1.0f || glm::dot(d, d) < 1e-6f);
                direction = glm::normalize(transform.Rotation() * d);
                // The cube root fills the volume evenly: half the radius holds an eighth of the
                // volume, and a draw of 0.125 gives 0.5. As direction has unit length, Radius is
                // in world units.
                position += direction * Shape.Radius *
                            std::cbrt(std::uniform_real_distribution<float>(0.0f, 1.0f)(_random));
                break;
            }
            case ShapeType::Box: {
                const glm::vec3 local(signedUnit(_random), signedUnit(_random), signedUnit(_random));
                // The draws span -1..1, so half the size reaches each face: a side of 4 gives
                // -2..2.
                position = transform.TransformPoint(local * Shape.BoxSize * 0.5f);
                direction = transform.Up();
                break;
            }
            case ShapeType::MeshRenderer: {
                glm::vec3 normal;
                // Without a usable surface the particle still spawns, at this object's position
                // and heading up.
                if (SurfacePoint(position, normal)) {
                    direction = normal;
                    position += normal * Shape.NormalOffset;
                }
                break;
            }
        }
    }
    Particle particle;
    particle.Position = position;
    particle.Velocity = direction * Draw(Main.StartSpeed);
    // The floor keeps the age / lifetime division in SizeOf and ColorOf away from zero.
    particle.Lifetime = std::max(1e-3f, Draw(Main.StartLifetime));
    particle.StartSize = Draw(Main.StartSize);
    particle.StartColor = Main.StartColor;
    _particles.push_back(particle);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) SpawnOne();
}

void ParticleSystem::Simulate(float seconds) {
    if (seconds <= 0.0f) return;
    const glm::vec3 gravity(0.0f, -9.81f * Main.GravityModifier, 0.0f);
    // Velocity is updated before position, so gravity already acts within the same step. Emission
    // comes last, so new particles start at age 0 and first move in the next step.
    for (auto& particle : _particles) {
        particle.Age += seconds;
        particle.Velocity += gravity * seconds;
        particle.Position += particle.Velocity * seconds;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.Age >= p.Lifetime; });
    // Dropping the debt while idle prevents leftover emission when it resumes.
    if (!_playing || !Emission.Enabled || Emission.RateOverTime <= 0.0f) {
        _emitDebt = 0.0f;
        return;
    }
    // Fractions carry over between steps, so the rate holds at any frame length. At 10 per second
    // and steps of 0.25, the debt is 2.5: two are emitted and 0.5 stays, then 3.0 emits three.
    _emitDebt += Emission.RateOverTime * seconds;
    const int due = static_cast<int>(_emitDebt);
    _emitDebt -= static_cast<float>(due);
    Emit(due);
}

// The curve is read at the fraction of life spent: age 0.5 of lifetime 2 reads it at 0.25. ColorOf
// does the same with its gradient.
float ParticleSystem::SizeOf(const Particle& particle) const {
    if (!SizeOverLifetime.Enabled) return particle.StartSize;
    return particle.StartSize *
           SizeOverLifetime.Size.Evaluate(std::clamp(particle.Age / particle.Lifetime, 0.0f, 1.0f));
}

Color ParticleSystem::ColorOf(const Particle& particle) const {
    if (!ColorOverLifetime.Enabled) return particle.StartColor;
    return particle.StartColor *
           ColorOverLifetime.Color.Evaluate(std::clamp(particle.Age / particle.Lifetime, 0.0f, 1.0f));
}

std::shared_ptr<Material> ParticleSystem::DrawMaterial() const {
    if (RendererMaterial) return RendererMaterial;
    // A weak pointer lets systems share one default without keeping it alive; once the last holder
    // lets go, the next call builds it again.
    static std::weak_ptr<Material> shared;
    auto material = shared.lock();
    if (!material) {
        material = std::make_shared<Material>(Shader::Find("Particle"));
        material->Name = "Default-Particle";
        material->Queue = RenderQueue::Transparent;
        material->Blend = BlendMode::Additive;
        material->ZWrite = false;
        material->Cull = CullMode::Off;
        shared = material;
    }
    return material;
}

namespace {

// A single number sets Min and Max alike, which Draw returns as a constant. Both Fail calls must
// not return: the last one stands where a value would be due.
ParticleSystem::MinMax ReadMinMax(const Record& record, const std::string& key,
                                  ParticleSystem::MinMax fallback) {
    if (!record.Has(key)) return fallback;
    const nlohmann::json& value = record.Json().at(key);
    if (value.is_number()) return {value.get<float>()};
    if (value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number()) {
        const float a = value[0].get<float>(), b = value[1].get<float>();
        if (b < a) record.Fail(key, "expected [min, max] with min <= max");
        return {a, b};
    }
    record.Fail(key, "expected a number or [min, max]");
}

ParticleSystem::ShapeType ReadShapeType(const Record& record, const std::string& key) {
    const std::string name = record.String(key, "Sphere");
    if (name == "Point") return ParticleSystem::ShapeType::Point;
    if (name == "Sphere") return ParticleSystem::ShapeType::Sphere;
    if (name == "Box") return ParticleSystem::ShapeType::Box;
    if (name == "MeshRenderer") return ParticleSystem::ShapeType::MeshRenderer;
    record.Fail(key, "expected Point, Sphere, Box or MeshRenderer, got \"" + name + "\"");
}

}  // namespace

// Sections and fields missing from the record keep their current values, apart from a shape's
// type, which falls back to Sphere. Values are stored as they are read, so a failure leaves the
// earlier ones applied. Shape.MeshRenderer is not read here and has to be set separately.
void ParticleSystem::Configure(const Record& record) {
    if (record.Has("main")) {
        const Record main = record.Child("main");
        Main.StartLifetime = ReadMinMax(main, "startLifetime", Main.StartLifetime);
        Main.StartSpeed = ReadMinMax(main, "startSpeed", Main.StartSpeed);
        Main.StartSize = ReadMinMax(main, "startSize", Main.StartSize);
        Main.StartColor = main.ColorValue("startColor", Main.StartColor);
        Main.GravityModifier = main.Float("gravityModifier", Main.GravityModifier);
        Main.MaxParticles = main.Int("maxParticles", Main.MaxParticles);
        if (Main.MaxParticles < 0) main.Fail("maxParticles", "must not be negative");
        Main.PlayOnAwake = main.Bool("playOnAwake", Main.PlayOnAwake);
    }
    if (record.Has("emission")) {
        const Record emission = record.Child("emission");
        Emission.Enabled = emission.Bool("enabled", Emission.Enabled);
        Emission.RateOverTime = emission.Float("rateOverTime", Emission.RateOverTime);
        if (Emission.RateOverTime < 0.0f) emission.Fail("rateOverTime", "must not be negative");
    }
    if (record.Has("shape")) {
        const Record shape = record.Child("shape");
        Shape.Enabled = shape.Bool("enabled", Shape.Enabled);
        Shape.Type = ReadShapeType(shape, "type");
        Shape.Radius = shape.Float("radius", Shape.Radius);
        Shape.BoxSize = shape.Vec3("boxSize", Shape.BoxSize);
        Shape.NormalOffset = shape.Float("normalOffset", Shape.NormalOffset);
        Shape.MinNormalY = shape.Float("minNormalY", Shape.MinNormalY);
        // These are the limits of a unit normal's y, which SurfacePoint compares with this value.
        if (Shape.MinNormalY < -1.0f || Shape.MinNormalY > 1.0f)
            shape.Fail("minNormalY", "must lie in -1..1");
    }
    // Having the section is what switches the module on; colorOverLifetime works the same way.
    if (record.Has("sizeOverLifetime")) {
        SizeOverLifetime.Enabled = true;
        SizeOverLifetime.Size = record.Curve("sizeOverLifetime");
    }
    if (record.Has("colorOverLifetime")) {
        ColorOverLifetime.Enabled = true;
        ColorOverLifetime.Color = record.GradientValue("colorOverLifetime");
    }
    if (record.Has("material")) {
        const std::string path = record.String("material");
        // A loading error is reported again through this record, so the message points at the
        // field that named the material.
        try {
            RendererMaterial = MaterialLoader::Load(path);
        } catch (const AssetError& failure) {
            record.Fail("material", failure.what());
        }
    }
}

}  // namespace tessarin
