/*
 * Builds a Material from a JSON record and keeps one shared copy per resource path. Load answers
 * from the cache, or gets the record through Assets and hands it to FromRecord, which finds the
 * shader first and then applies render state, textures, colours and floats. FromRecord does not
 * touch this cache, so calling it directly gives a new material. A value that cannot be used ends
 * in Record::Fail, which throws, so no half-built material is returned or cached.
 */
#include "engine/assets/MaterialLoader.h"

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/assets/Record.h"
#include "engine/assets/TextureLoader.h"
#include "engine/core/Errors.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

namespace tessarin {
namespace {

std::map<std::string, std::shared_ptr<Material>>& Cache() {
    static std::map<std::string, std::shared_ptr<Material>> cache;
    return cache;
}

// An integer is taken as it stands, so a material can sit between the named queues; a fraction
// such as 2.5 falls through to String and is refused there.
int Queue(const Record& record) {
    if (!record.Has("queue")) return RenderQueue::Geometry;
    const auto& value = record.Json().at("queue");
    if (value.is_number_integer()) return record.Int("queue");
    const std::string name = record.String("queue");
    if (name == "Background") return RenderQueue::Background;
    if (name == "Geometry") return RenderQueue::Geometry;
    if (name == "AlphaTest") return RenderQueue::AlphaTest;
    if (name == "Transparent") return RenderQueue::Transparent;
    if (name == "Overlay") return RenderQueue::Overlay;
    record.Fail(
        "queue",
        "expected a number or Background, Geometry, AlphaTest, Transparent or Overlay, got \"" + name + "\"");
}

// Maps a word to an enum value, matching case exactly. Enum is deduced from the fallback, since
// the braced list cannot supply it. The names gathered on the way serve the error: "blend": "Add"
// passes three entries and fails with "expected one of Opaque, Alpha, Additive".
template <typename Enum>
Enum Choice(const Record& record, const std::string& key, Enum fallback,
            std::initializer_list<std::pair<const char*, Enum>> choices) {
    if (!record.Has(key)) return fallback;
    const std::string name = record.String(key);
    std::string names;
    for (const auto& [text, value] : choices) {
        if (name == text) return value;
        names += names.empty() ? text : std::string(", ") + text;
    }
    record.Fail(key, "expected one of " + names + ", got \"" + name + "\"");
}

}  // namespace

std::shared_ptr<Material> MaterialLoader::FromRecord(const Record& record) {
    std::shared_ptr<Shader> shader;
    const std::string shaderName = record.String("shader");
    // The shader's own error does not say which material asked for it, so it is thrown again under
    // this record's file and field.
    try {
        shader = Shader::Find(shaderName);
    } catch (const AssetError& failure) {
        record.Fail("shader", failure.what());
    }
    auto material = std::make_shared<Material>(shader);
    material->Name = std::filesystem::path(record.File()).stem().string();
    material->SetColor(record.ColorValue("color", Color(1.0f)));
    material->Queue = Queue(record);
    material->Blend = Choice(
        record, "blend", BlendMode::Opaque,
        {{"Opaque", BlendMode::Opaque}, {"Alpha", BlendMode::Alpha}, {"Additive", BlendMode::Additive}});
    // The default asks IsTransparent(), so this stays below the queue and blend assignments;
    // higher up it would question a material still in its initial state.
    material->ZWrite = record.Bool("zWrite", !material->IsTransparent());
    material->ZTest = Choice(record, "zTest", CompareFunction::LessEqual,
                             {{"LessEqual", CompareFunction::LessEqual},
                              {"Less", CompareFunction::Less},
                              {"Always", CompareFunction::Always}});
    material->Cull = Choice(record, "cull", CullMode::Back,
                            {{"Back", CullMode::Back}, {"Front", CullMode::Front}, {"Off", CullMode::Off}});
    if (record.Has("textures")) {
        const Record textures = record.Child("textures");
        for (const auto& [slot, value] : textures.Json().items()) {
            // Reading through the child record makes a wrong type report as "textures._MainTex"
            // rather than the bare slot name.
            const std::string path = textures.String(slot);
            try {
                material->SetTexture(slot, TextureLoader::Load(path));
            } catch (const AssetError& failure) {
                textures.Fail(slot, failure.what());
            }
        }
    }
    if (record.Has("colors")) {
        const Record colors = record.Child("colors");
        for (const auto& [name, value] : colors.Json().items())
            material->SetColor(name, colors.ColorValue(name));
    }
    if (record.Has("floats")) {
        const Record floats = record.Child("floats");
        for (const auto& [name, value] : floats.Json().items()) material->SetFloat(name, floats.Float(name));
    }
    return material;
}

std::shared_ptr<Material> MaterialLoader::Load(const std::string& resourcePath) {
    auto& cache = Cache();
    if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
    auto material = FromRecord(Assets::LoadRecord(resourcePath));
    // Stored only after FromRecord succeeds, so a failed load leaves no entry and the next call
    // tries again.
    cache[resourcePath] = material;
    return material;
}

// Materials still held elsewhere stay alive; a later Load of the same path then builds a second,
// separate object.
void MaterialLoader::ClearCache() {
    Cache().clear();
}

}  // namespace tessarin
