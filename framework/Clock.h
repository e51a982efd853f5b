#pragma once

// The game's one clock, in seconds since the window system started (glfwGetTime by default).
// Tests replace the source to run real frames with a controlled time.
using ClockSource = double (*)();

double clockNow();
void setClockSource(ClockSource source); // nullptr restores glfwGetTime
