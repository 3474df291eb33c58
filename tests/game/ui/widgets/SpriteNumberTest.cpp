/*
 * Checks a widget that writes a number with digit images: which sprites it shows, where it puts
 * them, when it rebuilds and how far a colour reaches. The widget is assembled in code with
 * sprites of distinct widths, so the tests read digits back as widths and the layout as x
 * positions of the active images.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/Instantiate.h"
#include "engine/io/Template.h"
#include "engine/render/Sprite.h"
#include "game/ui/widgets/SpriteNumber.h"
#include "tests/game/ui/widgets/WidgetFixture.h"

namespace game {
namespace {

// Three digit images on a 300 x 100 widget, digits of width 10 + 2 × value
// (so each digit's place tells which sprite it shows).
class SpriteNumberTest : public testing::WidgetFixture {
protected:
    // Sets up the sprites, the images and the alignment before Awake, so the widget starts
    // complete. A lower spriteCount leaves the higher digits without a sprite of their own.
    SpriteNumber* Make(SpriteNumber::Aligment alignment, int spriteCount = 10) {
        engine::GameObject* go = engine::GameObject::CreateWith<engine::RectTransform>("Number");
        auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
        rt->SetSizeDelta({300, 100});
        auto* number = go->AddComponent<SpriteNumber>();
        number->aligment = alignment;
        number->space = 4.0f;
        for (int d = 0; d < spriteCount; ++d) {
            number->sprites.push_back(
                SpriteRef(engine::Sprite::Create("digit" + std::to_string(d), 10.0f + 2.0f * static_cast<float>(d), 20.0f)));
        }
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* digit = engine::GameObject::CreateWith<engine::RectTransform>("D" + std::to_string(i), rt);
            auto* drt = dynamic_cast<engine::RectTransform*>(digit->transform());
            // Anchored to the top-left corner, so x counts from the widget's left edge and y is
            // negative downwards.
            drt->SetAnchors({0, 1}, {0, 1});
            number->numbers.emplace_back(digit->AddComponent<engine::Image>());
        }
        number->Awake();
        return number;
    }
    // Hidden images are skipped, so the length of the result is also the number of digits shown.
    static std::vector<float> Shown(const SpriteNumber* n) {
        std::vector<float> widths;
        for (const auto& img : n->numbers)
            if (img->gameObject()->activeSelf()) widths.push_back(img->rectTransform()->rect().width);
        return widths;
    }
    static std::vector<float> Xs(const SpriteNumber* n) {
        std::vector<float> xs;
        for (const auto& img : n->numbers)
            if (img->gameObject()->activeSelf()) xs.push_back(img->rectTransform()->anchoredPosition().x);
        return xs;
    }
};

TEST_F(SpriteNumberTest, DigitsShowTheirSpritesAndOnlyTheFirstOnesFit) {
    struct Case {
        int value;
        std::vector<float> widths;
        int sprites;
    };
    // 1234 keeps its leading 1, 2, 3 because there are just three images. 907 gives 28, 10, 24.
    // With four sprites, 9 and 7 both fall back to the last one, digit 3, which is 10 + 2 * 3 = 16
    // wide.
    const Case cases[] = {{0, {10}, 10}, {1234, {12, 14, 16}, 10}, {907, {28, 10, 24}, 10}, {97, {16, 16}, 4}};
    for (const Case& c : cases) {
        SpriteNumber* n = Make(SpriteNumber::Aligment::Left, c.sprites);
        n->SetNumber(c.value);
        EXPECT_EQ(n->number(), c.value);
        EXPECT_EQ(Shown(n), c.widths) << c.value;
    }
}

TEST_F(SpriteNumberTest, ANegativeOrRepeatedValueChangesNothing) {
    SpriteNumber* n = Make(SpriteNumber::Aligment::Center);
    // -1 marks a widget that has not been given a number yet.
    EXPECT_EQ(n->number(), -1);
    n->SetNumber(-5);
    EXPECT_EQ(n->number(), -1);
    n->SetNumber(42);
    n->SetNumber(42);
    // Only the first 42 counts: neither the refused -5 nor the repeat causes a rebuild.
    EXPECT_EQ(n->rebuildCount(), 1);
}

TEST_F(SpriteNumberTest, AlignmentPlacesTheRow) {
    // 120: widths 12, 14, 10 with gaps of 4; centres half a height down.
    struct Case {
        SpriteNumber::Aligment alignment;
        std::vector<float> xs;
    };
    // The centred row counts a gap after its last digit too: 36 + 12 = 48, so it starts at (300 -
    // 48) / 2 = 126 and the centres are 132, 149 and 165. The right-aligned row has no such gap,
    // and its last digit ends exactly at 300.
    const float sum = 12 + 14 + 10 + 3 * 4.0f;
    const float c0 = (300 - sum) / 2;
    const Case cases[] = {
        {SpriteNumber::Aligment::Left, {6, 12 + 4 + 7, 12 + 4 + 14 + 4 + 5}},
        {SpriteNumber::Aligment::Center, {c0 + 6, c0 + 23, c0 + 39}},
        {SpriteNumber::Aligment::Right, {300 - 10 - 4 - 14 - 4 - 6, 300 - 10 - 4 - 7, 295}},
    };
    for (const Case& c : cases) {
        SpriteNumber* n = Make(c.alignment);
        n->SetNumber(120);
        const std::vector<float> xs = Xs(n);
        ASSERT_EQ(xs.size(), 3u);
        for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(xs[i], c.xs[i]) << static_cast<int>(c.alignment) << " " << i;
        EXPECT_FLOAT_EQ(n->numbers[0]->rectTransform()->anchoredPosition().y, -50.0f);
    }
}

TEST_F(SpriteNumberTest, AColourReachesOnlyTheDigitsShownAtThatMoment) {
    SpriteNumber* n = Make(SpriteNumber::Aligment::Left);
    n->SetNumber(5);
    n->SetColor(engine::Color::red);
    // Two more images appear after the colouring. The first keeps its red through the rebuild,
    // while the second still has its initial white.
    n->SetNumber(555);
    EXPECT_EQ(n->numbers[0]->color(), engine::Color::red);
    EXPECT_EQ(n->numbers[1]->color(), engine::Color::white);
}

} // namespace
} // namespace game
