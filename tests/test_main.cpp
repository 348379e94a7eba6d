#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Headless even when run by hand outside CTest.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // A failure's message box must not wait for a click on the developer's desktop.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
