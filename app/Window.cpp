/*
 * Opens the SDL window the game is shown in, copies each finished picture into a streaming texture
 * and draws it centred between black bars. One fit calculation serves both directions: drawing
 * uses it in the renderer's output pixels, pointer input in window coordinates, where a point is
 * turned back into a game screen position. The texture outlives the frame, so the last picture can
 * be drawn again after a resize or for reading back without a new upload. Opening builds the
 * object step by step, and the destructor copes with one that got only part of the way.
 */
#include "Window.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/math/Color.h"
#include "engine/render/Texture.h"

// The smaller of the two ratios decides, so neither side overflows. A 1080 by 1920 game in a 1280
// by 720 window scales by 0.375 to 405 by 720, and the left bar is (1280 - 405) / 2 = 437 wide.
Letterbox Letterbox::Fit(int windowWidth, int windowHeight, int gameWidth, int gameHeight) {
    Letterbox box;
    // The box stays all zero here; ToScreen then accepts no point and ToScreenClamped gives the
    // origin.
    if (windowWidth < 1 || windowHeight < 1 || gameWidth < 1 || gameHeight < 1) return box;
    const double scale = std::min(static_cast<double>(windowWidth) / gameWidth,
                                  static_cast<double>(windowHeight) / gameHeight);
    // Held to at least 1, since a very narrow shape could round down to no pixels at all.
    box.w = std::clamp(static_cast<int>(std::lround(gameWidth * scale)), 1, windowWidth);
    box.h = std::clamp(static_cast<int>(std::lround(gameHeight * scale)), 1, windowHeight);
    box.x = (windowWidth - box.w) / 2;
    box.y = (windowHeight - box.h) / 2;
    return box;
}

engine::Vector2 Letterbox::ToScreenClamped(float windowX, float windowY, int screenWidth, int screenHeight) const {
    // An empty box has no proportions to map by, and the divisions below would be by zero.
    if (w < 1 || h < 1) return {};
    // The pixel's centre, so the picture's corner pixels land inside the screen.
    const float fx = (windowX + 0.5f - static_cast<float>(x)) / static_cast<float>(w);
    const float fy = (windowY + 0.5f - static_cast<float>(y)) / static_cast<float>(h);
    const float sw = static_cast<float>(screenWidth), sh = static_cast<float>(screenHeight);
    // Window y grows downwards and screen y upwards, hence 1 - fy. With a box 720 high at y 0 and
    // a screen 1920 high, window row 0 gives about 1918.7. The clamp includes the far edge, so a
    // result may equal the screen's width or height.
    return {std::clamp(fx * sw, 0.0f, sw), std::clamp((1.0f - fy) * sh, 0.0f, sh)};
}

bool Letterbox::ToScreen(float windowX, float windowY, int screenWidth, int screenHeight, engine::Vector2& out) const {
    // The right and bottom edges are outside: a box at x 437, 405 wide, takes 437 up to but not
    // including 842. On false, out is left as it was.
    if (windowX < static_cast<float>(x) || windowY < static_cast<float>(y) || windowX >= static_cast<float>(x + w) ||
        windowY >= static_cast<float>(y + h))
        return false;
    out = ToScreenClamped(windowX, windowY, screenWidth, screenHeight);
    return true;
}

std::unique_ptr<Window> Window::Open(int gameWidth, int gameHeight, std::string& error) {
    // SDL would fall back on its off-screen driver: a window nobody sees,
    // unless it is asked for by name (the tests do).
    const bool named = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!named && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        SDL_Quit();
        return nullptr;
    }
    // Made only once the video is up, because its destructor shuts the video down; the failure
    // above has to call SDL_Quit itself.
    std::unique_ptr<Window> w(new Window());
    w->gameWidth_ = std::max(1, gameWidth);
    w->gameHeight_ = std::max(1, gameHeight);
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool offscreen = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (offscreen && !named) {
        error = std::string("SDL found only its ") + driver + " driver";
        return nullptr;
    }
    // Off screen there is no GPU to ask for: the software renderer reads back.
    // Its window surface stays in memory too, not on a GL texture.
    int renderer = -1;
    if (offscreen) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Outside the off-screen case the loop does not run and renderer stays -1, which lets SDL pick
    // the driver.
    for (int i = 0; offscreen && i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "software") == 0) renderer = i;
    }

    // The phone's portrait shape, as large as nine tenths of the desktop allows.
    SDL_Rect desk{0, 0, 1280, 720};
    if (SDL_GetDisplayUsableBounds(0, &desk) != 0 || desk.w < 1 || desk.h < 1) desk = {0, 0, 1280, 720};
    // On a 1920 by 1080 desktop the limit is 1728 by 972, so a 1080 by 1920 game opens at 547 by
    // 972.
    const Letterbox size = Letterbox::Fit(desk.w * 9 / 10, desk.h * 9 / 10, w->gameWidth_, w->gameHeight_);
    w->window_ = SDL_CreateWindow("Monster Dungeon", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, size.w), std::max(1, size.h),
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        error = SDL_GetError();
        return nullptr;  // the destructor closes the video again
    }
    // A GPU renderer is tried first; if there is none, the next call takes whatever SDL can offer.
    // Off screen this step is skipped for the software renderer found above.
    if (renderer < 0) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED);
    if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, renderer, 0);
    if (!w->renderer_) {
        error = SDL_GetError();
        return nullptr;
    }
    return w;
}

// The order matters: destroying a renderer also frees its textures, and the renderer draws to the
// window. Each handle may still be null when Open gave up early.
Window::~Window() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

uint32_t Window::id() const { return SDL_GetWindowID(window_); }

// Mouse events come in window coordinates, so this is the box to map them with; the renderer's box
// would be too large on a high-density screen.
Letterbox Window::letterbox() const {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    return Letterbox::Fit(width, height, gameWidth_, gameHeight_);
}

Letterbox Window::drawnLetterbox() const {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    return Letterbox::Fit(width, height, gameWidth_, gameHeight_);
}

bool Window::Upload(const engine::RenderTexture& picture) {
    const int width = picture.width, height = picture.height;
    const std::vector<engine::Color32>& pixels = picture.pixels();
    // The copy below trusts width and height, so the pixel count must match them exactly.
    if (width < 1 || height < 1 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return false;
    // The texture is kept from frame to frame and remade only when the picture's size changes. If
    // that fails, texture_ is null and the next upload tries again.
    if (!texture_ || width != textureWidth_ || height != textureHeight_) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!texture_) return false;
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);  // smooth when the window is not the phone's size
        textureWidth_ = width;
        textureHeight_ = height;
    }
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &locked, &pitch) != 0) return false;
    // The picture's rows run bottom first; the texture's top first.
    const size_t row = static_cast<size_t>(width) * sizeof(engine::Color32);
    auto* out = static_cast<uint8_t*>(locked);
    // Row by row, since the texture's pitch may be wider than a row of pixels. For a height of 3,
    // texture row 0 takes picture row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(out + static_cast<size_t>(y) * static_cast<size_t>(pitch),
                    pixels.data() + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width), row);
    SDL_UnlockTexture(texture_);
    return true;
}

// The clear paints the bars, and the whole window while there is no texture yet. The box is
// measured at each draw, so a resized window needs no other notice.
void Window::Draw() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (texture_) {
        const Letterbox box = drawnLetterbox();
        const SDL_Rect target{box.x, box.y, box.w, box.h};
        SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    }
}

void Window::PresentAgain() {
    Draw();
    SDL_RenderPresent(renderer_);
    ++presented_;
}

void Window::Present(const engine::RenderTexture& picture) {
    // A failed upload does not stop the frame: the texture still held is shown, or black when
    // there is none.
    Upload(picture);
    PresentAgain();
}

bool Window::ReadBack(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width < 1 || height < 1) return false;
    // Drawn again, not presented: a presented buffer may be gone (on a GPU it is).
    Draw();
    // Four bytes a pixel with no padding between rows, matching the pitch of width * 4 passed
    // below.
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
}
