/*
 * Checks what happens around the player when its abilities and attributes change: resonances,
 * events, tag-driven stats, triggers, guide marks, body and lights. Most tests learn an ability
 * built by TaggedSetting and read the result straight away, because learning updates the player
 * within the call. The fixture puts a single resonance that needs two abilities into the global
 * GameSetting and restores the list afterwards. Resonances that have fired are listed by name in
 * the run's save, which is therefore emptied before each test.
 */
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "game/player/PlayerFixture.h"
#include "game/run/CameraController.h"
#include "game/settings/GameSetting.h"
#include "game/ui/hud/GameUI.h"

namespace game {
namespace {

using Resonance = GameSetting::MonResonanceSetting::Resonance;

class PlayerHooksTest : public testing::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        saved_ = GameSetting::instance()->monResonanceSetting.resonances;
        auto fire = std::make_shared<Resonance>();
        fire->name = "fire";
        fire->count = 2;
        GameSetting::instance()->monResonanceSetting.resonances = {fire};
        run->save->resonances.clear();
    }
    void TearDown() override {
        GameSetting::instance()->monResonanceSetting.resonances = saved_;
        PlayerFixture::TearDown();
    }
    // The resonance goes on the ability's first effect. The name does not have to be configured:
    // an unknown one still makes the abilities change.
    void Learn(const char* resonance, bool init = false) {
        auto setting = TaggedSetting({});
        auto r = std::make_shared<Settings::AbilitySetting::Effect::Resonance>();
        r->name = resonance;
        setting->effects.front()->resonance.push_back(r);
        ASSERT_TRUE(player->LearnCertainAbility(setting, init, std::numeric_limits<int32_t>::max(), false,
                                                MonsterController::LearnTrigger::None));
    }
    // Counts entries instead of looking for one, so a resonance that fired twice would show as 2.
    int Fired(const std::string& name) const {
        int n = 0;
        for (const auto& r : run->save->resonances) n += r == name;
        return n;
    }
    std::vector<std::shared_ptr<Resonance>> saved_;
};

TEST_F(PlayerHooksTest, AResonanceFiresOnceARunWhenItsCountIsMet) {
    Learn("fire", true);  // initial abilities do not count
    Learn("fire");
    EXPECT_EQ(player->GetResonanceCurrent("fire"), 1);
    EXPECT_EQ(Fired("fire"), 0);
    Learn("fire");
    EXPECT_EQ(player->GetResonanceCurrent("fire"), 2);
    EXPECT_EQ(Fired("fire"), 1);
    // Lets a frame pass, so the next lesson is tested as a later change and not as part of the one
    // that fired.
    app.Frame();
    Learn("fire");
    EXPECT_EQ(Fired("fire"), 1) << "once a run";

    // Returns how many fired resonances were removed. The learned abilities stay, so the count of
    // "fire" remains at 3.
    EXPECT_EQ(player->ClearResonances(), 1);
    EXPECT_EQ(Fired("fire"), 0);
    // No resonance is configured for "water". The change alone makes the player test them all
    // again, and 3 "fire" abilities still meet the count of 2.
    Learn("water");
    EXPECT_EQ(Fired("fire"), 1) << "fires again at the next ability change after a clear";
}

TEST_F(PlayerHooksTest, AbilityChangesRaiseTheEvent) {
    int raised = 0;
    player->onPlayerAbilitiesChanges.Add([&] { ++raised; });
    Learn("none");
    // At least once, not exactly once: a single lesson may raise the event several times.
    EXPECT_GE(raised, 1);
}

using When = Ability::When;

TEST_F(PlayerHooksTest, AbilityTagsDriveThePlayersStats) {
    ASSERT_TRUE(player->LearnCertainAbility(
        TaggedSetting({{"ShopDiscount", 200}, {"CooldownReduce", 2}, {"BulletCostReduce", -3},
                       {"ExtraBulletEffects", 2}, {"SummonExtraBasicShoots", 1}, {"HealthRecoverDec", 1500},
                       {"ShieldRecoverDec", 250}, {"DodgeCooldownInc", -5}, {"AutoBattle", 1},
                       {"DisableInjuryProtection", 1}, {"SwitchCooldown", 1500}, {"AbilityPropertyPoint", 2}}),
        false, std::numeric_limits<int32_t>::max(), false, MonsterController::LearnTrigger::None));
    EXPECT_EQ(player->shopDiscount.Attribute(), 200);
    EXPECT_EQ(player->cooldownReduce.Attribute(), 2);
    // The tag holds -3, and the result is held at 0, so a negative reduction cannot make shots
    // dearer.
    EXPECT_EQ(player->bulletCostReduce.Attribute(), 0) << "never below 0";
    EXPECT_EQ(player->extraBulletEffects.Attribute(), 2);
    // The basic shot itself plus the one extra from the tag.
    EXPECT_EQ(player->SummonBasicShoots(), 2);
    // Tag values for shares are in thousandths: 1500 would be 1.5 and is cut to 1, while 250 below
    // becomes 0.25.
    EXPECT_FLOAT_EQ(player->healthRecoverDec.Attribute(), 1.0f) << "at most a whole heal";
    EXPECT_FLOAT_EQ(player->shieldRecoverDec.Attribute(), 0.25f);
    EXPECT_FLOAT_EQ(player->dodgeCooldownInc.Attribute(), 0.0f);
    EXPECT_TRUE(player->autoBattle);
    EXPECT_TRUE(player->disableInjuryProtection);
    // The tag is in milliseconds: 1500 gives 1.5 seconds.
    EXPECT_FLOAT_EQ(player->SwitchCooldown(), 1.5f);
    // The tag adds 2 to the configured points per forgotten ability, so three abilities return 3 *
    // (setting + 2).
    const int32_t per = GameSetting::instance()->attSetting.forgetCustomAtt + 2;
    EXPECT_EQ(player->GetCustomAp(3), 3 * per);
    // The share from ShieldRecoverDec is added to the recovery speed.
    EXPECT_FLOAT_EQ(player->ShieldRecoverSpeed(), player->shieldRecover.Attribute() + 0.25f);
}

TEST_F(PlayerHooksTest, DroppedBulletEffectsRepeatByTheExtraCount) {
    using Effects = MonsterController::BulletEffects;
    Effects effects(2);
    player->extraBulletEffects.Attribute(2);
    const Effects& out = player->DropBulletEffects(effects);
    // The two effects appear once for themselves and once per extra count: 2 * (1 + 2) = 6.
    ASSERT_EQ(out.size(), 6u) << "[a, b, a, b, a, b]";
    player->extraBulletEffects.Attribute(0);
    // Compares addresses and not contents, so that the common case without extras stays free of a
    // copy.
    EXPECT_EQ(&player->DropBulletEffects(effects), &effects) << "no extra: the list itself";
}

TEST_F(PlayerHooksTest, LearningCountsFireTheirTriggersAndForgettingTellsTheGuide) {
    testing::TriggerRecorder* recorder = AddRecorder(player);
    using LT = MonsterController::LearnTrigger;
    // The learn triggers are bit flags, so one lesson can carry both.
    const auto trigger = static_cast<LT>(2 | 4);
    int fifteen = 0, every5 = 0;
    // Starts from the abilities the player already has and stops at 16, so both counts can be
    // worked out for any starting number.
    for (int n = static_cast<int>(player->abilities.size()) + 1; n <= 16; ++n) {
        ASSERT_TRUE(player->LearnCertainAbility(TaggedSetting({}), false, std::numeric_limits<int32_t>::max(), false,
                                                trigger));
        const int count = static_cast<int>(player->abilities.size());
        // This trigger fires at every lesson from the 15th ability on, so 15 and 16 both count.
        fifteen += count >= 15;
        // The first slot is left out of the steps of five, which puts the hits at 6, 11 and 16
        // abilities.
        every5 += count >= 6 && (count - 1) % 5 == 0;
    }
    EXPECT_EQ(recorder->Count(When::OnLearnAbilities15), fifteen);
    EXPECT_EQ(recorder->Count(When::OnLearnAbilitiesEvery5), every5);
    // Guards against a loop that ran too few times, where the comparisons above would hold with
    // nothing fired.
    EXPECT_GE(fifteen, 2);
    // Taken after the lessons, so that only forgetting can change it.
    const int guides = player->guideTriggers;
    // Indices outside the list are refused and must not raise the guide or the forget trigger, so
    // the counts below belong to the one valid call.
    EXPECT_FALSE(player->ForgetAbilityAndReturnProperty(99, PlayerController::PropertyType::Attack));
    EXPECT_FALSE(player->ForgetAbilityAndReturnValidProperty(-1));
    EXPECT_TRUE(player->ForgetAbilityAndReturnValidProperty(2));
    EXPECT_EQ(player->guideTriggers, guides + 1);
    EXPECT_EQ(recorder->Count(When::OnPlayerForgetAbility), 1);
}

TEST_F(PlayerHooksTest, CategoryMasksOfTheLearnedAbilitiesAreJoined) {
    using Mask = Settings::AbilitySetting::AbilityMask;
    auto a = TaggedSetting({});
    a->effects.front()->categoryMask = {static_cast<Mask>(1), static_cast<Mask>(4)};
    auto b = TaggedSetting({});
    b->effects.front()->categoryMask = {static_cast<Mask>(8)};
    for (const auto& s : {a, b})
        ASSERT_TRUE(player->LearnCertainAbility(s, false, std::numeric_limits<int32_t>::max(), false,
                                                MonsterController::LearnTrigger::None));
    // Masks are joined within one effect (1 and 4) and across abilities (8), giving 13.
    EXPECT_EQ(player->GetCategoryMask(), 1 | 4 | 8);
}

TEST_F(PlayerHooksTest, MassDragAndNightVisionReachTheBodyAndTheLights) {
    player->mass.Attribute(3.0f);
    player->drag.Attribute(4.0f);
    ASSERT_TRUE(player->rigidBody);
    // The new mass and drag are on the body without a frame in between.
    EXPECT_FLOAT_EQ(player->rigidBody->mass(), 3.0f);
    EXPECT_FLOAT_EQ(player->rigidBody->drag(), 4.0f);

    auto* ui = engine::GameObject::Create("GameUI")->AddComponent<GameUI>();
    player->gameUI = ui;
    engine::GameObject* mask = engine::GameObject::Create("Mask");
    mask->SetActive(false);
    // The empty first reference checks that the loop over the masks passes over unset entries.
    ui->bgMasks = {engine::Ref<engine::GameObject>(), engine::Ref<engine::GameObject>(mask)};
    auto* light = engine::GameObject::Create("Light")->AddComponent<engine::Light>();
    player->playerLight = light;
    auto* cameraLight = engine::GameObject::Create("CameraLight")->AddComponent<engine::Light>();
    camera->cameraLight = cameraLight;

    // Night vision is switched through a modifier zone, as an ability would do it, and each write
    // is passed on to the lights at once.
    auto zone = player->nightVisionRange.GetModifyZone();
    zone->Attribute(true);
    EXPECT_TRUE(mask->activeSelf());
    EXPECT_FALSE(cameraLight->enabled());
    EXPECT_FLOAT_EQ(light->intensity(), 2.0f);
    EXPECT_FLOAT_EQ(light->range(), 150.0f);
    // Switching on also changes the ambient light, which belongs to the whole scene and not to the
    // player.
    EXPECT_FLOAT_EQ(engine::RenderSettings::ambientIntensity(), -10.0f);
    zone->Attribute(false);
    EXPECT_FALSE(mask->activeSelf());
    EXPECT_TRUE(cameraLight->enabled());
    EXPECT_FLOAT_EQ(light->range(), 300.0f);
    EXPECT_FLOAT_EQ(engine::RenderSettings::ambientIntensity(), 0.0f);
    zone->Clear();
    // The render settings are static, so without this reset the next test would start with the
    // values changed here.
    engine::RenderSettings::Reset();
}

TEST_F(PlayerHooksTest, GuideTargetsAreListedOnceAndMarkedUntilCleared) {
    MonsterController* foe = Spawn(kBat, MonsterController::Stand::Harm, MonsterController::Type::Default,
                                   engine::Vector3(20, 0, 0));
    Monster* target = foe->Monster();
    player->InsertGuideTarget(target);
    player->InsertGuideTarget(target);
    // A null target is ignored, so callers need not check first.
    player->InsertGuideTarget(nullptr);
    ASSERT_EQ(player->guideTargets.size(), 1u) << "listed once";
    EXPECT_TRUE(target->monBaseSelectVisible) << "its selection mark shows";
    player->ClearGuideTargets();
    EXPECT_TRUE(player->guideTargets.empty());
    EXPECT_FALSE(target->monBaseSelectVisible) << "cleared with the list";
}

TEST_F(PlayerHooksTest, TimeElapseMovesTheRestOfTheWholeCooldownsBack) {
    auto setting = TaggedSetting({});
    setting->effects.front()->cooldown = 4.0f;
    ASSERT_TRUE(player->LearnCertainAbility(setting, false, std::numeric_limits<int32_t>::max(), false,
                                            MonsterController::LearnTrigger::None));
    Ability* a = player->abilities.back()->ability.get();
    ASSERT_FLOAT_EQ(a->GetCooldown(), 4.0f);
    a->SetLastused(20.0f);
    player->TimeElapse(10.0f);
    // Ten seconds hold two whole cooldowns of 4 and a rest of 2. Only the rest is taken off: 20 -
    // 2 = 18.
    EXPECT_NEAR(a->lastused, 18.0f, 1e-4) << "two whole cooldowns pass; the half left moves the last use back";
    // A negative last use marks a ready ability. Moving it back would mean nothing, so it has to
    // stay exactly -1.
    a->SetLastused(-1.0f);
    player->TimeElapse(10.0f);
    EXPECT_FLOAT_EQ(a->lastused, -1.0f) << "a ready ability keeps its mark";
}

// The slime and the bat sit in team slots and are not summons, so there is nothing to pick from.
TEST_F(PlayerHooksTest, NoAttackableSummonIsNone) { EXPECT_EQ(player->RandomAttackableSummon(), nullptr); }

} // namespace
} // namespace game
