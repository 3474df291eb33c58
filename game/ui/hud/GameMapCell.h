#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class Text;
class Toggle;
} // namespace engine

namespace game {

// One room of the minimap: the toggle shows the cell (on: the current one),
// the marks tell an unexplored room's kind, the count its waiting traders.
class GameMapCell : public engine::Component {
public:
    engine::Ref<engine::Toggle> toggle;
    engine::Ref<engine::Image> question;
    engine::Ref<engine::Image> attention;
    engine::Ref<engine::Text> information;
    engine::Ref<engine::Image> destination;
    engine::Ref<engine::Image> unknown;

    template <class V>
    void Fields(V& v) {
        v("toggle", toggle);
        v("question", question);
        v("attention", attention);
        v("information", information);
        v("destination", destination);
        v("unknown", unknown);
    }
};

} // namespace game
