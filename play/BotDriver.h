#pragma once

#include "bot/Bot.h"
#include "play/Driver.h"

// The computer at a level drives the car.
class BotDriver : public Driver {
public:
    BotDriver(int car, BotLevel level, uint64_t seed) : bot(car, level, seed) {}

    CarControls next(const Match& match) override { return bot.decide(match); }

private:
    Bot bot;
};
