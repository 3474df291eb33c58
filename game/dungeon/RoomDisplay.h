#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "game/dungeon/RoomData.h"

namespace game {

// Textures of the generator's maps, for authoring previews.
class TextureGenerator {
public:
    TextureGenerator() = delete;
    // Point filtered, clamped; colours row by row (index y * width + x).
    static std::shared_ptr<engine::Texture2D> TextureFromColourMap(const std::vector<engine::Color>& colourMap,
                                                                   int width, int height);
    // Heights from black (0) to white (1).
    static std::shared_ptr<engine::Texture2D> TextureFromHeightMap(const RoomGrid<float>& heightMap);
};

// Shows a preview texture on its renderer, scaled to the texture's size.
class RoomDisplay : public engine::Component {
public:
    engine::Ref<engine::Renderer> textureRender;

    template <class V>
    void Fields(V& v) {
        v("textureRender", textureRender);
    }

    void DrawTexture(const std::shared_ptr<engine::Texture2D>& texture);
};

} // namespace game
