/*
 * Swaps neutral skill carriers in the room for stored indexes, and later turns those indexes back
 * into summoned monsters. One message does both: with nothing held it takes in, otherwise it gives
 * out. Two lists keep apart the carriers that vanish after use, and both are saved. After each
 * message, and after loading, the number held is shown on the first summon.
 */
#include "game/abilities/ABTakeInDrops.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/dungeon/Room.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "game/settings/SummonInfo.h"
#include "game/skills/named/SEPlayerEffects.h"

namespace game {

void ABTakeInDrops::TakeInDrops(TakeInDropsArgs& args) {
    if (drops.empty() && dropsDisappear.empty()) {
        TakeIn();
        // Reports success only if something was taken, so a room without a matching carrier leaves
        // applied false.
        args.applied = !drops.empty() || !dropsDisappear.empty();
    } else {
        GiveOut();
        args.applied = true;
    }
    ShowHeld();
}

void ABTakeInDrops::TakeIn() {
    const GameManager* run = GameManager::instance();
    Room* room = run ? run->CurrentRoom() : nullptr;
    const auto& setting = GameSetting::instance()->takeInSetting;
    if (!room || !setting) return;
    room->ForEachActor([&](MonsterController* c) {
        // Only an unused carrier qualifies; one that has been used even once is left in the room.
        if (c->stand != MonsterController::Stand::Neutral || !c->HasSkill() || c->IsTrader() || c->skill.timesused > 0)
            return;
        for (size_t i = 0; i < setting->takeIns.size(); ++i) {
            const auto& entry = setting->takeIns[i];
            // Carriers are matched by the identity of their skill asset, and the first matching
            // entry wins. One without a match stays where it is.
            if (!entry || entry->skill.get() != c->skill.skill.get()) continue;
            (c->skill.disappear ? dropsDisappear : drops).push_back(static_cast<int32_t>(i));
            c->Disappear();
            return;
        }
    });
}

void ABTakeInDrops::GiveOut() {
    MonsterController* owner = source.get();
    const auto& setting = GameSetting::instance()->takeInSetting;
    auto recipe = std::make_shared<SummonInfo>();
    recipe->distance = Distance;
    const auto give = [&](const std::vector<int32_t>& list, bool disappear) {
        for (int32_t i : list) {
            // Indexes read from a save are checked before they index the entries.
            if (!setting || i < 0 || i >= static_cast<int32_t>(setting->takeIns.size()) || !setting->takeIns[static_cast<size_t>(i)])
                continue;
            game::Monster* m = MonsterGenerator::GenerateMonster(setting->takeIns[static_cast<size_t>(i)]->lottery.shared());
            if (MonsterController* c = m ? m->Controller() : nullptr) {
                // The stored index does not record this flag, so it is set again from the list the
                // index came from.
                c->skill.disappear = disappear;
                recipe->monsters.emplace_back(m);
            }
        }
    };
    give(drops, false);
    give(dropsDisappear, true);
    if (owner && !recipe->monsters.empty()) owner->Summon(recipe, owner->transform()->position(), -1);
    // Emptied even if no monster could be made, so the next message takes in again.
    drops.clear();
    dropsDisappear.clear();
}

void ABTakeInDrops::ShowHeld() {
    game::Monster* first = summons.empty() ? nullptr : summons.front().get();
    // Two plain carriers and one vanishing carrier show as 3 uses.
    if (MonsterController* c = first ? first->Controller() : nullptr)
        c->skill.times = static_cast<int32_t>(drops.size() + dropsDisappear.size());
}

void ABTakeInDrops::Save() {
    Ability::Save();
    SetSaveList(DropsKey, drops);
    SetSaveList(DisappearKey, dropsDisappear);
}

void ABTakeInDrops::Load() {
    // A missing list loads as empty and replaces what was held. ShowHeld comes last because it
    // counts both lists.
    drops = GetSaveList(DropsKey).value_or(std::vector<int32_t>{});
    dropsDisappear = GetSaveList(DisappearKey).value_or(std::vector<int32_t>{});
    Ability::Load();
    ShowHeld();
}

ENGINE_MESSAGES(ABTakeInDrops, Ability, ENGINE_RECEIVER(ABTakeInDrops, "TakeInDrops", TakeInDrops))
ENGINE_REGISTER_COMPONENT(ABTakeInDrops)

} // namespace game
