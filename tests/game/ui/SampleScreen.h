/*
 * Builds a whole scene in one call and hands back references to the parts a caller may want to
 * measure. Build first makes the board, light and camera, then the canvas with its two bars. The
 * small helpers stack up: Rect creates an object, Label and Panel put a graphic on it, and
 * MakeButton and MakeToggle combine those into working widgets. Along the way they fill the shared
 * lists of texts, widgets and board corners. No frame is run here, so what the layout, scaling and
 * camera components do frame by frame shows only once the caller runs the loop.
 */
#pragma once
// A sample in-game screen for looking at the interface toolkit: a bar of
// labels and a pause button at the top, a bar with a two-column grid of
// toggles, a volume slider and two buttons at the bottom, over a stand-in
// board (ten tile-sized boxes: game tiles at z = 1, player tiles at z = -1)
// framed by the authored camera.

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIImage.h"
#include "game/ui/ButtonTransitionTextColor.h"
#include "game/ui/CameraController.h"
#include "game/ui/CameraFraming.h"
#include "game/ui/CanvasScalerAspect.h"
#include "game/ui/GameSettingsResizer.h"
#include "game/ui/ToggleLabel.h"
#include "game/ui/VersionUI.h"

namespace tessarin {

// Holds references to the scene's objects, not the objects themselves, so a copy points at the
// same widgets. Building a second time adds another board, camera and canvas.
struct SampleScreen {
    Ref<Canvas> canvas;
    Ref<RectTransform> topBar;
    Ref<RectTransform> bottomBar;
    // Every widget that must stay on screen and clear of the others.
    std::vector<Ref<RectTransform>> items;
    // The texts of the screen, whether or not their rectangles are in items. A button's label is
    // only here, because it lies inside the button and would count as overlapping it.
    std::vector<Ref<Text>> labels;
    Ref<Camera> camera;
    // World-space points, eight for each of the ten tiles, for checking that the camera shows the
    // whole board.
    std::vector<glm::vec3> boardCorners;

    static SampleScreen Build() {
        SampleScreen screen;
        screen.BuildBoard();
        screen.BuildInterface();
        return screen;
    }

private:
    static constexpr Color kBar{0.05f, 0.07f, 0.11f, 0.82f};
    static constexpr Color kAccent{0.98f, 0.72f, 0.25f, 1.0f};
    static constexpr Color kText{0.94f, 0.95f, 0.97f, 1.0f};

    // Makes a box from its half extents, which must be positive: {0.5, 0.1, 0.5} gives 1 x 0.2 x
    // 1. The six faces share no vertices, 24 in all, so the computed normals stay flat and are not
    // smoothed across the edges.
    static std::shared_ptr<Mesh> Box(glm::vec3 half) {
        std::vector<glm::vec3> v;
        std::vector<std::uint32_t> t;
        const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (int axis = 0; axis < 3; ++axis)
            for (float sign : {1.0f, -1.0f}) {
                // n points out of the face, while u and w are the next two axes in cyclic order.
                // For the y faces, u is z and w is x.
                const glm::vec3 n = axes[axis] * sign, u = axes[(axis + 1) % 3], w = axes[(axis + 2) % 3];
                const auto base = static_cast<std::uint32_t>(v.size());
                // The corners go round the face in order, so the triangles 0-1-2 and 0-2-3 cover
                // it without overlapping.
                for (auto [a, b] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}})
                    v.push_back((n + u * a + w * b) * half);
                // On the negative side of an axis the same corner order runs the other way round.
                // Swapping two indices there makes the cross product of each triangle's edges
                // point outward on all six faces, so they are wound alike.
                if (glm::dot(glm::cross(v[base + 1] - v[base], v[base + 2] - v[base]), n) > 0)
                    t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
                else
                    t.insert(t.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
            }
        auto mesh = std::make_shared<Mesh>("Tile box");
        mesh->SetVertices(v);
        mesh->SetTriangles(t);
        // Normals are derived from the vertices and triangles, so both must be set first.
        mesh->RecalculateNormals();
        return mesh;
    }

    void BuildBoard() {
        const auto mesh = Box({0.5f, 0.1f, 0.5f});
        const Color gameColor{0.22f, 0.30f, 0.42f, 1.0f}, playerColor{0.93f, 0.62f, 0.32f, 1.0f};
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < 5; ++i) {
                auto tile = GameObject::Create(row == 0 ? "Game tile" : "Player tile");
                // Tile centres are 1.25 * 1.1 = 1.375 apart, from -2.75 to 2.75, which leaves gaps
                // of 0.275 between tiles 1.1 wide. The height 0.11 is half a scaled tile, so the
                // tiles rest on y = 0.
                const glm::vec3 position{(static_cast<float>(i) - 2.0f) * 1.25f * 1.1f, 0.11f,
                                         row == 0 ? 1.0f : -1.0f};
                tile->GetTransform().SetPosition(position);
                tile->GetTransform().SetLocalScale(glm::vec3(1.1f));
                tile->AddComponent<MeshFilter>()->SharedMesh = mesh;
                // The mesh is shared by the ten tiles, but each has its own material, so
                // recolouring one leaves the others as they are.
                auto material = std::make_shared<Material>(Shader::Find("Lit"));
                material->SetColor(row == 0 ? gameColor : playerColor);
                tile->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
                // These offsets are the box's half extents times the scale of 1.1. Change them
                // together with either, or the corners no longer match the visible tiles.
                for (float x : {-0.55f, 0.55f})
                    for (float y : {-0.11f, 0.11f})
                        for (float z : {-0.55f, 0.55f}) boardCorners.push_back(position + glm::vec3(x, y, z));
            }
        auto sun = GameObject::Create("Sun");
        sun->GetTransform().SetRotation(Euler(50, -30, 0));
        sun->AddComponent<Light>();
        auto cameraObject = GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        camera = cameraObject->AddComponent<Camera>();
        camera->BackgroundColor = Color(0.11f, 0.26f, 0.30f, 1.0f);
        auto controller = cameraObject->AddComponent<CameraController>();
        // Applied before any frame runs, so the camera's first placement already uses the authored
        // framing.
        Assets::Load<CameraFraming>("Tessarin/CameraFraming")->ApplyTo(*controller);
    }

    // The widget's object must have a RectTransform, since the result is dereferenced unchecked.
    // Widgets built here get theirs from Rect.
    static RectTransform& RectOf(Component& widget) { return *widget.GetComponent<RectTransform>(); }

    static Ref<RectTransform> Rect(const std::string& name, Component& parent) {
        return GameObject::Create(name, &parent.GetTransform())->AddComponent<RectTransform>();
    }

    // Records the text in labels but neither places it nor adds it to items; both are left to the
    // caller, as a label may lie inside another widget.
    Ref<Text> Label(const std::string& name, Component& parent, const std::string& text, float size,
                    TextAnchor alignment) {
        auto label = Rect(name, parent)->Owner().AddComponent<Text>();
        label->SetText(text);
        label->FontSize = size;
        label->Alignment = alignment;
        label->SetColor(kText);
        labels.push_back(label);
        return label;
    }

    Ref<UIImage> Panel(const std::string& name, Component& parent, const Color& color, float radius = 0.0f) {
        auto image = Rect(name, parent)->Owner().AddComponent<UIImage>();
        image->SetColor(color);
        image->CornerRadius = radius;
        return image;
    }

    // The caller places the button and adds it to items. The text colour component goes on the
    // button's own object because it follows that button's selection, turning the label to the
    // accent colour while it is selected.
    Ref<Button> MakeButton(const std::string& name, Component& parent, const std::string& text) {
        auto background = Panel(name, parent, Color(1.0f), 18.0f);
        auto button = background->Owner().AddComponent<Button>();
        button->Colors.NormalColor = {0.20f, 0.42f, 0.85f, 1.0f};
        button->Colors.HighlightedColor = {0.27f, 0.50f, 0.93f, 1.0f};
        button->Colors.PressedColor = {0.14f, 0.30f, 0.65f, 1.0f};
        button->Colors.SelectedColor = {0.25f, 0.48f, 0.90f, 1.0f};
        auto label = Label(name + " label", *background, text, 30, TextAnchor::MiddleCenter);
        label->GetRectTransform().Stretch(8);
        auto textColor = background->Owner().AddComponent<ButtonTransitionTextColor>();
        textColor->_label = label;
        textColor->_normalColor = kText;
        textColor->_selectedColor = kAccent;
        return button;
    }

    Ref<Toggle> MakeToggle(Component& grid, const std::string& text, bool on) {
        // The grid sizes its direct children, so it is given an empty cell to stretch while the
        // box inside keeps its 52 x 52.
        auto cell = Rect(text + " cell", grid);
        auto box = Panel(text, *cell, Color(1.0f), 10.0f);
        box->GetRectTransform().Place({0.0f, 0.5f}, {0, 0}, {52, 52});
        auto toggle = box->Owner().AddComponent<Toggle>();
        toggle->Colors.NormalColor = {0.85f, 0.88f, 0.92f, 1.0f};
        toggle->Colors.DisabledColor = {0.5f, 0.5f, 0.55f, 0.6f};
        auto check = Panel(text + " check", *box, kAccent, 6.0f);
        check->GetRectTransform().Stretch(10);
        // The mark covers the middle of the box and must let the pointer through to the toggle
        // beneath.
        check->RaycastTarget = false;
        toggle->Checkmark = check;
        toggle->SetIsOnWithoutNotify(on);
        auto label = Label(text + " label", *box, text, 28, TextAnchor::MiddleLeft);
        label->GetRectTransform().Place({1.0f, 0.5f}, {0, 0}, {270, 52});
        // Anchored to the box's right edge and pivoted on its own left edge, the label starts 18
        // units beside the box. Box, gap and label take 52 + 18 + 270 = 340 units, which fits the
        // 370 of a grid cell.
        label->GetRectTransform().Pivot = {0.0f, 0.5f};
        label->GetRectTransform().AnchoredPosition = {18, 0};
        // ToggleLabel takes its colour from the nearest toggle above it, so the label has to be a
        // descendant of the box.
        label->Owner().AddComponent<ToggleLabel>();
        items.push_back(&box->GetRectTransform());
        items.push_back(&label->GetRectTransform());
        return toggle;
    }

    void BuildInterface() {
        auto root = GameObject::Create("Canvas");
        canvas = root->AddComponent<Canvas>();
        root->AddComponent<CanvasScaler>()->ReferenceResolution = {1920, 1080};
        root->AddComponent<CanvasScalerAspect>();

        // Top bar: level and version on the left, the timer in the middle, score and pause on the right.
        auto top = Panel("Top bar", *canvas, kBar);
        topBar = &top->GetRectTransform();
        // The anchors span the parent's top edge, so a width delta of 0 means the full width at
        // any screen size. With the pivot on the top edge, the 112 units of height hang downward.
        topBar->AnchorMin = {0, 1};
        topBar->AnchorMax = {1, 1};
        topBar->Pivot = {0.5f, 1};
        topBar->SizeDelta = {0, 112};
        auto level = Label("Level", *top, "Level 3", 40, TextAnchor::MiddleLeft);
        level->GetRectTransform().Place({0, 1}, {40, -12}, {300, 56});
        auto version = Rect("Version", *top);
        version->Place({0, 1}, {40, -70}, {300, 32});
        auto versionLabel = version->Owner().AddComponent<Text>();
        versionLabel->FontSize = 22;
        versionLabel->Alignment = TextAnchor::MiddleLeft;
        versionLabel->SetColor({0.7f, 0.75f, 0.8f, 1.0f});
        // This text is made without Label, so it must be added to the list by hand. Its content
        // comes from VersionUI.
        labels.push_back(versionLabel);
        version->Owner().AddComponent<VersionUI>()->_versionLabel = versionLabel;
        // VersionUI writes the label when enabled; enable it again now that it has one.
        version->Owner().SetActive(false);
        version->Owner().SetActive(true);
        auto timer = Label("Timer", *top, "59", 64, TextAnchor::MiddleCenter);
        timer->GetRectTransform().Place({0.5f, 0.5f}, {0, 0}, {200, 90});
        timer->SetColor(kAccent);
        auto score = Label("Score", *top, "Score 1250", 36, TextAnchor::MiddleRight);
        score->GetRectTransform().Place({1, 0.5f}, {-250, 0}, {340, 60});
        auto pause = MakeButton("Pause", *top, "Pause");
        RectOf(*pause).Place({1, 0.5f}, {-30, 0}, {190, 72});
        // The bar is left out of items because these widgets lie on top of it and would count as
        // overlapping; it is kept in topBar instead.
        for (RectTransform* rect : {&level->GetRectTransform(), version.Get(), &timer->GetRectTransform(),
                                    &score->GetRectTransform(), &RectOf(*pause)})
            items.push_back(rect);

        // Bottom bar: the rule toggles in a two-column grid, the music slider, and two buttons.
        auto bottom = Panel("Bottom bar", *canvas, kBar);
        bottomBar = &bottom->GetRectTransform();
        bottomBar->AnchorMin = {0, 0};
        bottomBar->AnchorMax = {1, 0};
        bottomBar->Pivot = {0.5f, 0};
        bottomBar->SizeDelta = {0, 150};
        auto grid = Rect("Settings grid", *bottom);
        grid->Place({0, 0.5f}, {40, 0}, {780, 136});
        auto layout = grid->Owner().AddComponent<GridLayoutGroup>();
        // The width of 0 is replaced by GameSettingsResizer with (780 - 40) / 2 = 370. Two rows of
        // 60 and the spacing of 16 add up to 136, exactly the grid's height, so a third row would
        // not fit.
        layout->CellSize = {0, 60};
        layout->Spacing = {40, 16};
        grid->Owner().AddComponent<GameSettingsResizer>();
        MakeToggle(*grid, "Mirror tiles", true);
        MakeToggle(*grid, "Turn tiles", true);
        MakeToggle(*grid, "Extra holes", false);
        // Switched on but not usable, this toggle shows the disabled colours on its label.
        MakeToggle(*grid, "Near zoom", true)->Interactable = false;

        auto music = Label("Music", *bottom, "Music", 28, TextAnchor::MiddleLeft);
        music->GetRectTransform().Place({0.5f, 0.5f}, {150, 34}, {400, 40});
        auto track = Panel("Music slider", *bottom, {0.25f, 0.28f, 0.34f, 1.0f}, 8.0f);
        track->GetRectTransform().Place({0.5f, 0.5f}, {150, -22}, {400, 16});
        auto slider = track->Owner().AddComponent<Slider>();
        auto fill = Panel("Fill", *track, kAccent, 8.0f);
        fill->GetRectTransform().Stretch();
        // The fill lies over the track, so it lets the pointer through to the slider.
        fill->RaycastTarget = false;
        auto handle = Panel("Handle", *track, Color(1.0f), 19.0f);
        handle->GetRectTransform().AnchorMin = {0, 0.5f};
        handle->GetRectTransform().AnchorMax = {0, 0.5f};
        // A side of 38 is twice the corner radius of 19, which makes the handle round.
        handle->GetRectTransform().SizeDelta = {38, 38};
        slider->FillRect = &fill->GetRectTransform();
        slider->HandleRect = &handle->GetRectTransform();
        slider->TargetGraphic = handle;
        // The value is set last, when the fill and handle it moves are already assigned.
        slider->SetValue(0.7f);
        items.push_back(&music->GetRectTransform());
        // Only the track stands for the slider, since fill and handle overlap it by design.
        items.push_back(&track->GetRectTransform());

        auto skip = MakeButton("Skip", *bottom, "Skip level");
        RectOf(*skip).Place({1, 0.5f}, {-290, 0}, {230, 76});
        auto menu = MakeButton("Menu", *bottom, "Menu");
        RectOf(*menu).Place({1, 0.5f}, {-40, 0}, {230, 76});
        items.push_back(&RectOf(*skip));
        items.push_back(&RectOf(*menu));
    }
};

}  // namespace tessarin
