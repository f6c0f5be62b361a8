#pragma once
// The game scene "InGame": game manager and board, contact shading, camera,
// light and background, the in-game display and the screens over it, with
// every event wired between them.
namespace tessarin {

class InGameScene {
public:
    static constexpr const char* Name = "InGame";
    static void Register();

private:
    static void Build();
};

}  // namespace tessarin
