/*
 * Compares the actor enumerations with hand-written tables of value, number and name. ExpectStored
 * walks such a table next to EnumTraits, so a reordered, renumbered, renamed or added member fails
 * the test that lists it. The tests then probe what a table can't show: which raw numbers IsValid
 * takes, how Text prints combined or unknown values, and how the flag operators behave. The static
 * assertions at the end are settled by the compiler, so breaking one stops the build instead of
 * failing a test.
 */
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/settings/BuffTypes.h"
#include "game/settings/DefendTypes.h"
#include "game/settings/MonsterControllerTypes.h"
#include "game/settings/MonsterTypes.h"
#include "game/settings/PlayerControllerTypes.h"

namespace game {
namespace {

using MC = MonsterControllerTypes;
using Start = MonsterTypes::StartTypes;
using Task = MonsterTypes::StartTypes::TaskTypes;

// The stored values are part of the settings and save formats.
template <class E>
struct Stored {
    E value;
    int32_t raw;
    std::string_view name;
};

// Every member round-trips by value and by name, and the table of the
// enumeration lists exactly these members.
template <class E>
void ExpectStored(const std::vector<Stored<E>>& table) {
    // Four signed bytes mean the int32_t casts below lose nothing, negative members included.
    // Another size or an unsigned underlying type stops the build here.
    static_assert(sizeof(E) == 4 && std::is_signed_v<std::underlying_type_t<E>>);
    // A fatal assertion, because the loop below indexes values by the table's size. A member added
    // to the enumeration but not to its table stops here.
    ASSERT_EQ(EnumTraits<E>::values.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto& row = table[i];
        EXPECT_EQ(static_cast<int32_t>(row.value), row.raw) << row.name;
        EXPECT_EQ(static_cast<E>(row.raw), row.value) << row.name;
        // Position counts as well as content: row i must be member i of the traits' list, so the
        // rows of a table can't be sorted freely.
        EXPECT_EQ(EnumTraits<E>::values[i], row.value) << row.name;
        // Compared letter for letter, so renaming a member means changing its row too.
        EXPECT_EQ(EnumTraits<E>::Name(row.value), row.name);
        EXPECT_TRUE(EnumTraits<E>::IsValid(row.raw)) << row.name;
    }
}

TEST(ActorEnumsTest, MonsterControllerEnumerations) {
    ExpectStored<MC::Stand>({{MC::Stand::Undefined, 0, "Undefined"},
                             {MC::Stand::Neutral, 1, "Neutral"},
                             {MC::Stand::Help, 2, "Help"},
                             {MC::Stand::Harm, 3, "Harm"}});
    ExpectStored<MC::Type>({{MC::Type::Default, 0, "Default"},
                            {MC::Type::Baby, 1, "Baby"},
                            {MC::Type::Wild, 2, "Wild"},
                            {MC::Type::Elite, 3, "Elite"},
                            {MC::Type::Boss, 4, "Boss"}});
    // Undefined is -1 here, not 0 as in Stand, so a zeroed AbilityQuality reads as Bad.
    ExpectStored<MC::AbilityQuality>({{MC::AbilityQuality::Undefined, -1, "Undefined"},
                                      {MC::AbilityQuality::Bad, 0, "Bad"},
                                      {MC::AbilityQuality::Good, 1, "Good"},
                                      {MC::AbilityQuality::Excellent, 2, "Excellent"}});
    // The numbers are bits, 1, 2 and 4, which is why 3 is missing from the list; All is their sum,
    // 7.
    ExpectStored<MC::LearnTrigger>(
        {{MC::LearnTrigger::None, 0, "None"},
         {MC::LearnTrigger::OnLearn, 1, "OnLearn"},
         {MC::LearnTrigger::OnLearnAbilities15, 2, "OnLearnAbilities15"},
         {MC::LearnTrigger::OnLearnAbilitiesEvery5, 4, "OnLearnAbilitiesEvery5"},
         {MC::LearnTrigger::All, 7, "All"}});
}

TEST(ActorEnumsTest, BuffTypeKindsGroupsAndOldMasks) {
    using B = MC::BuffType;
    // Three ranges share the type. Single kinds are the bits from 1 to 4194304 (1 << 22), groups
    // are the negative numbers -1 to -11, and the Deprecated names are sums of bits:
    // GuardDeprecated is 512 + 2048 + 16384 = 18944. AllDeprecated, 2097151, covers bits 0 to 20
    // and so lacks Disturbed and Pestilence.
    ExpectStored<B>({
        {B::None, 0, "None"},
        {B::Cold, 1, "Cold"},
        {B::Frozen, 2, "Frozen"},
        {B::Dizzy, 4, "Dizzy"},
        {B::Blow, 8, "Blow"},
        {B::Burn, 16, "Burn"},
        {B::Palsy, 32, "Palsy"},
        {B::Poison, 64, "Poison"},
        {B::Sleep, 128, "Sleep"},
        {B::Penetrate, 256, "Penetrate"},
        {B::Harden, 512, "Harden"},
        {B::Inspired, 1024, "Inspired"},
        {B::Rage, 2048, "Rage"},
        {B::FastMove, 4096, "FastMove"},
        {B::Stealth, 8192, "Stealth"},
        {B::Purify, 16384, "Purify"},
        {B::Durance, 32768, "Durance"},
        {B::QuickAttack, 65536, "QuickAttack"},
        {B::Recover, 131072, "Recover"},
        {B::Invulnerable, 262144, "Invulnerable"},
        {B::DifficultyUp, 524288, "DifficultyUp"},
        {B::FrequencyUp, 1048576, "FrequencyUp"},
        {B::Disturbed, 2097152, "Disturbed"},
        {B::Pestilence, 4194304, "Pestilence"},
        {B::All, -1, "All"},
        {B::Buff, -2, "Buff"},
        {B::Debuff, -3, "Debuff"},
        {B::Contrl, -4, "Contrl"},
        {B::Guard, -5, "Guard"},
        {B::Risk, -6, "Risk"},
        {B::Crazy, -7, "Crazy"},
        {B::Sniping, -8, "Sniping"},
        {B::Angry, -9, "Angry"},
        {B::SpeedUp, -10, "SpeedUp"},
        {B::DisturbedForce, -11, "DisturbedForce"},
        {B::SpeedUpDeprecated, 69632, "SpeedUpDeprecated"},
        {B::AngryDeprecated, 1572864, "AngryDeprecated"},
        {B::SnipingDeprecated, 525568, "SnipingDeprecated"},
        {B::CrazyDeprecated, 1116160, "CrazyDeprecated"},
        {B::RiskDeprecated, 1040, "RiskDeprecated"},
        {B::GuardDeprecated, 18944, "GuardDeprecated"},
        {B::ContrlDeprecated, 32943, "ContrlDeprecated"},
        {B::DebuffDeprecated, 33023, "DebuffDeprecated"},
        {B::BuffDeprecated, 2064128, "BuffDeprecated"},
        {B::AllDeprecated, 2097151, "AllDeprecated"},
    });
}

TEST(ActorEnumsTest, StoredBuffMasksAreAcceptedAsTheyStand) {
    using B = MC::BuffType;
    using T = EnumTraits<B>;
    // Groups and old masks are kept unchanged, never expanded here.
    for (const int32_t raw : {-1, -4, -11, 69632, 2097151, 32943}) {
        // The samples take in both ends of the group range, -1 and -11, and three sums of bits.
        EXPECT_TRUE(T::IsValid(raw)) << raw;
        // The cast there and back must give the same number. A conversion that expanded a group,
        // say -4 into its control kinds, would fail here.
        EXPECT_EQ(static_cast<int32_t>(static_cast<B>(raw)), raw);
    }
    // An old mask is made of single kinds.
    EXPECT_EQ(B::SpeedUpDeprecated, B::FastMove | B::QuickAttack);
    // 1040 is 16 + 1024, just as 69632 above is 4096 + 65536.
    EXPECT_EQ(B::RiskDeprecated, B::Burn | B::Inspired);
    // Any OR of single kinds is a mask the settings may hold.
    EXPECT_TRUE(T::IsValid(static_cast<int32_t>(B::Cold | B::Pestilence)));
    // Text names the set bits, here from the lowest up, joined by a comma and a space.
    EXPECT_EQ(T::Text(B::Cold | B::Frozen), "Cold, Frozen");
    // Not a kind, a group or a mask of kinds.
    for (const int32_t raw : {-12, -100, 8388608, 1 << 30}) EXPECT_FALSE(T::IsValid(raw)) << raw;
    // With no name to give, Text falls back to the number itself. -12 is one below the lowest
    // group, -11, and 8388608 in the loop above is 1 << 23, the first bit past Pestilence.
    EXPECT_EQ(T::Text(static_cast<B>(-12)), "-12");
}

TEST(ActorEnumsTest, LearnTriggerAllIsTheThreeFlags) {
    using L = MC::LearnTrigger;
    // 1 | 2 | 4 is 7, so All holds no bit without a name.
    EXPECT_EQ(L::All, L::OnLearn | L::OnLearnAbilities15 | L::OnLearnAbilitiesEvery5);
    L fired = L::None;
    fired |= L::OnLearnAbilities15;
    EXPECT_TRUE(HasFlag(fired, L::OnLearnAbilities15));
    EXPECT_FALSE(HasFlag(fired, L::OnLearn));
    // The arguments aren't interchangeable: the first is the set searched, the second the bits
    // looked for. All holds what fired holds, while fired lacks OnLearn.
    EXPECT_TRUE(HasFlag(L::All, fired));
    // The complement also sets bits that no member names; the and with fired drops them again,
    // leaving 2 & ~2 = 0.
    fired &= ~L::OnLearnAbilities15;
    EXPECT_EQ(fired, L::None);
    // 3 has no member of its own but is 1 | 2, so a stored combination passes.
    EXPECT_TRUE(EnumTraits<L>::IsValid(3));
    // 8 is the first bit above the three flags.
    EXPECT_FALSE(EnumTraits<L>::IsValid(8));
    // Refused here, unlike in BuffType, where -1 is the group All.
    EXPECT_FALSE(EnumTraits<L>::IsValid(-1));
}

TEST(ActorEnumsTest, BuffEnumerations) {
    using R = BuffTypes::RemoveType;
    // Never is the empty set and the first bit in use is 2, so the list goes from 0 straight to 2.
    ExpectStored<R>({{R::Never, 0, "Never"},
                     {R::Duration, 2, "Duration"},
                     {R::Rooms, 4, "Rooms"},
                     {R::StopForceMoving, 8, "StopForceMoving"},
                     {R::FinishDefend, 16, "FinishDefend"},
                     {R::StealthBreak, 32, "StealthBreak"},
                     {R::UntilOutOfFight, 64, "UntilOutOfFight"}});
    const R removal = R::Duration | R::Rooms;
    EXPECT_TRUE(HasFlag(removal, R::Rooms));
    // One shared bit is enough: Rooms matches although StealthBreak does not. The next line asks
    // for StealthBreak alone and finds nothing.
    EXPECT_TRUE(HasAnyFlag(removal, R::Rooms | R::StealthBreak));
    EXPECT_FALSE(HasAnyFlag(removal, R::StealthBreak));
    EXPECT_EQ(EnumTraits<R>::Text(removal), "Duration, Rooms");
    // 126 is 2 + 4 + 8 + 16 + 32 + 64, the largest valid combination.
    EXPECT_TRUE(EnumTraits<R>::IsValid(126));
    EXPECT_FALSE(EnumTraits<R>::IsValid(1));  // bit 1 is no removal kind

    using S = BuffTypes::StackType;
    // These are numbered choices, not bits: 3 is Continue, not Stack together with Stronger. The
    // valid range is therefore 0 to 5, and its two neighbours, 6 and -1, are refused below.
    ExpectStored<S>({{S::Auto, 0, "Auto"},
                     {S::Stack, 1, "Stack"},
                     {S::Stronger, 2, "Stronger"},
                     {S::Continue, 3, "Continue"},
                     {S::Override, 4, "Override"},
                     {S::Ignore, 5, "Ignore"}});
    EXPECT_FALSE(EnumTraits<S>::IsValid(6));
    EXPECT_FALSE(EnumTraits<S>::IsValid(-1));
}

TEST(ActorEnumsTest, DefendAndPlayerEnumerations) {
    using D = IDefendFactoryTypes::Type;
    ExpectStored<D>({{D::None, 0, "None"},
                     {D::Dodge, 1, "Dodge"},
                     {D::RocksHold, 2, "RocksHold"},
                     {D::PlayerDodge, 3, "PlayerDodge"}});
    using P = PlayerControllerTypes::PropertyType;
    ExpectStored<P>({{P::Health, 0, "Health"},
                     {P::Attack, 1, "Attack"},
                     {P::Speed, 2, "Speed"},
                     {P::Trade, 3, "Trade"}});
    EXPECT_FALSE(EnumTraits<P>::IsValid(4));
    // A number past the last member prints as its digits, the same fallback as for an unknown buff
    // value.
    EXPECT_EQ(EnumTraits<P>::Text(static_cast<P>(4)), "4");
}

TEST(ActorEnumsTest, MonsterModelEnumerations) {
    using Q = MonsterTypes::Quality;
    // Shares three names and numbers with MC::AbilityQuality but has no -1 member, so the two
    // tables must be kept apart.
    ExpectStored<Q>({{Q::Bad, 0, "Bad"}, {Q::Good, 1, "Good"}, {Q::Excellent, 2, "Excellent"}});
    using A = MonsterTypes::Appearance;
    ExpectStored<A>({{A::Default, 0, "Default"},
                     {A::Stealth, 1, "Stealth"},
                     {A::IgnoreBullet, 2, "IgnoreBullet"},
                     {A::Reviving, 3, "Reviving"}});
    using M = MonsterTypes::EffectMode;
    ExpectStored<M>({{M::Root, 0, "Root"}, {M::Body, 1, "Body"}, {M::Room, 2, "Room"}, {M::World, 3, "World"}});
    ExpectStored<Start::Rarity>({{Start::Rarity::White, 0, "White"},
                                 {Start::Rarity::Blue, 1, "Blue"},
                                 {Start::Rarity::Purple, 2, "Purple"}});
    ExpectStored<Start::Type>({{Start::Type::King, 0, "King"},
                               {Start::Type::Gift, 1, "Gift"},
                               {Start::Type::Challenge, 2, "Challenge"},
                               {Start::Type::Loyalty, 3, "Loyalty"}});
    ExpectStored<Start::HeartType>({{Start::HeartType::Broken, 0, "Broken"},
                                    {Start::HeartType::Weak, 1, "Weak"},
                                    {Start::HeartType::Strong, 2, "Strong"},
                                    {Start::HeartType::Respect, 3, "Respect"},
                                    {Start::HeartType::Perfect, 4, "Perfect"}});
    ExpectStored<Task::Type>({{Task::Type::REWARDED, 0, "REWARDED"},
                              {Task::Type::WIKI_KILL, 1, "WIKI_KILL"},
                              {Task::Type::WIKI_KILL_VARS, 2, "WIKI_KILL_VARS"},
                              {Task::Type::HATCHERY, 3, "HATCHERY"},
                              {Task::Type::UNLOCK, 4, "UNLOCK"},
                              {Task::Type::MARK_CLEAR, 5, "MARK_CLEAR"},
                              {Task::Type::KEY_OF_CREATION_REALM, 6, "KEY_OF_CREATION_REALM"},
                              {Task::Type::MARK_CREATION_REALM, 7, "MARK_CREATION_REALM"},
                              {Task::Type::MARK_WEAPON_CLEAR, 8, "MARK_WEAPON_CLEAR"},
                              {Task::Type::MARK_DISEASE_CLEAR, 9, "MARK_DISEASE_CLEAR"},
                              {Task::Type::MARK_SIMULATE_CLEAR, 10, "MARK_SIMULATE_CLEAR"}});
    ExpectStored<Task::Condition>({{Task::Condition::Exist, 0, "Exist"},
                                   {Task::Condition::Equals, 1, "Equals"},
                                   {Task::Condition::GreaterThan, 2, "GreaterThan"},
                                   {Task::Condition::GreaterOrEqualsTo, 3, "GreaterOrEqualsTo"},
                                   {Task::Condition::LessThan, 4, "LessThan"},
                                   {Task::Condition::LessOrEquipsTo, 5, "LessOrEquipsTo"},
                                   {Task::Condition::Contains, 6, "Contains"},
                                   {Task::Condition::BelongTo, 7, "BelongTo"}});
}

// The owning classes reach the nested names through inheritance.
struct SomeActor : MonsterControllerTypes {};
// The types must be identical, so a nested enumeration redeclared in the derived class would fail
// here.
static_assert(std::is_same_v<SomeActor::Stand, MonsterControllerTypes::Stand>);
static_assert(std::is_same_v<SomeActor::DynamicSpeedAttribute, MC::DynamicSpeedAttribute>);
// This checks descent alone; it would also hold for a private base.
static_assert(std::is_base_of_v<DynamicFloatMultiplierAttribute, MC::DynamicSpeedAttribute>);
// Plain enumerations get no flag operators.
template <class E>
concept HasOr = requires(E a) { a | a; };
// The concept asks whether a | a compiles, so a missing operator yields false instead of a compile
// error. The negative check on the next line relies on that.
static_assert(HasOr<MC::BuffType> && HasOr<BuffTypes::RemoveType>);
// Both must also stay scoped enumerations: an unscoped one converts to int, and a | a would then
// compile without an operator of its own.
static_assert(!HasOr<MC::Stand> && !HasOr<BuffTypes::StackType>);

} // namespace
} // namespace game
