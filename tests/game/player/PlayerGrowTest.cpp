/*
 * Checks how property points are added up and how grow entries turn them into health, damage and
 * speed. SetUp empties the grow table and puts small units into the global GameSetting, so
 * expected values are products of points, entry value and unit. That setting is shared by other
 * tests, so TearDown has to put back whatever SetUp changed. Tests write points to the leader's
 * start, the player's record or the attributes themselves, then read the resulting modifiers
 * through Bundle.
 */
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "game/player/PlayerFixture.h"
#include "game/settings/GameSetting.h"

namespace game {
namespace {

using PropertyType = PlayerController::PropertyType;
using Bonus = Settings::AbilitySetting::Bonus;
using Grow = Settings::AbilitySetting::Effect::Grow;

class PlayerGrowTest : public testing::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        auto& att = GameSetting::instance()->attSetting;
        // Save the values before the lines below overwrite them. The units are stored by position,
        // and TearDown reads them back in the same order, so a new unit has to be added in both
        // places.
        savedGrow_ = att.grow;
        savedUnits_ = {att.health.unit, att.damage.unit, att.shield.unit, att.bullet.unit};
        savedSpeedUnits_ = {att.attackSpeed.unit, att.moveSpeed.unit};
        savedGrowAtt_ = att.growAtt;
        att.grow.clear();
        att.health.unit = 10;
        att.damage.unit = 2;
        att.shield.unit = 3;
        att.bullet.unit = 1;
        att.attackSpeed.unit = 0.5f;
        att.moveSpeed.unit = 0.25f;
        // The player keeps a pointer to start, so values a test writes there later are seen. As a
        // fixture member, start also outlives the base TearDown.
        player->leader = &start;
        player->data = std::make_shared<MonsterData::Monster>();
    }
    void TearDown() override {
        auto& att = GameSetting::instance()->attSetting;
        att.grow = savedGrow_;
        att.health.unit = savedUnits_[0];
        att.damage.unit = savedUnits_[1];
        att.shield.unit = savedUnits_[2];
        att.bullet.unit = savedUnits_[3];
        att.attackSpeed.unit = savedSpeedUnits_[0];
        att.moveSpeed.unit = savedSpeedUnits_[1];
        att.growAtt = savedGrowAtt_;
        PlayerFixture::TearDown();
    }
    // The numbers are amounts per point and not final values: they are still multiplied by the
    // attribute's unit.
    static std::shared_ptr<Grow> Entry(PropertyType property, int health, int damage, int attackSpeed, int moveSpeed) {
        auto g = std::make_shared<Grow>();
        g->property = property;
        g->health = health;
        g->damage = damage;
        g->attackSpeed = attackSpeed;
        g->moveSpeed = moveSpeed;
        return g;
    }
    // With init set, the ability is learned as an initial one, whose bonuses are not counted. The
    // grow entry, when given, goes on the first effect, which TaggedSetting supplies even without
    // tags.
    void Learn(std::vector<Bonus> bonuses, bool init, std::shared_ptr<Grow> grow = nullptr) {
        auto setting = TaggedSetting({});
        setting->Bonuses = std::move(bonuses);
        if (grow) setting->effects.front()->grow.push_back(grow);
        ASSERT_TRUE(player->LearnCertainAbility(setting, init, std::numeric_limits<int32_t>::max(), false,
                                                MonsterController::LearnTrigger::None));
    }
    MonsterController::Modifier& Bundle(PropertyType type) { return *player->growModifiers.at(type); }

    game::Monster::Start start;

private:
    std::vector<std::shared_ptr<Grow>> savedGrow_;
    std::vector<int32_t> savedUnits_;
    std::vector<float> savedSpeedUnits_;
    int32_t savedGrowAtt_ = 0;
};

TEST_F(PlayerGrowTest, PointsAreStartPlusRecordPlusBonusesOfLearnedAbilities) {
    player->data->health = 2;
    player->data->chealth = 1;
    start.health = 3;
    start.chealth = 1;
    start.speed = 1;
    start.cspeed = 5;
    start.cattack = 0;
    start.ctrade = 0;
    Learn({Bonus::Health, Bonus::Health}, false);
    Learn({Bonus::Health}, true);  // initial abilities bring no bonus
    Learn({Bonus::Bullet}, false);  // Bullet grows Speed
    // Adds the points up again, because the start and record values were written directly to their
    // fields.
    player->CalLevel();
    // The record gives 2 and the start 3. Each bonus is worth the record's chealth plus the
    // start's, 1 + 1 = 2, and two bonuses count, so the total is 9.
    EXPECT_EQ(player->phealth.Attribute(), 2 + 3 + 2 * 2);
    // One start point plus one Bullet bonus worth the start's cspeed of 5.
    EXPECT_EQ(player->pspeed.Attribute(), 1 + 5);
    EXPECT_EQ(player->pattack.Attribute(), 0);
    // PropertyCount gives the number of counted bonuses, and OtherPropertyCount the points that
    // come without one: 2 + 3.
    EXPECT_FLOAT_EQ(player->PropertyCount(PropertyType::Health), 2.0f);
    EXPECT_FLOAT_EQ(player->OtherPropertyCount(PropertyType::Health), 5.0f);
    const auto& records = run->taskRecords;
    ASSERT_FALSE(records.empty());
    bool recorded = false;
    // Searches all the records, because others may stand before or after the one for health.
    for (const auto& r : records) recorded |= r.name == "HealthPointMaxPerPlay" && r.value == 9;
    EXPECT_TRUE(recorded);
}

TEST_F(PlayerGrowTest, SpeedsGrowOnlyAboveTheLeadersStart) {
    GameSetting::instance()->attSetting.grow = {Entry(PropertyType::Health, 1, 2, 0, 1)};
    start.health = 5;
    player->phealth.Attribute(4);
    // Health and damage use all 4 points, giving 40 and 16, even though the leader starts with 5.
    EXPECT_EQ(Bundle(PropertyType::Health).health->Attribute(), 4 * 1 * 10);
    EXPECT_EQ(Bundle(PropertyType::Health).damage->Attribute(), 4 * 2 * 2);
    EXPECT_FLOAT_EQ(Bundle(PropertyType::Health).moveSpeedMultiplier->Attribute(), 0.0f);
    player->phealth.Attribute(7);
    // Only the points above the start count for speed: 7 - 5 = 2, times the unit of 0.25, gives
    // 0.5.
    EXPECT_FLOAT_EQ(Bundle(PropertyType::Health).moveSpeedMultiplier->Attribute(), 2 * 0.25f);
    // The entry alone gives 7 * 1 * 10 = 70. It is a lower bound because the player's own health
    // comes on top.
    EXPECT_EQ(player->health.Attribute() >= 70, true) << "the zone reaches the player's health";
}

TEST_F(PlayerGrowTest, AnAbilitysGrowEntryReplacesTheDefault) {
    GameSetting::instance()->attSetting.grow = {Entry(PropertyType::Attack, 0, 1, 0, 0)};
    EXPECT_EQ(player->GetGrowConfig(PropertyType::Attack)->damage, 1);
    // A property with neither a default nor a learned entry gives null, so callers have to check.
    EXPECT_EQ(player->GetGrowConfig(PropertyType::Trade), nullptr);
    Learn({}, false, Entry(PropertyType::Attack, 0, 5, 0, 0));
    EXPECT_EQ(player->GetGrowConfig(PropertyType::Attack)->damage, 5);
    player->pattack.Attribute(3);
    // The learned entry replaces the default and is not added to it: 3 * 5 * 2 = 30, where a sum
    // of both would give 36.
    EXPECT_EQ(Bundle(PropertyType::Attack).damage->Attribute(), 3 * 5 * 2);
}

TEST_F(PlayerGrowTest, InitialGrowSumsStartPointsWithoutBonuses) {
    GameSetting::instance()->attSetting.grow = {Entry(PropertyType::Health, 2, 0, 0, 0),
                                                Entry(PropertyType::Attack, 1, 3, 1, 0)};
    start.health = 3;
    start.attack = 2;
    player->data->attack = 1;
    Learn({Bonus::Damage, Bonus::Damage}, false);
    const PlayerController::GrowInfo info = player->GetInitGrowInfo();
    // Three health points at 2 each and three attack points (start 2, record 1) at 1 each give 9.
    // The units are not applied, and the two learned Damage bonuses do not show.
    EXPECT_EQ(info.health, 3 * 2 + 3 * 1);
    EXPECT_EQ(info.damage, 3 * 3);
    EXPECT_EQ(info.attackSpeed, 3);
}

TEST_F(PlayerGrowTest, MaxPropertiesAndTheLevelOfTheVisibleSlots) {
    player->phealth.Attribute(4);
    player->pattack.Attribute(2);
    player->pspeed.Attribute(4);
    player->ptrade.Attribute(1);
    // Health and Speed tie at 4, so both are returned, in this order.
    EXPECT_EQ(player->GetMaxPropertyType(), (std::vector<PropertyType>{PropertyType::Health, PropertyType::Speed}));
    EXPECT_TRUE(player->CanAddProperty(PropertyType::Trade));

    // Empty the list first, so that the indices and the level below depend only on the three
    // abilities learned here.
    player->abilities.clear();
    Learn({}, true);  // the first slot does not count
    Learn({}, false);
    Learn({}, false);
    player->abilities[2]->ability->quality = MonsterControllerTypes::AbilityQuality::Excellent;
    // The ordinary ability in slot 1 counts 1 and the Excellent one in slot 2 counts 4.
    EXPECT_EQ(player->GetLevel(), 1 + 4);
}

TEST_F(PlayerGrowTest, CalculatedAttributesSpreadTheGrowPoints) {
    GameSetting::instance()->attSetting.growAtt = 6;
    player->CalculateAttributes(1, 0, 0, 0);
    const int total = player->phealth.Attribute() + player->pattack.Attribute() + player->pspeed.Attribute() +
                      player->ptrade.Attribute();
    // Only the sum is checked, 1 given point plus the 6 of growAtt, since the test does not fix
    // how the points are shared among the four.
    EXPECT_EQ(total, 7);
}

} // namespace
} // namespace game
