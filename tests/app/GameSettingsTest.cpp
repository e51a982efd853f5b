#include "app/GameSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(GameSettings, WindowSizesTheGameCanHave)
{
    struct Case {
        int width, height;
        bool supported;
    };
    const Case cases[] = {
        // width   height  supported
        {720, 680, true},      // the defaults
        {1, 1, true},
        {16384, 16384, true},  // the largest viewport every GL 4.3 driver has
        {0, 680, false},       // GLFW refuses it
        {-5, 680, false},      // GLFW asserts on it
        {720, -680, false},
        {16385, 680, false},
        {65535, 65535, false}, // 16 GiB of pixels: overflowed Mesa's software path
    };
    for (const Case& c : cases) {
        GameSettings settings;
        settings.width = c.width;
        settings.height = c.height;
        EXPECT_EQ(windowSizeSupported(settings), c.supported) << c.width << " x " << c.height;
    }
}

} // namespace
