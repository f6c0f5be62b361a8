#pragma once
// The start-up scene "Main Menu": the scene controller with the splash and the
// menu (difficulties, help, settings), the music, and the screen-awake switch.
namespace tessarin {

class MainMenuScene {
public:
    static constexpr const char* Name = "Main Menu";
    static void Register();

private:
    static void Build();
};

}  // namespace tessarin
