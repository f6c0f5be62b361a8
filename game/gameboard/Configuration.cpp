/*
 * Loads the record once, on the first request for the curve, and serves later requests from the
 * shared instance until it is unloaded.
 */
#include "game/gameboard/Configuration.h"

#include "engine/assets/Assets.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"

namespace tessarin {

Configuration Configuration::FromRecord(const Record& record) {
    Configuration configuration;
    // A record without the curve still loads; the error comes when the curve is asked for.
    if (record.Has("PlayerTileHeightByDepth"))
        configuration._playerTileHeightByDepth = record.Curve("PlayerTileHeightByDepth");
    return configuration;
}

const AnimationCurve& Configuration::PlayerTileHeightByDepth() {
    if (!s_instance) {
        try {
            s_instance =
                Assets::Load<Configuration>(ConfigurationConstants::ConfigurationResourcePathAndFileName);
        } catch (const AssetError& failure) {
            // Play goes on with an empty record; dragging then reports the missing curve.
            Log::Error(failure.what());
            // Being kept, the empty record also stops each later call from loading and logging
            // again.
            s_instance = std::make_shared<const Configuration>();
        }
    }
    if (!s_instance->_playerTileHeightByDepth)
        throw NullReferenceError("the configuration has no player tile height curve");
    // The reference points into the shared instance, so don't hold it across Unload.
    return *s_instance->_playerTileHeightByDepth;
}

void Configuration::Unload() {
    s_instance.reset();
}

}  // namespace tessarin
