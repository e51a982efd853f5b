#include "app/Menus.h"
#include "app/SettingsWriter.h"
#include "app/TitleLoop.h"

#include "tests/support/GlContext.h"
#include "tests/support/TempDir.h"

#include <fstream>
#include <sstream>

namespace {

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The title menus in a real GL window, driven frame by frame like the game drives them.
class MenuTest : public GlTest {
protected:
    void SetUp() override
    {
        width = 720;
        height = 680;
        GlTest::SetUp();
        shipped = dir.write("assets/settings.ini", "; shipped\n[audio]\nvolume = 0.8\n[mods]\nkept = 1\n");
        files = {dir.path() + "/config/ovu/settings.ini", shipped, dir.path() + "/replays"};
        ui = std::make_unique<MenuUi>(width, height);
        menus = std::make_unique<Menus>(*ui, GameSettings{}, files);
        frame(MenuInput{}); // the first frame opens the title with its focus
    }
    void TearDown() override
    {
        menus.reset();
        ui.reset();
        GlTest::TearDown();
    }

    MenuChoice frame(const MenuInput& input)
    {
        const MenuChoice choice = menus->update(input, 1.0 / 60.0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        menus->draw();
        return choice;
    }

    // A tap: one frame down, one frame up. Returns the choice of either frame.
    MenuChoice tap(MenuInput::Key key, int times = 1)
    {
        MenuChoice choice;
        for (int i = 0; i < times; ++i) {
            MenuInput down;
            down.keys[key] = true;
            const MenuChoice a = frame(down);
            const MenuChoice b = frame(MenuInput{});
            choice = a.action != MenuChoice::Action::None ? a : b;
        }
        return choice;
    }

    // The same with a pad button (both pads are one to the menus).
    MenuChoice pad(bool MenuInput::*button, int times = 1)
    {
        MenuChoice choice;
        for (int i = 0; i < times; ++i) {
            MenuInput down;
            down.*button = true;
            const MenuChoice a = frame(down);
            const MenuChoice b = frame(MenuInput{});
            choice = a.action != MenuChoice::Action::None ? a : b;
        }
        return choice;
    }

    TempDir dir;
    std::string shipped;
    MenuFiles files;
    std::unique_ptr<MenuUi> ui;
    std::unique_ptr<Menus> menus;
};

}

TEST_F(MenuTest, KeyboardReachesEveryTitleEntry)
{
    // Title entries in order: Two players, Against the computer, Watch the computer, Online,
    // Replays, Settings, Quit.
    EXPECT_EQ(tap(MenuInput::Enter).action, MenuChoice::Action::Play); // the focus starts on the first

    tap(MenuInput::Down);
    tap(MenuInput::Enter);
    ASSERT_EQ(menus->page(), Menus::Page::Computer);
    // Level (Easy focused first), then the car: Down to Blue, Down to Start.
    tap(MenuInput::Enter); // Easy
    tap(MenuInput::Down, 2);
    MenuChoice choice = tap(MenuInput::Enter);
    EXPECT_EQ(choice.action, MenuChoice::Action::Play);
    EXPECT_EQ(choice.level, BotLevel::Easy);
    EXPECT_FALSE(choice.computerBlue); // the player keeps blue, the computer drives red
    EXPECT_TRUE(choice.computerRed);

    tap(MenuInput::Escape);
    EXPECT_EQ(menus->page(), Menus::Page::Title);
    tap(MenuInput::Escape); // Escape on the title stays there
    EXPECT_EQ(menus->page(), Menus::Page::Title);
    tap(MenuInput::Down, 2);
    choice = tap(MenuInput::Enter);
    EXPECT_TRUE(choice.computerBlue && choice.computerRed); // watch the computer
    tap(MenuInput::Down, 4);
    EXPECT_EQ(tap(MenuInput::Enter).action, MenuChoice::Action::Quit);
}

TEST_F(MenuTest, PadsNavigateTheTitleAndTheSettings)
{
    pad(&MenuInput::padDown, 5);
    pad(&MenuInput::padA);
    ASSERT_EQ(menus->page(), Menus::Page::Settings);
    pad(&MenuInput::padRight, 5); // volume up from 80 %
    EXPECT_FLOAT_EQ(menus->settings().volume, 0.85f);
    pad(&MenuInput::padB);
    EXPECT_EQ(menus->page(), Menus::Page::Title);
    pad(&MenuInput::padDown, 4);
    pad(&MenuInput::padA);
    EXPECT_EQ(menus->page(), Menus::Page::Replays);
}

TEST_F(MenuTest, SettingsAreSavedToThePlayersFileAndTheFocusIsDrawn)
{
    tap(MenuInput::Down, 5);
    tap(MenuInput::Enter);
    ASSERT_EQ(menus->page(), Menus::Page::Settings);
    tap(MenuInput::Left, 30); // volume from 80 % to 50 %
    EXPECT_FLOAT_EQ(menus->settings().volume, 0.5f);
    tap(MenuInput::Up);    // to Save
    tap(MenuInput::Enter);
    EXPECT_EQ(menus->saveError(), "");
    EXPECT_EQ(fileText(files.playerSettings), "; shipped\n[audio]\nvolume = 0.50\n[mods]\nkept = 1\n");
    EXPECT_EQ(fileText(shipped), "; shipped\n[audio]\nvolume = 0.8\n[mods]\nkept = 1\n");

    // The focus frame is drawn in the game's red around the focused widget.
    const std::vector<uint8_t> pixels = readPixels();
    int red = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        red += pixels[i] > 180 && pixels[i + 1] < 80 && pixels[i + 2] < 80;
    EXPECT_GT(red, 200);
}

TEST_F(MenuTest, AKeyTakenOrReservedIsRefusedWithTheReason)
{
    tap(MenuInput::Down, 5);
    tap(MenuInput::Enter);
    ASSERT_EQ(menus->page(), Menus::Page::Settings);
    // From the volume: mute, minutes, field of view, the two levels, window size, full
    // screen, then the first row of keys (blue Forward).
    tap(MenuInput::Down, 8);
    struct Case {
        int key;
        KeyList blueForward; // afterwards
        std::string message;
    };
    const Case cases[] = {
        {265, {87}, "Not changed: UP is already the key of redForward"},
        {256, {87}, "Kept the key of blueForward"},                      // Escape gives up
        {77, {87}, "Not changed: M is one of the game's own keys"},
        {73, {73}, "blueForward is now I"},
        {87, {87}, "blueForward is now W"},                              // its own old key is fine
    };
    for (const Case& c : cases) {
        tap(MenuInput::Enter);
        EXPECT_EQ(menus->controlsMessage(), "Press the new key of blueForward (Escape keeps it)");
        MenuInput key;
        key.keyPressed = c.key;
        frame(key);
        frame(MenuInput{});
        EXPECT_EQ(menus->settings().keys.of(0, CarAction::Forward), c.blueForward) << c.message;
        EXPECT_EQ(menus->controlsMessage(), c.message);
    }
}
