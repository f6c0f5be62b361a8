/*
 * Turns a gem's JSON record into a definition by loading the texture it names, and reports a
 * failed load against the record's "texture" field.
 */
#include "game/rendering/GemDefinition.h"

#include "engine/assets/Record.h"
#include "engine/assets/TextureLoader.h"
#include "engine/core/Errors.h"
#include "engine/render/Texture2D.h"

namespace tessarin {

GemDefinition GemDefinition::FromRecord(const Record& record) {
    GemDefinition definition;
    const std::string path = record.String("texture");
    try {
        definition._texture = TextureLoader::Load(path);
    } catch (const AssetError& failure) {
        record.Fail("texture", failure.what());
    }
    return definition;
}

}  // namespace tessarin
