#pragma once

namespace engine {

class Camera;
class Canvas;
class Canvas2D;
class UISystem;

// Draws canvases into a picture, flat: each graphic's mesh in its draw
// colour (colour × tint × group alpha) in hierarchy order, images with a
// texture sampled over their uv rectangle (in grey under a material whose
// shader is "UI/Grayscale"), texts as their font's glyphs blended in the
// colour, all clipped to the masks above them. Screen pixels are scaled to the surface
// when its size differs from the screen's.
class UIRenderer {
public:
    // One canvas and everything drawn on it (nested canvases that sort on
    // their own are left to their own call).
    static void Draw(const Canvas& canvas, Canvas2D& surface);
    // The scene's canvases for a picture in sorting order: the overlays for
    // the screen phase, the camera's canvases for its own picture.
    static void DrawScene(const UISystem& ui, Canvas2D& surface, const Camera* camera, bool screenPhase);
};

} // namespace engine
