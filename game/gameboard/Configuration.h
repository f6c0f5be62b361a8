#pragma once
// The game's configuration record, loaded by resource path on first use: the
// height at which a dragged player tile travels, by its depth on the board.

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Curve.h"

namespace tessarin {

class Record;

class Configuration {
public:
    std::optional<AnimationCurve> _playerTileHeightByDepth;

    // Fails with a null-reference error when the record is missing or has no curve.
    static const AnimationCurve& PlayerTileHeightByDepth();
    bool HasPlayerTileHeightByDepth() const { return _playerTileHeightByDepth.has_value(); }
    static Configuration FromRecord(const Record& record);
    // Forgets the loaded instance (tests, asset reloads).
    static void Unload();

private:
    static inline std::shared_ptr<const Configuration> s_instance;
};

// Where the configuration lives.
struct ConfigurationConstants {
    static constexpr const char* ConfigurationResourcePath = "Tessarin";
    static constexpr const char* ConfigurationFileName = "Configuration";
    static constexpr const char* ConfigurationResourcePathAndFileName = "Tessarin/Configuration";
};

}  // namespace tessarin
