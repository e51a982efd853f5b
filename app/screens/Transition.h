#pragma once

#include "app/replays/ReplayPlayer.h"
#include "bot/BotLevel.h"

#include <memory>
#include <string>

// What a screen's update asks to happen next; the shell's screen stack carries it out after
// the update, so a screen never changes the flow (or destroys itself) in the middle of its own
// frame.
//   Stay     nothing changes
//   Push     a screen over this one: online play over the title, the result over its match
//   Replace  another screen instead of the current ones: the title, a match, a replay,
//            a rematch
//   Pop      this screen is done: a replay or online play left for what was under it (the
//            title), or the game ends when nothing was
//   Quit     the game ends
struct Transition {
    enum class Kind { Stay, Push, Replace, Pop, Quit };
    enum class Screen { None, Title, Match, Rematch, Replay, Online, Result };

    Kind kind = Kind::Stay;
    Screen screen = Screen::None;
    // A match: who the computer drives, and how well.
    bool computerBlue = false;
    bool computerRed = false;
    BotLevel level = BotLevel::Normal;
    // A replay to watch.
    std::unique_ptr<ReplayPlayer> replay;
    // Online play: host, or join `address` (HOST or HOST:PORT).
    bool host = false;
    std::string address;

    bool stays() const { return kind == Kind::Stay; }

    static Transition stay() { return {}; }
    static Transition quit() { return make(Kind::Quit, Screen::None); }
    static Transition pop() { return make(Kind::Pop, Screen::None); }
    static Transition title() { return make(Kind::Replace, Screen::Title); }
    static Transition result() { return make(Kind::Push, Screen::Result); }
    static Transition rematch() { return make(Kind::Replace, Screen::Rematch); }
    static Transition match(bool computerBlue, bool computerRed, BotLevel level)
    {
        Transition t = make(Kind::Replace, Screen::Match);
        t.computerBlue = computerBlue;
        t.computerRed = computerRed;
        t.level = level;
        return t;
    }
    static Transition watch(std::unique_ptr<ReplayPlayer> replay)
    {
        Transition t = make(Kind::Replace, Screen::Replay);
        t.replay = std::move(replay);
        return t;
    }
    static Transition online(bool host, const std::string& address)
    {
        Transition t = make(Kind::Push, Screen::Online);
        t.host = host;
        t.address = address;
        return t;
    }

private:
    static Transition make(Kind kind, Screen screen)
    {
        Transition t;
        t.kind = kind;
        t.screen = screen;
        return t;
    }
};
