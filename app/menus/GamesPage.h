#pragma once

#include "net/GameFinder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Online -> Games on this network: the games hosting on the local network, asked for once a
// second while the page shows, each a button that joins it. The names come from other
// machines and are shown as the plain text they were checked to be.
class GamesPage {
public:
    // Starts looking on `discoveryPort`, at `address` alone when it is not empty.
    void open(uint16_t discoveryPort, const std::string& address);
    // Stops looking (the socket is closed).
    void close();

    // Builds the page's widgets; `focusFirst` is called right after the first button. Returns
    // the game chosen as HOST:PORT, or "". `back` becomes true when Back was chosen.
    std::string build(double now, const std::function<void()>& focusFirst, bool& back);

    const std::vector<FoundGame>& games() const;
    // Why nothing can be found ("Cannot open a network socket", ...), or "".
    const std::string& problem() const { return error; }
    // The list as lines "NAME  HOST:PORT  open|full" (tests read them).
    std::vector<std::string> lines() const;

private:
    void follow(double now);

    std::unique_ptr<GameFinder> finder;
    std::string error;
    double lastAsked = -1.0;
    bool gameFocused = false; // a game was listed and focused since the page opened
};
