#pragma once

#include "bot/BotLevel.h"
#include "play/Driver.h"

#include <cstdint>
#include <memory>
#include <string>

// The drivers that can be named on a command line or from Python.
enum class DriverKind { Idle, Random, Bot };

// A named driver and, for the computer, its level.
struct DriverSetup {
    DriverKind kind = DriverKind::Random;
    BotLevel level = BotLevel::Normal;
};

// "idle", "random" or "bot"; false, leaving kind as it was, for anything else.
bool parseDriverName(const std::string& text, DriverKind& kind);

// The names parseDriverName takes, for messages: "bot, idle, random".
const char* driverNameList();

// A new driver for car `car` (0 blue, 1 red) that draws its randomness from `seed`.
std::unique_ptr<Driver> makeDriver(const DriverSetup& setup, int car, uint64_t seed);
