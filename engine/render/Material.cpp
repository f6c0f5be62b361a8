/*
 * Keeps named values in maps and takes a fresh stamp when the shader or one of those values really
 * changes. Setters compare first and return early on an equal value. Reading an absent name gives
 * a zero colour, 0 or null and does not add it.
 */
#include "engine/render/Material.h"

#include <atomic>

#include "engine/core/Errors.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace tessarin {

Material::Material(std::shared_ptr<Shader> shader) : _shader(std::move(shader)) {
    if (!_shader) throw NullReferenceError("a material needs a shader");
    _colors["_Color"] = Color(1.0f);
    Changed();
}

void Material::Changed() {
    // One counter serves all materials, and being atomic it gives distinct stamps across threads.
    // The first is 1. Public fields such as Queue and Blend do not pass through here, so changing
    // them leaves the stamp alone.
    static std::atomic<std::uint64_t> next{0};
    _stamp = ++next;
}

std::shared_ptr<Material> Material::Clone() const {
    return std::make_shared<Material>(*this);
}

void Material::SetShader(std::shared_ptr<Shader> shader) {
    if (!shader) throw NullReferenceError("a material needs a shader");
    if (shader == _shader) return;
    _shader = std::move(shader);
    Changed();
}

Color Material::GetColor(const std::string& name) const {
    auto it = _colors.find(name);
    return it == _colors.end() ? Color(0.0f) : it->second;
}
void Material::SetColor(const std::string& name, const Color& color) {
    // Setting the value it has changes nothing: a fade that holds still draws no frame.
    const auto [it, added] = _colors.try_emplace(name, color);
    if (!added && it->second == color) return;
    it->second = color;
    Changed();
}

float Material::GetFloat(const std::string& name) const {
    auto it = _floats.find(name);
    return it == _floats.end() ? 0.0f : it->second;
}
void Material::SetFloat(const std::string& name, float value) {
    const auto [it, added] = _floats.try_emplace(name, value);
    if (!added && it->second == value) return;
    it->second = value;
    Changed();
}

bool Material::HasProperty(const std::string& name) const {
    return _colors.count(name) || _floats.count(name) || _textures.count(name);
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& name) const {
    auto it = _textures.find(name);
    return it == _textures.end() ? nullptr : it->second;
}
void Material::SetTexture(const std::string& name, std::shared_ptr<Texture> texture) {
    // Null removes the slot, so the map holds no null textures; removing an absent name keeps the
    // stamp.
    if (texture) {
        auto& slot = _textures[name];
        if (slot == texture) return;
        slot = std::move(texture);
    } else if (_textures.erase(name) == 0) {
        return;
    }
    Changed();
}

}  // namespace tessarin
