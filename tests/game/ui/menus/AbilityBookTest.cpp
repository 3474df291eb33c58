/*
 * Checks the ability book, the panel of locked-ability slots and the panel of a team's starting
 * abilities against the store. A test puts statuses, a battle score or species in place, opens the
 * screen, and reads the icons and panels it filled. A change made while the book is open is
 * followed by Refresh or a few frames before it is read. The book and its popups are single shared
 * instances, so TearDown removes them after each test; a view that a test instantiates is
 * destroyed by that test.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "game/data/MonsterBook.h"
#include "game/ui/menus/AbInitSlot.h"
#include "game/ui/menus/AbLockSlot.h"
#include "game/ui/menus/AbilityCollectUI.h"
#include "game/ui/menus/MonIcon.h"
#include "game/ui/widgets/AbilityUI.h"
#include "game/ui/widgets/QuesUI.h"
#include "tests/game/ui/menus/MenuScreensFixture.h"

namespace game::testing {
namespace {

using Status = CollectData::Ability::Status;

// The ability book over the sample abilities and the store's test species.
class AbilityBookTest : public MenuScreensFixture {
protected:
    // The book and popups go before the base fixture tears down what they were built over. The
    // book is looked up first, since not every test opens one.
    void TearDown() override {
        if (AbilityCollectUI* book = AbilityCollectUI::instance()) engine::DestroyImmediate(book->gameObject());
        AbilityUI::DelInstance();
        QuesUI::DelInstance();
        MenuScreensFixture::TearDown();
    }
    // The position in this list is the ability number that the tests pass to SelectAbility and
    // SetStatus.
    const std::vector<AssetRef<Settings::AbilitySetting>>& Map() const { return GameSetting::instance()->abilityMap; }
    // Matches the number held in the icon's data, not the id of its setting, which the book sorts
    // by. Icons without data are skipped, and null means that the book does not list the ability.
    AbilityIcon* IconOf(AbilityCollectUI* book, int32_t ability) const {
        for (AbilityIcon* icon : book->icons)
            if (icon->data() && icon->data()->id == ability) return icon;
        return nullptr;
    }
    void SetStatus(int32_t ability, Status status) {
        // The status is changed in place in the store's own record and then saved, so this belongs
        // before the book is opened.
        store->GetAbilityCollect(ability).status = status;
        store->Save();
    }
};

TEST_F(AbilityBookTest, TheBookListsEveryAbilityButTheFirstAndTheRetiredOrHiddenOnes) {
    AbilityCollectUI* book = AbilityCollectUI::Show();
    ASSERT_NE(book, nullptr);
    ASSERT_NE(book->gameObject()->name, "Singleton");
    std::size_t listed = 0;
    // Counting starts at 1 to leave out ability 0. An empty entry of the map is not counted, and
    // is tested first so that its flags are not read.
    for (std::size_t a = 1; a < Map().size(); ++a) listed += Map()[a] && !Map()[a]->leagcy && !Map()[a]->hideInWikiBook;
    std::size_t shown = 0;
    // Active objects are counted, not the length of the list, because an icon may be there without
    // data.
    for (AbilityIcon* icon : book->icons) shown += icon->gameObject()->activeSelf();
    EXPECT_EQ(shown, listed);
    EXPECT_EQ(IconOf(book, 0), nullptr);
    int32_t previous = INT32_MIN, place = 0;
    for (AbilityIcon* icon : book->icons)
        if (const AbilityIcon::Data* d = icon->data()) {
            // Equal ids may stand next to each other; only a falling id fails. The idx check below
            // also wants the places numbered from 1 without gaps.
            EXPECT_LE(previous, d->setting->id) << "sorted by the settings' id";
            previous = d->setting->id;
            EXPECT_EQ(d->idx, ++place);
        }
}

TEST_F(AbilityBookTest, OpeningANewAbilityMakesItDiscoveredAndItsNewMarkGoes) {
    SetStatus(1, Status::New);
    AbilityCollectUI* book = AbilityCollectUI::Show();
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(IconOf(book, 1)->imgnew->gameObject()->activeSelf());
    ASSERT_TRUE(book->SelectAbility(1));
    Frames(3);
    EXPECT_EQ(store->GetAbilityCollectStatus(1), Status::Discover);
    EXPECT_FALSE(IconOf(book, 1)->imgnew->gameObject()->activeSelf());
    EXPECT_TRUE(book->knownPanel->activeSelf());
}

TEST_F(AbilityBookTest, AnUnknownAbilityNoSpeciesRevealsShowsAnEmptyListAndNoResonance) {
    AbilityCollectUI* book = AbilityCollectUI::Show();
    ASSERT_TRUE(book->SelectAbility(2));
    EXPECT_TRUE(book->unknownPanel->activeSelf());
    EXPECT_FALSE(book->knownPanel->activeSelf());
    EXPECT_TRUE(book->searched.empty());
    // The species icons exist already, so an empty search result has to switch them off.
    for (MonIcon* icon : book->mayDisMons) EXPECT_FALSE(icon->gameObject()->activeSelf());
    EXPECT_FALSE(book->resDisRoot->activeSelf());
}

TEST_F(AbilityBookTest, ASpeciesWhoseAbilityListsItRevealsItForSure) {
    // Two species lead to ability 1 in different ways. The first has it as its own ability, which
    // makes it certain; the second has another ability that names 1 in absProb, which makes it
    // only possible.
    auto species = Species(3600, DataManager::HeartType::Respect);
    species->ability = Map()[1];
    auto maybe = Species(3600, DataManager::HeartType::Respect);
    auto own = std::make_shared<Settings::AbilitySetting>();
    own->absProb = {1};
    maybe->ability = AssetRef<Settings::AbilitySetting>(own);
    MonsterBook::Set({species, maybe});
    // Owning the second species gives it the status Unlocked, whatever its chance of showing the
    // ability.
    Own(2);
    const auto found = AbilityCollectUI::Search(Map()[1].get(), 1);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE(found[0].must);
    EXPECT_EQ(found[0].monster.monster.id, 1);
    // The first species is not owned, so its expected status depends on whether the store has met
    // it; the test reads that instead of assuming it.
    const bool met = store->GetMonsterCollectStatus(1) != CollectData::Info::Status::Unknown;
    EXPECT_EQ(found[0].status, met ? CollectData::Info::Status::Discover : CollectData::Info::Status::Unknown);
    EXPECT_FALSE(found[1].must);
    EXPECT_EQ(found[1].status, CollectData::Info::Status::Unlocked) << "owned";
}

TEST_F(AbilityBookTest, TheLockSwitchWaitsForTheSimulatedBattleThenLocksTheAbility) {
    SetStatus(1, Status::Unlocked);
    store->data->simulate.bestScore = -1;  // no level
    AbilityCollectUI* book = AbilityCollectUI::Show();
    ASSERT_TRUE(book->SelectAbility(1));
    EXPECT_FALSE(book->abInfoUnlocked->interactable());
    // The title tells three states apart: 100045 while the switch is barred, 100503 once the
    // ability can be locked, and 100502 when it is locked.
    EXPECT_EQ(book->abInfoUnlockedTitle->text(), Text("100045"));
    EXPECT_FALSE(book->abBanIcon->gameObject()->activeSelf());

    store->data->simulate.bestScore = 100;
    store->Save();
    // The open book is refreshed after the score changes, and the ability is selected again so
    // that its details are filled from the new level.
    book->Refresh(false);
    ASSERT_TRUE(book->SelectAbility(1));
    EXPECT_TRUE(book->abInfoUnlocked->interactable());
    EXPECT_EQ(book->abInfoUnlockedTitle->text(), Text("100503"));
    book->OnUnlockedButtonClick();
    Frames(3);
    EXPECT_TRUE(store->IsAbilityLocked(1));
    EXPECT_TRUE(IconOf(book, 1)->imglockManual->gameObject()->activeSelf());
    EXPECT_EQ(book->abInfoUnlockedTitle->text(), Text("100502"));
    EXPECT_TRUE(book->abInfoLockedLockIcon->enabled());
}

TEST_F(AbilityBookTest, AnAbilityPastTheMapIsLoggedAndNothingIsSelected) {
    engine::LogCapture capture;
    AbilityCollectUI* book = AbilityCollectUI::Show(999);
    ASSERT_NE(book, nullptr);
    // The bad number is reported in the log while the book itself still opens; a negative number
    // is refused by SelectAbility's result.
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "ability book: ability 999 is not listed"));
    EXPECT_FALSE(book->SelectAbility(-1));
}

TEST_F(AbilityBookTest, TheLockPanelOpensSlotsByLevelAndShowsTheScoreOfTheNext) {
    store->data->simulate.bestScore = 5;  // level 2 of the sample's
    // The list holds ability numbers as text, so "3" puts the icon of Map()[3] into the first
    // slot.
    store->data->lockedAbilities = {"3"};
    store->Save();
    const auto layout = engine::Resources::Load<engine::Template>("Templates/UI/MenuSimulateBattleView");
    ASSERT_TRUE(layout);
    engine::GameObject* view = engine::Instantiate(*layout);
    Frames(1);
    AbLockSlotPanel* panel = view->GetComponentInChildren<AbLockSlotPanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->slots.size(), 3u);
    ASSERT_EQ(store->SimulateBattleLevel(), 2);
    EXPECT_TRUE(panel->slots[0]->unlockIcon->gameObject()->activeSelf());
    EXPECT_EQ(panel->slots[0]->unlockIcon->sprite(), Map()[3]->icon.shared().get());
    // At level 2 two slots are open and only one ability is locked, so the second slot shows its
    // frame without an icon. The third is still closed and shows 10 as its score.
    EXPECT_TRUE(panel->slots[1]->unlockFrame->gameObject()->activeSelf());
    EXPECT_FALSE(panel->slots[1]->unlockIcon->gameObject()->activeSelf());
    EXPECT_FALSE(panel->slots[2]->unlockFrame->gameObject()->activeSelf());
    EXPECT_TRUE(panel->slots[2]->lockRoot->gameObject()->activeSelf()) << "outside the book the lock shows";
    EXPECT_EQ(panel->slots[2]->lockTitle->text(), "10");
    EXPECT_TRUE(panel->button->interactable());
    EXPECT_FALSE(panel->slots[2]->button->interactable()) << "outside the book the panel takes the press";

    // The book has a lock panel of its own, read here with the same store. Inside the book the
    // closed third slot shows no lock and takes the press itself, the reverse of the panel
    // outside.
    AbilityCollectUI* book = AbilityCollectUI::Show();
    Frames(1);
    AbLockSlotPanel* inside = book->GetComponentInChildren<AbLockSlotPanel>();
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->collect, book);
    EXPECT_FALSE(inside->slots[2]->lockRoot->gameObject()->activeSelf());
    EXPECT_TRUE(inside->slots[2]->button->interactable());
    // The view was made by this test and is not covered by TearDown, which removes the book.
    engine::DestroyImmediate(view);
}

TEST_F(AbilityBookTest, ATeamsStartingAbilitiesFillTheSlotsInOrder) {
    auto own = std::make_shared<Settings::AbilitySetting>();
    // The species' own ability comes first and then its absMust entries in order, so the slots get
    // own, 2 and 4. With five slots the last two stay empty.
    own->absMust = {2, 4};
    auto species = Species(3600, DataManager::HeartType::Respect);
    species->ability = AssetRef<Settings::AbilitySetting>(own);
    MonsterBook::Set({species});
    Own(1);
    const auto layout = engine::Resources::Load<engine::Template>("Templates/UI/MenuSimulateBattleView");
    engine::GameObject* view = engine::Instantiate(*layout);
    AbInitSlotPanel* panel = view->GetComponentInChildren<AbInitSlotPanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->slots.size(), 5u);
    // The panel gets a copy of the owned monsters, so later changes to the store's list do not
    // reach it.
    panel->SetTeam(std::make_shared<const std::vector<MonsterData::MyMonster>>(store->data->monster.monsters));
    ASSERT_EQ(panel->abs.size(), 3u);
    EXPECT_EQ(panel->slots[0]->setting, own.get());
    EXPECT_EQ(panel->slots[1]->setting, Map()[2].get());
    EXPECT_EQ(panel->slots[2]->setting, Map()[4].get());
    EXPECT_EQ(panel->slots[3]->setting, nullptr);
    EXPECT_FALSE(panel->slots[3]->icon->enabled());
    panel->slots[3]->OnClick();  // an empty slot only sounds
    // A press on an empty slot must not even create the popup, so there is no instance to find.
    EXPECT_EQ(AbilityUI::instance(), nullptr);
    engine::DestroyImmediate(view);
}

} // namespace
} // namespace game::testing
