/*
 * Tests toggles, sliders, input fields and text measuring through their public calls and through
 * simulated touches. The control tests build small widgets on the fixture's canvas, act on them by
 * clicking, dragging or typing, and compare both the resulting state and the events raised on the
 * way. The text tests need no canvas: they make an application and a single label, and compare its
 * measurements with sums of the font's own advances. Several tests check silent setters next to
 * notifying ones, since the two must leave the same state but differ in the events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMetric.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using engine::testing::RectOf;

namespace {

class ControlsTest : public engine::testing::UIFixture {};

TEST_F(ControlsTest, ToggleGroupsKeepOneOn) {
    GameObject* holder = Element("Tabs", {540, 960}, {900, 200});
    auto* group = holder->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> log;
    for (int i = 0; i < 3; ++i) {
        // The tabs are centred at x -300, 0 and 300 within their holder, so 200-wide tabs don't
        // overlap and a click reaches just one.
        GameObject* go = Element("Tab" + std::to_string(i), {-300.0f + 300.0f * static_cast<float>(i), 0}, {200, 100},
                                 RectOf(holder));
        go->AddComponent<Image>();
        GameObject* check = Element("Check", {0, 0}, {50, 50}, RectOf(go));
        auto* mark = check->AddComponent<Image>();
        mark->raycastTarget = false;
        auto* t = go->AddComponent<Toggle>();
        // Switched off before it joins, so that it is the group that decides which toggle ends up
        // on.
        t->SetIsOnWithoutNotify(false);
        t->SetGraphic(mark);
        t->SetGroup(group);
        // The index is captured by value and the log by reference; "0-" means the first toggle
        // went off, "1+" that the second came on.
        t->onValueChanged.AddListener([&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(t);
    }
    // Joining a group that must keep one on switched the first on.
    EXPECT_TRUE(toggles[0]->isOn());
    EXPECT_FALSE(toggles[1]->isOn());
    // The mark shows the state through its alpha: 1 when on, 0 when off.
    EXPECT_EQ(toggles[0]->graphic()->tintColor().a, 1.0f);
    EXPECT_EQ(toggles[1]->graphic()->tintColor().a, 0.0f);
    log.clear();

    UITest::Click(toggles[1]->gameObject());
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[1]->isOn());
    // The group switches the old toggle off before the new one reports that it is on, so a
    // listener for "1+" already finds the first one off.
    EXPECT_EQ(log, (std::vector<std::string>{"0-", "1+"}));
    EXPECT_EQ(group->GetFirstActiveToggle(), toggles[1]);

    // The one that is on stays on.
    log.clear();
    UITest::Click(toggles[1]->gameObject());
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_EQ(group->ActiveToggles().size(), 1u);

    // Without notification nothing is raised, but the group still holds.
    log.clear();
    toggles[2]->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(toggles[1]->isOn());

    group->allowSwitchOff = true;
    // With allowSwitchOff set, a click on the toggle that is on may leave the group with none. The
    // log holds this one entry because the silent switch before it added nothing.
    UITest::Click(toggles[2]->gameObject());
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_EQ(log, (std::vector<std::string>{"2-"}));

    // A toggle outside any group flips freely; a non-interactable one doesn't.
    toggles[0]->SetGroup(nullptr);
    toggles[0]->SetIsOn(true);
    // The first toggle has left the group, so switching the second on no longer switches it off.
    toggles[1]->SetIsOn(true);
    EXPECT_TRUE(toggles[0]->isOn());
    toggles[0]->SetInteractable(false);
    UITest::Click(toggles[0]->gameObject());
    EXPECT_TRUE(toggles[0]->isOn());
}

TEST_F(ControlsTest, SliderValuesAreClampedToTheirRange) {
    GameObject* go = Element("Volume", {540, 960}, {400, 40});
    auto* slider = go->AddComponent<Slider>();
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&seen](float v) { seen.push_back(v); });
    slider->SetMaxValue(10.0f);
    struct Case {
        bool whole;
        float input;
        float value;
    };
    // The range is 0 to 10, so 12 becomes 10 and -3 becomes 0. In whole-number mode a half goes to
    // the even neighbour: 4.5 gives 4 but 5.5 gives 6. Clamping holds there too, so 11 gives 10.
    const Case cases[] = {
        {false, 4.5f, 4.5f}, {false, 12.0f, 10.0f}, {false, -3.0f, 0.0f}, {false, 0.25f, 0.25f},
        {true, 4.5f, 4.0f},  {true, 5.5f, 6.0f},    {true, 2.4f, 2.0f},   {true, 11.0f, 10.0f},
    };
    for (const Case& c : cases) {
        // The mode is set before the value, so that SetValue does the rounding that is checked.
        slider->SetWholeNumbers(c.whole);
        slider->SetValue(c.input);
        EXPECT_FLOAT_EQ(slider->value(), c.value) << c.input << (c.whole ? " whole" : "");
        EXPECT_FLOAT_EQ(slider->normalizedValue(), c.value / 10.0f);
    }
    // A smaller range clamps the value at once, with notification.
    slider->SetWholeNumbers(false);
    slider->SetValue(8.0f);
    seen.clear();
    slider->SetMaxValue(5.0f);
    EXPECT_FLOAT_EQ(slider->value(), 5.0f);
    // Listeners get the clamped value, 5, and get it once.
    EXPECT_EQ(seen, std::vector<float>{5.0f});
    // The silent setter does change the value, which is why the SetValue after it finds nothing to
    // change and raises no event.
    slider->SetValueWithoutNotify(1.0f);
    EXPECT_EQ(seen.size(), 1u);
    slider->SetValue(1.0f);  // unchanged: no event
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(ControlsTest, ASliderFollowsThePointerAndStretchesItsFill) {
    GameObject* go = Element("Progress", {540, 960}, {400, 40});
    go->AddComponent<Image>();
    auto* slider = go->AddComponent<Slider>();
    GameObject* area = GameObject::CreateWith<RectTransform>("Fill Area", RectOf(go));
    // Anchored to both corners with no extra size, the area is as wide as the slider. The fill's
    // width is then the slider's share of 400.
    RectOf(area)->SetAnchors({0, 0}, {1, 1});
    RectOf(area)->SetSizeDelta({0, 0});
    GameObject* fill = GameObject::CreateWith<RectTransform>("Fill", RectOf(area));
    RectOf(fill)->SetSizeDelta({0, 0});
    fill->AddComponent<Image>();
    slider->SetFillRect(RectOf(fill));
    slider->SetMinValue(0.0f);
    slider->SetMaxValue(100.0f);

    // The slider spans x 340 to 740. The touch at 440 is 100 of 400 along, so the value is 25 and
    // the fill 100 wide.
    UITest::Click(Vector2(440, 960));  // a quarter of the way along
    EXPECT_FLOAT_EQ(slider->value(), 25.0f);
    EXPECT_FLOAT_EQ(RectOf(fill)->rect().width, 100.0f);
    // The drag ends well past the right edge at 740; the value stops at the maximum instead of
    // running on to 165.
    UITest::Drag({440, 960}, {1000, 960}, 4);
    EXPECT_FLOAT_EQ(slider->value(), 100.0f);
    EXPECT_FLOAT_EQ(RectOf(fill)->rect().width, 400.0f);
}

// Builds one input field with separate labels for its text and its placeholder, and logs the three
// events it raises in lists of their own. The labels take no raycasts, so a click lands on the
// field's image.
class InputFieldTest : public engine::testing::UIFixture {
protected:
    InputFieldTest() {
        GameObject* go = Element("Name", {540, 960}, {600, 80});
        go->AddComponent<Image>();
        GameObject* label = Element("Text", {0, 0}, {580, 60}, RectOf(go));
        text = label->AddComponent<Text>();
        text->raycastTarget = false;
        GameObject* hint = Element("Placeholder", {0, 0}, {580, 60}, RectOf(go));
        placeholder = hint->AddComponent<Text>();
        placeholder->raycastTarget = false;
        field = go->AddComponent<InputField>();
        field->SetTextComponent(text);
        field->SetPlaceholder(placeholder);
        field->onValueChanged.AddListener([this](std::string s) { changes.push_back(std::move(s)); });
        field->onSubmit.AddListener([this](std::string s) { submitted.push_back(std::move(s)); });
        field->onEndEdit.AddListener([this](std::string s) { ended.push_back(std::move(s)); });
    }
    // The listeners write into this fixture, which goes before the application does.
    ~InputFieldTest() override {
        field->onValueChanged.RemoveAllListeners();
        field->onSubmit.RemoveAllListeners();
        field->onEndEdit.RemoveAllListeners();
    }
    InputField* field = nullptr;
    Text* text = nullptr;
    Text* placeholder = nullptr;
    std::vector<std::string> changes, submitted, ended;
};

TEST_F(InputFieldTest, ClickTypeAndSubmit) {
    field->TypeText("ignored");  // not focused yet
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(placeholder->enabled());
    UITest::Click(field->gameObject());
    ASSERT_TRUE(field->isFocused());
    field->TypeText("Rex");
    // Typing goes in character by character, and each one raises a change carrying the whole text
    // so far.
    EXPECT_EQ(changes, (std::vector<std::string>{"R", "Re", "Rex"}));
    EXPECT_EQ(text->text(), "Rex");
    EXPECT_FALSE(placeholder->enabled());
    // Two backspaces cut "Rex" to "R", "on" makes it "Ron", and the line break submits. A submit
    // ends the edit as well, so both lists get the text and the focus is gone.
    field->TypeText("\b\bon\n");
    EXPECT_EQ(field->text(), "Ron");
    EXPECT_EQ(submitted, std::vector<std::string>{"Ron"});
    EXPECT_EQ(ended, std::vector<std::string>{"Ron"});
    EXPECT_FALSE(field->isFocused());

    // Clicking elsewhere ends an edit without a submit.
    UITest::Click(field->gameObject());
    // Focusing again keeps the old text, and typing adds to its end.
    field->TypeText("!");
    // The field covers y 920 to 1000, so this touch falls outside it.
    UITest::Click(Vector2(540, 300));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended.back(), "Ron!");
    EXPECT_EQ(submitted.size(), 1u);
}

TEST_F(InputFieldTest, ContentTypesAndTheLimitCheckWhatGoesIn) {
    struct Case {
        InputField::ContentType type;
        int limit;
        const char* typed;
        const char* text;
        const char* shown;
    };
    // A limit of 0 means no limit. Limits count characters, not bytes: two Chinese characters pass
    // a limit of 2 though they take six bytes. Integers accept a minus at the front and no point,
    // so "-12a-3.5" gives "-1235"; decimals keep the first point and drop the second. Pin and
    // Password keep the real text and show one star per character. Name raises the first letter of
    // a word and lets no second space follow a space.
    const Case cases[] = {
        {InputField::ContentType::Standard, 0, "hello world", "hello world", "hello world"},
        {InputField::ContentType::Standard, 5, "hello world", "hello", "hello"},
        {InputField::ContentType::Standard, 2, "小怪兽", "小怪", "小怪"},
        {InputField::ContentType::IntegerNumber, 0, "-12a-3.5", "-1235", "-1235"},
        {InputField::ContentType::DecimalNumber, 0, "3.1.4x", "3.14", "3.14"},
        {InputField::ContentType::Alphanumeric, 0, "a_b-9!", "ab9", "ab9"},
        {InputField::ContentType::Pin, 4, "12345", "1234", "****"},
        {InputField::ContentType::Password, 0, "abc", "abc", "***"},
        {InputField::ContentType::Name, 0, "rex  the", "Rex The", "Rex The"},
    };
    // One click serves all cases: the field must stay focused through the setters in the loop, or
    // TypeText would be ignored.
    UITest::Click(field->gameObject());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Emptied first, so that text from the case before neither uses up the limit nor gets
        // checked against the new type.
        field->SetTextWithoutNotify("");
        field->SetContentType(c.type);
        field->SetCharacterLimit(c.limit);
        field->TypeText(c.typed);
        EXPECT_EQ(field->text(), c.text);
        EXPECT_EQ(text->text(), c.shown);
    }
    // Text set in code is checked the same way, and cut to the limit.
    field->SetContentType(InputField::ContentType::IntegerNumber);
    field->SetCharacterLimit(3);
    field->SetText("9a8b7c6");
    // Letters are dropped before the limit is applied. Cutting to three characters first would
    // leave "9a8" and so "98".
    EXPECT_EQ(field->text(), "987");
}

TEST(TextMetricTest, TextsMeasureByTheirFontsAdvances) {
    Application app;
    GameObject* go = GameObject::CreateWith<RectTransform>("Label");
    auto* t = go->AddComponent<Text>();
    t->SetFontSize(20);
    RectOf(go)->SetSizeDelta({200, 100});
    const Font* font = t->activeFont();
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(font->isOpen());
    // Adds up the advances at size 20, with no spacing between pairs. The expected widths come
    // from this sum, so they follow the font in use.
    const auto advance = [&](std::u32string_view s) {
        float w = 0;
        for (char32_t c : s) w += font->Advance(c, 20);
        return w;
    };
    // Chinese comes from the fallback face, a full em each; Latin from the first face.
    EXPECT_FLOAT_EQ(advance(U"怪兽"), 40.0f);
    EXPECT_GT(advance(U"abcd"), 30.0f);
    EXPECT_LT(advance(U"abcd"), 60.0f);
    struct Case {
        const char* text;
        float width;   // preferred, unwrapped
        float height;  // wrapped at 200
    };
    // Heights are whole lines of 20 pixels: no text has none, and three lines give 60. Colour tags
    // add no width, and with line breaks the widest line counts. Twelve Chinese characters are 240
    // wide unwrapped, but the box is 200 wide, so they take two lines and 40 in height.
    const Case cases[] = {
        {"", 0, 0},
        {"abcd", advance(U"abcd"), 20},
        {"怪兽", 40, 20},
        {"<color=#FF0000>12</color>", advance(U"12"), 20},
        {"one two three four five", advance(U"one two three four five"), 40},
        {"a\nbb\nccc", advance(U"ccc"), 60},
        {"怪兽怪兽怪兽怪兽怪兽怪兽", 240, 40},
    };
    for (const Case& c : cases) {
        t->SetText(c.text);
        EXPECT_FLOAT_EQ(t->preferredWidth(), c.width) << c.text;
        EXPECT_FLOAT_EQ(t->preferredHeight(), c.height) << c.text;
    }
    // Best fit picks the largest size whose lines fit the box.
    t->SetText("one two three four five");
    t->SetResizeTextForBestFit(true);
    t->SetResizeTextMinSize(6);
    t->SetResizeTextMaxSize(40);
    // Works out the fit apart from the label: wraps at the box's width, then checks the stacked
    // line heights and the width of each line.
    const auto fits = [&](int size, Vector2 box) {
        const auto lines = TextMetric::Wrap(font, t->text(), size, box.x);
        if (static_cast<float>(lines.size()) * static_cast<float>(size) > box.y) return false;
        for (const std::string& line : lines)
            if (TextMetric::LineWidth(font, line, size) > box.x) return false;
        return true;
    };
    for (const Vector2 box : {Vector2(200, 100), Vector2(200, 30)}) {
        RectOf(go)->SetSizeDelta(box);
        const int size = t->fontSizeUsedForBestFit();
        EXPECT_TRUE(fits(size, box)) << size;
        // The next size up must fail, which proves the result is the largest. This holds while the
        // result stays below the maximum of 40; here the heights 100 and 30 see to that.
        EXPECT_FALSE(fits(size + 1, box)) << size;
    }
    RectOf(go)->SetSizeDelta({200, 100});
    // Three lines in a height of 100 mean that best fit settled on at most 33, as 3 x 34 is
    // already 102.
    EXPECT_EQ(t->lineCount(), 3);
    RectOf(go)->SetSizeDelta({40, 10});
    EXPECT_EQ(t->fontSizeUsedForBestFit(), 6);  // nothing fits: the minimum
}

TEST(TextMetricTest, InvalidUtf8ShowsTheReplacementGlyph) {
    Application app;
    GameObject* go = GameObject::CreateWith<RectTransform>("Label");
    auto* t = go->AddComponent<Text>();
    t->SetFontSize(20);
    RectOf(go)->SetSizeDelta({400, 100});
    const struct {
        const char* bytes;
        size_t invalidAt;
    } cases[] = {{"ok", std::string::npos}, {"a\xff" "b", 1}, {"\xe6\x80", 0}, {"x\xc3(", 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(TextMetric::FirstInvalidByte(c.bytes), c.invalidAt) << c.bytes;
        // A new capture per case, opened before the text is set, so a warning from an earlier case
        // can't count for this one.
        LogCapture log;
        t->SetText(c.bytes);
        EXPECT_EQ(log.Contains("invalid UTF-8"), c.invalidAt != std::string::npos) << c.bytes;
        // Every shown character, the replacement too, gets a glyph.
        EXPECT_EQ(t->glyphRun().size(), TextMetric::Decode(c.bytes).size()) << c.bytes;
    }
}

} // namespace
