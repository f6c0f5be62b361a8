#pragma once
// Keeps a grid of toggles filling its width: two columns each frame (each cell
// half of what the width leaves after the spacing), or, when asked for, one
// column of taller cells on an upright screen.

#include "engine/scene/Component.h"

namespace tessarin {

class GridLayoutGroup;
class RectTransform;

class GameSettingsResizer : public Component {
public:
    // Authored.
    bool _oneColumnUpright = false;
    float _uprightCellHeight = 104.0f;

protected:
    void OnCreate() override;
    void Update() override;

private:
    Ref<RectTransform> _transform;
    Ref<GridLayoutGroup> _layout;
    float _landscapeCellHeight = 0.0f;  // the grid's own, taken on creation
};

}  // namespace tessarin
