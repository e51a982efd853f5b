#pragma once

#include "app/loop/MainLoop.h"
#include "app/screens/Screen.h"
#include "net/DiscoveryResponder.h"
#include "net/NetProtocol.h"
#include "net/OnlineSession.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ScreenContext;
struct CommandInput;

// What the command line asked of online play.
struct OnlineRequest {
    bool active = false;
    bool host = false;           // wait for a player; otherwise join `address`
    std::string address;         // the host's name or address, when joining
    uint16_t port = kDefaultPort;
    int inputDelay = kDefaultInputDelay; // ticks
    std::string replayFile;      // where each match's confirmed controls are written; empty: nowhere
    std::string libraryFolder;   // where a copy of each is kept; empty: nowhere
    std::string stateFolder;     // where a desync's replay and snapshot go
    bool fromTitle = false;      // chosen on the title: leaving returns there, not to the desktop
    std::string name;            // a host's name in other games' lists ("": the machine's)
    uint16_t discoveryPort = kDefaultDiscoveryPort; // where a host answers games looking for one
};

// Splits "HOST" or "HOST:PORT" (as the command line checked it); the port is `fallback`
// when none is given.
void splitHostAndPort(const std::string& text, uint16_t fallback, std::string& host, uint16_t& port);

// A match against a player on another machine, shown and heard: the online session
// (net/OnlineSession.h) does the connection, the match run by rollback, the result, the
// rematch both players must ask for and the end; this screen gives it the local player's
// controls and shows what it says. The host drives the blue car, the joining player the red
// one; each player's own car's view fills the window and is driven with the blue car's keys
// or the first pad.
//
// The session, not the frame's clock, decides how many ticks a frame runs; the input frame
// gives the local controls for them. The view shows the session's present; sounds and
// effects come from its events, each once: goals, kick-offs and the countdown when their
// tick is confirmed, touches when their tick first runs.
class OnlineScreen : public Screen {
public:
    enum class Phase {
        Connecting, // waiting for the other game, or for its Hello
        Playing,    // a match runs
        Result,     // the match is over; a rematch waits until both players ask for it
        Ended,      // nothing more to play: the line says why
    };

    // Opens the port or starts to connect. Null with `error` (one line) when that fails.
    static std::unique_ptr<OnlineScreen> open(ScreenContext& game, const OnlineRequest& request, std::string& error);
    ~OnlineScreen() override;

    Transition update(const InputFrame& input) override;
    void draw() const override;
    bool runsMatch() const override { return phase == Phase::Playing; }

    // The ticks the frame starting at `now` owes the match: the session's count.
    int owedTicks(double now);
    // Tells the other game this player leaves (the menu's Leave or Quit, the window closed)
    // and keeps the recording of a match left unfinished.
    void leave();

    Phase state() const { return phase; }
    bool menuShown() const { return menuOpen && phase == Phase::Playing; }
    // The connection or the match failed (refused, lost, desync); leaving is no failure.
    bool failed() const { return online->failed(); }
    int localCar() const { return car; }
    const Match& match() const;
    const RollbackSession* session() const { return online->session(); }
    // For tests that force the two sides apart.
    RollbackSession* sessionForTests() { return online->sessionForTests(); }
    // The port a host waits on (the one the system gave, when asked for port 0).
    uint16_t port() const;
    // The lines shown over the picture, first the title (tests read them).
    std::vector<std::string> noticeLines(double now) const;

private:
    OnlineScreen(ScreenContext& game, const OnlineRequest& request, std::unique_ptr<OnlineSession> session);
    // The connection and the match: what arrived, the owed ticks, what to send, what changed.
    void follow(const InputFrame& frame);
    // The menu over the running match (Leave, Quit; Escape closes it).
    void menu(const InputFrame& input);
    // Escape where no match runs: back to the title when online play was chosen there.
    void leaveScreen();
    void startMatch();
    void command(const CommandInput& input, double now);
    void play(const InputFrame& input);
    // Effects, sound and rumble of new events, each once (the listeners hear every tick that
    // ran, and events that came without one); a confirmed goal is also printed.
    void react(const std::vector<SessionEvent>& events, const TickControls& controls, bool tickRan);
    void finishMatch();
    void end();
    void writeReplay(const Replay& replay);
    void say(const std::string& line);

    ScreenContext& game;
    std::unique_ptr<DiscoveryResponder> responder; // a host's answer to games on the network
    GameAnnouncement announcement;
    Transition next;              // what the frame asked for so far: leave, quit
    OnlineRequest request;
    std::unique_ptr<OnlineSession> online;
    Phase phase = Phase::Connecting; // as this screen last followed the session
    int car = 0;
    bool recorded = false;        // the current match's replay is written
    bool waitingSaid = false;     // "Waiting for the other player" was printed for this wait
    bool left = false;
    bool menuOpen = false;        // the menu shows over the running match
    std::string connectingLine;   // "Waiting for a player on port PORT" or "Connecting to HOST"
    std::string lastLinkLine;     // the link's last line printed while waiting
    double noPauseUntil = -1.0;   // "No pause in online play" is shown until then
    int blueGoals = 0;            // as confirmed
    int redGoals = 0;
    bool uprightPending = false;
};
