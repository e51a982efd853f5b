#pragma once

#include <algorithm>
#include <cstdint>

// Where a replay's timeline lies in a window of `width` x `height` pixels, y from the top (the
// mouse's way): a bar along the bottom edge, inset from the sides. Drawing and the mouse's
// seeking both read it from here.
struct TimelineLayout {
    static constexpr float kHeightShare = 0.022f; // of the window's height: the bar
    static constexpr float kBottomShare = 0.02f;  // of the height, below the bar
    static constexpr float kSideShare = 0.04f;    // of the width, each side
    static constexpr float kGrabShare = 0.03f;    // of the height, the mouse's reach above and below

    float left, right, top, bottom; // the bar, pixels from the top left

    static TimelineLayout of(int width, int height)
    {
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        const float bottom = h * (1.0f - kBottomShare);
        return {w * kSideShare, w * (1.0f - kSideShare), bottom - h * kHeightShare, bottom};
    }
    // Whether the mouse at (x, y) takes hold of the bar (a little above and below it too).
    bool grabs(double x, double y, int height) const
    {
        const double reach = kGrabShare * height;
        return x >= left && x <= right && y >= top - reach && y <= bottom + reach;
    }
    // The tick at pixel column x of a replay from `first` to `last`.
    int64_t tickAt(double x, int64_t first, int64_t last) const
    {
        const double share = std::clamp((x - left) / std::max(1.0f, right - left), 0.0, 1.0);
        return first + static_cast<int64_t>(share * static_cast<double>(last - first) + 0.5);
    }
    // The pixel column of tick `tick`.
    float xOf(int64_t tick, int64_t first, int64_t last) const
    {
        const double share = last > first ? static_cast<double>(tick - first) / static_cast<double>(last - first) : 0.0;
        return left + static_cast<float>(std::clamp(share, 0.0, 1.0)) * (right - left);
    }
};
