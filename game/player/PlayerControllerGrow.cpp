// The player's property points and the stat bundles they grow.
#include <algorithm>
#include <array>

#include "game/abilities/Ability.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/player/PlayerController.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"

namespace game {

namespace {
using PropertyType = PlayerControllerTypes::PropertyType;
using Bonus = Settings::AbilitySetting::Bonus;
// Arrays in this code are laid out in this order and indexed by the enum's own value, so Health,
// Attack, Speed and Trade have to stay 0, 1, 2 and 3.
constexpr std::array<PropertyType, 4> kProperties = {PropertyType::Health, PropertyType::Attack, PropertyType::Speed,
                                                     PropertyType::Trade};

// Bonus entries map by value: Damage grows Attack, Bullet Speed, Shield Trade.
PropertyType PropertyOfBonus(Bonus bonus) { return static_cast<PropertyType>(static_cast<int32_t>(bonus)); }

// A negative value wraps to a huge size_t, so the upper-bound checks in CalLevel and
// OtherPropertyCount turn it away as well.
size_t Index(PropertyType type) { return static_cast<size_t>(type); }
} // namespace

// Links each point total to Grow: a change of phealth, for example, runs OnHealthChanges, which
// rewrites the Health bundle. The handlers capture this, so they must not be invoked once the
// player is gone.
void PlayerController::SetUpGrow() {
    for (DynamicIntAttribute* point : {&phealth, &pattack, &pspeed, &ptrade}) point->autoSync = true;
    phealth.onAttributeChanges.Add([this](int32_t to, int32_t from) { OnHealthChanges(to, from); });
    pattack.onAttributeChanges.Add([this](int32_t to, int32_t from) { OnAttackChanges(to, from); });
    pspeed.onAttributeChanges.Add([this](int32_t to, int32_t from) { OnSpeedChanges(to, from); });
    ptrade.onAttributeChanges.Add([this](int32_t to, int32_t from) { OnTradeChanges(to, from); });
    // One bundle per property lets Grow overwrite the stats of one property without touching what
    // the other three give. Until a bundle exists, Grow returns without effect.
    for (PropertyType type : kProperties) growModifiers[type] = std::make_unique<MonsterControllerModifier>(this);
}

// Gives 0 when there is no leader, and also for a value outside the four properties, so callers
// can add or subtract the result without a check.
int32_t PlayerController::StartPoints(PropertyType property) const {
    if (!leader) return 0;
    switch (property) {
    case PropertyType::Health: return leader->health;
    case PropertyType::Attack: return leader->attack;
    case PropertyType::Speed: return leader->speed;
    case PropertyType::Trade: return leader->trade;
    }
    return 0;
}

// Rebuilds the totals from the data, the leader and the abilities instead of adding to the old
// ones, so repeated calls do not pile up. With own health 2, start health 3, a combined chealth of
// 2 and two Health bonuses, points[0] goes from 5 to 9.
bool PlayerController::CalLevel() {
    const MonsterData::Monster own = data ? *data : MonsterData::Monster{};
    const game::Monster::Start start = leader ? *leader : game::Monster::Start{};
    std::array<int32_t, 4> points = {own.health + start.health, own.attack + start.attack, own.speed + start.speed,
                                     own.trade + start.trade};
    // The four per-bonus values are set before perBonus reads them back; reading first would apply
    // the previous amounts to this count.
    chealth.Attribute(own.chealth + start.chealth);
    cattack.Attribute(own.cattack + start.cattack);
    cspeed.Attribute(own.cspeed + start.cspeed);
    ctrade.Attribute(own.ctrade + start.ctrade);
    const std::array<int32_t, 4> perBonus = {chealth.Attribute(), cattack.Attribute(), cspeed.Attribute(),
                                             ctrade.Attribute()};
    for (const AbilitySlotPtr& slot : GetAbilitySlots(true)) {
        // Slots marked init and abilities without a setting add no points. In the other slots a
        // bonus listed twice adds its amount twice.
        if (slot->init || !slot->ability->setting) continue;
        for (Bonus bonus : slot->ability->setting->Bonuses) {
            const size_t k = Index(PropertyOfBonus(bonus));
            // A bonus whose value lies beyond the four properties is skipped rather than written
            // past the array.
            if (k < points.size()) points[k] += perBonus[k];
        }
    }
    // The totals are written after all slots are counted, because a change here runs Grow through
    // the handlers and should carry the final sum, not a partial one.
    phealth.Attribute(points[0]);
    pattack.Attribute(points[1]);
    pspeed.Attribute(points[2]);
    ptrade.Attribute(points[3]);
    if (GameManager* run = GameManager::instance()) {
        using Merge = DataManagerTypes::RecordMergeType;
        run->RecordTaskData("HealthPointMaxPerPlay", points[0], Merge::MAX, 0, true);
        run->RecordTaskData("AttackPointMaxPerPlay", points[1], Merge::MAX, 0, true);
        run->RecordTaskData("SpeedPointMaxPerPlay", points[2], Merge::MAX, 0, true);
        run->RecordTaskData("TradePointMaxPerPlay", points[3], Merge::MAX, 0, true);
    }
    return true;
}

// The first match in slot order wins, and the shared settings are consulted when no ability has an
// entry for the property. So learning an ability can change the growth while the points stay the
// same. The pointer is borrowed from the config and may be null.
const PlayerController::GrowConfig* PlayerController::GetGrowConfig(PropertyType property) {
    for (const AbilitySlotPtr& slot : GetAbilitySlots(true)) {
        const Ability::Effect* config = slot->ability->config();
        if (!config) continue;
        for (const auto& grow : config->grow)
            if (grow && grow->property == property) return grow.get();
    }
    for (const auto& grow : GameSetting::instance()->attSetting.grow)
        if (grow && grow->property == property) return grow.get();
    return nullptr;
}

// Sets the bundle's values outright, so calling it again with the same points changes nothing.
// With 10 points, a health growth of 3 and a unit of 5, the health value becomes 10 * 3 * 5 = 150.
void PlayerController::Grow(PropertyType property, int32_t points) {
    const GrowConfig* g = GetGrowConfig(property);
    const auto it = growModifiers.find(property);
    // Leaves the bundle's earlier values standing when there is no growth entry for the property.
    if (!g || it == growModifiers.end() || !it->second) return;
    MonsterControllerModifier& m = *it->second;
    const auto& units = GameSetting::instance()->attSetting;
    m.health->Attribute(points * g->health * units.health.unit);
    m.damage->Attribute(points * g->damage * units.damage.unit);
    m.shield->Attribute(points * g->shield * units.shield.unit);
    m.bullet->Attribute(points * g->bullet * units.bullet.unit);
    // The speeds grow only with the points above the leader's start.
    const int32_t extra = std::max(points - StartPoints(property), 0);
    // With 10 points and a leader start of 4, extra is 6, so an attackSpeed growth of 2 gives 12
    // units. Totals below the start are cut to 0 and bring no slowdown.
    m.attackSpeedMultiplier->Attribute(units.attackSpeed.unit * static_cast<float>(extra * g->attackSpeed));
    m.moveSpeedMultiplier->Attribute(units.moveSpeed.unit * static_cast<float>(extra * g->moveSpeed));
}

void PlayerController::OnHealthChanges(int32_t to, int32_t) { Grow(PropertyType::Health, to); }
void PlayerController::OnAttackChanges(int32_t to, int32_t) { Grow(PropertyType::Attack, to); }
void PlayerController::OnSpeedChanges(int32_t to, int32_t) { Grow(PropertyType::Speed, to); }
void PlayerController::OnTradeChanges(int32_t to, int32_t) { Grow(PropertyType::Trade, to); }

// Sums the growth of the starting points alone, without ability bonuses. Unlike Grow, it leaves
// the units out and counts the full points for the speeds too: start 3, own 2 and a health growth
// of 4 add 20.
PlayerController::GrowInfo PlayerController::GetInitGrowInfo() {
    GrowInfo total;
    const MonsterData::Monster own = data ? *data : MonsterData::Monster{};
    const std::array<int32_t, 4> extra = {own.health, own.attack, own.speed, own.trade};
    for (PropertyType type : kProperties) {
        const GrowConfig* g = GetGrowConfig(type);
        if (!g) continue;
        const int32_t n = StartPoints(type) + extra[Index(type)];
        total.health += n * g->health;
        total.damage += n * g->damage;
        total.shield += n * g->shield;
        total.bullet += n * g->bullet;
        total.attackSpeed += n * g->attackSpeed;
        total.moveSpeed += n * g->moveSpeed;
    }
    return total;
}

// Returns the amount one bonus adds, as last set by CalLevel, not the property's point total.
float PlayerController::PropertyCount(PropertyType type) {
    switch (type) {
    case PropertyType::Health: return static_cast<float>(chealth.Attribute());
    case PropertyType::Attack: return static_cast<float>(cattack.Attribute());
    case PropertyType::Speed: return static_cast<float>(cspeed.Attribute());
    case PropertyType::Trade: return static_cast<float>(ctrade.Attribute());
    }
    return 0.0f;
}

float PlayerController::OtherPropertyCount(PropertyType type) {
    // Without this check an unknown type would match none of the four, and the sum would cover
    // them all.
    if (Index(type) >= kProperties.size()) return 0.0f;
    float sum = 0.0f;
    for (PropertyType other : kProperties)
        if (other != type) sum += PropertyCount(other);
    return sum;
}

// Ties are all returned, in the order of kProperties, so the list has at least one entry. Points
// of 5, 7, 7 and 2 give Attack and Speed.
std::vector<PlayerController::PropertyType> PlayerController::GetMaxPropertyType() {
    const std::array<int32_t, 4> points = {phealth.Attribute(), pattack.Attribute(), pspeed.Attribute(),
                                           ptrade.Attribute()};
    const int32_t best = *std::max_element(points.begin(), points.end());
    std::vector<PropertyType> top;
    for (PropertyType type : kProperties)
        if (points[Index(type)] == best) top.push_back(type);
    return top;
}

// Weighs the abilities by quality: one Bad, one Good and one Excellent after the first slot make 1
// + 2 + 4 = 7. Other qualities and empty slots add nothing.
int32_t PlayerController::GetLevel() {
    int32_t level = 0;
    // The first slot does not count.
    for (size_t i = 1; i < abilities.size(); ++i) {
        const Ability* ab = abilities[i] ? abilities[i]->ability.get() : nullptr;
        if (!ab) continue;
        switch (ab->quality) {
        case AbilityQuality::Bad: level += 1; break;
        case AbilityQuality::Good: level += 2; break;
        case AbilityQuality::Excellent: level += 4; break;
        default: break;
        }
    }
    return level;
}

// Totals set here last until the next CalLevel, which replaces them with its own sum.
void PlayerController::CalculateAttributes(int32_t health, int32_t attack, int32_t speed, int32_t trade) {
    MonsterGenerator::GenerateGrowAttribute(health, attack, speed, trade);
    phealth.Attribute(health);
    pattack.Attribute(attack);
    pspeed.Attribute(speed);
    ptrade.Attribute(trade);
}

} // namespace game
