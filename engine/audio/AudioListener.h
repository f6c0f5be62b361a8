#pragma once
// The ears of the scene: spatial sources are heard from this object's place
// and facing. One per scene, usually on the camera.

#include "engine/scene/Component.h"

namespace tessarin {

class AudioListener : public Component {
public:
    // Listener volume applied on top of every group, linear.
    static float Volume();
    static void SetVolume(float volume);

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    void Push() const;
};

}  // namespace tessarin
