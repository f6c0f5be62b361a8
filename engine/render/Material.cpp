#include "engine/render/Material.h"

#include "engine/core/Errors.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace tessarin {

Material::Material(std::shared_ptr<Shader> shader) : _shader(std::move(shader)) {
    if (!_shader) throw NullReferenceError("a material needs a shader");
    _colors["_Color"] = Color(1.0f);
}

std::shared_ptr<Material> Material::Clone() const {
    return std::make_shared<Material>(*this);
}

void Material::SetShader(std::shared_ptr<Shader> shader) {
    if (!shader) throw NullReferenceError("a material needs a shader");
    _shader = std::move(shader);
}

Color Material::GetColor(const std::string& name) const {
    auto it = _colors.find(name);
    return it == _colors.end() ? Color(0.0f) : it->second;
}
void Material::SetColor(const std::string& name, const Color& color) {
    _colors[name] = color;
}

float Material::GetFloat(const std::string& name) const {
    auto it = _floats.find(name);
    return it == _floats.end() ? 0.0f : it->second;
}
void Material::SetFloat(const std::string& name, float value) {
    _floats[name] = value;
}

bool Material::HasProperty(const std::string& name) const {
    return _colors.count(name) || _floats.count(name) || _textures.count(name);
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& name) const {
    auto it = _textures.find(name);
    return it == _textures.end() ? nullptr : it->second;
}
void Material::SetTexture(const std::string& name, std::shared_ptr<Texture> texture) {
    if (texture)
        _textures[name] = std::move(texture);
    else
        _textures.erase(name);
}

}  // namespace tessarin
