#pragma once
// A rule of a level: an immediate change to the fresh tiles, and a frame task
// that may run for the rest of the level.

#include "engine/core/Task.h"

namespace tessarin {

class IGameRule {
public:
    virtual ~IGameRule() = default;
    virtual Task CoRoutine() = 0;
    virtual void StartExecution() = 0;
};

// The rules that only change the tiles at the start end their task at once.
inline Task FinishedRuleTask() {
    co_return;
}

}  // namespace tessarin
