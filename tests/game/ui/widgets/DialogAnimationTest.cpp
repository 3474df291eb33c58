/*
 * Tests three widgets on objects whose outcome can be counted by hand: a message box with its own
 * hide clip, a notice panel given three known frames, and an ability dialog with two slots. The
 * box and the ability dialog are built from inline JSON templates, while the notice panel comes
 * from its first Show. The static Show calls then act on the live instance, and the tests read the
 * result from its public parts. Sprites are compared by pointer, so the tests keep their own
 * references to the ones they expect.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/AnimatorController.h"
#include "engine/io/Instantiate.h"
#include <nlohmann/json.hpp>

#include "engine/io/Json.h"
#include "engine/io/Template.h"
#include "engine/render/Sprite.h"
#include "game/settings/AbilitySetting.h"
#include "game/ui/widgets/MsgUI.h"
#include "game/ui/widgets/NoticeUI.h"
#include "game/ui/widgets/SuperCivilizationQuesUI.h"
#include "tests/game/ui/widgets/WidgetFixture.h"

namespace game {
namespace {

// A dialog's animator: "show" plays a short clip, "hide" a clip whose end
// event is Hidden.
constexpr const char* kDialogAnimator = R"({"name": "Dialog",
  "parameters": [{"name": "show", "type": "Trigger"}, {"name": "hide", "type": "Trigger"}],
  "clips": [{"name": "idle", "length": 1, "loop": true},
            {"name": "show", "length": 0.2},
            {"name": "hide", "length": 0.25, "events": [{"time": 0.25, "functionName": "Hidden"}]}],
  "layers": [{"name": "Base Layer", "defaultState": "idle",
    "states": [{"name": "idle", "clip": "idle"}, {"name": "Show", "clip": "show"}, {"name": "Hide", "clip": "hide"}],
    "transitions": [{"from": "Show", "to": "idle", "hasExitTime": true, "exitTime": 1, "duration": 0},
                    {"from": "Hide", "to": "idle", "hasExitTime": true, "exitTime": 1, "duration": 0}],
    "anyStateTransitions": [{"to": "Show", "duration": 0, "conditions": [{"parameter": "show", "mode": "If"}]},
                            {"to": "Hide", "duration": 0, "conditions": [{"parameter": "hide", "mode": "If"}]}]}]})";

class DialogAnimationTest : public testing::WidgetFixture {};

// With an animator, Hide only starts the clip. The box goes away and runs its callback when the
// clip's event at 0.25 s fires, so the test looks once after a single frame and again after the
// clip.
TEST_F(DialogAnimationTest, AnAnimatedBoxRunsItsCallbackAtTheEndOfItsHideAnimation) {
    auto tpl = engine::Template::FromText(R"({"$type": "Template", "name": "Box",
      "transform": {"$type": "RectTransform"},
      "components": [{"$type": "MsgUI", "animator": {"$ref": "", "component": "Animator"}}, {"$type": "Animator"}]})",
                                          "Box.json");
    engine::GameObject* made = engine::Instantiate(*tpl);
    auto* box = made->GetComponent<MsgUI>();
    // The template's Animator comes without a controller, so the clips have to be attached before
    // the box is shown and hidden.
    box->animator->SetRuntimeAnimatorController(
        engine::AnimatorController::FromJson(nlohmann::json::parse(kDialogAnimator), "Dialog.json"));
    int closed = 0;
    MsgUI::Show("t", "c", "", [&] { ++closed; });
    box->Hide();
    app.Frame();
    EXPECT_TRUE(box->visible());
    EXPECT_EQ(closed, 0);
    // The cap of 60 frames turns an end event that never arrives into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 60 && box->visible(); ++i) app.Frame();
    EXPECT_FALSE(box->visible());
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(made->activeSelf());
}

std::shared_ptr<engine::Sprite> Frame(const char* name) { return engine::Sprite::Create(name, 10, 10); }

TEST_F(DialogAnimationTest, NoticeFramesAndIconsFollowTheirKind) {
    NoticeUI::Show("warm", "", 0, nullptr);  // makes the panel from its template
    NoticeUI* panel = NoticeUI::instance();
    ASSERT_NE(panel, nullptr);
    const std::vector<std::shared_ptr<engine::Sprite>> frames = {Frame("f0"), Frame("f1"), Frame("f2")};
    // The checks below compare with frames by index, which holds only if the panel's own list was
    // empty before these three were added.
    for (const auto& f : frames) panel->qualitySprites.emplace_back(f);
    // Drops the warm-up notice; otherwise the first case would wait behind it and the panel would
    // still show the old one.
    NoticeUI::Clear();
    struct Case {
        const char* name;
        std::unique_ptr<NoticeUI::Notice> notice;
        size_t frame;
        bool icon;
        bool monIcon;
    };
    // Takes a pointer to whichever notice type is passed, fills the common fields and hands
    // ownership on as a pointer to the base type.
    auto make = [](auto notice, int32_t quality) {
        notice->quality = quality;
        notice->icon = Frame("icon");
        return std::unique_ptr<NoticeUI::Notice>(std::move(notice));
    };
    // Built without the helper because its picture goes into absIcon; its quality is left as
    // constructed, and frame 0 is expected.
    auto task = std::make_unique<NoticeUI::TaskNotice>();
    task->absIcon = Frame("ability");
    // A general notice uses its quality as the frame index, an ability notice one more: quality 1
    // gives frame 1 and frame 2. Quality 9 is held at the last index, 2.
    Case cases[] = {
        {"general of quality 1", make(std::make_unique<NoticeUI::GeneralNotice>(), 1), 1, true, false},
        {"ability of quality 1", make(std::make_unique<NoticeUI::AbilityNotice>(), 1), 2, true, false},
        {"general of quality 9 (clamped)", make(std::make_unique<NoticeUI::GeneralNotice>(), 9), 2, true, false},
        {"monster", make(std::make_unique<NoticeUI::MonsterNotice>(), 0), 0, false, true},
        {"task with an ability icon", std::move(task), 0, true, false},
    };
    // The reference is not const because the notice is moved out of the case; the name and the
    // expected values stay readable afterwards.
    for (Case& c : cases) {
        NoticeUI::ShowNotice(std::move(c.notice));
        EXPECT_EQ(panel->quality->sprite(), frames[c.frame].get()) << c.name;
        EXPECT_EQ(panel->icon->gameObject()->activeSelf(), c.icon) << c.name;
        EXPECT_EQ(panel->monIcon->gameObject()->activeSelf(), c.monIcon) << c.name;
        if (c.monIcon) {
            EXPECT_EQ(panel->monIcon->color(), engine::Color::black) << c.name;
        }
        // Ends the shown notice, so that the next case is displayed at once and not queued.
        NoticeUI::Next();
    }
}

TEST_F(DialogAnimationTest, MoreAbilitiesThanSlotsShowOnlyAsManyAsThereAreSlots) {
    auto tpl = engine::Template::FromText(R"({"$type": "Template", "name": "Choice",
      "transform": {"$type": "RectTransform"},
      "components": [{"$type": "SuperCivilizationQuesUI",
        "abilities": [{"root": {"$ref": "A"}, "icon": {"$ref": "A", "component": "Image"}},
                      {"root": {"$ref": "B"}, "icon": {"$ref": "B", "component": "Image"}}]}],
      "children": [{"name": "A", "transform": {"$type": "RectTransform"}, "components": [{"$type": "Image"}]},
                   {"name": "B", "transform": {"$type": "RectTransform"}, "components": [{"$type": "Image"}]}]})",
                                          "Choice.json");
    // The result is not kept: the new dialog is the one that instance() returns below.
    engine::Instantiate(*tpl);
    std::vector<std::shared_ptr<Settings::AbilitySetting>> list;
    for (const char* name : {"a", "b", "c"}) {
        auto setting = std::make_shared<Settings::AbilitySetting>();
        setting->icon = SpriteRef(Frame(name));
        list.push_back(setting);
    }
    struct Case {
        size_t count;
        std::vector<bool> shown;
    };
    // The order matters. Three abilities fill both slots and the third is dropped; the single
    // ability that follows must then switch slot B off again, although the previous opening had
    // turned it on.
    const Case cases[] = {{3, {true, true}}, {1, {true, false}}};
    for (const Case& c : cases) {
        SuperCivilizationQuesUI::Show("t", "c", {list.begin(), list.begin() + static_cast<long>(c.count)});
        SuperCivilizationQuesUI* d = SuperCivilizationQuesUI::instance();
        ASSERT_NE(d, nullptr);
        for (size_t j = 0; j < 2; ++j) EXPECT_EQ(d->abilities[j].root->activeSelf(), c.shown[j]) << c.count << " " << j;
        EXPECT_EQ(d->abilities[0].icon->sprite(), list[0]->icon.get());
        // This template has no animator, so the dialog is expected to be gone without running a
        // frame.
        d->Hide();
        EXPECT_FALSE(d->visible());
    }
}

} // namespace
} // namespace game
