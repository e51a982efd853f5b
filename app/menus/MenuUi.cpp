#include "app/menus/MenuUi.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <backends/imgui_impl_opengl3.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace {

// ImGui's stb_truetype asserts on a file that is no font; FreeType says so politely.
bool isFont(const std::vector<unsigned char>& data)
{
    if (data.empty())
        return false;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    const bool ok = FT_New_Memory_Face(library, data.data(), static_cast<FT_Long>(data.size()), 0, &face) == 0 &&
                    (face->face_flags & FT_FACE_FLAG_SFNT) != 0;
    if (face)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}

ImVec4 rgba(float r, float g, float b, float a = 1.0f)
{
    return ImVec4(r, g, b, a);
}

void styleAsTheGame(float fontPixels)
{
    ImGuiStyle& style = ImGui::GetStyle();
    style = ImGuiStyle();
    // Large targets: padding and spacing grow with the text.
    const float unit = fontPixels / 4.0f;
    style.WindowPadding = ImVec2(2 * unit, 2 * unit);
    style.FramePadding = ImVec2(2 * unit, unit);
    style.ItemSpacing = ImVec2(2 * unit, unit * 1.2f);
    style.ItemInnerSpacing = ImVec2(unit, unit);
    style.ScrollbarSize = 3 * unit;
    style.GrabMinSize = 3 * unit;
    style.WindowRounding = 0.0f;
    style.FrameRounding = unit;
    style.GrabRounding = unit;
    style.WindowBorderSize = 1.0f; // a thin gold edge around each panel
    style.FrameBorderSize = 0.0f;

    // The colours of the signs over the match: dark glass panels that let the stadium show
    // through, white text, the banner's gold for headings, the focus and what is chosen, the
    // blue team's blue under the focused entry.
    ImVec4* c = style.Colors;
    const ImVec4 blue = rgba(MenuUi::kBlue[0], MenuUi::kBlue[1], MenuUi::kBlue[2]);
    const ImVec4 gold = rgba(MenuUi::kGold[0], MenuUi::kGold[1], MenuUi::kGold[2]);
    const ImVec4 glass = rgba(0.07f, 0.13f, 0.32f); // an entry at rest (end-to-end tests look for it)
    c[ImGuiCol_Text] = rgba(0.96f, 0.96f, 0.96f);
    c[ImGuiCol_TextDisabled] = rgba(0.72f, 0.74f, 0.80f);
    c[ImGuiCol_WindowBg] = rgba(0.02f, 0.03f, 0.08f, 0.62f);
    c[ImGuiCol_ChildBg] = rgba(0, 0, 0, 0);
    c[ImGuiCol_PopupBg] = rgba(0.03f, 0.05f, 0.12f, 0.96f);
    c[ImGuiCol_Border] = rgba(gold.x, gold.y, gold.z, 0.6f);
    c[ImGuiCol_FrameBg] = glass;
    c[ImGuiCol_FrameBgHovered] = blue;
    c[ImGuiCol_FrameBgActive] = blue;
    c[ImGuiCol_TitleBg] = blue;
    c[ImGuiCol_TitleBgActive] = blue;
    c[ImGuiCol_CheckMark] = gold;
    c[ImGuiCol_SliderGrab] = gold;
    c[ImGuiCol_SliderGrabActive] = gold;
    c[ImGuiCol_Button] = glass;
    c[ImGuiCol_ButtonHovered] = blue;
    c[ImGuiCol_ButtonActive] = rgba(0.10f, 0.26f, 0.66f);
    c[ImGuiCol_Header] = blue;
    c[ImGuiCol_HeaderHovered] = blue;
    c[ImGuiCol_HeaderActive] = blue;
    c[ImGuiCol_Separator] = rgba(gold.x, gold.y, gold.z, 0.45f);
    c[ImGuiCol_ScrollbarBg] = rgba(0, 0, 0, 0.3f);
    c[ImGuiCol_ScrollbarGrab] = rgba(0.75f, 0.75f, 0.80f, 0.8f);
    c[ImGuiCol_NavHighlight] = gold;
    c[ImGuiCol_TableHeaderBg] = glass;
    c[ImGuiCol_TableRowBg] = rgba(0, 0, 0, 0);
    c[ImGuiCol_TableRowBgAlt] = rgba(1, 1, 1, 0.05f);
    c[ImGuiCol_TableBorderLight] = rgba(1, 1, 1, 0.1f);
}

}

float menuFontPixels(int windowWidth, int windowHeight)
{
    // About 17 lines of text fill the height; narrow windows shrink it so that a button's
    // word still fits across.
    const float byHeight = static_cast<float>(windowHeight) / 17.0f;
    const float byWidth = static_cast<float>(windowWidth) / 14.0f;
    return std::round(std::clamp(std::min(byHeight, byWidth), 14.0f, 110.0f));
}

MenuUi::MenuUi(int windowWidth, int windowHeight, const std::string& fontPath)
    : windowWidth(windowWidth), windowHeight(windowHeight)
{
    ImGuiContext* previous = ImGui::GetCurrentContext();
    imgui = ImGui::CreateContext();
    ImGui::SetCurrentContext(imgui);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // the menus keep no window layout between runs
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
    io.BackendFlags |= ImGuiBackendFlags_HasGamepad;
    io.KeyMap[ImGuiKey_UpArrow] = MenuInput::Up;
    io.KeyMap[ImGuiKey_DownArrow] = MenuInput::Down;
    io.KeyMap[ImGuiKey_LeftArrow] = MenuInput::Left;
    io.KeyMap[ImGuiKey_RightArrow] = MenuInput::Right;
    io.KeyMap[ImGuiKey_Enter] = MenuInput::Enter;
    io.KeyMap[ImGuiKey_Escape] = MenuInput::Escape;
    io.KeyMap[ImGuiKey_Space] = MenuInput::Space;
    io.KeyMap[ImGuiKey_Backspace] = MenuInput::Backspace;
    io.KeyMap[ImGuiKey_Delete] = MenuInput::Delete;
    io.KeyMap[ImGuiKey_Tab] = MenuInput::Tab;
    io.KeyMap[ImGuiKey_Home] = MenuInput::Home;
    io.KeyMap[ImGuiKey_End] = MenuInput::End;
    std::ifstream file(fontPath, std::ios::binary);
    if (file)
        fontData.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    useWindowSize();
    ImGui_ImplOpenGL3_Init("#version 430 core");
    ImGui::SetCurrentContext(previous ? previous : imgui);
}

void MenuUi::useWindowSize()
{
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(windowWidth), static_cast<float>(windowHeight));
    fontPixels = menuFontPixels(windowWidth, windowHeight);
    io.Fonts->Clear();
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;
    if (isFont(fontData)) {
        io.Fonts->AddFontFromMemoryTTF(fontData.data(), static_cast<int>(fontData.size()), fontPixels, &config);
    } else {
        config.SizePixels = fontPixels;
        io.Fonts->AddFontDefault(&config);
    }
    styleAsTheGame(fontPixels);
}

void MenuUi::resize(int width, int height)
{
    if (width == windowWidth && height == windowHeight)
        return;
    ImGui::SetCurrentContext(imgui);
    if (frameOpen)
        endFrame();
    windowWidth = width;
    windowHeight = height;
    // The font is rasterised at a size that suits the window: a new size, a new atlas.
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    useWindowSize();
    ImGui_ImplOpenGL3_CreateFontsTexture();
}

MenuUi::~MenuUi()
{
    ImGui::SetCurrentContext(imgui);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(imgui);
}

void MenuUi::beginFrame(const MenuInput& input, double seconds)
{
    ImGui::SetCurrentContext(imgui);
    if (frameOpen)
        endFrame();
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = static_cast<float>(std::max(seconds, 1e-4));
    for (int k = 0; k < MenuInput::KeyCount; ++k)
        io.KeysDown[k] = input.keys[k];
    io.AddInputCharactersUTF8(input.text.c_str());
    io.MousePos = input.mouseX < 0 || input.mouseY < 0 ? ImVec2(-FLT_MAX, -FLT_MAX) : ImVec2(input.mouseX, input.mouseY);
    io.MouseDown[0] = input.mouseDown;
    io.MouseWheel = input.wheel;
    // Enter chooses as Space does (ImGui's keyboard map leaves Enter to text fields); a pad's
    // A arrives as Enter.
    io.NavInputs[ImGuiNavInput_Activate] = input.keys[MenuInput::Enter] ? 1.0f : 0.0f;

    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    // The focus frame stays drawn when the mouse is used too, so a player who puts the mouse
    // down always sees where Enter or A acts.
    GImGui->NavDisableHighlight = false;
    frameOpen = true;
}

void MenuUi::endFrame()
{
    ImGui::SetCurrentContext(imgui);
    if (!frameOpen)
        return;
    ImGui::Render();
    frameOpen = false;
}

void MenuUi::draw() const
{
    ImGui::SetCurrentContext(imgui);
    if (ImDrawData* data = ImGui::GetDrawData())
        ImGui_ImplOpenGL3_RenderDrawData(data);
}
