/*
 * Checks how a MonsterController keeps learned abilities in its visible, hidden and cloned lists,
 * and how learning, cloning, forgetting and replacing keep those lists and the abilities' records
 * in step. Each test works on a newly spawned bat, or spawns its own holders, and fills them with
 * small named settings, so the expected slot order follows from the order and positions of the
 * learn calls. A position of 0 or more addresses the visible list and a negative one the hidden
 * list. A clone shares its master's records, so the tests also follow the index stored there. The
 * last test takes the same state through a player's Save and Load.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/abilities/Ability.h"
#include "game/actors/MonsterController.h"
#include "game/data/GameData.h"
#include "game/player/PlayerController.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "tests/game/support/ActorFixture.h"

namespace game {
namespace {

using LearnTrigger = MonsterController::LearnTrigger;
using Stand = MonsterController::Stand;
constexpr int kBat = 2;
// Lies past the end of the visible list, which a learn takes as a request to append.
constexpr int32_t kAppend = std::numeric_limits<int32_t>::max();

class AbilitySlotsTest : public testing::ActorFixture {
protected:
    void SetUp() override {
        ActorFixture::SetUp();
        actor = Spawn(kBat, Stand::Harm);
    }
    // The name identifies the slot in Names, and the single tag "Mark" gives the tag queries a
    // number to find and add up.
    static std::shared_ptr<Settings::AbilitySetting> Named(const std::string& name, int32_t tag = 1) {
        auto s = TaggedSetting({{"Mark", tag}});
        s->name = name;
        return s;
    }
    // An empty slot, or one without an ability, yields "?" instead of being skipped, so positions
    // in the result still match positions in the list.
    std::vector<std::string> Names(const std::vector<MonsterController::AbilitySlotPtr>& list) {
        std::vector<std::string> out;
        for (const auto& slot : list) out.push_back(slot && slot->ability ? slot->ability->setting->name : "?");
        return out;
    }
    bool Learn(const std::shared_ptr<Settings::AbilitySetting>& s, int32_t pos = kAppend) {
        return actor->LearnCertainAbility(s, false, pos, true, LearnTrigger::None);
    }

    MonsterController* actor = nullptr;
};

TEST_F(AbilitySlotsTest, LearningIsRefusedWhileAnyHolderHasTheSetting) {
    struct Case {
        const char* name;
        int32_t firstPos;  // where the first copy goes: visible, hidden, or a clone of slot 0
        bool clone;
        bool repeat;
        bool learned;
    };
    // Only the last row sets repeat, and only there may the second learn of the same setting
    // succeed.
    const Case cases[] = {
        {"visible", kAppend, false, false, false},
        {"hidden", -1, false, false, false},
        {"a clone", kAppend, true, false, false},
        {"repeat allows a second", kAppend, false, true, true},
    };
    for (const Case& c : cases) {
        // A new holder for each row, so that nothing learned in an earlier row can cause the
        // refusal.
        MonsterController* a = Spawn(kBat, Stand::Harm);
        auto s = Named(c.name);
        s->repeat = c.repeat;
        ASSERT_TRUE(a->LearnCertainAbility(s, false, c.firstPos, true, LearnTrigger::None)) << c.name;
        if (c.clone) {
            ASSERT_TRUE(a->CloneAbility(0)) << c.name;
            a->ForgetAllAbilities();  // slot 0 stays; its clone too
        }
        EXPECT_EQ(a->LearnCertainAbility(s, false, kAppend, true, LearnTrigger::None), c.learned) << c.name;
    }
}

TEST_F(AbilitySlotsTest, PositionsInsertOrAppendAndHiddenSlotsAreComplemented) {
    ASSERT_TRUE(Learn(Named("a")));
    ASSERT_TRUE(Learn(Named("b")));
    ASSERT_TRUE(Learn(Named("c")));
    // Inserting at 0 moves a, b and c up by one. The list then has four entries, so position 4 on
    // the next line is exactly its end.
    ASSERT_TRUE(Learn(Named("front"), 0));
    ASSERT_TRUE(Learn(Named("end"), 4));
    EXPECT_EQ(Names(actor->abilities), (std::vector<std::string>{"front", "a", "b", "c", "end"}));
    // A negative position p means hidden index ~p. The minimum complements to the maximum, so h1
    // and h2 are appended in turn; -1 complements to 0, so h0 goes in front of both.
    ASSERT_TRUE(Learn(Named("h1"), std::numeric_limits<int32_t>::min()));
    ASSERT_TRUE(Learn(Named("h2"), std::numeric_limits<int32_t>::min()));
    ASSERT_TRUE(Learn(Named("h0"), -1));
    EXPECT_EQ(Names(actor->hiddenAbilities), (std::vector<std::string>{"h0", "h1", "h2"}));
    EXPECT_TRUE(actor->hiddenAbilities.front()->init) << "hidden slots belong to the initial set";
    // ~(-2) is 1, the middle of h0, h1, h2, so h1 is the one removed.
    EXPECT_TRUE(actor->ForgetAbility(-2, false));
    EXPECT_EQ(Names(actor->hiddenAbilities), (std::vector<std::string>{"h0", "h2"}));
}

TEST_F(AbilitySlotsTest, CloneAndUncloneShareOneRecordBag) {
    ASSERT_TRUE(Learn(Named("a", 2)));
    ASSERT_TRUE(Learn(Named("b", 3)));
    // Only indices 0 and 1 exist, so cloning slot 5 is refused and adds nothing.
    EXPECT_FALSE(actor->CloneAbility(5));
    ASSERT_TRUE(actor->CloneAbility(1));
    ASSERT_EQ(actor->clonedAbilities.size(), 1u);
    Ability* master = actor->abilities[1]->ability.get();
    Ability* clone = actor->clonedAbilities[0]->ability.get();
    EXPECT_EQ(master->save, clone->save);
    // The master's record under this key holds the index of its clone in clonedAbilities, here 0,
    // and not the master's own slot, which is 1.
    EXPECT_EQ(master->GetSave(MonsterController::SaveKeyCloneAbility), 0);
    EXPECT_EQ(actor->GetMasterAbilities(), std::vector<int32_t>{1});
    EXPECT_EQ(actor->GetAbilityTagSum("Mark", false), 2 + 3 + 3) << "master and clone both count";
    EXPECT_EQ(actor->GetAbilityTags("Mark"), (std::vector<int32_t>{2, 3, 3}));
    EXPECT_FALSE(actor->SetMasterAbilities({1})) << "the same masters: nothing called";
    EXPECT_TRUE(actor->UncloneAbility(1));
    EXPECT_TRUE(actor->clonedAbilities.empty());
    EXPECT_FALSE(master->HasSave(MonsterController::SaveKeyCloneAbility));
    // The first unclone erased both the clone and the record that points to it, so a second one
    // finds nothing and reports false.
    EXPECT_FALSE(actor->UncloneAbility(1));
}

TEST_F(AbilitySlotsTest, ClonesStayFoundWhenAnotherCloneGoes) {
    ASSERT_TRUE(Learn(Named("a")));
    ASSERT_TRUE(Learn(Named("b")));
    ASSERT_TRUE(Learn(Named("c")));
    ASSERT_TRUE(actor->SetMasterAbilities({0, 1, 2}));
    ASSERT_EQ(actor->clonedAbilities.size(), 3u);
    // Removing clone 0 moves the clones of b and c from places 1 and 2 to 0 and 1. The masters'
    // stored indices have to move with them.
    EXPECT_TRUE(actor->UncloneAbility(0));
    EXPECT_EQ(actor->GetMasterAbilities(), (std::vector<int32_t>{1, 2}));
    Ability* c = actor->abilities[2]->ability.get();
    EXPECT_EQ(c->GetSave(MonsterController::SaveKeyCloneAbility), 1) << "its record follows its clone's place";
    // With a stale index of 2, c would point past the two clones that are left. With the corrected
    // 1 its own clone goes and b's stays.
    EXPECT_TRUE(actor->UncloneAbility(2));
    ASSERT_EQ(actor->clonedAbilities.size(), 1u);
    EXPECT_EQ(actor->clonedAbilities[0]->ability->setting->name, "b") << "the right clone went";
}

TEST_F(AbilitySlotsTest, ForgettingAMasterTakesItsCloneFirstButForgetAllDoesNot) {
    ASSERT_TRUE(Learn(Named("a")));
    ASSERT_TRUE(Learn(Named("b")));
    ASSERT_TRUE(actor->CloneAbility(1));
    EXPECT_TRUE(actor->ForgetAbility(1, false));
    EXPECT_TRUE(actor->clonedAbilities.empty());
    ASSERT_TRUE(Learn(Named("c")));
    // After b was forgotten the list is a, c, so slot 1 is now c. Forgetting everything cuts the
    // visible list to slot 0 while the clone of c remains.
    ASSERT_TRUE(actor->CloneAbility(1));
    actor->ForgetAllAbilities();
    EXPECT_EQ(actor->abilities.size(), 1u);
    EXPECT_EQ(actor->clonedAbilities.size(), 1u);
    actor->ForgetAllAbilities();
    EXPECT_EQ(actor->abilities.size(), 1u) << "one slot: nothing to forget";
}

TEST_F(AbilitySlotsTest, TagQueriesHonourWithDisabled) {
    ASSERT_TRUE(Learn(Named("a", 4)));
    ASSERT_TRUE(Learn(Named("b", 5), -1));
    // Slot a (tag 4) is disabled and hidden slot b (tag 5) stays enabled, so the sum is 5 without
    // disabled abilities and 4 + 5 = 9 with them.
    actor->abilities[0]->ability->SetEnabled(false);
    EXPECT_EQ(actor->GetAbilityTagSum("Mark", false), 5);
    EXPECT_EQ(actor->GetAbilityTagSum("Mark", true), 9);
    EXPECT_EQ(actor->GetAbilityTag("Mark", true), 4) << "the first carrier in slot order";
    EXPECT_EQ(actor->GetAbilityTag("Mark", false), 5);
    EXPECT_TRUE(actor->HasAbilityTag("Mark", false));
    EXPECT_FALSE(actor->HasAbilityTag("Other", true));
    EXPECT_EQ(actor->GetAbilitySlots(true).size(), 2u);
    EXPECT_EQ(actor->GetAbilitySlots(false).size(), 1u);
    // A predicate that holds no function selects no slots, where calling it would throw.
    EXPECT_TRUE(actor->GetAbilitySlots(std::function<bool(const MonsterController::AbilitySlot&)>()).empty());
}

TEST_F(AbilitySlotsTest, ReplaceKeepsTheOldWhenTheNewCannotBeLearned) {
    ASSERT_TRUE(Learn(Named("a")));
    auto b = Named("b");
    ASSERT_TRUE(Learn(b));
    Ability* a = actor->abilities[0]->ability.get();
    // The two replacements fail for different reasons: b already has a slot, and the next setting
    // names a class that cannot be made. In both cases a must remain in slot 0 as the same object.
    EXPECT_FALSE(actor->ReplaceAbility(a, b)) << "b is held elsewhere";
    auto broken = Named("broken");
    broken->custom = "NoSuchAbilityClass";
    EXPECT_FALSE(actor->ReplaceAbility(a, broken));
    ASSERT_EQ(actor->abilities.size(), 2u);
    EXPECT_EQ(actor->abilities[0]->ability.get(), a);
}

TEST_F(AbilitySlotsTest, LevelsRelearnFreshAtBad) {
    EXPECT_FALSE(actor->LevelUp(0)) << "no visible slot";
    ASSERT_TRUE(Learn(Named("a")));
    Ability* old = actor->abilities[0]->ability.get();
    old->SetSave("kept", 1);
    EXPECT_FALSE(actor->LevelDown(0));
    EXPECT_TRUE(actor->LevelUp(0));
    // The slot is read again because levelling learns the ability anew and does not change the old
    // object in place.
    Ability* fresh = actor->abilities[0]->ability.get();
    EXPECT_EQ(fresh->quality, Ability::AbilityQuality::Bad);
    // GetSave answers -1 for a key without a record, so the value stored before levelling was not
    // carried over.
    EXPECT_EQ(fresh->GetSave("kept"), -1) << "fresh records";
}

TEST_F(AbilitySlotsTest, ADeadMonsterKeepsOnlyItsFirstAbility) {
    ASSERT_TRUE(Learn(Named("a")));
    ASSERT_TRUE(Learn(Named("b")));
    ASSERT_TRUE(Learn(Named("h"), -1));
    actor->Kill(nullptr);
    // The slots are looked at after two frames, not directly after the kill.
    app.RunFrames(2);
    EXPECT_EQ(Names(actor->abilities), std::vector<std::string>{"a"});
    EXPECT_TRUE(actor->hiddenAbilities.empty());
}

// A player's run save keeps its clones clones, sharing their masters' records.
TEST_F(AbilitySlotsTest, ClonesStayClonesAcrossARunSave) {
    auto* player = SpawnAs<PlayerController>(1, Stand::Help);
    run->player = player;
    const auto& map = GameSetting::instance()->abilityMap;
    ASSERT_GE(map.size(), 2u);
    std::shared_ptr<Settings::AbilitySetting> first = map[0].shared(), second = map[1].shared();
    ASSERT_TRUE(player->LearnCertainAbility(first, false, kAppend, true, LearnTrigger::None));
    ASSERT_TRUE(player->LearnCertainAbility(second, false, kAppend, true, LearnTrigger::None));
    ASSERT_TRUE(player->CloneAbility(1));
    // Written through the master alone. The clone reads the same records, and one stored slot has
    // to bring the value back for both.
    player->abilities[1]->ability->SetSave("shared", 7);
    GameData::Save save;
    player->Save(save);
    ASSERT_EQ(save.clonedSlots.size(), 1u);

    auto* back = SpawnAs<PlayerController>(1, Stand::Help);
    back->Load(save);
    ASSERT_EQ(back->abilities.size(), 2u);
    ASSERT_EQ(back->clonedAbilities.size(), 1u);
    EXPECT_EQ(back->GetMasterAbilities(), std::vector<int32_t>{1});
    Ability* master = back->abilities[1]->ability.get();
    EXPECT_EQ(master->save, back->clonedAbilities[0]->ability->save);
    EXPECT_EQ(master->GetSave("shared"), 7);
    // Load must copy the records. If the loaded player shared them with the stored save, this
    // write would turn the stored 7 into 8.
    master->SetSave("shared", 8);
    EXPECT_EQ(save.slots[1].save->records.at("shared").record.front(), 7) << "the stored save is not written";
}

} // namespace
} // namespace game
