#pragma once

#include "bot/Newcomer.h"
#include "play/Driver.h"

// The scripted first-time player (bot/Newcomer.h) drives the car.
class NewcomerDriver : public Driver {
public:
    explicit NewcomerDriver(int car) : newcomer(car) {}

    CarControls next(const Match& match) override { return newcomer.decide(match); }

private:
    Newcomer newcomer;
};
