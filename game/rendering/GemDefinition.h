#pragma once
// A gem picture: the texture a gem shows. Authored as a JSON record,
// e.g. assets/Tessarin/GemDefinitions/Ruby.json: {"texture": "textures/Gems/Ruby"}.

#include <memory>

namespace tessarin {

class Record;
class Texture2D;

class GemDefinition {
public:
    GemDefinition() = default;
    // Throws AssetError naming the file and field when the picture is missing or unreadable.
    static GemDefinition FromRecord(const Record& record);

    const std::shared_ptr<Texture2D>& Texture() const { return _texture; }

private:
    std::shared_ptr<Texture2D> _texture;
};

}  // namespace tessarin
