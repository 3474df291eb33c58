#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "game/abilities/Ability.h"
#include "game/player/MonsterSlot.h"
#include "game/player/PlayerController.h"
#include "game/settings/GameSetting.h"

namespace game {

namespace {
int32_t PaidPoints(const DynamicMultiplierAttribute::ZonePtr& zone) {
    return zone ? static_cast<int32_t>(std::lround((1.0f - zone->Attribute()) * 100.0f)) : 0;
}

std::vector<GameData::Save::Ability> SaveSlots(const std::vector<MonsterController::AbilitySlotPtr>& list) {
    std::vector<GameData::Save::Ability> out;
    const auto gameSetting = GameSetting::instance();
    for (const MonsterController::AbilitySlotPtr& slot : list) {
        Ability* a = slot ? slot->ability.get() : nullptr;
        if (!a || !a->setting) continue;
        a->Save();
        const int32_t id = gameSetting->GetAbilityId(a->setting.get());
        if (id == 0) {
            engine::Log::Warning("ability not found in GameSetting: " + a->setting->name);
            continue;
        }
        out.emplace_back(id, slot->init, MonsterController::LearnTrigger::None, a->save);
    }
    return out;
}

// A restored bag of its own, so a resumed run never writes into the save it came from.
std::shared_ptr<TaskData> CopyOf(const std::shared_ptr<TaskData>& saved) {
    return saved ? std::make_shared<TaskData>(*saved) : nullptr;
}

// An id from a save indexes the map only when it is inside it.
std::shared_ptr<Settings::AbilitySetting> AbilityOf(int32_t id) {
    const auto& map = GameSetting::instance()->abilityMap;
    if (id < 1 || id > static_cast<int32_t>(map.size()) || !map[static_cast<size_t>(id - 1)]) {
        engine::Log::Warning("ability id not in GameSetting, skipped: " + std::to_string(id));
        return nullptr;
    }
    return map[static_cast<size_t>(id - 1)].shared();
}
} // namespace

std::optional<GameData::Save::Monster> PlayerController::PrepareMonSave(int32_t slot) const {
    if (slot < 0 || slot >= static_cast<int32_t>(monsters.size()) || !monsters[slot] || !monsters[slot]->monster)
        return std::nullopt;
    const game::Monster* m = monsters[slot]->monster.get();
    return GameData::Save::Monster{m->idx, m->variation + 1};
}

void PlayerController::Save(GameData::Save& save) {
    save.player = data;
    save.monsters.emplace();
    // A lone monster in slot 1 is saved at position 0, and the fighting
    // index follows it there, so the resumed run has a fighting monster.
    save.fighting = 0;
    for (int32_t i = 0; i < 2; ++i)
        if (auto entry = i == 0 ? PrepareMonSave1() : PrepareMonSave2()) {
            if (i == fighting) save.fighting = static_cast<int32_t>(save.monsters->size());
            save.monsters->push_back(*entry);
        }
    save.hp = HP;
    save.coin = coin;
    save.bullet = GetDefaultStoredBullet();
    save.level = level;
    save.pollutedHealth = PaidPoints(pollutedHealthMultiplier);
    save.pollutedShield = PaidPoints(pollutedShieldMultiplier);
    save.slots = SaveSlots(abilities);
    save.clonedSlots = SaveSlots(clonedAbilities);
    if (Settings::SkillSetting* carried = skill.skill.get()) {
        const int32_t id = GameSetting::instance()->GetSkillId(carried);
        if (id == 0) {
            engine::Log::Warning("skill not found in GameSetting: " + carried->name);
        } else {
            save.skill = {id, skill.rooms, skill.consume > 0};
        }
    } else {
        save.skill = {};
    }
    save.skillSource = skillSource;
    save.bomb = BombCount();
    save.ciphertext = ciphertext;
}

void PlayerController::PrepareTemporarilyTags(const GameData::Save& save) {
    std::vector<std::pair<std::string, int32_t>> tags;
    for (const GameData::Save::Ability& entry : save.slots) {
        const std::shared_ptr<Settings::AbilitySetting> setting = AbilityOf(entry.id);
        if (!setting) continue;
        for (const auto& effect : setting->effects)
            if (effect)
                for (const auto& tag : effect->tag)
                    if (tag) tags.emplace_back(tag->key, tag->val);
    }
    temporarilyTags = std::move(tags);
}

int32_t PlayerController::GetAbilityTagSum(const std::string& tag, bool withDisabled) {
    if (!temporarilyTags) return MonsterController::GetAbilityTagSum(tag, withDisabled);
    int32_t sum = 0;
    for (const auto& [key, val] : *temporarilyTags)
        if (key == tag) sum += val;
    return sum;
}

void PlayerController::Load(const GameData::Save& save) {
    temporarilyTags.reset();
    CalLevel();
    if (save.pollutedHealth > 0) PolluteHealth(save.pollutedHealth);
    if (save.pollutedShield > 0) PolluteShield(save.pollutedShield);
    skillSource = save.skillSource;
    // Restored slots are learned forced and appended, each with its records.
    for (const GameData::Save::Ability& entry : save.slots)
        if (auto setting = AbilityOf(entry.id))
            LearnCertainAbilityInternal(setting, entry.init, true, std::numeric_limits<int32_t>::max(), &abilities,
                                        false, entry.trigger, CopyOf(entry.save));
    // A clone stays a clone: it takes the bag of the master whose "clone"
    // record names its place, so the two share their records again.
    for (const GameData::Save::Ability& entry : save.clonedSlots) {
        const auto setting = AbilityOf(entry.id);
        if (!setting) continue;
        const auto place = static_cast<int32_t>(clonedAbilities.size());
        std::shared_ptr<TaskData> bag;
        for (const AbilitySlotPtr& slot : abilities) {
            Ability* master = slot ? slot->ability.get() : nullptr;
            if (master && master->setting == setting && master->GetSave(SaveKeyCloneAbility) == place) {
                bag = master->save;
                break;
            }
        }
        LearnCertainAbilityInternal(setting, entry.init, true, std::numeric_limits<int32_t>::max(), &clonedAbilities,
                                    false, entry.trigger, bag ? bag : CopyOf(entry.save));
    }
    const auto& skills = GameSetting::instance()->skillMap;
    if (save.skill.id >= 1 && save.skill.id <= static_cast<int32_t>(skills.size())) {
        LearnSkill(skills[static_cast<size_t>(save.skill.id - 1)], {}, save.skill.rooms, false, false, false);
        SetSkillConsume(save.skill.consume, true);
    }
    disableShoot.Attribute(save.disablePlayerShoot);
    // The bombs saved replace the count: a save and resume never grows them,
    // also when a fresh bomb carrier brings more uses than were saved.
    DelBomb(BombCount());
    AddBomb(save.bomb);
    if (BombCount() > save.bomb) DelBomb(BombCount() - std::max(save.bomb, 0));
    // The riddle comes back with its companion; an index the run no longer
    // holds is refused and the player holds none.
    GetCiphertext(save.ciphertext);
    SetHP(save.hp > 0 ? save.hp : health.Attribute());
    SetStoredBullet(save.bullet > 0 ? save.bullet : 0);
}

} // namespace game
