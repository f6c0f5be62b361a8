#pragma once
// Shows the application's version, as "v. 1.4".

#include "engine/scene/Component.h"

namespace tessarin {

class Text;

class VersionUI : public Component {
public:
    // Authored.
    Ref<Text> _versionLabel;

protected:
    void OnEnable() override;
};

}  // namespace tessarin
