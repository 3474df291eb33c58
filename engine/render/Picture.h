#pragma once
#include <string>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Camera;
class Canvas2D;
class GameObject;
class RenderTexture;

// One camera's view onto a canvas while a picture is drawn: renderers ask it
// where a world point lands in pixels and how many pixels a world unit spans there.
class PictureView {
public:
    PictureView(const Camera& camera, Canvas2D& canvas);

    const Camera& camera() const { return camera_; }
    Canvas2D& canvas() const { return canvas_; }

    Vector2 ToPixel(const Vector3& world) const;
    // Distance in front of the camera (negative behind it).
    float Depth(const Vector3& world) const;
    bool InFront(const Vector3& world) const;
    // Pixels per world unit at that point (constant for an orthographic camera).
    float PixelsPerUnit(const Vector3& world) const;
    // The camera's culling mask lets the object's layer through.
    bool Sees(const GameObject* object) const;

private:
    const Camera& camera_;
    Canvas2D& canvas_;
    float aspect_;
};

// Rasterizes what the camera sees into the texture, headless and flat: the
// clear (sky-box colour or background colour), then sprites, line renderers,
// particles and, for objects without a drawing renderer, their box, sphere
// and capsule colliders (solid ones filled, triggers outlined, coloured by
// layer); in sorting-layer order, then sorting order, then farther first.
// Then the picture layers of the loaded scenes for this camera.
void RenderPicture(const Camera& camera, RenderTexture& target);

// The screen as the player sees it, into the target at its size: the
// camera's picture, then the screen overlays (UI). The window draws this.
void RenderScreenPicture(const Camera& camera, RenderTexture& target);

// The picture of the screen as the player sees it: the camera's picture at
// that size, then the screen overlays (UI), saved as a PNG. False with an
// error logged without a camera, for a size below 1, or when the file cannot
// be written. The main command's "--picture FILE" calls this with the main camera.
bool SaveCameraPicture(Camera* camera, const std::string& path, int width, int height);

} // namespace engine
