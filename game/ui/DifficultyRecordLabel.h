#pragma once
// A difficulty's records on the menu ("Best 42, level 7"), read from the
// preferences each time the menu shows.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace tessarin {

class Text;

class DifficultyRecordLabel : public Component {
public:
    // Authored.
    int _difficulty = 0;  // 0 Easiest .. 3 Hardest
    Ref<Text> _label;

protected:
    void OnEnable() override;
};

}  // namespace tessarin
