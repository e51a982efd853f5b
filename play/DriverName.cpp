/*
 * Maps driver names to kinds and builds the driver for a kind; an idle car is an InputDriver that
 * is never set, so it keeps neutral controls.
 */
#include "play/DriverName.h"

#include "play/BotDriver.h"
#include "play/InputDriver.h"
#include "play/RandomDriver.h"

bool parseDriverName(const std::string& text, DriverKind& kind)
{
    if (text == "random")
        kind = DriverKind::Random;
    else if (text == "idle")
        kind = DriverKind::Idle;
    else if (text == "bot")
        kind = DriverKind::Bot;
    else
        return false;
    return true;
}

const char* driverNameList()
{
    return "bot, idle, random";
}

std::unique_ptr<Driver> makeDriver(const DriverSetup& setup, int car, uint64_t seed)
{
    switch (setup.kind) {
    case DriverKind::Random: return std::make_unique<RandomDriver>(seed);
    case DriverKind::Bot: return std::make_unique<BotDriver>(car, setup.level, seed);
    // Idle falls through to the fallback below, which also catches any other kind value.
    case DriverKind::Idle: break;
    }
    return std::make_unique<InputDriver>(); // never set: an idle car
}
