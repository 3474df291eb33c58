#include "StartScene.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "game/abilities/Ability.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Template.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/FightRoom.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/RoomGenerator.h"
#include "game/dungeon/RoomLayoutStream.h"
#include "engine/input/InputFeed.h"
#include "engine/input/InputScript.h"
#include "game/player/GameInput.h"
#include "game/player/MonsterSlot.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerPowerUp.h"
#include "game/run/CameraController.h"
#include "game/run/GameManager.h"
#include "game/run/Scenes.h"
#include "game/settings/GameSetting.h"
#include "game/settings/LotterySetting.h"
#include "game/settings/SkillSetting.h"
#include "game/skills/Skill.h"
#include "game/ui/hud/GameUI.h"

namespace {

using game::MonsterController;

// The sample skill the team member uses in the fight, and what it did.
int skillsUsed = 0;
int skillsApplied = 0;

// Builds an actor the way the run's monster builder will: the species
// template, its model, a controller bound to it, then rank and side.
MonsterController* StandActor(game::Room* room, int speciesId, MonsterController::Stand stand,
                              MonsterController::Type type, const engine::Vector3& position) {
    const auto species = game::GameSetting::instance()->GetMonsterTemplate(speciesId);
    if (!species) return nullptr;
    engine::GameObject* body = engine::Instantiate(*species, room->transform(), false);
    game::Monster* model = body->GetComponent<game::Monster>();
    if (!model) model = body->AddComponent<game::Monster>();
    MonsterController* actor = body->GetComponent<MonsterController>();
    if (!actor) actor = body->AddComponent<MonsterController>();
    body->transform()->SetPosition(position);
    actor->Monster(model);
    actor->SetType(type, true);
    actor->SetStand(stand, true);
    actor->OnReady();
    room->AddMonster(model);
    return actor;
}

// Counts the shots and hits of every actor of the room; the actors fight by
// their behaviour trees.
class ShotCounter : public engine::Component {
public:
    engine::Ref<game::FightRoom> room;
    std::vector<engine::Ref<MonsterController>> heard;
    static inline int shots = 0;
    static inline int hits = 0;

    void Update() override {
        game::FightRoom* const r = room.get();
        if (!r) return;
        r->ForEachActor([&](MonsterController* actor) { Hear(actor); });
    }

private:
    // True the first time the actor is seen.
    bool Hear(MonsterController* actor) {
        for (const auto& h : heard)
            if (h.get() == actor) return false;
        heard.emplace_back(actor);
        actor->onShotBullet.Add([](const MonsterController::BulletEffects*) { ++shots; });
        actor->onShootSucess.Add([](game::Monster*, game::Monster*, const MonsterController::DamageResult&) { ++hits; });
        return true;
    }
};

// The player's object (actor, power-up, the HUD's input and two team
// slots), its team, and the scripted input that plays it: hold the first
// attack button, walk right then left, exchange to the second monster by
// its attack button at 2 s and back at 4 s.
MonsterController* BuildPlayer(game::Room* room) {
    game::PlayerController* player = game::BuildPlayerRig(nullptr);
    player->SetStand(MonsterController::Stand::Help, true);
    for (int species = 1; species <= 2; ++species)
        if (MonsterController* member = StandActor(room, species, MonsterController::Stand::Neutral,
                                                   MonsterController::Type::Default, {-4, 0, 0}))
            player->InsertMonsterTo(species - 1, member->Monster(), false, false, false);
    player->SwitchFightingMonster(0, false);
    player->SetType(MonsterController::Type::Default, true);
    player->HealthFull(false, false);
    player->OnReady();
    // The first sample abilities, as a grow room would teach them, and the
    // sample battle cry that answers the fight's start.
    const auto& abilities = game::GameSetting::instance()->abilityMap;
    for (size_t i = 0; i < abilities.size() && i < 2; ++i)
        player->LearnCertainAbility(abilities[i].shared(), false, std::numeric_limits<int32_t>::max(), true,
                                    MonsterController::LearnTrigger::All);
    if (const auto cry = engine::Resources::Load<game::Settings::AbilitySetting>("Settings/Abilities/BattleCry"))
        player->LearnCertainAbility(cry, false, std::numeric_limits<int32_t>::max(), true,
                                    MonsterController::LearnTrigger::All);
    engine::InputScript script;
    script.At(5).PressButton("Act1").SetAxis("Horizontal", 1.0f);
    script.At(60).SetAxis("Horizontal", -1.0f);
    script.At(120).ReleaseButton("Act1").PressButton("Act5");
    script.At(240).ReleaseButton("Act5").PressButton("Act1");
    script.At(300).SetAxis("Horizontal", 0.0f);
    engine::InputFeed::Play(std::move(script));
    return player;
}

// The room's terrain from a sample layout, built at once on this thread
// (a floor builds its rooms on the worker threads).
void BuildTerrain(game::Room& room, const std::string& layoutPath) {
    auto* generator = room.gameObject()->AddComponent<game::RoomGenerator>();
    generator->width = 15;
    generator->height = 10;
    generator->useEditor = true;
    room.setting = engine::Resources::Load<game::VoxelSetting>("Settings/Voxels/Forest");
    const auto layout = engine::Resources::Load<game::RoomSetting>(layoutPath);
    const auto text = layout && layout->bin ? game::RoomLayoutStream::Read(layout->bin->text()).text : std::nullopt;
    if (!text) return;
    room.InitGeneralRoom(generator->GenerateRoomData(&*text, nullptr, layout.get()));
}

} // namespace

void BuildStartScene(engine::Scene&) {
    game::GameManager* run = game::BuildRunRig();
    run->setUpOnFirstFrame = false;  // the room below is stood by hand

    engine::GameObject* roomObject = engine::GameObject::Create("Room");
    auto* room = roomObject->AddComponent<game::FightRoom>();
    room->effect = engine::GameObject::Create("Effect", roomObject->transform())->transform();
    BuildTerrain(*room, "Settings/Rooms/Start");
    room->ready = true;
    run->cells.assign(1, std::vector<game::GameManager::RoomCell>(1));
    run->cells[0][0].room = room;
    run->curX = 0;
    run->curY = 0;

    const auto setting = game::GameSetting::instance();
    if (setting->monsterMap.empty()) return;
    // The player with a team of the first two sample species, and one
    // hostile drawn from the sample fight lottery as a room would draw it.
    MonsterController* help = BuildPlayer(room);
    const auto lottery = engine::Resources::Load<game::MonsterLotterySetting>("Settings/Lotteries/Monsters/Fight");
    if (game::Monster* drawn = game::MonsterGenerator::GenerateMonster(lottery)) {
        drawn->transform()->SetPosition({4, 0, 0});
        room->AddMonster(drawn);
    }
    // One second into the fight the team member sets off the sample explosion
    // on every opposite actor of the room.
    const auto explosion = engine::Resources::Load<game::Settings::SkillSetting>("Settings/Skills/Explosion");
    if (help && explosion) {
        const engine::Ref<MonsterController> user(help);
        help->DelayDoThing(1.0f, [user, explosion] {
            if (MonsterController* actor = user.get()) {
                ++skillsUsed;
                if (game::Skill::ApplySkill(explosion, actor, nullptr, actor->transform()->position())) ++skillsApplied;
            }
        });
    }
    roomObject->AddComponent<ShotCounter>()->room = room;
    // Current from the first frame: the room's step enters it and the fight starts.
    room->active = true;
}

StartSceneReport DescribeStartScene() {
    StartSceneReport report;
    MonsterController* help = nullptr;
    MonsterController* harm = nullptr;
    for (MonsterController* actor : engine::FindObjectsOfType<MonsterController>()) {
        ++report.actors;
        report.abilities += static_cast<int>(actor->GetAbilitySlots(true).size());
        if (actor->stand == MonsterController::Stand::Help) help = actor;
        if (actor->stand == MonsterController::Stand::Harm) harm = actor;
    }
    if (help) {
        report.helpHP = help->HP;
        report.helpMaxHP = help->health.Attribute();
    }
    if (harm) {
        report.harmHP = harm->HP;
        report.harmMaxHP = harm->health.Attribute();
        report.harmType = std::string(game::EnumTraits<MonsterController::Type>::Name(harm->type));
    }
    report.opposite = help && harm && help->IsOpposite(harm);
    if (auto* run = game::GameManager::instance()) {
        if (auto* player = dynamic_cast<game::PlayerController*>(run->player.get())) {
            report.player = true;
            report.fighting = player->fighting;
            report.coins = player->coin;
            report.playerHP = player->HP;
            report.exchanges = player->exchanges;
            for (const auto& slot : player->abilities)
                if (slot && slot->ability && slot->ability->setting)
                    report.playerAbilities += (report.playerAbilities.empty() ? "" : ", ") + slot->ability->setting->name;
        }
        report.damageTaken = run->save->damageTaken;
    }
    report.triggersFired = game::Ability::triggersFired;
    report.skillsUsed = skillsUsed;
    report.skillsApplied = skillsApplied;
    report.shots = ShotCounter::shots;
    report.hits = ShotCounter::hits;
    if (auto* run = game::GameManager::instance())
        if (auto* room = dynamic_cast<game::FightRoom*>(run->CurrentRoom()))
            report.fight = room->cleared ? "cleared" : room->fighting ? "running" : "not started";
    return report;
}
