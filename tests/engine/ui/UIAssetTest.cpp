/*
 * Loads a UI panel from JSON text, copies live widgets, and switches a localization table's
 * language, checking what each widget holds afterwards. The panel goes from text to a template to
 * live objects under the fixture's root, and a copy is then made from the live objects instead of
 * the template. The localized components are handed a pointer to a table and write into the Text
 * or Image on the same object, so a language change is observed through those widgets.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Localization.h"
#include "engine/io/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LocalizedSprite.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using engine::testing::RectOf;

namespace {

class UIAssetTest : public engine::testing::UIFixture {};

// A 400 x 300 panel pinned by its top-left corner. It carries a sprite path that resolves to
// nothing, a button whose graphic is referenced by object name, and a title whose alignment is
// given as a number.
constexpr const char* kPanel = R"({
  "$type": "Template",
  "name": "RewardPanel",
  "transform": {"$type": "RectTransform", "anchorMin": {"x": 0, "y": 1}, "anchorMax": {"x": 0, "y": 1},
                "pivot": {"x": 0, "y": 1}, "anchoredPosition": {"x": 40, "y": -60},
                "sizeDelta": {"x": 400, "y": 300}},
  "components": [
    {"$type": "Image", "sprite": "Sprites/NoSuchFrame", "color": {"r": 0.5, "g": 0.25, "b": 1, "a": 1}}
  ],
  "children": [
    {"name": "Ok",
     "transform": {"$type": "RectTransform", "anchoredPosition": {"x": 0, "y": -100},
                   "sizeDelta": {"x": 200, "y": 80}},
     "components": [
       {"$type": "Image"},
       {"$type": "Button", "targetGraphic": {"$ref": "Ok"}}
     ]},
    {"name": "Title",
     "transform": {"$type": "RectTransform", "sizeDelta": {"x": 300, "y": 40}},
     "components": [{"$type": "Text", "text": "Reward", "fontSize": 30, "alignment": 4, "raycastTarget": false}]}
  ]
})";

TEST_F(UIAssetTest, AnUnknownSpriteIsLoggedAndTheWidgetGoesOnWithoutIt) {
    // Opened before the template is read, so an error logged while parsing or while instantiating
    // is caught either way.
    LogCapture capture;
    auto panelTemplate = Template::FromText(kPanel, "UI/RewardPanel.json");
    ASSERT_NE(panelTemplate, nullptr);
    GameObject* panel = Instantiate(*panelTemplate, root);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Sprites/NoSuchFrame"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "shown without it"));

    auto* image = panel->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sprite(), nullptr);
    // The tint from the JSON survives although the sprite beside it could not be resolved, so one
    // bad field does not drop the component's other fields.
    EXPECT_EQ(image->color(), Color(0.5f, 0.25f, 1.0f, 1.0f));
    // The rest of the panel is built and placed: top-left of the screen, 40 in and 60 down.
    const auto corners = RectOf(panel)->GetWorldCorners();
    // Corner 1 is the top-left one. Anchor and pivot are both (0, 1), so on the 1080 x 1920 screen
    // it lies at x = 0 + 40 and y = 1920 - 60 = 1860.
    EXPECT_EQ(Vector2(corners[1].x, corners[1].y), Vector2(40, 1860));
    auto* title = panel->transform()->Find("Title")->gameObject()->GetComponent<Text>();
    EXPECT_EQ(title->text(), "Reward");
    // The JSON holds 4 for the alignment, so the enum's numeric values are part of the asset
    // format and renumbering them would change existing panels.
    EXPECT_EQ(title->alignment(), TextAnchor::MiddleCenter);

    int clicks = 0;
    auto* ok = panel->transform()->Find("Ok")->gameObject()->GetComponent<Button>();
    ok->onClick.AddListener([&clicks] { ++clicks; });
    // The reference names the object "Ok", yet the button ends up with that object's Image: the
    // field's type picks the component.
    EXPECT_EQ(ok->targetGraphic(), ok->gameObject()->GetComponent<Image>());
    app.Frame();
    EXPECT_TRUE(UITest::Click(ok->gameObject()));
    EXPECT_EQ(clicks, 1);

    // A copy of the live panel keeps its placement and its (missing) sprite.
    GameObject* copy = Instantiate(panel, root);
    // Placement is compared in anchored terms, which stay the same because the copy hangs under
    // the same root as the original.
    EXPECT_EQ(RectOf(copy)->anchoredPosition(), Vector2(40, -60));
    EXPECT_EQ(RectOf(copy)->rect().size(), Vector2(400, 300));
    EXPECT_EQ(copy->GetComponent<Image>()->sprite(), nullptr);
}

TEST_F(UIAssetTest, ASpriteMadeInCodeSurvivesACopy) {
    GameObject* go = Element("Icon", {540, 960}, {10, 10});
    auto* image = go->AddComponent<Image>();
    auto sprite = Sprite::Create("coin", 48, 24);
    image->SetSprite(sprite);
    // Replaces the 10 x 10 size given above with the sprite's own 48 x 24.
    image->SetNativeSize();
    EXPECT_EQ(RectOf(go)->sizeDelta(), Vector2(48, 24));
    GameObject* copy = Instantiate(go, root);
    // Compared by address: the copy shares the very same sprite object, which has no asset path it
    // could be loaded from again.
    EXPECT_EQ(copy->GetComponent<Image>()->sprite(), sprite.get());
}

// Each entry lists its texts in the order of "languages", so for key 100036 "en" reads the first
// and "zh" the second.
constexpr const char* kTable = R"({"languages": ["en", "zh"],
  "entries": {"100036": ["Tip", "提示"], "100049": ["Task complete", "任务完成"]}})";

TEST_F(UIAssetTest, LocalizedTextsAndSpritesFollowTheLanguage) {
    Localization table;
    table.LoadText(kTable, "test table");
    GameObject* label = Element("Label", {540, 960}, {300, 40});
    auto* text = label->AddComponent<Text>();
    auto* localized = label->AddComponent<LocalizedText>();
    localized->SetTable(&table);
    localized->SetKey("100036");
    // No language has been chosen yet, and the text is already set by SetKey without a frame
    // having run.
    EXPECT_EQ(text->text(), "Tip");

    GameObject* badge = Element("Badge", {540, 700}, {100, 100});
    auto* image = badge->AddComponent<Image>();
    auto* sprites = badge->AddComponent<LocalizedSprite>();
    auto en = Sprite::Create("logo_en", 100, 50);
    auto zh = Sprite::Create("logo_zh", 100, 60);
    sprites->SetTable(&table);
    sprites->SetDefaultSprite(en);
    // Only "zh" gets a variant; English has none and therefore falls back to the default sprite.
    sprites->SetVariant("zh", zh);
    EXPECT_EQ(image->sprite(), en.get());

    ASSERT_TRUE(table.SetLanguage("zh"));
    EXPECT_EQ(text->text(), "提示");
    EXPECT_EQ(image->sprite(), zh.get());

    // A disabled label keeps its text until it is enabled again.
    localized->SetEnabled(false);
    // The language changes while the label is disabled, so the label misses it and has to read the
    // table again when enabled. The badge stays enabled and follows at once.
    table.SetLanguage("en");
    EXPECT_EQ(text->text(), "提示");
    localized->SetEnabled(true);
    EXPECT_EQ(text->text(), "Tip");
    EXPECT_EQ(image->sprite(), en.get());

    // A key the table lacks shows the key itself.
    LogCapture capture;
    localized->SetKey("999999");
    EXPECT_EQ(text->text(), "999999");

    // The table handed in must outlive its components.
    DestroyImmediate(label);
    DestroyImmediate(badge);
}

} // namespace
