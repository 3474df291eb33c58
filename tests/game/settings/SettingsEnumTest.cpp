/*
 * Verifies that the stored enumerations of the settings travel through JSON as their integer
 * values. For a given enumeration, ExpectRoundTrips writes and reads back the members listed in
 * EnumTraits through a one-field Holder, then feeds a number that belongs to none and expects a
 * DataError naming file and path. Spot checks pin individual numbers, because a round trip alone
 * would still pass if a member were renumbered. The last test shows that a member's name is read
 * as well.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/io/JsonReader.h"
#include "engine/io/JsonWriter.h"
#include "game/settings/GameSetting.h"

namespace game {
namespace {

template <class E>
struct Holder {
    // Starts as zero, so a reader that skipped the field would be noticed for members with another
    // value.
    E value{};
    // The writer and the reader both go through this one description, so the key written is the
    // key looked up; it is also the path a DataError reports.
    template <class V>
    void Fields(V& v) {
        v("value", value);
    }
};

// A stored number that no member (or flag combination) has.
template <class E>
int32_t InvalidValue() {
    // For flags, the largest member plus one may be a valid combination: 4 + 1 equals 1 | 4, which
    // DropPool accepts. Bit 30 is taken instead.
    if constexpr (EnumTraits<E>::kind == EnumKind::Flags) return 1 << 30;
    // Starting from the lowest int32_t lets negative members count properly. The number after the
    // largest member cannot be a member itself, whatever gaps lie below.
    int32_t max = INT32_MIN;
    for (const E e : EnumTraits<E>::values) max = std::max(max, static_cast<int32_t>(e));
    return max + 1;
}

template <class E>
void ExpectRoundTrips() {
    // Adds the type to failure messages, since many enumerations run through the same lines.
    SCOPED_TRACE(typeid(E).name());
    for (const E e : EnumTraits<E>::values) {
        const auto raw = static_cast<int32_t>(e);
        Holder<E> written{e};
        engine::JsonValue json;
        engine::JsonWriter().Write(json, written);
        // The reader accepts names too, so a member written as text could still round-trip; this
        // insists on the integer form.
        ASSERT_TRUE(json["value"].is_number_integer()) << EnumTraits<E>::Text(e);
        EXPECT_EQ(json["value"].get<int32_t>(), raw);

        Holder<E> read;
        engine::JsonReader("Fixture.json").Read(json, read);
        EXPECT_EQ(read.value, e) << EnumTraits<E>::Text(e);
    }
    Holder<E> read;
    engine::JsonValue bad;
    bad["value"] = InvalidValue<E>();
    try {
        engine::JsonReader("Fixture.json").Read(bad, read);
        // Reached only when Read threw nothing.
        ADD_FAILURE() << "accepted " << InvalidValue<E>();
    } catch (const engine::DataError& e) {
        EXPECT_EQ(e.file(), "Fixture.json");
        EXPECT_EQ(e.path(), "value");
        EXPECT_NE(e.message().find("enumeration value out of range"), std::string::npos) << e.what();
    }
}

// The comma fold runs the enumerations one after another. A failed ASSERT returns from its own
// ExpectRoundTrips call, and the remaining enumerations are still tested.
template <class... E>
void ExpectAllRoundTrip() {
    (ExpectRoundTrips<E>(), ...);
}

using AS = Settings::AbilitySetting;
using SS = Settings::SkillSetting;
using GS = GameSetting;

TEST(SettingsEnums, EveryStoredEnumerationRoundTripsByValue) {
    ExpectAllRoundTrip<
        LotterySelectType, VoxelSetting::VoxelType, GS::Level::Room::Type, SummonInfo::CopyType, DamageArgsTypes::Type,
        Settings::EffectSetting::Position, AS::AbilityMask, AS::Bonus, AS::DropPool, AS::HeartType,
        AS::Effect::Status::Type, AS::Effect::Reward::Type, AS::Effect::Trigger::When, AS::Effect::Trigger::Type,
        AS::Effect::Bullet::Depand, AS::Effect::Bullet::ValueType, AS::Effect::Bullet::Buff::Target,
        AS::Effect::Bullet::Summon::Pos, AS::Effect::Bullet::UseSkill::Target, SS::Rarity, SS::PriceType,
        SS::PriceChange, SS::ValueType, SS::Effect::Type, SS::Effect::Target, SS::Effect::AppliedMergeType,
        SS::Effect::Damage::Type, SS::Effect::Damage::ForceDir, SS::Effect::Damage::Bonus::Attribute,
        SS::Effect::Damage::Bonus::Type, SS::Effect::UseSkill::Times, SS::Effect::Summon::Type,
        SS::Effect::CloneSkill::SkillPos, SS::Effect::LevelUp::Type, SS::Effect::ChangeVoxel::FromVoxel,
        RoomSetting::Guide::DisabledUI, RoomSetting::Guide::Transition::Trigger,
        GS::CiphertextSetting::Ciphertext::Type, GS::PurchaseSetting::Formula::Loading,
        GS::PurchaseSetting::Formula::Restriction::ClearRes, GS::Feedback::Questionnaire::Page::PageType,
        GS::Redeem::Package::Item::Type, TaskSystemTypes::RecordMergeType, TaskSystemTypes::Task::Condition::Merge,
        TaskSystemTypes::Task::Condition::Type, DataManagerTypes::RecordMergeType,
        CollectDataTypes::AbilityTypes::Status, ConfigDataTypes::LabFilterType, AdManagerTypes::AdRequestTypes::Type>();
}

// The tables carry the stored values, not the positions: spot checks of the
// sparse and negative ones.
TEST(SettingsEnums, StoredValuesAreTheAssetFormat) {
    // A member at 58 among 59 values fits a numbering from 0 without gaps; 98 among 99 and 59
    // among 60 below follow the same pattern.
    EXPECT_EQ(static_cast<int32_t>(AS::Effect::Trigger::When::OnFinishFight), 58);
    EXPECT_EQ(EnumTraits<AS::Effect::Trigger::When>::values.size(), 59u);
    EXPECT_EQ(static_cast<int32_t>(SS::Effect::Type::ForgetSelfSkill), 98);
    EXPECT_EQ(EnumTraits<SS::Effect::Type>::values.size(), 99u);
    EXPECT_EQ(static_cast<int32_t>(VoxelSetting::VoxelType::Dummp), 59);
    EXPECT_EQ(EnumTraits<VoxelSetting::VoxelType>::values.size(), 60u);
    EXPECT_EQ(static_cast<int32_t>(RoomSetting::Guide::Transition::Trigger::Tap), -2);
    EXPECT_EQ(static_cast<int32_t>(GS::CiphertextSetting::Ciphertext::Type::Negative), -1);
    EXPECT_EQ(static_cast<int32_t>(AS::AbilityMask::None), 1);
    EXPECT_EQ(static_cast<int32_t>(AS::AbilityMask::Hourglass), 1024);
    EXPECT_EQ(static_cast<int32_t>(RoomSetting::Guide::DisabledUI::Pause), 512);
    // Flag sets store combinations: dice and first aid together.
    EXPECT_TRUE(EnumTraits<AS::AbilityMask>::IsValid(2 | 4));
    // Validity depends on the bits, not on the size: 32 is refused although the larger 512 is a
    // member.
    EXPECT_FALSE(EnumTraits<RoomSetting::Guide::DisabledUI>::IsValid(32));  // no flag has 32
    EXPECT_TRUE(EnumTraits<AS::DropPool>::IsValid(1 | 4));
}

TEST(SettingsEnums, NamesAreAcceptedWhenRead) {
    Holder<AS::Effect::Trigger::When> read;
    engine::JsonValue json;
    // Text in place of the number must resolve to the value stored for that member, 25.
    json["value"] = "OnLowHealth";
    engine::JsonReader().Read(json, read);
    EXPECT_EQ(static_cast<int32_t>(read.value), 25);
}

} // namespace
} // namespace game
