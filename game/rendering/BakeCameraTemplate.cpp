/*
 * Turns an authored record into a template whose root carries a Camera. The root's placement is
 * read first, then the fields of the "camera" child are laid over the new component, most of them
 * falling back to the value it already has.
 */
#include "game/rendering/BakeCameraTemplate.h"

#include "engine/assets/Assets.h"
#include "engine/assets/Record.h"
#include "engine/core/Errors.h"
#include "engine/render/Camera.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"

namespace tessarin {

std::shared_ptr<Template> BakeCameraTemplate::Load(const std::string& resourcePath) {
    const Record record = Assets::LoadRecord(resourcePath);
    auto result = Template::Create(record.String("name", resourcePath));
    GameObject& root = result->Root();
    root.GetTransform().SetLocalPosition(record.Vec3("localPosition", glm::vec3(0.0f)));
    root.GetTransform().SetLocalEulerAngles(record.Vec3("localEulerAngles", glm::vec3(0.0f)));

    const Record settings = record.Child("camera");
    auto camera = root.AddComponent<Camera>();
    camera->Orthographic = settings.Bool("orthographic", false);
    camera->OrthographicSize = settings.Float("orthographicSize", camera->OrthographicSize);
    camera->FieldOfView = settings.Float("fieldOfView", camera->FieldOfView);
    camera->NearClipPlane = settings.Float("nearClipPlane", camera->NearClipPlane);
    camera->FarClipPlane = settings.Float("farClipPlane", camera->FarClipPlane);
    // Fixed rather than authored: FakeAOBlended::ShadedBox can narrow the blur only for a solid
    // clear.
    camera->ClearFlags = CameraClearFlags::SolidColor;
    camera->BackgroundColor = settings.ColorValue("backgroundColor", camera->BackgroundColor);
    if (settings.Has("replacementShader")) {
        // A failed lookup is reported through the record, so that the error points at this field.
        try {
            camera->ReplacementShader = Shader::Find(settings.String("replacementShader"));
        } catch (const AssetError& failure) {
            settings.Fail("replacementShader", failure.what());
        }
    }
    if (settings.Has("cullingLayers")) {
        // Starts from no layers, since the bits below can only add to the mask. A layer numbered 9
        // adds 512; without the key the component's own mask stays.
        camera->CullingMask = 0;
        for (const std::string& layer : settings.StringArray("cullingLayers"))
            camera->CullingMask |= 1u << LayerMask::NameToLayer(layer);
    }
    return result;
}

}  // namespace tessarin
