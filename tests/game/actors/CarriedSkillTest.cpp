/*
 * Checks the skill an actor carries: how rooms and seconds become a cooldown, how an ability is
 * granted while the skill is being consumed, and how its uses are limited. The cooldown table
 * needs no actor. The other tests learn a skill on a newly spawned actor first, because consuming
 * and counting act on the learned skill.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/abilities/Ability.h"
#include "game/actors/MonsterController.h"
#include "game/settings/SkillSetting.h"
#include "tests/game/support/ActorFixture.h"

namespace game {
namespace {

using Stand = MonsterController::Stand;

TEST(SkillCooldownTest, RowsAsATable) {
    struct Case {
        // R, m and C fill rooms, minRooms and cooldown, and r is the reduction. With R 2 and r 3,
        // one point goes past the rooms: 30 x 0.8 = 24. With r 9 seven do, but the cut stops at 80
        // %: 30 x 0.2 = 6.
        int32_t R, m, r;
        float C;
        int32_t room;
        float time;
    };
    const Case cases[] = {
        {3, 0, 1, 0, 2, 0},     // rooms left after the reduction
        {3, 5, 1, 0, 5, 0},     // never below the minimum
        {2, 0, 2, 0, 0, 30},    // reduced to nothing: a half-minute instead
        {2, 0, 3, 0, 0, 24},    // each point past the rooms takes 20 %
        {2, 0, 9, 0, 0, 6},     // at most 80 %
        {0, 0, 0, 10, 0, 10},   // a pure time cooldown
        {0, 0, 2, 10, 0, 6},
        {0, 0, 7, 10, 0, 2},
    };
    for (const Case& c : cases) {
        Settings::SkillSetting s;
        s.rooms = c.R;
        s.minRooms = c.m;
        s.cooldown = c.C;
        // No row expects -1, so an output left unwritten fails the test.
        int32_t room = -1;
        float time = -1;
        MonsterController::SkillCooldown(s, c.r, room, time);
        EXPECT_EQ(room, c.room) << c.R << " " << c.m << " " << c.r;
        EXPECT_FLOAT_EQ(time, c.time) << c.R << " " << c.m << " " << c.r;
    }
}

class CarriedSkillTest : public testing::ActorFixture {
protected:
    void SetUp() override {
        ActorFixture::SetUp();
        actor = Spawn(2, Stand::Harm);
    }
    // A skill of R rooms granting a tagged ability that consumes c rooms a fight.
    static std::shared_ptr<Settings::SkillSetting> Granting(int32_t rooms, int32_t consume) {
        auto s = std::make_shared<Settings::SkillSetting>();
        s->rooms = rooms;
        Settings::SkillSetting::Ability entry;
        entry.consume = consume;
        entry.ability = AssetRef<Settings::AbilitySetting>(TaggedSetting({{"Granted", 1}}));
        s->abilities.push_back(entry);
        return s;
    }
    MonsterController* actor = nullptr;
};

TEST_F(CarriedSkillTest, AConsumedSkillGrantsItsAbilityUntilTheCounterIsFull) {
    ASSERT_TRUE(actor->LearnSkill(AssetRef<Settings::SkillSetting>(Granting(5, 2)), nullptr, 0, false, false, false));
    ASSERT_TRUE(actor->SetSkillConsume(true, true));
    ASSERT_TRUE(actor->skillAbility && actor->skillAbility->ability);
    EXPECT_TRUE(actor->HasAbilityTag("Granted"));
    // Each fight adds the consume value of 2, and the last step stops at the skill's 5 rooms
    // instead of reaching 6.
    const int32_t steps[] = {2, 4, 5};
    for (int32_t expected : steps) {
        actor->OnStartFight();
        actor->OnClearFight();
        EXPECT_EQ(actor->skill.rooms, expected);
    }
    EXPECT_FALSE(actor->skillAbility->ability) << "taken back at the full cooldown";
    EXPECT_FALSE(actor->HasAbilityTag("Granted"));
    actor->OnStartFight();
    actor->OnClearFight();
    EXPECT_EQ(actor->skill.rooms, 4) << "then it charges down again";
}

TEST_F(CarriedSkillTest, UsesStayWithinNinetyNine) {
    auto s = std::make_shared<Settings::SkillSetting>();
    s->times = 3;
    ASSERT_TRUE(actor->LearnSkill(AssetRef<Settings::SkillSetting>(s), nullptr, 0, false, false, false));
    // The result is the change really made, not the one asked for: 3 uses can grow by only 96
    // before reaching 99, and taking 150 from 99 removes just 99.
    EXPECT_EQ(actor->AddSkillTimes(200), 96);
    EXPECT_EQ(actor->skill.times, 99);
    EXPECT_EQ(actor->AddSkillTimes(1), 0);
    EXPECT_EQ(actor->DelSkillTimes(150), -99);
    EXPECT_EQ(actor->skill.times, 0);
}

TEST_F(CarriedSkillTest, ASkillWithoutAnAbilityGrantsNothing) {
    auto s = std::make_shared<Settings::SkillSetting>();
    ASSERT_TRUE(actor->LearnSkill(AssetRef<Settings::SkillSetting>(s), nullptr, 0, false, false, false));
    // With no ability entry there is nothing to grant, so the call fails and consume stays at 0.
    EXPECT_FALSE(actor->SetSkillConsume(true, true));
    EXPECT_EQ(actor->skill.consume, 0);
}

} // namespace
} // namespace game
