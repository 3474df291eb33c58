/*
 * Checks the monster collection on two levels: the helpers that turn a task record or a number
 * into text are called directly, while the grid and species page are driven in the loaded scene.
 * The scene tests share a fixture that registers the scenes and opens scene 3. Each one sets
 * species statuses or palette colours in the shared store or settings before opening, then taps
 * icons or steps the page and reads the widgets back. The grid stays the entry point throughout,
 * since the page is reached by tapping an icon and handed out by the grid.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "game/actors/Monster.h"
#include "game/data/MonsterBook.h"
#include "game/run/Language.h"
#include "game/settings/GameSetting.h"
#include "game/run/Scenes.h"
#include "game/run/TransitUI.h"
#include "game/ui/menus/CollectUI.h"
#include "tests/game/ui/menus/MenuScreenFixture.h"

namespace game::testing {
namespace {

using Condition = MonsterStart::Task::Condition;
using Status = CollectData::Info::Status;

// The meaning of the values depends on the condition. For "at least", {3, 10} reads entry 3 of the
// record and needs 10, so a record of two entries counts as 0. For "exists", a leading -1 counts
// every entry, while {7} counts only the sevens, giving 2 of the 1 needed. "Contains" counts the
// wanted values found in the record, and "belongs to" counts the record entries found among the
// wanted values, hence 2/3 for {1, 2, 5}.
TEST(WikiTaskProcessTest, EachConditionReadsItsRecordAsThePageShowsIt) {
    struct Case {
        const char* name;
        Condition condition;
        std::vector<int32_t> value;
        bool hasRecord;
        std::vector<int32_t> record;
        bool achieved;
        const char* text;
    };
    const Case cases[] = {
        {"at least, long enough", Condition::GreaterOrEqualsTo, {3, 10}, true, {0, 0, 0, 12}, true, "12/10"},
        {"at least, too short", Condition::GreaterOrEqualsTo, {3, 10}, true, {0, 0}, false, "0/10"},
        {"exists, no values", Condition::Exist, {}, true, {}, true, "1/1"},
        {"exists, no record", Condition::Exist, {}, false, {}, false, "0/1"},
        {"exists, every entry counts", Condition::Exist, {-1, 5}, true, {4, 7, 9, 1, 2}, true, "5/5"},
        {"exists, one value counted", Condition::Exist, {7}, true, {7, 7, 1}, true, "2/1"},
        {"equals at position 0", Condition::Equals, {4}, true, {4}, true, "4/4"},
        {"a negative entry is no entry", Condition::LessThan, {0, 5}, true, {-2}, false, "0/5"},
        {"contains", Condition::Contains, {1, 2, 3}, true, {3, 1}, false, "2/3"},
        {"belongs to, empty record", Condition::BelongTo, {1, 2}, true, {}, true, "0/0"},
        {"belongs to, no record", Condition::BelongTo, {1, 2}, false, {}, false, "0/0"},
        {"belongs to", Condition::BelongTo, {1, 2}, true, {1, 2, 5}, false, "2/3"},
    };
    for (const Case& c : cases) {
        MonsterStart::Task task;
        task.condition = c.condition;
        task.value = c.value;
        TaskData::Record record;
        record.record = c.record;
        // A null pointer means no record at all, which differs from an empty one. "Belongs to"
        // shows 0/0 in both cases, but only the empty record achieves the task.
        const WikiUI::TaskProcess p = WikiUI::GetTaskProcess(task, c.hasRecord ? &record : nullptr);
        EXPECT_EQ(p.achieved, c.achieved) << c.name;
        EXPECT_EQ(p.text, c.text) << c.name;
    }
    // A record is passed here, so a missing one cannot account for the task not being achieved.
    MonsterStart::Task hidden;
    hidden.abstruct = true;
    TaskData::Record any;
    EXPECT_FALSE(WikiUI::GetTaskProcess(hidden, &any).achieved) << "an abstract task is never achieved";
    EXPECT_EQ(WikiUI::GetTaskProcess(hidden, &any).text, "");
}

// The argument counts from zero and the text from one, so 6 becomes 007. Species 4 therefore reads
// 004 on its page.
TEST(WikiIdentifierTest, NumbersAreThreeDigits) {
    EXPECT_EQ(WikiUI::Identifier(6), "007");
    EXPECT_EQ(WikiUI::Identifier(0), "001");
    EXPECT_EQ(WikiUI::Identifier(122), "123");
}

// The collection scene over the logged-in sample account.
class CollectSceneTest : public MenuScreenFixture {
protected:
    void SetUp() override {
        MenuScreenFixture::SetUp();
        // Open loads its scene by number, so the scenes have to be registered first.
        RegisterScenes(false);
    }
    // Runs four frames after the load so the scene's objects are up before the grid is looked for.
    // Callers check the result for null before they use it.
    CollectUI* Open() {
        engine::SceneManager::LoadScene(3);
        Frames(4);
        return engine::FindObjectOfType<CollectUI>();
    }
    // With no active scene this gives an empty string, so a comparison with a scene name fails
    // instead of dereferencing null.
    std::string Active() const { return app.activeScene() ? app.activeScene()->name() : std::string(); }
};

TEST_F(CollectSceneTest, TheGridListsEverySpeciesByNumberAndClearsTheNewMarksOnce) {
    store->GetCollectInfo(2).status = Status::Discover;
    store->GetCollectInfo(2).fresh = true;
    // The mark is saved before the scene loads, so the check at the end shows that opening the
    // grid cleared it.
    store->Save();
    CollectUI* grid = Open();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(Active(), "Collect");
    EXPECT_EQ(grid->mons, (std::vector<int32_t>{1, 2, 3, 4}));
    ASSERT_EQ(grid->icons.size(), 8u);
    // There are more icon slots than species: slots 0 to 3 show species 1 to 4, and slots 4 to 7
    // must be switched off.
    for (std::size_t i = 0; i < grid->icons.size(); ++i)
        EXPECT_EQ(grid->icons[i]->gameObject()->activeSelf(), i < 4) << i;
    EXPECT_FALSE(store->ReadCollectInfo(2).fresh) << "shown once, then cleared in the save";
}

TEST_F(CollectSceneTest, AnUnknownSpeciesShowsNoNameAndItsPageCannotSwitchTabs) {
    store->GetCollectInfo(4).status = Status::Unknown;
    store->GetCollectInfo(3).status = Status::Captured;
    CollectUI* grid = Open();
    ASSERT_NE(grid, nullptr);
    // Icons count from zero and species from one, so slot 3 opens species 4.
    ASSERT_TRUE(Tap(grid->icons[3].get()));
    WikiUI* page = grid->wiki.get();
    ASSERT_TRUE(page->gameObject()->activeSelf());
    EXPECT_FALSE(grid->grid->activeSelf()) << "the page replaces the grid";
    EXPECT_EQ(page->shownId(), 4);
    EXPECT_EQ(page->preview.name->text(), "???");
    EXPECT_EQ(page->preview.identifier->text(), "004");
    EXPECT_FALSE(page->task->interactable());
    EXPECT_FALSE(page->detail->interactable());
    EXPECT_TRUE(page->preview.unknownRarity->gameObject()->activeSelf());
    // A captured species reads like a discovered one.
    page->OnClickLast();
    EXPECT_EQ(page->shownId(), 3);
    // The stored status is still reported as Captured; it is the tags and tab buttons that treat
    // it like a discovered species, with tasks open and details closed.
    EXPECT_EQ(page->shownStatus(), Status::Captured);
    EXPECT_TRUE(page->preview.discoverTag->activeSelf());
    EXPECT_FALSE(page->preview.capturedTag->activeSelf());
    EXPECT_TRUE(page->task->interactable());
    EXPECT_FALSE(page->detail->interactable());
}

TEST_F(CollectSceneTest, StepsStopAtBothEndsAndTheBackButtonsReturnToTheGridAndTheHub) {
    for (int32_t id = 1; id <= 4; ++id) store->GetCollectInfo(id).status = Status::Unlocked;
    CollectUI* grid = Open();
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(Tap(grid->icons[0].get()));
    WikiUI* page = grid->wiki.get();
    EXPECT_EQ(page->shownTab(), WikiUI::InfoTab::Detail) << "an unlocked species opens on its details";
    // The page is already on species 1, so this step must leave it there.
    page->OnClickLast();
    EXPECT_EQ(page->shownId(), 1) << "nothing before the first";
    ASSERT_TRUE(Tap(page->task.get()));
    // Opening picks a tab from the status, but a tapped tab is remembered in infoTab and survives
    // the steps to other species below.
    EXPECT_EQ(page->infoTab, WikiUI::InfoTab::TaskAndStyle) << "a tab the player chose is kept";
    // Five steps from species 1 are two more than the four species need, so the last two must do
    // nothing.
    for (int i = 0; i < 5; ++i) page->OnClickNext();
    EXPECT_EQ(page->shownId(), 4) << "nothing after the last";
    EXPECT_EQ(page->shownTab(), WikiUI::InfoTab::TaskAndStyle);
    ASSERT_TRUE(Tap(page->back.get()));
    EXPECT_FALSE(page->gameObject()->activeSelf());
    EXPECT_TRUE(grid->grid->activeSelf());
    ASSERT_TRUE(Tap(grid->back.get()));
    // The hub is not active at once after the tap. The loop waits up to 240 frames and ends as
    // soon as the scene changes.
    for (int i = 0; i < 240 && Active() != "Menu"; ++i) Frames(1);
    EXPECT_EQ(Active(), "Menu");
}

TEST_F(CollectSceneTest, TheGridIconsTakeTheSpeciesColours) {
    const auto setting = GameSetting::instance();
    ASSERT_FALSE(setting->monColors.empty());
    // The settings object is shared beyond this test, so the first colour is kept here and put
    // back at the end. The new colour goes in before the grid opens, so the icons are built with
    // it.
    const engine::Color kept = setting->monColors[0];
    const engine::Color teal(0.1f, 0.6f, 0.5f, 1.0f);
    setting->monColors[0] = teal;  // the sample species all use the palette's first colour
    store->GetCollectInfo(1).status = Status::Unlocked;
    CollectUI* grid = Open();
    ASSERT_NE(grid, nullptr);
    for (std::size_t i = 0; i < grid->mons.size(); ++i) {
        const MonIcon* icon = grid->icons[i].get();
        // Guards the premise of the test: a species with another palette index would not pick up
        // the replaced colour.
        ASSERT_EQ(MonsterBook::Of(grid->mons[i])->defaultColorA, 0);
        EXPECT_EQ(icon->colorA->color(), teal) << i;
        EXPECT_EQ(icon->colorB->color(), teal) << i;
    }
    setting->monColors[0] = kept;
}

TEST_F(CollectSceneTest, TaskCellsExplainTheirTypeAndTheListsTakeTheirRowsHeight) {
    for (int32_t id = 1; id <= 4; ++id) store->GetCollectInfo(id).status = Status::Unlocked;
    CollectUI* grid = Open();
    ASSERT_NE(grid, nullptr);
    // The sample species with two tasks: a kill task, then a rewarded one.
    const auto two = std::find_if(grid->mons.begin(), grid->mons.end(),
                                  [](int32_t id) { return MonsterBook::Of(id)->tasks.size() == 2; });
    ASSERT_NE(two, grid->mons.end());
    // The icons follow the order of mons, so the distance from its start is also the icon's slot.
    ASSERT_TRUE(Tap(grid->icons[static_cast<std::size_t>(two - grid->mons.begin())].get()));
    WikiUI* page = grid->wiki.get();
    ASSERT_TRUE(Tap(page->task.get()));
    ASSERT_EQ(page->shownTab(), WikiUI::InfoTab::TaskAndStyle);
    const auto& cells = page->rightTask.taskCells;
    // Two cells hold the tasks and a third is needed to prove that spare cells are hidden.
    ASSERT_GE(cells.size(), 3u);
    // The explanation follows the kind of task, so the kill task and the rewarded one carry
    // different texts.
    EXPECT_EQ(cells[0].expand->text, Language::Localize("100446"));
    EXPECT_EQ(cells[1].expand->text, Language::Localize("100445"));
    const auto height = [](const engine::GameObject* go) {
        return dynamic_cast<const engine::RectTransform*>(go->transform())->rect().height;
    };
    float rows = 0.0f;
    for (std::size_t i = 0; i < 2; ++i) {
        const WikiUI::TaskCell& cell = cells[i];
        ASSERT_TRUE(cell.go->activeSelf()) << i;
        EXPECT_GT(height(cell.go.get()), 0.0f) << i;
        // A row is as tall as its description text wants to be, so a longer text must make a
        // taller row.
        EXPECT_FLOAT_EQ(height(cell.go.get()), cell.des->preferredHeight()) << i;
        EXPECT_FALSE(cell.att->enabled()) << i;
        EXPECT_TRUE(cell.icon->gameObject()->activeSelf()) << "no variation: the type icon shows";
        EXPECT_FALSE(cell.var->gameObject()->activeSelf()) << i;
        rows += height(cell.go.get());
    }
    EXPECT_FALSE(cells[2].go->activeSelf());
    const float spacing = 24.0f;  // the template's row spacing
    // Two visible rows have one gap between them, so the content is both heights plus a single
    // spacing; the hidden third cell adds nothing.
    EXPECT_FLOAT_EQ(page->rightTask.taskContent->rect().height, rows + spacing);
}

TEST_F(CollectSceneTest, ThePreviewShowsTheSpeciesModelBlackWhenUnknownAndGreyWhenDiscovered) {
    store->GetCollectInfo(4).status = Status::Unknown;
    store->GetCollectInfo(3).status = Status::Discover;
    store->GetCollectInfo(2).status = Status::Unlocked;
    CollectUI* grid = Open();
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(Tap(grid->icons[3].get()));
    WikiUI* page = grid->wiki.get();
    const auto& materials = GameSetting::instance()->specialMaterials;
    // Gives the first shared material of the shown model, or null when there is no monster, model
    // or material. Materials are compared by identity, not by their properties.
    const auto looks = [page]() -> std::shared_ptr<engine::Material> {
        const Monster* m = page->mon.get();
        if (!m || !m->model) return nullptr;
        const auto shared = m->model->sharedMaterials();
        return shared.empty() ? nullptr : shared.front();
    };
    struct Case {
        int32_t species;
        std::shared_ptr<engine::Material> material;  // none: the model's own
    };
    // Ordered from the highest species down, because the loop below only steps backwards: 4, then
    // 3, then 2.
    const Case cases[] = {{4, materials.emitBlack.shared()}, {3, materials.emitGray.shared()}, {2, nullptr}};
    for (const Case& c : cases) {
        while (page->shownId() > c.species) page->OnClickLast();
        ASSERT_EQ(page->shownId(), c.species);
        ASSERT_NE(page->mon.get(), nullptr) << c.species;
        EXPECT_EQ(page->mon->transform()->parent(), page->preview.model->transform()) << c.species;
        EXPECT_EQ(page->preview.model->transform()->childCount(), 1) << "the last species' model is gone";
        // Only an unknown species blackens the portrait; a discovered one keeps it white although
        // its model turns grey.
        EXPECT_EQ(page->portrait->color(), c.species == 4 ? engine::Color::black : engine::Color::white) << c.species;
        if (c.material) {
            ASSERT_NE(c.material, nullptr);
            EXPECT_EQ(looks(), c.material) << c.species;
        } else {
            // The model's own material is not known to the test, so it only rules out the two
            // special ones.
            EXPECT_NE(looks(), materials.emitBlack.shared());
            EXPECT_NE(looks(), materials.emitGray.shared());
        }
    }
}

} // namespace
} // namespace game::testing
