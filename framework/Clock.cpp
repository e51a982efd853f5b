/*
 * Reads time from an installed source, falling back to glfwGetTime without one.
 */
#include "framework/Clock.h"

#include <GLFW/glfw3.h>

namespace {
ClockSource clockSource = nullptr;
}

double clockNow()
{
    return clockSource ? clockSource() : glfwGetTime();
}

void setClockSource(ClockSource source)
{
    clockSource = source;
}
