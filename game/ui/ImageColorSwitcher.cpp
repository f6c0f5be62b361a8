#include "game/ui/ImageColorSwitcher.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/UIImage.h"

namespace tessarin {

void ImageColorSwitcher::OnCreate() {
    _image = GetComponent<UIImage>();
}

void ImageColorSwitcher::Update() {
    _image->SetColor(Switched ? _colorOn : _colorOff);
}

}  // namespace tessarin
