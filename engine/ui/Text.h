#pragma once
// A text label: UTF-8 text in a font, aligned inside its rectangle, baked at
// the pixel size it is shown so it is sharp at any resolution. Optionally
// wraps at spaces and shrinks to fit its rectangle.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"

namespace tessarin {

class Font;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
public:
    Text() { RaycastTarget = false; }

    // None: the default interface font.
    std::shared_ptr<Font> FontAsset;
    // The em size in canvas units (the largest size when AutoSize is on).
    float FontSize = 32.0f;
    TextAnchor Alignment = TextAnchor::MiddleCenter;
    float LineSpacing = 1.0f;
    bool Wrap = false;
    // Shrinks the text, down to MinFontSize, until it fits the rectangle.
    bool AutoSize = false;
    float MinFontSize = 10.0f;

    const std::string& GetText() const { return _text; }
    void SetText(std::string text);
    // Counts SetText calls, so callers can tell whether a label was rewritten.
    std::uint64_t Revision() const { return _revision; }

    // Size of the laid-out text in canvas units at a pixel scale (no wrapping).
    glm::vec2 PreferredSize(float scaleFactor = 1.0f) const;
    // The pixel size the text is drawn at in a rectangle of `pixels` pixels.
    int PixelSizeFor(const Rect& pixels, float scaleFactor) const;

    void Populate(UIMesh& mesh, const UIDrawContext& context) override;

private:
    const Font& UsedFont() const;

    std::string _text;
    std::u32string _codepoints;
    std::uint64_t _revision = 0;
};

}  // namespace tessarin
