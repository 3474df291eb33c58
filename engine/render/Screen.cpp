/*
 * Keeps one process-wide screen size and density in a function-local static, built on first use;
 * the getters read it and the setters change it in place.
 */
#include "engine/render/Screen.h"

#include <algorithm>

namespace engine {

namespace {
struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    float dpi = 440.0f;
};
// The one screen of the device.
ScreenState& State() {
    static ScreenState state;
    return state;
}
} // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }
float Screen::dpi() { return State().dpi; }

void Screen::SetResolution(int w, int h) {
    State().width = std::max(1, w);
    State().height = std::max(1, h);
}

// Zero, negative and NaN values fail the comparison and leave the density as it was.
void Screen::SetDpi(float value) { State().dpi = value > 0.0f ? value : State().dpi; }

} // namespace engine
