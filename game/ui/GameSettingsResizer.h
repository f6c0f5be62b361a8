#pragma once
// Keeps a grid at two columns that fill its width: each frame the cell width
// becomes half of what the width leaves after the spacing.

#include "engine/scene/Component.h"

namespace tessarin {

class GridLayoutGroup;
class RectTransform;

class GameSettingsResizer : public Component {
protected:
    void OnCreate() override;
    void Update() override;

private:
    Ref<RectTransform> _transform;
    Ref<GridLayoutGroup> _layout;
};

}  // namespace tessarin
