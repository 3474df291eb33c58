#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/io/Instantiate.h"
#include "engine/io/PersistentData.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "engine/io/TrustedClock.h"
#include "game/data/DataManager.h"
#include "game/data/MonsterBook.h"
#include "game/run/Language.h"
#include "game/run/TransitUI.h"
#include "game/services/MyAnalyticsManager.h"
#include "game/ui/menus/MenuUI.h"
#include "game/ui/widgets/MsgUI.h"
#include "game/ui/widgets/QuesUI.h"
#include "tests/game/ui/widgets/WidgetFixture.h"

namespace game::testing {

// The hub from its template over a fresh account (logged in at a pinned
// time), with the sample species; Own replaces the owned monsters.
class MenuUIFixture : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        folder = std::filesystem::temp_directory_path() /
                 ("md-hub-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        engine::PersistentData::SetPath(folder.string());
        engine::TrustedClock::Pin(1700000000);
        engine::GameObject::Create("Analytics")->AddComponent<MyAnalyticsManager>();
        data = DataManager::NewInstance();
        data->Login(nullptr);
        app.Frame();
    }
    void TearDown() override {
        MonsterBook::Set({});
        DataManager::DelInstance();
        MyAnalyticsManager::DelInstance();
        engine::TrustedClock::Unpin();
        engine::PersistentData::SetPath({});
        std::filesystem::remove_all(folder);
        WidgetFixture::TearDown();
    }
    MenuUI* MakeHub() {
        const auto layout = engine::Resources::Load<engine::Template>("Templates/UI/MenuUI");
        EXPECT_TRUE(layout);
        if (!layout) return nullptr;
        menu = engine::Instantiate(*layout)->GetComponent<MenuUI>();
        EXPECT_TRUE(menu);
        for (int i = 0; i < 20 && menu && !menu->ready; ++i) app.Frame();
        EXPECT_TRUE(menu && menu->ready);
        return menu;
    }
    struct Mine {
        int32_t id = 1;
        int32_t loyalty = 0;
        int32_t intimacy = 0;
    };
    // The account owns these (birthdays in order), saved, and the carousel shows them.
    void Own(const std::vector<Mine>& list) {
        auto& owned = data->data->monster.monsters;
        owned.clear();
        int32_t birthday = 1000;
        for (const Mine& m : list) {
            MonsterData::MyMonster mine;
            mine.monster.id = m.id;
            mine.monster.loyalty = m.loyalty;
            mine.monster.intimacy = m.intimacy;
            mine.monster.colorA = 1;
            mine.monster.colorB = 1;
            mine.birthday = birthday++;
            owned.push_back(mine);
        }
        data->data->monster.select = 0;
        data->data->monster.sleep = -1;
        data->Save();  // a failed work reloads the file
        if (menu) menu->RenewCarousel();
    }
    // Selects the carousel's cell of owned entry idx (-1: the random cell).
    void SelectOwned(int32_t idx) {
        MonIconHorScrollView* list = menu->monsters.get();
        int32_t cell = 0;
        if (idx >= 0) cell = list->IndexOf(data->data->monster.monsters[static_cast<std::size_t>(idx)]);
        ASSERT_GE(cell, 0);
        list->Select(cell, true, true, false, false);
        ASSERT_EQ(menu->GetSelectedIndex(), idx);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.Frame();
    }
    static bool Transiting() {
        TransitUI* overlay = TransitUI::instance();
        return overlay && overlay->gameObject()->activeInHierarchy();
    }
    // Plays up to n frames; a transition that starts is taken down before it
    // loads another scene (the hub stays). True when one started.
    bool FramesStoppingTransit(int n) {
        for (int i = 0; i < n; ++i) {
            if (Transiting()) {
                TransitUI::DelInstance();
                return true;
            }
            app.Frame();
        }
        return false;
    }
    // The text of the open question or message, or "" when none shows.
    static std::string OpenDialog() {
        if (QuesUI* q = QuesUI::instance(); q && q->gameObject()->activeInHierarchy() && q->content)
            return q->content->text();
        if (MsgUI* m = MsgUI::instance(); m && m->visible() && m->contentLabel) return m->contentLabel->text();
        return {};
    }
    static std::string Text(const char* key) { return Language::Localize(key); }
    // The normal run's slot holds a save other than the one it held when marked.
    void MarkSlot() { marked = data->data->game.saves.empty() ? nullptr : data->data->game.saves.back(); }
    bool NewRunSaved() const {
        const auto& saves = data->data->game.saves;
        return !saves.empty() && saves.back() && saves.back() != marked;
    }
    // A run left for later: started, then stored as the hub finds it.
    void LeaveARun() {
        data->StartGame(DataManager::StartGameReq(1), [](std::shared_ptr<GameData::Save>) {});
        Frames(3);
        data->ClaimGameSave(1, true, {});
        Frames(3);
        ASSERT_TRUE(data->HasGameSave(1));
    }

    std::filesystem::path folder;
    DataManager* data = nullptr;
    MenuUI* menu = nullptr;
    std::shared_ptr<GameData::Save> marked;
};

} // namespace game::testing
