/*
 * Builds a small hub in code for tests of the bed and simulated battle views. SetUp creates the
 * canvas and MenuUI, adds the layouts from templates, links the carousel's selection to the menu
 * and binds the views last. Tests then enter a view, select cells or set factor lists through the
 * helpers. Everything hangs under one hub object, which TearDown destroys before the base fixture
 * ends.
 */
#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/menus/MenuUI.h"
#include "game/ui/menus/OwnedIndex.h"
#include "game/ui/menus/SimulateBattleFactorSlot.h"
#include "game/ui/widgets/MsgUI.h"
#include "game/ui/widgets/QuesUI.h"
#include "tests/game/ui/menus/MenuScreensFixture.h"

namespace game::testing {

// A hub of the least parts the side views use: a canvas with the carousel,
// the entrances and the two views' layouts, over the store's test species.
class MenuViewsTest : public MenuScreensFixture {
protected:
    void SetUp() override {
        MenuScreensFixture::SetUp();
        hub = engine::GameObject::CreateWith<engine::RectTransform>("Hub");
        hub->AddComponent<engine::Canvas>();
        hub->AddComponent<engine::GraphicRaycaster>();
        menu = hub->AddComponent<MenuUI>();
        Include("Templates/UI/MenuSleepView", "SleepView");
        Include("Templates/UI/MenuSimulateBattleView", "SimulateBattleView");
        engine::GameObject* carousel = Include("Templates/UI/MonIconCarousel", "Carousel");
        menu->monsters = carousel ? carousel->GetComponentInChildren<MonIconHorScrollView>() : nullptr;
        // The carousel can be null when its template failed to load. The listener captures this
        // fixture, and passes on a selection when it carries a monster.
        if (MonIconHorScrollView* list = menu->monsters.get())
            list->onSelect.Add([this](const MonsterData::MyMonster* m) {
                if (m) menu->OnSelect(m);
            });
        // The entrances get two bare objects each, enough for the menu to switch on and off and
        // for tests to read.
        for (MenuUI::SleepEntrance* entrance : {&menu->sleepEntrance, &menu->simulateEntrance}) {
            entrance->available = engine::GameObject::Create("Available", hub->transform());
            entrance->unavailable = engine::GameObject::Create("Unavailable", hub->transform());
        }
        // Binding comes after the layouts and entrances, which it needs in place. A failure here
        // ends SetUp, and the test body does not run.
        ASSERT_TRUE(menu->BindSideViews());
        app.Frame();
    }
    void TearDown() override {
        MsgUI::DelInstance();
        QuesUI::DelInstance();
        engine::DestroyImmediate(hub);
        MenuScreensFixture::TearDown();
    }
    engine::GameObject* Include(const char* path, const char* name) {
        const auto layout = engine::Resources::Load<engine::Template>(path);
        // A missing template is recorded without stopping, as a fatal assertion cannot be used in
        // a function that returns a value. Callers get null.
        EXPECT_TRUE(layout) << path;
        if (!layout) return nullptr;
        engine::GameObject* made = engine::Instantiate(*layout, hub->transform(), false);
        made->name = name;
        return made;
    }
    // The view changes as the hub changes it.
    void EnterBed() {
        // Setting the view already shown does nothing, so the hub leaves view 0 first to have the
        // entry steps run again. EnterSimulate does the same for view 2.
        if (menu->view() == 0) menu->SetView(1);
        menu->SetView(0);
        Frames(60);  // the carousel's scroll to the sleeper settles
    }
    void EnterSimulate() {
        if (menu->view() == 2) menu->SetView(1);
        menu->SetView(2);
        Frames(60);
    }
    // Selects at once the carousel's cell of an owned monster, raising the event.
    void SelectCellOfOwned(int32_t owned) {
        MonIconHorScrollView* list = menu->monsters.get();
        // Cells are matched through the monster they show, because a cell's position need not
        // equal the owned index.
        for (int32_t i = 0; i < list->CellCount(); ++i)
            if (OwnedIndexOf(*store->data, *list->DataOf(i)) == owned) {
                list->Select(i, true, false, false, false);
                return;
            }
        ADD_FAILURE() << "no cell of owned monster " << owned;
    }
    void SetFactorSets(std::vector<std::vector<int32_t>> sets) {
        // Score n uses the set at n - 1, and score 0 uses none.
        store->data->simulate.allFactors = std::move(sets);
        store->Save();
    }
    SimulateBattleFactorSlot* FirstFactorCell() const {
        // Inactive cells are passed over even with dataIndex 0. The result is null when no active
        // cell shows the first entry.
        for (ReuseScroller::CellBase* cell : menu->simulateBattleView.scrolView->cells())
            if (cell->dataIndex == 0 && cell->gameObject()->activeSelf()) return dynamic_cast<SimulateBattleFactorSlot*>(cell);
        return nullptr;
    }

    // The menu is a component of the hub and goes with it, so neither pointer may be used after
    // TearDown.
    engine::GameObject* hub = nullptr;
    MenuUI* menu = nullptr;
};

} // namespace game::testing
