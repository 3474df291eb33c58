#pragma once

namespace engine {

// The device screen. Headless it is a portrait phone screen of 1080 x 1920
// pixels unless a test or the main command sets another size.
class Screen {
public:
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;

    static int width();
    static int height();
    static float dpi();
    // Sizes below 1 become 1.
    static void SetResolution(int width, int height);
    static void SetDpi(float dpi);
};

} // namespace engine
