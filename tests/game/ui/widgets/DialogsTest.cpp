/*
 * Exercises the dialogs as a player would: a static Show opens one, taps at the centre of its
 * buttons drive it, and labels, visibility and callbacks are checked. The openings of a kind share
 * one instance, so much of the checking is about what an earlier opening may leave behind: a
 * callback, a cost line, an input text. Message boxes and notices that arrive while one is showing
 * wait in order. The last tests cover the templates themselves, both complete ones and ones with a
 * fault.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Template.h"
#include "engine/ui/InputField.h"
#include "engine/render/Sprite.h"
#include "game/settings/AbilitySetting.h"
#include "game/ui/widgets/HighlightUI.h"
#include "game/ui/widgets/InputUI.h"
#include "game/ui/widgets/MsgUI.h"
#include "game/ui/widgets/NoticeUI.h"
#include "game/ui/widgets/PopupUI.h"
#include "game/ui/widgets/QuesUI.h"
#include "game/ui/widgets/ScreenTemplate.h"
#include "game/ui/widgets/SuperCivilizationQuesUI.h"
#include "tests/game/ui/widgets/WidgetFixture.h"

namespace game {
namespace {

using testing::TapAtCentre;

class DialogsTest : public testing::WidgetFixture {};

// Passes null through, so a button reference that is not set reaches the tap helper as null
// instead of being dereferenced here.
engine::GameObject* ObjectOf(engine::Component* c) { return c ? c->gameObject() : nullptr; }

TEST_F(DialogsTest, TheMessageBoxIsMadeFromItsTemplateAndClosedByItsButton) {
    std::vector<std::string> closed;
    // A list rather than a flag, so that a callback run twice would show up as a second entry.
    MsgUI::Show("Title", "Some text", "trace", [&] { closed.push_back("first"); });
    MsgUI* box = MsgUI::instance();
    ASSERT_NE(box, nullptr);
    // Any name other than Singleton is taken as the sign that the object came from a template.
    EXPECT_NE(box->gameObject()->name, "Singleton");
    // Stops the test here if the label is not wired, since the next lines dereference it.
    ASSERT_NE(box->titleLabel.get(), nullptr);
    EXPECT_EQ(box->titleLabel->text(), "Title");
    EXPECT_EQ(box->contentLabel->text(), "Some text");
    EXPECT_EQ(box->debugLabel->text(), "trace");
    EXPECT_TRUE(box->gameObject()->activeSelf());
    ASSERT_TRUE(TapAtCentre(ObjectOf(box->closeButton.get())));
    EXPECT_FALSE(box->visible());
    EXPECT_FALSE(box->gameObject()->activeSelf());
    EXPECT_EQ(closed, std::vector<std::string>{"first"});
}

TEST_F(DialogsTest, ATapBesideTheBoxClosesItUnlessTheBoxIgnoresSuchTaps) {
    // The first pass expects the tap to close the box, the second expects it to stay open.
    for (const bool ignore : {false, true}) {
        MsgUI::Show("T", "C", "", {}, ignore);
        MsgUI* box = MsgUI::instance();
        ASSERT_NE(box, nullptr);
        // The mask lies below the box: a point near the screen's corner finds it.
        engine::GameObject* mask = ObjectOf(box->maskButton.get());
        ASSERT_NE(mask, nullptr);
        engine::UITest::Click({40.0f, 40.0f});
        EXPECT_EQ(box->visible(), ignore) << "ignore " << ignore;
        // In the second pass the tap leaves the box open, so it is closed by hand; in the first
        // pass this is a second close on a box already gone.
        box->Close();
    }
}

// The integrity check's box quits when closed; a box shown after it must not
// take that callback away: boxes wait in order.
TEST_F(DialogsTest, ASecondBoxWaitsBehindTheFirstAndEachCallbackRunsOnce) {
    std::vector<std::string> closed;
    MsgUI::Show("100084", "100402", "", [&] { closed.push_back("quit"); }, true);
    MsgUI::Show("100036", "later", "", [&] { closed.push_back("later"); });
    MsgUI* box = MsgUI::instance();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), "100084");
    // Counts the waiting boxes without the one on screen: two were requested, one is shown, one is
    // queued.
    EXPECT_EQ(box->queuedCount(), 1u);
    ASSERT_TRUE(TapAtCentre(ObjectOf(box->closeButton.get())));
    // One tap does two things with no frame in between: it runs the first box's callback alone,
    // then fills the same box with the queued request.
    EXPECT_EQ(closed, std::vector<std::string>{"quit"});
    EXPECT_TRUE(box->visible());
    EXPECT_EQ(box->title(), "100036");
    EXPECT_EQ(box->contentLabel->text(), "later");
    ASSERT_TRUE(TapAtCentre(ObjectOf(box->closeButton.get())));
    EXPECT_EQ(closed, (std::vector<std::string>{"quit", "later"}));
    EXPECT_FALSE(box->visible());
}

// With no callback given, either button closes the dialog by itself. The tap of the first pass is
// what leaves it closed for the second Show.
TEST_F(DialogsTest, QuesUIButtonsWithoutCallbacksOnlyClose) {
    for (const char* which : {"confirm", "cancel"}) {
        QuesUI::Show("Title", "Sure?");
        QuesUI* dialog = QuesUI::instance();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->confirmText->text(), "Confirm");
        EXPECT_EQ(dialog->cancelText->text(), "Cancel");
        engine::Button* button = std::string(which) == "confirm" ? dialog->confirmButton.get() : dialog->cancelButton.get();
        ASSERT_TRUE(TapAtCentre(ObjectOf(button))) << which;
        EXPECT_FALSE(dialog->visible()) << which;
        EXPECT_FALSE(dialog->gameObject()->activeSelf()) << which;
    }
}

// Once a confirm callback is given, closing becomes its job: the first tap raises the count to 1
// and the dialog stays, the second raises it to 2 and the callback hides it.
TEST_F(DialogsTest, AConfirmCallbackLeavesTheDialogOpenUntilItHides) {
    int confirmed = 0;
    QuesUI::Show("T", "C", [&](QuesUI* d) {
        if (++confirmed == 2) d->Hide();
    });
    QuesUI* dialog = QuesUI::instance();
    ASSERT_TRUE(TapAtCentre(ObjectOf(dialog->confirmButton.get())));
    EXPECT_TRUE(dialog->visible());
    ASSERT_TRUE(TapAtCentre(ObjectOf(dialog->confirmButton.get())));
    EXPECT_EQ(confirmed, 2);
    EXPECT_FALSE(dialog->visible());
    // Hiding has to drop the callback: it refers to a local of this test, and a later opening
    // without a callback must not run it.
    EXPECT_FALSE(dialog->hasConfirm());
}

// One opening with an amount and the cost line expected from it; op and count are compared only
// when lineShown is true.
struct CostCase {
    const char* name;
    int gene;
    bool lineShown;
    const char* op;
    const char* count;
};

// A zero amount shows no cost line, whatever the previous opening showed.
TEST_F(DialogsTest, TheCostLineFollowsTheAmount) {
    // The sign and the size go to separate labels: -30 becomes "-" and "30". The zero case must
    // come after a gain, because it checks that parts switched on earlier are switched off.
    const CostCase cases[] = {
        {"spend", -30, true, "-", "30"},
        {"gain", 12, true, "+", "12"},
        {"nothing after a gain", 0, false, "", ""},
    };
    for (const CostCase& c : cases) {
        // The dialog is not hidden between cases, so the call has to rewrite one that is still
        // open.
        QuesUI::ShowWithGene("T", "C", c.gene);
        QuesUI* d = QuesUI::instance();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->confirmOperator->gameObject()->activeSelf(), c.lineShown) << c.name;
        EXPECT_EQ(d->confirmIcon->gameObject()->activeSelf(), c.lineShown) << c.name;
        EXPECT_EQ(d->confirmCount->gameObject()->activeSelf(), c.lineShown) << c.name;
        if (c.lineShown) {
            EXPECT_EQ(d->confirmOperator->text(), c.op) << c.name;
            EXPECT_EQ(d->confirmCount->text(), c.count) << c.name;
        }
    }
    // Unlike a zero amount above, a zero count here hides just the number: the icon object stays
    // active even though no sprite was passed.
    QuesUI::ShowWithIcon("T", "C", nullptr, 0);
    QuesUI* d = QuesUI::instance();
    EXPECT_TRUE(d->confirmIcon->gameObject()->activeSelf());
    EXPECT_FALSE(d->confirmCount->gameObject()->activeSelf());
    EXPECT_EQ(d->confirmOperator->text(), "");
}

// Follows the same rule as the question dialog: a button with a callback leaves closing to it, a
// button without one hides the dialog. The confirm callback receives the text currently in the
// field.
TEST_F(DialogsTest, InputConfirmWithACallbackStaysOpenAndCancelWithoutOneHides) {
    std::string seen;
    InputUI::Show("Name", "Slime", [&](InputUI*, const std::string& text) { seen = text; });
    InputUI* dialog = InputUI::instance();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->content->text(), "Slime");
    ASSERT_TRUE(TapAtCentre(ObjectOf(dialog->confirmButton.get())));
    EXPECT_EQ(seen, "Slime");
    EXPECT_TRUE(dialog->visible());
    ASSERT_TRUE(TapAtCentre(ObjectOf(dialog->cancelButton.get())));
    EXPECT_FALSE(dialog->visible());
    // A new opening must replace the text left from the previous one.
    InputUI::Show("Name", "");
    EXPECT_EQ(dialog->content->text(), "");
}

// The first notice leaves when its animation ends, the second after a tap, and the third must then
// be showing. The frame limits in the loops make a stuck notice fail a check instead of hanging
// the test.
TEST_F(DialogsTest, NoticesInABurstShowOneAfterAnotherInArrivalOrder) {
    NoticeUI::Show("a", "first", 0, nullptr);
    NoticeUI::Show("b", "second", 0, nullptr);
    NoticeUI::ShowTask(testing::UntitledTask(), 0.5f, 0.5f, 0.5f);
    NoticeUI* panel = NoticeUI::instance();
    ASSERT_NE(panel, nullptr);
    // Includes the notice on screen, unlike the message box's queuedCount.
    EXPECT_EQ(NoticeUI::Count(), 3u);
    EXPECT_EQ(panel->titleLabel->text(), "a");
    // The panel's animation ends the notice on its own.
    for (int i = 0; i < 200 && NoticeUI::Current() && NoticeUI::Current()->title == "a"; ++i) app.Frame();
    // Tells a queue that moved on to the second notice from one that simply ran empty.
    ASSERT_NE(NoticeUI::Current(), nullptr);
    EXPECT_EQ(panel->titleLabel->text(), "b");
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    // The tap starts the notice's end; the loop below allows up to 60 frames for it to leave.
    ASSERT_TRUE(TapAtCentre(ObjectOf(panel->button.get())));
    for (int i = 0; i < 60 && NoticeUI::Current() && NoticeUI::Current()->title == "b"; ++i) app.Frame();
    EXPECT_EQ(panel->titleLabel->text(), "Task complete");
    EXPECT_EQ(panel->contentLabel->text(), "It can be unlocked in the book.");
}

TEST_F(DialogsTest, AnAbilityUnlockTaskShowsTheAbilitysNameAndIcon) {
    auto ability = std::make_shared<Settings::AbilitySetting>();
    // The name is a text key: the title is expected to contain "Vanguard", not the number.
    ability->name = "200001";
    ability->icon = SpriteRef(engine::Sprite::Create("icon", 8, 8));
    Settings::AbilitySetting::UnlockAbilityTask task;
    task.description = "100372";
    task.ability = AssetRef<Settings::AbilitySetting>(ability);
    NoticeUI::ShowTask(task);
    NoticeUI* panel = NoticeUI::instance();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->titleLabel->text(), "[Vanguard]Task complete");
    EXPECT_TRUE(panel->icon->gameObject()->activeSelf());
    // The panel must show the very sprite of the ability, in the ordinary icon and not in the
    // monster one.
    EXPECT_EQ(panel->icon->sprite(), ability->icon.get());
    EXPECT_FALSE(panel->monIcon->gameObject()->activeSelf());
}

TEST_F(DialogsTest, APopupRunsItsCallbackAndDestroysItself) {
    auto tpl = engine::Template::FromText(R"({"$type": "Template", "name": "Rules",
      "transform": {"$type": "RectTransform"}, "components": [{"$type": "PopupUI"}]})");
    ASSERT_NE(tpl, nullptr);
    engine::GameObject* made = engine::Instantiate(*tpl);
    auto* popup = made->GetComponent<PopupUI>();
    // A tracked reference is needed for the last check: once the popup has destroyed its object,
    // made and popup dangle, while kept turns false.
    const engine::Ref<engine::GameObject> kept(made);
    int hidden = 0;
    popup->Show([&](PopupUI*) { ++hidden; });
    popup->Hide();
    // The destruction is checked only after a frame has run.
    app.Frame();
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(kept);
}

// Every dialog of the sample settings is made from its template with all its parts.
TEST_F(DialogsTest, TheSampleDialogsHaveEveryPartTheyNeed) {
    // Has to exist before the dialogs are made, so that errors logged during their creation are
    // counted.
    engine::LogCapture log;
    MsgUI::NewInstance();
    QuesUI::NewInstance();
    InputUI::NewInstance();
    SuperCivilizationQuesUI::NewInstance();
    HighlightUI::NewInstance();
    NoticeUI::Show("t", "c", 0, nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    for (engine::Component* screen : std::vector<engine::Component*>{
             MsgUI::instance(), QuesUI::instance(), InputUI::instance(), SuperCivilizationQuesUI::instance(),
             HighlightUI::instance(), NoticeUI::instance()}) {
        ASSERT_NE(screen, nullptr);
        EXPECT_NE(screen->gameObject()->name, "Singleton");
    }
    // The grid takes four icons of 120 a row: the dialog's grid is as high as its rows.
    EXPECT_EQ(SuperCivilizationQuesUI::instance()->abilities.size(), 8u);
    // The list only ever grows, so the counts below must be in ascending order.
    std::vector<std::shared_ptr<Settings::AbilitySetting>> chosen;
    // Three abilities fit in one row, 120 high. Five need two rows: 2 * 120 plus a gap of 20 gives
    // 260. None gives a height of 0.
    for (const auto& [count, height] : std::vector<std::pair<size_t, float>>{{0, 0.0f}, {3, 120.0f}, {5, 260.0f}}) {
        while (chosen.size() < count) chosen.push_back(std::make_shared<Settings::AbilitySetting>());
        SuperCivilizationQuesUI::Show("t", "c", chosen);
        EXPECT_FLOAT_EQ(SuperCivilizationQuesUI::instance()->rect->rect().height, height) << count;
    }
}

// The two faults are treated differently: an unknown component stops the template from loading
// with an exception, while an unset part is only logged as an error and the box stays usable.
TEST_F(DialogsTest, ATemplateThatNamesAnUnknownComponentOrMissesAPartIsAClearError) {
    try {
        engine::Template::FromText(R"({"$type": "Template", "components": [{"$type": "MsgBox"}]})",
                                   "Templates/UI/Broken.json");
        ADD_FAILURE() << "a template with an unknown component loaded";
    } catch (const std::exception& e) {
        // The message must name the template file, so that whoever reads it knows which one to
        // correct.
        EXPECT_NE(std::string(e.what()).find("Templates/UI/Broken.json"), std::string::npos) << e.what();
    }
    auto lacking = engine::Template::FromText(R"({"$type": "Template", "name": "Box",
      "transform": {"$type": "RectTransform"}, "components": [{"$type": "MsgUI"}]})", "Templates/UI/Bare.json");
    engine::LogCapture log;
    // The flag tells whether the part is present: title is reported, content must not be
    // mentioned.
    ReportMissingParts(lacking->file(), "MsgUI", {{"title", false}, {"content", true}});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Templates/UI/Bare.json: MsgUI misses its part 'title'"));
    EXPECT_FALSE(log.Contains("'content'"));
    // The box made from it still opens and closes.
    engine::GameObject* made = engine::Instantiate(*lacking);
    MsgUI* box = made->GetComponent<MsgUI>();
    // Instantiating the template makes this box the current instance, so the static Show below
    // reaches it.
    ASSERT_EQ(MsgUI::instance(), box);
    int closed = 0;
    MsgUI::Show("t", "c", "", [&] { ++closed; });
    // With no animator the callback runs inside Hide, without a frame in between.
    box->Hide();
    EXPECT_EQ(closed, 1);
}

} // namespace
} // namespace game
