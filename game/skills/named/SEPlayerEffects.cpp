/*
 * Carries out named effects that trade the player's or a summon's resources, swap an ability or
 * leave the room. Each Apply checks who the source is and what is available before it changes
 * anything, and returns false if a condition fails. The effects are found by class name through
 * the registrations at the end.
 */
#include "game/skills/named/SEPlayerEffects.h"

#include <limits>

#include "engine/core/GameObject.h"
#include "game/abilities/Ability.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/settings/GameSetting.h"
#include "game/skills/EffectContext.h"
#include "game/skills/SkillEffectRegistry.h"
#include "game/ui/hud/GameUI.h"

namespace game {

using skills::Player;
using skills::Run;

bool SEElectrotherapy::Apply() {
    MonsterController* source = Source();
    // Refuses when the cost cannot be paid in full or there is nothing to heal, so no bullets are
    // wasted. With 39 stored bullets it fails; with 40 it spends them all for 25 health.
    if (!source || source->storedBullets < BulletCost || source->HP >= source->health.Attribute()) return false;
    source->StealBullet(BulletCost, true);
    source->Health(HealthValue, true, false);
    return true;
}

bool SETakeInDrops::Apply() {
    MonsterController* source = Source();
    PlayerController* player = Player();
    // Only a direct summon of the player may trigger this.
    if (!source || !player || source->Summoner() != player) return false;
    TakeInDropsArgs args;
    // The answer comes back through args: a receiver sets applied during the call, and if none
    // does it stays false.
    player->gameObject()->SendMessage("TakeInDrops", args);
    return args.applied;
}

namespace {

// One effect with a mission is enough. A missing ability or setting counts as having none.
bool HasMission(const Ability* ability) {
    if (!ability || !ability->setting) return false;
    for (const auto& effect : ability->setting->effects)
        if (effect && !effect->mission.empty()) return true;
    return false;
}

} // namespace

bool SETradeIn::Apply() {
    PlayerController* player = Player();
    if (!player || Source() != player) return false;
    bool traded = false;
    // Searches from the back, so the last slot that may be traded goes first. Empty slots, initial
    // abilities and those with a mission are passed over. With slots A, B and an initial C, B is
    // given up. Only one slot is tried, even if forgetting it fails.
    for (int32_t i = static_cast<int32_t>(player->abilities.size()) - 1; i >= 0; --i) {
        const MonsterController::AbilitySlotPtr& slot = player->abilities[static_cast<size_t>(i)];
        if (!slot || slot->init || HasMission(slot->ability.get())) continue;
        traded = player->ForgetAbility(i, false);
        break;
    }
    // Nothing is drawn unless an ability was really given up. Past this point the old one is gone,
    // so the effect reports true even if the draw comes back empty.
    if (!traded) return false;
    const auto setting = GameSetting::instance();
    std::vector<AssetRef<Settings::AbilitySetting>> excluded;
    const AbilityTypes::Info drawn = MonsterGenerator::GenerateAbility(
        setting ? setting->specialLotterys.allAbilities.shared() : nullptr,
        static_cast<int32_t>(Settings::AbilitySetting::DropPool::Grow), &excluded, nullptr, false, 0);
    if (drawn.ability)
        player->LearnCertainAbility(drawn.ability.shared(), false, std::numeric_limits<int32_t>::max(), true,
                                    MonsterControllerTypes::LearnTrigger::All);
    if (GameUI* ui = GameUI::instance(); ui && skill) ui->PlayEffectPopupScreen(skill->icon.shared());
    return true;
}

// Prefers a hidden room next door that has an open way to it, and otherwise goes back to the
// previous room.
bool SEEscape::Apply() {
    PlayerController* player = Player();
    GameManager* run = Run();
    if (!player || Source() != player || !run) return false;
    const engine::Vector2Int at(run->curX, run->curY);
    // The grid is indexed by x and then y, and each column's own length is checked. A position off
    // the grid skips the search and goes to the fallback.
    if (at.x >= 0 && at.x < static_cast<int>(run->cells.size()) && at.y >= 0 &&
        at.y < static_cast<int>(run->cells[static_cast<size_t>(at.x)].size())) {
        const GameManager::RoomCell& cell = run->cells[static_cast<size_t>(at.x)][static_cast<size_t>(at.y)];
        // Up is y + 1: from cell 2, 3 the top neighbour is 2, 4. The order here decides which
        // hidden room wins if there are several.
        const std::pair<bool, engine::Vector2Int> around[] = {{cell.toLeft, {at.x - 1, at.y}},
                                                              {cell.toTop, {at.x, at.y + 1}},
                                                              {cell.toRight, {at.x + 1, at.y}},
                                                              {cell.toDown, {at.x, at.y - 1}}};
        for (const auto& [open, p] : around) {
            if (!open || p.x < 0 || p.y < 0 || p.x >= static_cast<int>(run->cells.size()) ||
                p.y >= static_cast<int>(run->cells[static_cast<size_t>(p.x)].size()))
                continue;
            // The result of EnterRoom is final: if it fails, the previous room is not tried.
            if (run->cells[static_cast<size_t>(p.x)][static_cast<size_t>(p.y)].type ==
                GameSettingLevelTypes::Level::Room::Type::Hidden)
                return run->EnterRoom(p, false);
        }
    }
    return run->BackToPrevRoom();
}

// Changes nothing itself; it only answers whether source and target are opponents.
bool SKGreenBubble::Apply() {
    MonsterController* source = Source();
    MonsterController* target = Target();
    return source && target && source->IsOpposite(target);
}

GAME_REGISTER_SKILL_EFFECT(SEElectrotherapy)
GAME_REGISTER_SKILL_EFFECT(SETakeInDrops)
GAME_REGISTER_SKILL_EFFECT(SETradeIn)
GAME_REGISTER_SKILL_EFFECT(SEEscape)
GAME_REGISTER_SKILL_EFFECT(SKGreenBubble)

} // namespace game
