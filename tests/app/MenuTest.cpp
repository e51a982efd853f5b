// The menus: their pages in a real GL window fed by input frames as the game makes them, and
// the real game opening on its title, moved through by keys and by SDL2 virtual pads.
#include "app/input/Gamepads.h"
#include "app/input/KeyControls.h"
#include "app/menus/MenuInputQueue.h"
#include "app/settings/KeyLabels.h"
#include "app/settings/RecentAddresses.h"
#include "app/menus/Menus.h"
#include "app/settings/SettingsWriter.h"
#include "app/screens/TitleScreen.h"
#include "net/DiscoveryResponder.h"
#include "net/NetProtocol.h"

#include "tests/app/MatchFixture.h"
#include "tests/app/VirtualPad.h"
#include "tests/support/GlContext.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <fstream>
#include <set>
#include <thread>

namespace {

// The title menus in a real GL window, fed as the game feeds them: key events through the
// game's keyboard into input frames, pad commands as the pads give them (no key), and the
// queue that hands them to ImGui.
class MenuTest : public GlTest {
protected:
    void SetUp() override
    {
        width = 720;
        height = 680;
        GlTest::SetUp();
        shipped = dir.write("assets/settings.ini", "; shipped\n[audio]\nvolume = 0.8\n[mods]\nkept = 1\n");
        files = {dir.path() + "/config/ovu/settings.ini", shipped, dir.path() + "/replays",
                 dir.path() + "/state/recent-addresses.txt"};
        ui = std::make_unique<MenuUi>(width, height);
        menus = std::make_unique<Menus>(*ui, GameSettings{}, files);
        frame(InputFrame{}); // the first frame opens the title with its focus
    }
    void TearDown() override
    {
        menus.reset();
        ui.reset();
        GlTest::TearDown();
    }

    MenuChoice frame(const InputFrame& input)
    {
        const MenuChoice choice = menus->update(queue.next(input, menus->waitingForKey()), 1.0 / 60.0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        menus->draw();
        return choice;
    }

    // One frame with what was recorded, then frames until everything is handed over; the
    // choice made on the way.
    MenuChoice run(InputFrame input)
    {
        MenuChoice choice;
        do {
            const MenuChoice made = frame(input);
            if (made.action != MenuChoice::Action::None)
                choice = made;
            input = InputFrame{};
        } while (queue.busy());
        return choice;
    }

    // Keys pressed and released one after the other, all between two frames.
    MenuChoice keys(std::initializer_list<int> pressed, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            for (int key : pressed) {
                keyboard.record(key, GLFW_PRESS);
                keyboard.record(key, GLFW_RELEASE);
            }
        }
        InputFrame input;
        keyboard.read(input, false);
        return run(input);
    }

    // Text typed between two frames, as the window reports its characters.
    void type(const std::string& text)
    {
        for (char c : text)
            keyboard.recordText(static_cast<unsigned char>(c));
        InputFrame input;
        keyboard.read(input, false);
        run(input);
    }

    // Commands as a pad gives them (no key), `times` over, in one frame.
    MenuChoice pad(Command command, int times = 1)
    {
        InputFrame input;
        for (int i = 0; i < times; ++i)
            input.commands.push_back({command, -1, Key::None});
        return run(input);
    }

    TempDir dir;
    std::string shipped;
    MenuFiles files;
    KeyControls keyboard;
    MenuInputQueue queue;
    std::unique_ptr<MenuUi> ui;
    std::unique_ptr<Menus> menus;
};

}

TEST_F(MenuTest, KeyboardReachesEveryTitleEntryWithPressesFasterThanFrames)
{
    // Title entries in order: Two players, Against the computer, Watch the computer, Online,
    // Replays, Settings, Quit. Several keys between two frames act one after the other.
    EXPECT_EQ(keys({GLFW_KEY_ENTER}).action, MenuChoice::Action::Play); // the focus starts on the first

    keys({GLFW_KEY_DOWN, GLFW_KEY_ENTER});
    ASSERT_EQ(menus->page(), Menus::Page::Computer);
    // The levels' tiles (Easy focused first; Easy, Normal, Hard over Adaptive, Learned), then the
    // cars' tiles, then Start.
    MenuChoice choice = keys({GLFW_KEY_ENTER, GLFW_KEY_DOWN, GLFW_KEY_DOWN, GLFW_KEY_DOWN, GLFW_KEY_ENTER});
    EXPECT_EQ(choice.action, MenuChoice::Action::Play);
    EXPECT_EQ(choice.level, BotLevel::Easy);
    EXPECT_FALSE(choice.computerBlue); // the player keeps blue, the computer drives red
    EXPECT_TRUE(choice.computerRed);

    keys({GLFW_KEY_ESCAPE}); // back on the title, at "Against the computer"
    EXPECT_EQ(menus->page(), Menus::Page::Title);
    keys({GLFW_KEY_ESCAPE}); // Escape on the title stays there
    EXPECT_EQ(menus->page(), Menus::Page::Title);
    keys({GLFW_KEY_DOWN});
    choice = keys({GLFW_KEY_ENTER});
    EXPECT_TRUE(choice.computerBlue && choice.computerRed); // watch the computer
    keys({GLFW_KEY_DOWN}, 4);
    EXPECT_EQ(keys({GLFW_KEY_ENTER}).action, MenuChoice::Action::Quit);
}

// The address memory as the file may be found: one address a line, newest first.
TEST(RecentAddressesTest, KeepsTheLastFiveOnceEachAndIgnoresWhatIsNoAddress)
{
    TempDir dir;
    struct Case {
        std::string file;
        std::vector<std::string> read;
    };
    const Case cases[] = {
        // file                                         read
        {"a.example:7000\nb.example\n",               {"a.example:7000", "b.example"}},
        {"a\r\nb\r\na\n",                          {"a", "b"}},                 // Windows lines; each once
        {"1\n2\n3\n4\n5\n6\n7\n",                {"1", "2", "3", "4", "5"}},  // the newest five
        {"\nhas blank\nx:0\nx:99999\n:7470\nok\n", {"ok"}},                     // no address: left out
        {std::string("\0\xff\x01garbage", 11) + "\nfine:1\n", {"fine:1"}},       // a damaged file
        {"",                                            {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readRecentAddresses(dir.write("recent.txt", c.file)), c.read) << c.file;
    EXPECT_TRUE(readRecentAddresses(dir.path() + "/missing.txt").empty());
    EXPECT_TRUE(readRecentAddresses(dir.path()).empty()) << "a folder in its place";

    std::vector<std::string> list = {"1", "2", "3", "4", "5"};
    EXPECT_EQ(withRecentAddress(list, "3"), (std::vector<std::string>{"3", "1", "2", "4", "5"}));
    EXPECT_EQ(withRecentAddress(list, "6"), (std::vector<std::string>{"6", "1", "2", "3", "4"}));

    // A write that fails (the folder is a file) says so and leaves nothing half written.
    const std::string blocked = dir.write("blocked", "not a folder") + "/recent.txt";
    std::string error;
    EXPECT_FALSE(writeRecentAddresses(blocked, list, error));
    EXPECT_NE(error, "");
    const std::string path = dir.path() + "/state/recent.txt";
    ASSERT_TRUE(writeRecentAddresses(path, list, error)) << error;
    EXPECT_EQ(readRecentAddresses(path), list);
}

// The title's Online page: Host asks for the game on the settings' port; an address typed
// (or one of the last ones) is joined and remembered newest first; a bad one is refused.
TEST_F(MenuTest, OnlinePageHostsOrJoinsAndRemembersTheAddress)
{
    dir.write("state/recent-addresses.txt", "a.example:7000\nb.example\n");
    keys({GLFW_KEY_DOWN}, 3);
    keys({GLFW_KEY_ENTER});
    ASSERT_EQ(menus->page(), Menus::Page::Online);
    EXPECT_EQ(menus->recentAddresses(), (std::vector<std::string>{"a.example:7000", "b.example"}));
    MenuChoice choice = keys({GLFW_KEY_ENTER}); // Host has the focus
    EXPECT_EQ(choice.action, MenuChoice::Action::Online);
    EXPECT_TRUE(choice.host);

    // Down past the games on this network to the field, Enter to type: what is typed replaces
    // the last address shown there.
    keys({GLFW_KEY_DOWN, GLFW_KEY_DOWN, GLFW_KEY_ENTER});
    EXPECT_TRUE(menus->typing());
    type("c.example:7471");
    keys({GLFW_KEY_BACKSPACE});
    type("2");
    choice = keys({GLFW_KEY_ENTER});
    EXPECT_EQ(choice.action, MenuChoice::Action::Online);
    EXPECT_FALSE(choice.host);
    EXPECT_EQ(choice.address, "c.example:7472");
    EXPECT_FALSE(menus->typing());
    EXPECT_EQ(fileBytes(files.recentAddresses), "c.example:7472\na.example:7000\nb.example\n");

    // Down past Join to the last ones (c, a, b now): b.example goes to the front.
    choice = keys({GLFW_KEY_DOWN, GLFW_KEY_DOWN, GLFW_KEY_DOWN, GLFW_KEY_DOWN, GLFW_KEY_ENTER});
    EXPECT_EQ(choice.address, "b.example");
    EXPECT_EQ(fileBytes(files.recentAddresses), "b.example\nc.example:7472\na.example:7000\n");

    // A port out of range is refused on the page, and nothing is remembered.
    keys({GLFW_KEY_UP, GLFW_KEY_UP, GLFW_KEY_UP, GLFW_KEY_UP, GLFW_KEY_ENTER});
    ASSERT_TRUE(menus->typing());
    type("x:99999");
    EXPECT_EQ(keys({GLFW_KEY_ENTER}).action, MenuChoice::Action::None);
    EXPECT_EQ(fileBytes(files.recentAddresses), "b.example\nc.example:7472\na.example:7000\n");
    keys({GLFW_KEY_ENTER}); // typing again; Escape ends the typing only
    ASSERT_TRUE(menus->typing());
    keys({GLFW_KEY_ESCAPE});
    EXPECT_FALSE(menus->typing());
    EXPECT_EQ(menus->page(), Menus::Page::Online);
}

// Online -> Games on this network lists a game answering on the discovery port, and Enter
// joins it at the address its answer came from; Escape goes back to the Online page.
TEST_F(MenuTest, GamesOnThisNetworkListsAHostAndEnterJoinsIt)
{
    std::string error;
    std::unique_ptr<DiscoveryResponder> host = DiscoveryResponder::open(0, error);
    ASSERT_TRUE(host) << error;
    GameSettings settings;
    settings.discoveryPort = host->port();
    settings.discoveryAddress = "127.0.0.1";
    menus = std::make_unique<Menus>(*ui, settings, files);
    frame(InputFrame{});
    keys({GLFW_KEY_DOWN}, 3);
    keys({GLFW_KEY_ENTER});
    ASSERT_EQ(menus->page(), Menus::Page::Online);
    keys({GLFW_KEY_DOWN, GLFW_KEY_ENTER});
    ASSERT_EQ(menus->page(), Menus::Page::Games);

    const GameAnnouncement game{kProtocolVersion, 7999, false, "Den"};
    for (int i = 0; i < 200 && menus->gamesPage().games().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        host->answer(game);
        frame(InputFrame{});
    }
    ASSERT_EQ(menus->gamesPage().lines(), (std::vector<std::string>{"Den  127.0.0.1:7999  open"}));
    frame(InputFrame{});
    MenuChoice choice = keys({GLFW_KEY_ENTER}); // the game took the focus when it showed up
    EXPECT_EQ(choice.action, MenuChoice::Action::Online);
    EXPECT_FALSE(choice.host);
    EXPECT_EQ(choice.address, "127.0.0.1:7999");

    keys({GLFW_KEY_ESCAPE});
    EXPECT_EQ(menus->page(), Menus::Page::Online);
    EXPECT_TRUE(menus->gamesPage().games().empty()); // no longer looking
}

// B on the settings with a change unsaved asks whether to save it or not; either way the
// title comes back with the focus on Settings.
TEST_F(MenuTest, PadCommandsMoveAsKeysDoAndBAsksForUnsavedChanges)
{
    pad(Command::Down, 5);
    pad(Command::Confirm);
    ASSERT_EQ(menus->page(), Menus::Page::Settings);
    pad(Command::Right); // volume up from 80 %, a step of 5
    EXPECT_FLOAT_EQ(menus->settings().volume, 0.85f);
    pad(Command::Cancel);
    ASSERT_EQ(menus->page(), Menus::Page::Settings); // the question
    pad(Command::Cancel);                            // B again: back to the settings, nothing lost
    pad(Command::Right);
    EXPECT_FLOAT_EQ(menus->settings().volume, 0.9f); // the focus is on the volume again
    pad(Command::Cancel);
    pad(Command::Down); // Save, Discard
    pad(Command::Confirm);
    EXPECT_EQ(menus->page(), Menus::Page::Title);
    EXPECT_FLOAT_EQ(menus->settings().volume, 0.8f); // discarded
    EXPECT_FALSE(std::ifstream(files.playerSettings).good());
    pad(Command::Up);
    pad(Command::Confirm);
    EXPECT_EQ(menus->page(), Menus::Page::Replays); // from Settings, one up

    pad(Command::Cancel);
    pad(Command::Down);
    pad(Command::Confirm);
    ASSERT_EQ(menus->page(), Menus::Page::Settings);
    pad(Command::Left);
    pad(Command::Cancel);
    pad(Command::Confirm); // Save
    EXPECT_EQ(menus->page(), Menus::Page::Title);
    EXPECT_EQ(fileBytes(files.playerSettings), "; shipped\n[audio]\nvolume = 0.75\n[mods]\nkept = 1\n");
}

TEST_F(MenuTest, SettingsAreSavedToThePlayersFileAndTheFocusIsDrawn)
{
    keys({GLFW_KEY_DOWN}, 5);
    keys({GLFW_KEY_ENTER});
    ASSERT_EQ(menus->page(), Menus::Page::Settings);
    keys({GLFW_KEY_LEFT}, 6); // volume from 80 % to 50 %, 5 % a press
    EXPECT_FLOAT_EQ(menus->settings().volume, 0.5f);
    // Down to the keys and back up to Save, above the volume, all typed faster than the
    // frames: the page scrolls down and back on the way.
    keys({GLFW_KEY_DOWN}, 8);
    keys({GLFW_KEY_UP, GLFW_KEY_UP, GLFW_KEY_UP, GLFW_KEY_UP, GLFW_KEY_UP, GLFW_KEY_UP, GLFW_KEY_UP, GLFW_KEY_UP,
          GLFW_KEY_UP, GLFW_KEY_ENTER});
    EXPECT_EQ(menus->saveError(), "");
    EXPECT_EQ(fileBytes(files.playerSettings), "; shipped\n[audio]\nvolume = 0.50\n[mods]\nkept = 1\n");
    EXPECT_EQ(fileBytes(shipped), "; shipped\n[audio]\nvolume = 0.8\n[mods]\nkept = 1\n");

    // The focus frame is drawn in the banner's gold around the focused widget.
    const std::vector<uint8_t> pixels = readPixels();
    int gold = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        gold += pixels[i] > 200 && pixels[i + 1] > 150 && pixels[i + 1] < 210 && pixels[i + 2] < 90;
    EXPECT_GT(gold, 200);
}

TEST_F(MenuTest, AKeyTakenOrReservedIsRefusedWithTheReason)
{
    keys({GLFW_KEY_DOWN}, 5);
    keys({GLFW_KEY_ENTER});
    ASSERT_EQ(menus->page(), Menus::Page::Settings);
    // From the volume: mute, minutes, field of view, the levels' two rows, single view, goal
    // replays, window size, full screen, the table's header, then the first row of keys (blue
    // Forward).
    keys({GLFW_KEY_DOWN}, 11);
    struct Case {
        int key;             // the window's code
        KeyList blueForward; // afterwards
        std::string message;
    };
    const Case cases[] = {
        {GLFW_KEY_UP, {Key::W}, "Up is already Forward (red)"},
        {GLFW_KEY_ESCAPE, {Key::W}, "Forward (blue) keeps W"}, // Escape gives up, and stays on the page
        {GLFW_KEY_M, {Key::W}, "M is one of the game's own keys"},
        {GLFW_KEY_I, {Key::I}, "Forward (blue) is now I"},
        {GLFW_KEY_W, {Key::W}, "Forward (blue) is now W"}, // its own old key is fine
    };
    for (const Case& c : cases) {
        keys({GLFW_KEY_ENTER});
        EXPECT_EQ(menus->controlsMessage(), "Press the new key for Forward (blue) (Escape keeps it)");
        keys({c.key});
        EXPECT_EQ(menus->settings().keys.of(0, CarAction::Forward), c.blueForward) << c.message;
        EXPECT_EQ(menus->controlsMessage(), c.message);
        EXPECT_EQ(menus->page(), Menus::Page::Settings) << c.message;
    }
    // The new key typed right behind the Enter that asks for it, both between two frames.
    keys({GLFW_KEY_ENTER, GLFW_KEY_I});
    EXPECT_EQ(menus->settings().keys.of(0, CarAction::Forward), KeyList{Key::I});

    // The message stands in gold at the bottom of the 720 x 680 window, below the page, while
    // the focus is down at the keys.
    const std::vector<uint8_t> pixels = readPixels();
    const int bar = static_cast<int>(ui->fontSize() * 2.2f);
    int gold = 0;
    for (int y = 0; y < bar; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            gold += p[0] > 200 && p[1] > 150 && p[1] < 210 && p[2] < 90;
        }
    }
    EXPECT_GT(gold, 300);
}

TEST(KeyLabelTest, KeysAndActionsAreNamedAsPlayersKnowThem)
{
    // key                 label
    const std::pair<Key, const char*> cases[] = {
        {Key::RightControl, "Right Ctrl"},
        {Key::KeypadEnter, "Keypad Enter"},
        {Key::KeypadAdd, "Keypad +"},
        {Key::LeftShift, "Left Shift"},
        {Key::PageUp, "Page Up"},
        {Key::Comma, ","},
        {Key::W, "W"},
        {Key::F5, "F5"},
        {Key::None, ""}, // no name: the page refuses it
    };
    for (const auto& [key, label] : cases)
        EXPECT_EQ(keyLabel(key), label);
    EXPECT_EQ(actionLabel(0, CarAction::Jump), "Jump (blue)");
    EXPECT_EQ(actionLabel(1, CarAction::Forward), "Forward (red)");
}

namespace {

// The real game opening on its title, silent, with SDL2 virtual pads.
class TitleGameTest : public MatchTest {
protected:
    void SetUp() override
    {
        SDL_SetHint(SDL_HINT_GAMECONTROLLER_IGNORE_DEVICES_EXCEPT, "0xffff/0xffff");
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        withPads = true;
        now = 0.0;
        heldKeys.clear();
        GameOptions options;
        options.startOnTitle = true;
        options.menuFiles = {dir.path() + "/config/ovu/settings.ini",
                             dir.write("assets/settings.ini", "[audio]\nvolume = 0.8\n"), dir.path() + "/replays",
                             dir.path() + "/recent-addresses.txt"};
        openGame(std::move(options));
    }
    void TearDown() override
    {
        first.reset();
        second.reset();
        MatchTest::TearDown();
    }

    // Frames until the menus have taken everything recorded.
    void frames(int count = 8)
    {
        for (int i = 0; i < count; ++i)
            frameAt(now + 1.0 / 60.0);
    }
    // A button pressed and released, a frame each, as a thumb does.
    void push(VirtualPad& pad, SDL_GameControllerButton button)
    {
        pad.button(button, true);
        frames(1);
        pad.button(button, false);
        frames(3);
    }
    const Menus& menus() const { return game->title()->menus(); }

    TempDir dir;
    std::unique_ptr<VirtualPad> first, second;
};

}

TEST_F(TitleGameTest, VirtualPadsNavigateTheTitleAndTheSettings)
{
    ASSERT_TRUE(game->showsTitle());
    first = std::make_unique<VirtualPad>();
    second = std::make_unique<VirtualPad>();
    frames();
    ASSERT_TRUE(game->pads()->connected(0) && game->pads()->connected(1));

    // The first pad's d-pad down to Settings, A; the second pad's stick turns the volume up.
    for (int i = 0; i < 5; ++i)
        push(*first, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    push(*first, SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(menus().page(), Menus::Page::Settings);
    for (int i = 0; i < 2; ++i) {
        second->axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
        frames(2);
        second->axis(SDL_CONTROLLER_AXIS_LEFTX, 8000); // back within the rest: the next push steps again
        frames(2);
    }
    EXPECT_FLOAT_EQ(menus().settings().volume, 0.9f);
    EXPECT_FLOAT_EQ(game->settings().volume, 0.9f); // at once, not from the next start
    push(*second, SDL_CONTROLLER_BUTTON_B);
    push(*second, SDL_CONTROLLER_BUTTON_A); // and save it
    EXPECT_EQ(menus().page(), Menus::Page::Title);

    // The stick up from Settings to "Against the computer", A, then A on Easy and down to Start.
    for (int i = 0; i < 4; ++i) {
        second->axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
        frames(2);
        second->axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
        frames(2);
    }
    push(*first, SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(menus().page(), Menus::Page::Computer);
    push(*first, SDL_CONTROLLER_BUTTON_A);
    for (int i = 0; i < 3; ++i)
        push(*first, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    push(*first, SDL_CONTROLLER_BUTTON_A);
    ASSERT_FALSE(game->showsTitle());
    EXPECT_EQ(game->flow().state(), FlowState::Playing);
    EXPECT_TRUE(game->settings().computerRed);
    EXPECT_FALSE(game->settings().computerBlue);
    EXPECT_EQ(game->settings().level, BotLevel::Easy);
    // The level chosen is kept for the next start, beside the volume saved before.
    EXPECT_EQ(fileBytes(dir.path() + "/config/ovu/settings.ini"), "[audio]\nvolume = 0.90\n\n[game]\nlevel = easy\n");
    EXPECT_EQ(match->ticks(), 0); // a fresh match, held by the opening help until a key
    tap(GLFW_KEY_ENTER);
    playUntil(now + 1.0);
    EXPECT_GT(match->ticks(), 30);
}

// Host on the Online page opens the same online screen as --host; Escape while it waits for
// a player returns to the title.
TEST_F(TitleGameTest, OnlineHostAsksTheGameForTheOnlineScreen)
{
    closeGame();
    settings.networkPort = 0; // the port the system gives
    GameOptions options;
    options.startOnTitle = true;
    options.pads = false;
    openGame(std::move(options));
    frames();
    for (int i = 0; i < 3; ++i)
        tap(GLFW_KEY_DOWN);
    tap(GLFW_KEY_ENTER);
    frames();
    ASSERT_EQ(menus().page(), Menus::Page::Online);
    tap(GLFW_KEY_ENTER);
    frames(2);
    ASSERT_NE(game->online(), nullptr);
    EXPECT_EQ(game->online()->state(), OnlineScreen::Phase::Connecting);
    EXPECT_GT(game->online()->port(), 0);
    tap(GLFW_KEY_ESCAPE);
    frames(2);
    EXPECT_EQ(game->online(), nullptr);
    EXPECT_TRUE(game->showsTitle());
    EXPECT_TRUE(game->running());
}

namespace {
// The window's picture as RGB rows from the bottom, read after a frame was drawn.
std::vector<uint8_t> windowPicture(int width, int height)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}
}

TEST_F(TitleGameTest, TheComputerPlaysBehindTheTitleAndNothingOfItCounts)
{
    GameOptions options;
    options.startOnTitle = true;
    options.replayFile = dir.path() + "/last-match.ovureplay";
    openGame(std::move(options));
    renderAt(now + 1.0 / 60.0);
    const std::vector<uint8_t> before = windowPicture(settings.width, settings.height);
    present();
    for (int i = 0; i < 24; ++i)
        frameAt(now + 0.25); // six seconds of the computer's match
    renderAt(now + 1.0 / 60.0);
    const std::vector<uint8_t> after = windowPicture(settings.width, settings.height);
    present();

    const TitleStadium& stadium = game->title()->stadium();
    EXPECT_GT(stadium.match().ticks(), 300);
    EXPECT_EQ(match->ticks(), 0); // the game's own match has not begun
    // The stadium, not a flat field: many colours; and it moves between the two pictures.
    std::set<int> colours;
    int changed = 0;
    for (size_t i = 0; i + 2 < after.size(); i += 3) {
        colours.insert(after[i] >> 3 << 10 | after[i + 1] >> 3 << 5 | after[i + 2] >> 3);
        changed += std::abs(after[i] - before[i]) + std::abs(after[i + 1] - before[i + 1]) > 40;
    }
    EXPECT_GT(colours.size(), 200u);
    EXPECT_GT(changed, settings.width * settings.height / 50);

    // Quitting from the title writes no recording: the computer's match was never one.
    for (int i = 0; i < 6; ++i)
        tap(GLFW_KEY_DOWN);
    tap(GLFW_KEY_ENTER);
    frames(20);
    ASSERT_FALSE(game->running());
    game->run();
    EXPECT_FALSE(std::ifstream(dir.path() + "/last-match.ovureplay").good());
}
