#pragma once
// An image widget: a coloured rectangle, optionally textured and with rounded
// corners. (Named apart from Image, the picture read back from the screen.)

#include <memory>

#include "engine/ui/Graphic.h"

namespace tessarin {

class Texture;

class UIImage : public Graphic {
public:
    // The picture to show; none draws the colour alone.
    std::shared_ptr<Texture> MainTexture;
    // The part of the picture shown, in texture coordinates.
    Rect UvRect{0.0f, 0.0f, 1.0f, 1.0f};
    // Corner radius in canvas units.
    float CornerRadius = 0.0f;
    // Letterboxes the picture inside the rectangle instead of stretching it.
    bool PreserveAspect = false;

    void Populate(UIMesh& mesh, const UIDrawContext& context) override;
};

}  // namespace tessarin
