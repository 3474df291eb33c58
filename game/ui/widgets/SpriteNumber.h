#pragma once
#include <vector>

#include "engine/io/EnumList.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"
#include "game/settings/SettingRefs.h"

namespace game {

// A non-negative integer drawn as a row of digit pictures: one image per
// digit position (most significant first), each at its sprite's own size,
// laid left, centred or right inside the widget's rectangle. Users set only
// number and color.
class SpriteNumber : public engine::UIBehaviour {
public:
    ENGINE_ENUM(Aligment, int, Numbers, Left = 0, Center = 1, Right = 2);

    std::vector<engine::Ref<engine::Image>> numbers;
    std::vector<SpriteRef> sprites;
    Aligment aligment = Aligment::Center;
    float space = 0.0f;

    int number() const { return _num; }
    // A negative value or the value shown does nothing; else the digits are
    // rebuilt and laid out.
    void SetNumber(int value);
    engine::Color color() const { return _color; }
    // Given to the digit images shown now; hidden ones keep theirs.
    void SetColor(const engine::Color& value);

    void Awake() override;

    // Digit images rebuilt (for tests: a second equal value rebuilds nothing).
    int rebuildCount() const { return rebuildCount_; }

    template <class V>
    void Fields(V& v) {
        v("numbers", numbers);
        v("sprites", sprites);
        v("aligment", aligment);
        v("space", space);
    }

private:
    void Layout();

    int _num = -1;
    engine::Color _color = engine::Color(0.0f, 0.0f, 0.0f, 0.0f);
    engine::Ref<engine::RectTransform> rect_;
    int rebuildCount_ = 0;
};

} // namespace game
