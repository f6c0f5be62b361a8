/*
 * Adds one quad for a picture or a plain colour, first shrinking and centring it when the
 * picture's proportions are to be kept.
 */
#include "engine/ui/UIImage.h"

#include "engine/render/Texture.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/UIMesh.h"

namespace tessarin {

void UIImage::Populate(UIMesh& mesh, const UIDrawContext& context) {
    Rect area = context.screenRect;
    if (PreserveAspect && MainTexture && MainTexture->Width() > 0 && MainTexture->Height() > 0) {
        // Proportions of the visible part: half the width of a 200 by 100 picture counts as 1, so
        // in a 300 by 100 box it becomes 100 wide, moved right by 100.
        const float picture = static_cast<float>(MainTexture->Width()) * UvRect.width /
                              (static_cast<float>(MainTexture->Height()) * UvRect.height);
        const float box = area.width / area.height;
        if (picture > box) {
            const float height = area.width / picture;
            area.y += (area.height - height) * 0.5f;
            area.height = height;
        } else {
            const float width = area.height * picture;
            area.x += (area.width - width) * 0.5f;
            area.width = width;
        }
    }
    const Color color = DrawColor(context.alpha);
    const float radius = CornerRadius * context.scaleFactor;
    // Without a picture the quad samples the atlas's white block, leaving just the tint.
    if (MainTexture)
        mesh.AddQuad(area, UvRect, color, MainTexture.get(), radius);
    else
        mesh.AddQuad(area, GlyphAtlas::Instance().WhiteUv(), color, nullptr, radius);
}

}  // namespace tessarin
