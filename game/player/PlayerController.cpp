#include "game/player/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/abilities/Ability.h"
#include "game/run/GameManager.h"

namespace game {

bool PlayerController::DecCoin(int32_t count, bool force) {
    if (count < 0) return false;
    if (coin < count && !force) return false;
    coin = std::max(coin - count, 0);
    return true;
}

void PlayerController::AddCoin(int32_t count) {
    if (count > 0) coin += count;
}

int32_t PlayerController::AddBomb(int32_t count) {
    const int32_t added = std::clamp(count, 0, std::max(maxBombs - bombs, 0));
    bombs += added;
    return added;
}

void PlayerController::DelBomb(int32_t count) { bombs = std::max(bombs - std::max(count, 0), 0); }

bool PlayerController::UseBomb(const engine::Vector3& position) {
    if (bombs <= 0) return false;
    --bombs;
    bombsFired.push_back(position);
    return true;
}

bool PlayerController::JoinTeam(MonsterController* actor) {
    game::Monster* model = actor ? actor->Monster() : nullptr;
    if (!model || actor == this) return false;
    if (std::any_of(team.begin(), team.end(), [model](const engine::Ref<game::Monster>& m) { return m.get() == model; }))
        return false;
    team.emplace_back(model);
    actor->SetStand(Stand::Help, true);
    return true;
}

bool PlayerController::Exchange() {
    if (team.size() < 2) return false;
    fighting = (fighting + 1) % static_cast<int32_t>(team.size());
    return true;
}

bool PlayerController::ChangeLeader() {
    if (leader == fighting) return false;
    leader = fighting;
    return true;
}

void PlayerController::ShowPlayerInfo(const AbilityTypes::Info*, int32_t, InfoMode mode) { panels.push_back(mode); }

void PlayerController::TimeElapse(float duration) {
    for (const AbilitySlotPtr& slot : abilities) {
        Ability* a = slot ? slot->ability.get() : nullptr;
        if (!a) continue;
        const float c = a->GetCooldown();
        if (c <= 0.0f) continue;
        const auto whole = static_cast<int32_t>(std::floor(duration / c));
        for (int32_t i = 0; i < whole; ++i) {
            a->OnAvailable();
            Ability::ApplyPassiveAbility(this, nullptr, a, Ability::When::OnAvaliable);
        }
        if (a->lastused >= 0.0f) a->SetLastused(a->lastused - (duration - static_cast<float>(whole) * c));
    }
}

int32_t PlayerController::ChargeActiveSkill(int32_t rooms) {
    MonsterController* source = activeSkillSource ? activeSkillSource.get() : this;
    return source->ChargeSkill(rooms, false);
}

bool PlayerController::StealCoin(int32_t count) {
    if (immueSteal.Attribute() || count <= 0) return false;
    const int32_t taken = std::min(2 * count, coin - 1);
    if (taken <= 0) return false;
    coin -= taken;
    if (taken > count)
        if (GameManager* run = GameManager::instance()) run->PlayCoinEffect(transform()->position(), taken - count);
    return true;
}

ENGINE_REGISTER_COMPONENT(PlayerController)

} // namespace game
