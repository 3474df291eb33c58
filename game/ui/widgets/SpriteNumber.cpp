/*
 * Draws a number by giving digit images their sprites and hiding the images left over. SetNumber
 * ends in Layout, which positions the active images from their current widths; Layout does nothing
 * until Awake has stored the rectangle.
 */
#include "game/ui/widgets/SpriteNumber.h"

#include <algorithm>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace game {

void SpriteNumber::Awake() {
    rect_ = rectTransform();
    Layout();
}

void SpriteNumber::SetNumber(int value) {
    // _num starts at -1, so a first value of 0 still gets drawn.
    if (value < 0 || value == _num) return;
    _num = value;
    ++rebuildCount_;
    const std::string digits = std::to_string(value);
    for (size_t i = 0; i < numbers.size(); ++i) {
        engine::Image* image = numbers[i].get();
        if (!image) continue;
        if (i >= digits.size()) {
            image->gameObject()->SetActive(false);
            continue;
        }
        image->gameObject()->SetActive(true);
        if (sprites.empty()) continue;
        const int last = static_cast<int>(sprites.size()) - 1;
        // The clamp keeps the index inside a short sprite list: with 8 sprites, digits 8 and 9
        // both use the last one.
        const int d = std::clamp(digits[i] - '0', 0, last);
        image->SetSprite(sprites[static_cast<size_t>(d)]);
        // Sets the width that Layout reads afterwards.
        image->SetNativeSize();
    }
    Layout();
}

void SpriteNumber::SetColor(const engine::Color& value) {
    if (value == _color) return;
    _color = value;
    for (const auto& ref : numbers)
        if (engine::Image* image = ref.get(); image && image->gameObject()->activeInHierarchy()) image->SetColor(value);
}

void SpriteNumber::Layout() {
    engine::RectTransform* const own = rect_.get();
    if (!own) return;
    const engine::Rect r = own->rect();
    // Positions are digit centres, counted from the left edge and downward from the top, so the
    // digits are expected to have top-left anchors and centred pivots.
    const float halfDown = -r.height / 2.0f;
    std::vector<engine::RectTransform*> shown;
    shown.reserve(numbers.size());
    for (const auto& ref : numbers) {
        engine::Image* image = ref.get();
        if (!image || !image->gameObject()->activeSelf()) continue;
        if (engine::RectTransform* digit = image->rectTransform()) shown.push_back(digit);
    }
    auto width = [](const engine::RectTransform* digit) { return digit->rect().width; };
    if (aligment == Aligment::Right) {
        // Walks back from the last digit. In a width of 100, digits of 20 with space 2 get centres
        // at 90 and then 68.
        float x = r.width;
        for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
            x -= width(*it) / 2.0f;
            (*it)->SetAnchoredPosition({x, halfDown});
            x -= space + width(*it) / 2.0f;
        }
        return;
    }
    float x = 0.0f;
    if (aligment == Aligment::Center) {
        float total = 0.0f;
        for (const engine::RectTransform* digit : shown) total += width(digit) + space;
        x = (r.width - total) / 2.0f;
    }
    for (engine::RectTransform* digit : shown) {
        x += width(digit) / 2.0f;
        digit->SetAnchoredPosition({x, halfDown});
        x += space + width(digit) / 2.0f;
    }
}

ENGINE_REGISTER_COMPONENT(SpriteNumber)

} // namespace game
