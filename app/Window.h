#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {
class RenderTexture;
}

// Where the game's picture lies in a window: the largest rectangle of the
// game's proportions that fits, centred, with black bars on the other sides.
// Window coordinates have their origin at the top-left corner.
struct Letterbox {
    int x = 0, y = 0, w = 0, h = 0;

    static Letterbox Fit(int windowWidth, int windowHeight, int gameWidth, int gameHeight);
    // A window point in the game's screen pixels (origin bottom-left, as
    // touches read); false when it falls outside the picture.
    bool ToScreen(float windowX, float windowY, int screenWidth, int screenHeight, engine::Vector2& out) const;
    // The same, held to the picture's edges (a drag that leaves it).
    engine::Vector2 ToScreenClamped(float windowX, float windowY, int screenWidth, int screenHeight) const;
};

// The desktop window the game is shown in: SDL2's video, a renderer and a
// streaming texture the picture is uploaded into each frame.
class Window {
public:
    // Opens a window for a game screen of that size, scaled to fit the
    // desktop; none with error when there is no window system.
    static std::unique_ptr<Window> Open(int gameWidth, int gameHeight, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    uint32_t id() const;
    SDL_Window* handle() const { return window_; }
    // The picture's place in the window now, in window coordinates.
    Letterbox letterbox() const;
    // The same in the renderer's output pixels (more on a high-density screen).
    Letterbox drawnLetterbox() const;
    // Uploads the picture (rows bottom first) and presents it in the letterbox.
    void Present(const engine::RenderTexture& picture);
    // The two halves: the picture copied into the streaming texture (false
    // when it has no pixels or the texture cannot be had), and the texture
    // presented (again, when the window was uncovered or resized).
    bool Upload(const engine::RenderTexture& picture);
    void PresentAgain();
    long long presented() const { return presented_; }

    // What the window shows, RGBA with the top row first; false when the
    // renderer cannot read it back.
    bool ReadBack(std::vector<uint8_t>& rgba, int& width, int& height);

private:
    Window() = default;
    // The black bars and the texture in the letterbox, into the back buffer.
    void Draw();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int gameWidth_ = 0, gameHeight_ = 0;
    int textureWidth_ = 0, textureHeight_ = 0;
    long long presented_ = 0;
};
