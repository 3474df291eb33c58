/*
 * Gives a set of actors their small departures from the common controller. Most overrides run the
 * base method first and then adjust its result or add a step, so base behaviour stays in place.
 * Actors that concern the player reach it through Player and do without that part when there is
 * none. The actors share no state with one another.
 */
#include "game/actors/controllers/SimpleControllers.h"

#include "engine/bt/BehaviorTree.h"
#include "engine/bt/SharedVariable.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Localization.h"
#include "engine/io/Template.h"
#include "engine/render/ParticleSystem.h"
#include "game/projectiles/MainBullet.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "game/ui/hud/GameUI.h"

namespace game {

namespace {

// Null when there is no manager or no player, so callers must test the result.
MonsterController* Player() {
    GameManager* const gm = GameManager::instance();
    return gm ? gm->player.get() : nullptr;
}

} // namespace

// --- the boss of stages ---

void MNEnemy050::Start() {
    engine::bt::SharedVariable* const v = behavior ? behavior->GetVariable("Stage") : nullptr;
    // Kept only if the variable really holds an int. Otherwise the pointer stays null and
    // CurrentStage reports 0.
    stageSharedValue = v && v->As<int>() ? v : nullptr;
}

int32_t MNEnemy050::CurrentStage() const {
    const auto* const typed = stageSharedValue ? stageSharedValue->As<int>() : nullptr;
    return typed ? typed->value() : 0;
}

void MNEnemy050::SetTitle(const std::string& text) {
    if (GameUI* const ui = GameUI::instance()) ui->GameTitle = text;
}

void MNEnemy050::Update() {
    MonsterController::Update();
    const int32_t stage = CurrentStage();
    // The title is written only when the stage changes. Going from 1 to 2 shows the text, and
    // going from 2 to 3 clears it.
    if (stage == prevBossStage) return;
    SetTitle(stage == 2 ? engine::Localization::Instance().Get("100473") : std::string());
    prevBossStage = stage;
}

void MNEnemy050::OnFinishFight() {
    MonsterController::OnFinishFight();
    // prevBossStage is left as it is, so Update writes no title again until the stage takes
    // another value.
    SetTitle(std::string());
}

// --- three bullets a shot ---

game::Monster::ShotInfoPtr MNHelpAlpha::GetShotInfo(game::Monster* model) {
    auto info = MonsterController::GetShotInfo(model);
    info->shoots = 3;
    return info;
}

// --- straight at the player ---

bool MNQueenOfFireMouth::Shoot(bool, bool, float speed) {
    if (const MonsterController* const player = Player()) {
        const engine::Vector3 d = player->transform()->position() - transform()->position();
        // Only x and y count for the facing; a difference in depth is dropped.
        Face(engine::Vector2(d.x, d.y), true, true);
    }
    // The caller's first two arguments are ignored: the shot is always a single one, and without
    // auto aim the facing set above decides its direction.
    return MonsterController::Shoot(true, false, speed);
}

// --- the claw ---

void MONAttackClaw::OnReady() {
    MonsterController::OnReady();
    game::Monster* const m = Monster();
    // Without a model, a config or a template there is no claw, and shooter stays empty.
    // OnImmueDamage tests for that.
    if (!m || m->configs.empty() || !m->configs.back() || !m->configs.back()->reference) return;
    const auto& templates = m->configs.back()->reference->template_;
    if (templates.empty() || !templates.front()) return;
    // The template's shot, found in its children.
    const engine::Template& t = *templates.front();
    // The instance made here only supplies the MainBullet that serves as the shot's template. The
    // bullet that flies comes from DoShot.
    engine::GameObject* const made = engine::Instantiate(t, transform(), false);
    MainBullet* const bullet = made ? made->GetComponentInChildren<MainBullet>(true) : nullptr;
    if (!bullet) return;
    auto info = std::make_shared<game::Monster::ShotInfo>();
    info->shooter = this;
    info->monster = this;
    info->shotTemplate = bullet;
    info->angle = m->ActualFaceDegree();
    std::vector<MainBullet*> fired;
    m->DoShot(info, &fired);
    // The particles are taken from the fired bullet, not from the template instance, because the
    // fired one is what the player sees.
    if (!fired.empty() && fired.front())
        shooter = fired.front()->gameObject()->GetComponentInChildren<engine::ParticleSystem>(true);
}

void MONAttackClaw::OnImmueDamage(MonsterController* source, const DamageResult& result, int32_t damage,
                                  const DamageArgs& args) {
    MonsterController::OnImmueDamage(source, result, damage, args);
    // A hit that carried no damage to begin with, or an indirect one, emits nothing.
    if (result.origin > 0 && !args.indirect)
        if (engine::ParticleSystem* const ps = shooter.get()) ps->Emit(1);
}

// --- the magic stone ---

void MONMagicStone::Snapshot(MainBulletTypes::BulletParamTypes::AttributeSnapshot& snapshot) {
    MonsterController::Snapshot(snapshot);
    MonsterController* const s = summoner.get();
    // Replaces just the damage and its rate; the rest of the snapshot stays the stone's own. Read
    // at each snapshot, so losing the summoner brings back the stone's own values.
    snapshot.damage = s ? s->damage.Attribute() : damage.Attribute();
    snapshot.damageRate = s ? s->damageRate.Attribute() : damageRate.Attribute();
}

// --- the vitality actor ---

void MONVitality::Update() {
    MonsterController::Update();
    // Set again on every update, after the base has run, so the look holds even if the base picks
    // another.
    if (game::Monster* const m = Monster()) m->appearance(game::Monster::Appearance::Reviving);
}

void MONVitality::OnPauseFight() {
    MonsterController::OnPauseFight();
    Kill(nullptr);
}

void MONVitality::OnClearFight() {
    MonsterController::OnClearFight();
    Kill(nullptr);
}

void MONVitality::OnHPChanges(int32_t now, int32_t old) {
    if (now == 0) engine::Log::Error("invalid situation!");
    MonsterController::OnHPChanges(now, old);
    // Nothing happens below full health, or when no lottery is set.
    if (!inFullHealth.Attribute() || !lottery) return;
    auto info = std::make_shared<SummonInfo>(lottery);
    // The summoned monsters lose their drops, so healing this actor yields no loot through them.
    // Entries without a model or controller are skipped.
    for (game::Monster* m : Summon(info, transform()->position(), -1))
        if (MonsterController* const c = m ? m->Controller() : nullptr) c->ClearAllDrops();
    // Comes last, since the summoning above still needs this actor and its position.
    Kill(nullptr);
}

// --- the instant bomb ---

void InstantBombFireMouth::OnActive() {
    MonsterController::OnActive();
    ReviveFull(0.0f);
    // Set after the revival, so the short fuse is the value that stands.
    duration = Fuse;
}

float InstantBombFireMouth::BodySizeScale() {
    const auto& ranks = GameSetting::instance()->monTypeSetting;
    const size_t i = static_cast<size_t>(type);
    // A type outside the table counts as size 1, giving 0.8; a listed size of 1.5 gives 1.2.
    return (i < ranks.size() ? ranks[i].bodySize : 1.0f) * 0.8f;
}

// The player's bomb handling answers these messages.
void InstantBombFireMouth::OnExplosionHit(MonsterController* target) {
    MonsterController::OnExplosionHit(target);
    if (MonsterController* const player = Player()) {
        // Turned into the base pointer first, so the message carries an engine::Object* and not
        // the subclass type.
        engine::Object* hit = target;
        player->SendMessage("OnBombHit", hit);
    }
}

void InstantBombFireMouth::OnReady() {
    MonsterController::OnReady();
    if (MonsterController* const player = Player()) {
        engine::Object* bomb = this;
        player->SendMessage("OnBombReady", bomb);
    }
}

ENGINE_REGISTER_COMPONENT(MNEnemy050)
ENGINE_REGISTER_COMPONENT(MNHelpAlpha)
ENGINE_REGISTER_COMPONENT(MNQueenOfFireMouth)
ENGINE_REGISTER_COMPONENT(MONAttackClaw)
ENGINE_REGISTER_COMPONENT(MONMagicStone)
ENGINE_REGISTER_COMPONENT(MONVitality)
ENGINE_REGISTER_COMPONENT(InstantBombFireMouth)

} // namespace game
