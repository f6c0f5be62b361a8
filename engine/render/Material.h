#pragma once
// A shader with its values: a main colour, named colours, floats and
// textures ("_MainTex", "_FakeAOTex", ...), and how it blends into the picture.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Color.h"

namespace tessarin {

class Shader;
class Texture;

enum class BlendMode { Opaque, Alpha, Additive };
enum class CullMode { Back, Front, Off };
enum class CompareFunction { LessEqual, Less, Always };

// Render queues: opaque below Transparent, drawn front to back by material;
// Transparent and above drawn back to front after them.
struct RenderQueue {
    static constexpr int Background = 1000;
    static constexpr int Geometry = 2000;
    static constexpr int AlphaTest = 2450;
    static constexpr int Transparent = 3000;
    static constexpr int Overlay = 4000;
};

class Material {
public:
    explicit Material(std::shared_ptr<Shader> shader);
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string Name;
    int Queue = RenderQueue::Geometry;
    BlendMode Blend = BlendMode::Opaque;
    bool ZWrite = true;
    CompareFunction ZTest = CompareFunction::LessEqual;
    CullMode Cull = CullMode::Back;

    // A new material with the same shader and values.
    std::shared_ptr<Material> Clone() const;

    const std::shared_ptr<Shader>& GetShader() const { return _shader; }
    void SetShader(std::shared_ptr<Shader> shader);
    // Queues above 2500 take the transparent pass.
    bool IsTransparent() const { return Queue > 2500; }

    // The main colour, "_Color".
    Color GetColor() const { return GetColor("_Color"); }
    void SetColor(const Color& color) { SetColor("_Color", color); }
    Color GetColor(const std::string& name) const;
    void SetColor(const std::string& name, const Color& color);
    float GetFloat(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    bool HasProperty(const std::string& name) const;

    // The main texture, "_MainTex".
    std::shared_ptr<Texture> MainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }
    std::shared_ptr<Texture> GetTexture(const std::string& name) const;
    void SetTexture(const std::string& name, std::shared_ptr<Texture> texture);

    const std::map<std::string, Color>& Colors() const { return _colors; }
    const std::map<std::string, float>& Floats() const { return _floats; }
    const std::map<std::string, std::shared_ptr<Texture>>& Textures() const { return _textures; }
    // Changes whenever the shader or a named value does. Stamps are unique
    // across materials, and a copy keeps its source's: equal stamps mean equal
    // values, so a frame's fingerprint reads one number in place of every name.
    std::uint64_t Stamp() const { return _stamp; }

private:
    void Changed();

    std::uint64_t _stamp = 0;
    std::shared_ptr<Shader> _shader;
    std::map<std::string, Color> _colors;
    std::map<std::string, float> _floats;
    std::map<std::string, std::shared_ptr<Texture>> _textures;
};

}  // namespace tessarin
