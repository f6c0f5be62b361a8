#pragma once
// Loads the authored template of the contact-shading bake camera, e.g.
// assets/Tessarin/Templates/FakeAOCamera.json:
//   {"name": "Fake AO Camera", "localPosition": [0, 2, 0], "localEulerAngles": [90, 0, 0],
//    "camera": {"orthographic": true, "orthographicSize": 0.605, "nearClipPlane": 0.5,
//               "farClipPlane": 4, "cullingLayers": ["GameTileBump"], "backgroundColor": "#ffffff00",
//               "replacementShader": "Silhouette"}}
// The placement is taken relative to the tile being baked. The view is 0.605
// across half its height: the plate's half width (0.55) times the scale of
// the board's tile row (1.1), since a camera's view ignores its own scale.
// The plate reads only the bake's alpha (1 under a chain, 0 from the clear
// colour elsewhere), so the chains are drawn with an unlit replacement shader:
// their own lit one spends most of a level's build on shadow taps whose
// colour nobody sees.

#include <memory>
#include <string>

namespace tessarin {

class Template;

class BakeCameraTemplate {
public:
    static constexpr const char* DefaultPath = "Tessarin/Templates/FakeAOCamera";

    // Throws AssetError naming the file and field of a malformed record.
    static std::shared_ptr<Template> Load(const std::string& resourcePath = DefaultPath);
};

}  // namespace tessarin
