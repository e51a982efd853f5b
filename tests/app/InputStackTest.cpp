#include "app/input/InputStack.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// A frame in which `key` was pressed and released, with the commands the keyboard gives it.
InputFrame tapped(Key key, std::vector<Command> commands)
{
    InputFrame frame;
    frame.keys = {{key, KeyAction::Press}, {key, KeyAction::Release}};
    for (Command command : commands)
        frame.commands.push_back({command, -1, key});
    return frame;
}

// The layer that took the frame's key events and commands; "split" when they went apart.
std::string takerOf(const InputStack& stack, const InputFrame& frame)
{
    const char* names[] = {"capture", "text", "menu", "screen", "game"};
    std::string taker = "nobody";
    for (int layer = 0; layer < kInputLayers; ++layer) {
        const InputFrame share = stack.share(frame, static_cast<InputLayer>(layer));
        const bool tookAll = share.keys.size() == frame.keys.size() && share.commands.size() == frame.commands.size();
        const bool tookSome = !share.keys.empty() || !share.commands.empty();
        if (tookAll && taker == "nobody")
            taker = names[layer];
        else if (tookSome)
            taker = "split";
    }
    return taker;
}

InputStack stackWith(bool capture, bool text, bool menu)
{
    InputStack stack;
    if (capture)
        stack.claim(InputLayer::KeyCapture, keyCaptureClaim());
    if (text)
        stack.claim(InputLayer::TextField, textFieldClaim());
    if (menu)
        stack.claim(InputLayer::Menu, menuClaim());
    stack.claim(InputLayer::Screen, screenClaim());
    stack.claim(InputLayer::GameKeys, gameKeysClaim());
    return stack;
}
}

TEST(InputStack, FirstTakerConsumesTheKey)
{
    struct Case {
        bool capture, text, menu;
        Key key;
        std::vector<Command> commands;
        const char* taker;
    };
    // capture text   menu   key          its commands          taker
    const Case cases[] = {
        {false, false, false, Key::M, {Command::Mute}, "game"},                // sound off during play
        {false, false, false, Key::Space, {Command::CameraSwitch}, "screen"},  // blue's camera key
        {false, false, false, Key::W, {}, "screen"},                           // driving, no command
        {false, false, true, Key::M, {Command::Mute}, "game"},                 // a menu leaves the sound keys
        {false, false, true, Key::Up, {Command::Up}, "menu"},                  // moves the focus, not the screen
        {false, false, true, Key::Escape, {Command::Back}, "menu"},            // back, not the match's pause
        {false, true, true, Key::M, {Command::Mute}, "text"},                  // a letter in the address
        {false, true, true, Key::Escape, {Command::Back}, "text"},             // ends the typing
        {true, false, true, Key::F2, {Command::ToggleFrameRate}, "capture"},   // becomes a car's key (or is refused)
        {true, false, true, Key::Escape, {Command::Back}, "capture"},          // keeps the old key
    };
    for (const Case& c : cases) {
        const InputStack stack = stackWith(c.capture, c.text, c.menu);
        EXPECT_EQ(takerOf(stack, tapped(c.key, c.commands)), c.taker)
            << "key " << static_cast<int>(c.key) << " capture " << c.capture << " text " << c.text << " menu "
            << c.menu;
    }
}

// A pad's commands have no key: a text field does not take them, a menu takes its moves, and
// the sound and display commands stay the game's.
TEST(InputStack, PadCommandsAreTakenOneByOne)
{
    const InputStack stack = stackWith(false, true, true);
    InputFrame frame;
    frame.commands = {{Command::Down}, {Command::Mute}, {Command::Confirm}};
    frame.text = "ab";
    const InputFrame menu = stack.share(frame, InputLayer::Menu);
    ASSERT_EQ(menu.commands.size(), 2u);
    EXPECT_EQ(menu.commands[0].command, Command::Down);
    EXPECT_EQ(menu.commands[1].command, Command::Confirm);
    EXPECT_EQ(menu.text, ""); // the text field has the text
    EXPECT_EQ(stack.share(frame, InputLayer::TextField).text, "ab");
    ASSERT_EQ(stack.share(frame, InputLayer::GameKeys).commands.size(), 1u);
    // The screen's share of the game: everything above the game's own keys, in order.
    const InputFrame screen = stack.share(frame, InputLayer::KeyCapture, InputLayer::Screen);
    EXPECT_EQ(screen.commands.size(), 2u);
    EXPECT_EQ(screen.text, "ab");
}

// A key goes whole to one layer: M's press, before the release that mutes, is the game's
// already; of a frame's arrow and F3 the screen hears the arrow only.
TEST(InputStack, AKeysPressAndReleaseGoTogether)
{
    const InputStack stack = stackWith(false, false, false);
    InputFrame press;
    press.keys = {{Key::M, KeyAction::Press}};
    EXPECT_EQ(takerOf(stack, press), "game");
    InputFrame arrows;
    arrows.keys = {{Key::Up, KeyAction::Press}, {Key::F3, KeyAction::Press}, {Key::F3, KeyAction::Release}};
    arrows.commands = {{Command::Up, -1, Key::Up}, {Command::ToggleWireframe, -1, Key::F3}};
    EXPECT_EQ(stack.share(arrows, InputLayer::Screen).keys.size(), 1u);
    EXPECT_EQ(stack.share(arrows, InputLayer::GameKeys).keys.size(), 2u);
    EXPECT_EQ(stack.share(arrows, InputLayer::GameKeys).commands.size(), 1u);
}
