#pragma once

#include "app/input/Key.h"

#include <array>
#include <string>
#include <vector>

struct ImGuiContext;

// What Dear ImGui takes in one frame, made from the input frames by MenuInputQueue: the menu
// keys down (each press down for one frame), the text typed, the mouse, and the key pressed
// (for choosing a car's key). Keyboard and both pads are one: their commands are these keys.
struct MenuInput {
    enum Key { Up, Down, Left, Right, Enter, Escape, Space, Backspace, Delete, Tab, Home, End, KeyCount };
    std::array<bool, KeyCount> keys {};  // down this frame
    std::string text;                    // typed this frame, UTF-8
    float mouseX = -1.0f, mouseY = -1.0f; // window pixels from the top left; < 0 outside
    bool mouseDown = false;
    float wheel = 0.0f;                  // notches this frame, up positive
    ::Key keyPressed = ::Key::None;      // the key first pressed this frame
};

// Dear ImGui styled as the game: its font at a size that reads in the window, its colours,
// large targets and a focus frame that is always drawn. Fed from MenuInput only; nothing
// here reads a device. Each instance has its own ImGui context, so several can live in one
// process (each with its own GL context current when it draws).
class MenuUi {
public:
    // Needs the window's GL context current. `fontPath` missing or broken: ImGui's own font.
    MenuUi(int windowWidth, int windowHeight, const std::string& fontPath = "assets/fonts/impact.ttf");
    ~MenuUi();
    MenuUi(const MenuUi&) = delete;
    MenuUi& operator=(const MenuUi&) = delete;

    // Starts a frame of widgets from the input; `seconds` since the last frame.
    void beginFrame(const MenuInput& input, double seconds);
    // Ends it: what was built is kept to be drawn.
    void endFrame();
    // Draws the last frame's widgets over the current picture; changes no menu state.
    void draw() const;
    // The window's new size in pixels: the display, the font and the spacing follow it from
    // the next frame. Needs the window's GL context current.
    void resize(int width, int height);

    float fontSize() const { return fontPixels; }
    int width() const { return windowWidth; }
    int height() const { return windowHeight; }
    ImGuiContext* context() const { return imgui; }

    // The game's colours, RGBA 0..1: the teams' and the goal banner's gold.
    static constexpr float kBlue[4] = {0.16f, 0.36f, 0.85f, 1.0f};
    static constexpr float kRed[4] = {0.85f, 0.18f, 0.16f, 1.0f};
    static constexpr float kGold[4] = {0.95f, 0.75f, 0.2f, 1.0f};

private:
    // Display size, font atlas and style for the window's size (its own context current).
    void useWindowSize();

    ImGuiContext* imgui = nullptr;
    std::vector<unsigned char> fontData; // the atlas reads it while it is built
    int windowWidth;
    int windowHeight;
    float fontPixels = 13.0f;
    bool frameOpen = false;
};

// The font size the menus use in a window of this size: large enough to read from a sofa
// at 720x680, still fitting a 320x300 window, not absurd at 3840x2160.
float menuFontPixels(int windowWidth, int windowHeight);
