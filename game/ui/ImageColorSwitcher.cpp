/*
 * Repaints the image and any label from Switched on each update, so other code only has to set the
 * flag.
 */
#include "game/ui/ImageColorSwitcher.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"

namespace tessarin {

void ImageColorSwitcher::OnCreate() {
    _image = GetComponent<UIImage>();
}

void ImageColorSwitcher::Update() {
    _image->SetColor(Switched ? _colorOn : _colorOff);
    if (_label) _label->SetColor(Switched ? _labelColorOn : _labelColorOff);
}

}  // namespace tessarin
