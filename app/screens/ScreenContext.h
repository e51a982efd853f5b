#pragma once

// What a screen may see and touch of the game while it updates and draws: the match and its
// view, the flow around it, the loop's timing, the menus, the clock. The shell implements it;
// screens never see the shell itself, and what should happen next they return from update
// (app/screens/Transition.h).
class Gamepads;
struct GameSettings;
struct KeyBindings;
struct LoopState;
struct ViewSwitches;
class Match;
class MatchFlow;
class ReplayPlayer;
class Scene;
class TitleScreen;

class ScreenContext {
public:
    virtual ~ScreenContext() = default;

    virtual const GameSettings& settings() const = 0;
    // What the menus changed: volume, mute, field of view and keys at once; the match's
    // length, the computer's level and the single view from the next match.
    virtual void useSettings(const GameSettings& settings) = 0;

    // The game's pads; null when it has none.
    virtual Gamepads* pads() = 0;
    virtual Scene& scene() = 0;
    virtual const Scene& scene() const = 0;
    virtual Match& match() = 0;
    virtual const Match& match() const = 0;
    virtual MatchFlow& flow() = 0;
    virtual const MatchFlow& flow() const = 0;
    virtual LoopState& loop() = 0;
    virtual const LoopState& loop() const = 0;
    virtual ViewSwitches& switches() = 0;
    virtual const ViewSwitches& switches() const = 0;
    // The car keys as bound now (the controls help names them).
    virtual const KeyBindings& bindings() const = 0;
    // The replay being watched; null while a match is played.
    virtual ReplayPlayer* replay() = 0;
    virtual const ReplayPlayer* replay() const = 0;
    // The menus (the title's, the pause menu, the result's), made when first needed; title()
    // is null until then.
    virtual TitleScreen& menus() = 0;
    virtual const TitleScreen* title() const = 0;
    // The game's clock, in seconds.
    virtual double clockNow() const = 0;
};
