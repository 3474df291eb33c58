/*
 * Renders a room generator's float maps as greyscale previews. DrawMapInEditor fills a width by
 * height grid, TextureFromHeightMap blends each value between black and white, and
 * TextureFromColourMap writes the result as pixels. DrawTexture then puts the texture on the
 * display's shared material and stretches the object to match.
 */
#include "game/dungeon/RoomDisplay.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "game/dungeon/RoomGenerator.h"

namespace game {

std::shared_ptr<engine::Texture2D> TextureGenerator::TextureFromColourMap(const std::vector<engine::Color>& colourMap,
                                                                          int width, int height) {
    auto texture = std::make_shared<engine::Texture2D>(width, height);
    texture->filterMode = engine::FilterMode::Point;
    texture->wrapMode = engine::TextureWrapMode::Clamp;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto i = static_cast<std::size_t>(y * width + x);
            // A colour list shorter than width * height leaves the remaining pixels unwritten
            // instead of reading past its end.
            if (i < colourMap.size()) texture->SetPixel(x, y, colourMap[i]);
        }
    texture->Apply();
    return texture;
}

std::shared_ptr<engine::Texture2D> TextureGenerator::TextureFromHeightMap(const RoomGrid<float>& heightMap) {
    const int w = heightMap.width(), h = heightMap.height();
    std::vector<engine::Color> colours(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            colours[static_cast<std::size_t>(y * w + x)] =
                engine::Color::Lerp(engine::Color::black, engine::Color::white, heightMap.at(x, y));
    return TextureFromColourMap(colours, w, h);
}

void RoomDisplay::DrawTexture(const std::shared_ptr<engine::Texture2D>& texture) {
    engine::Renderer* r = textureRender.get();
    if (!r || !texture) return;
    if (engine::Material* m = r->sharedMaterial()) m->SetMainTexture(texture);
    // Width goes to x and height to z, so a 64 by 48 texture gives the scale (64, 1, 48), even
    // when the renderer has no material.
    r->transform()->SetLocalScale(
        engine::Vector3(static_cast<float>(texture->width), 1.0f, static_cast<float>(texture->height)));
}

// Any other draw mode returns before the scene is searched, so the current preview stays.
void RoomGenerator::DrawMapInEditor() {
    RoomGrid<float> map(width, height);
    if (drawMode == DrawMode::RoadMap) GenerateRoadMap(map, width, height, toLeft, toTop, toRight, toDown);
    else if (drawMode == DrawMode::FalloffMap) GenerateFalloffMap(map, width, height);
    else return;
    if (RoomDisplay* display = engine::FindObjectOfType<RoomDisplay>())
        display->DrawTexture(TextureGenerator::TextureFromHeightMap(map));
}

ENGINE_REGISTER_COMPONENT(RoomDisplay)

} // namespace game
