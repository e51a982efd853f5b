/*
 * Scripts both players from the step number alone, repeating every kDrivingScriptSteps steps.
 * drivingControlsAt reads one car's controls from the same key set, so windowed and headless
 * benchmarks drive alike.
 */
#include "bench/DrivingScript.h"

#include <GLFW/glfw3.h>

std::set<int> drivingKeysAt(int step)
{
    // Step 280 gives t = 40, the first step with A held, so blue starts steering left.
    const int t = step % kDrivingScriptSteps;
    std::set<int> keys = {GLFW_KEY_W, GLFW_KEY_UP};
    if (t >= 40 && t < 100)
        keys.insert(GLFW_KEY_A);
    if (t >= 150 && t < 200)
        keys.insert(GLFW_KEY_D);
    if (t >= 20 && t < 80)
        keys.insert(GLFW_KEY_RIGHT);
    if (t >= 130 && t < 210)
        keys.insert(GLFW_KEY_LEFT);
    if (t < 30)
        keys.insert(GLFW_KEY_LEFT_SHIFT);
    if (t >= 100 && t < 130)
        keys.insert(GLFW_KEY_RIGHT_CONTROL);
    if (t == 120)
        keys.insert(GLFW_KEY_H);
    if (t == 60)
        keys.insert(GLFW_KEY_RIGHT_SHIFT);
    return keys;
}

CarControls drivingControlsAt(int step, int car)
{
    const std::set<int> keys = drivingKeysAt(step);
    // Each key counts 1 or 0, so opposite keys cancel. Neither S nor DOWN is ever in the set, so
    // throttle stays at 1.
    auto held = [&keys](int key) { return keys.count(key) > 0 ? 1.0f : 0.0f; };
    CarControls controls;
    if (car == 0) {
        controls.throttle = held(GLFW_KEY_W) - held(GLFW_KEY_S);
        controls.steer = held(GLFW_KEY_D) - held(GLFW_KEY_A);
        controls.boost = keys.count(GLFW_KEY_LEFT_SHIFT) > 0;
        // H is held only at t = 120, so blue jumps on a single step of each cycle. Red's jump key
        // is held only at t = 60.
        controls.jump = keys.count(GLFW_KEY_H) > 0;
    } else {
        controls.throttle = held(GLFW_KEY_UP) - held(GLFW_KEY_DOWN);
        controls.steer = held(GLFW_KEY_RIGHT) - held(GLFW_KEY_LEFT);
        controls.boost = keys.count(GLFW_KEY_RIGHT_CONTROL) > 0;
        controls.jump = keys.count(GLFW_KEY_RIGHT_SHIFT) > 0;
    }
    return controls;
}
