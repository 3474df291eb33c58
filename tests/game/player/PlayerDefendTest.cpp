/*
 * Presses the player's defend action and runs real frames, then checks position, cooldown,
 * immunity and the triggers that fired. The first fixture keeps the default dash and teaches
 * abilities that replace it or make it instant. The second derives from it, switches the player to
 * the held guard and waits out the first cooldown, so its tests can press at once. Time only
 * passes through Play or single frames, so every expectation depends on how many frames ran before
 * it.
 */
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "game/player/PlayerDodge.h"
#include "game/player/PlayerFixture.h"
#include "game/player/RocksHold.h"
#include "game/settings/GameSetting.h"
#include "game/settings/SkillSetting.h"

namespace game {
namespace {

using When = Ability::When;

class PlayerDefendActionTest : public testing::PlayerFixture {
protected:
    // ASSERT_TRUE returns from this helper only: a refused lesson marks the test as failed, but
    // the test body carries on after the call.
    void Learn(std::shared_ptr<Settings::AbilitySetting> setting) {
        ASSERT_TRUE(player->LearnCertainAbility(setting, false, std::numeric_limits<int32_t>::max(), false,
                                                MonsterController::LearnTrigger::None));
    }
    engine::Vector3 Where() const { return player->transform()->position(); }
    // Runs whole frames until the clock reaches the end time, so it can overshoot by up to one
    // frame. Expectations need a margin for that.
    void Play(float seconds) {
        const float end = engine::Time::time() + seconds;
        while (engine::Time::time() < end) app.Frame();
    }
};

TEST_F(PlayerDefendActionTest, SkillsThatReplaceTheDashPlayInsteadAndSetTheCooldown) {
    auto setting = TaggedSetting({});
    auto entry = std::make_shared<Settings::AbilitySetting::Effect::Skill>();
    entry->skill = AssetRef<Settings::SkillSetting>(engine::Resources::Load<Settings::SkillSetting>("Settings/Skills/Heal"));
    ASSERT_TRUE(entry->skill);
    // The replacing skill hangs on the ability's first effect, and DefendReplaceSkills collects it
    // once the ability is learned.
    setting->effects.front()->skill.push_back(entry);
    Learn(setting);
    ASSERT_EQ(player->DefendReplaceSkills().size(), 1u);
    testing::TriggerRecorder* recorder = AddRecorder(player);
    const engine::Vector3 before = Where();
    player->SetHP(50);  // the heal takes
    ASSERT_TRUE(player->defend->Press({1, 0}, 1.0f, 1.0f));
    // The cast is unchecked and relies on the default defend action being a PlayerDodge.
    auto* dodge = static_cast<PlayerDodge*>(player->defend.get());
    // A skill with 3 rooms would give a cooldown of 0.3. The expectation reads rooms from the
    // loaded asset, so it follows changes to that asset.
    EXPECT_NEAR(dodge->cooldownTime, 0.1f * static_cast<float>(entry->skill->rooms), 1e-4f)
        << "each applied skill adds a tenth of its rooms";
    Play(0.3f);
    EXPECT_NEAR((Where() - before).magnitude(), 0.0f, 0.5f) << "no dash";
    // The press still counts as a defend that started, while the trigger for a finished one stays
    // silent because no dash ran.
    EXPECT_EQ(recorder->Count(When::OnDefend), 1);
    EXPECT_EQ(recorder->Count(When::OnDefended), 0);
}

TEST_F(PlayerDefendActionTest, TheInstantFormBlinksAlongTheFacing) {
    Learn(TaggedSetting({{"DefendIsInstant", 1}}));
    const engine::Vector3 before = Where();
    player->Face({1, 0}, true, true);
    ASSERT_TRUE(player->defend->Press({1, 0}, 1.0f, 1.0f));
    Play(0.1f);
    // The distance is asked from the player, so the test holds for other distance settings. The
    // tolerance of 1 unit covers physics.
    const float expected = player->GetDefendDistance(1.0f);
    EXPECT_NEAR(Where().x - before.x, expected, 1.0f);
    EXPECT_NEAR(Where().y, before.y, 0.5f);
}

// The team hidden mid-dash (a floor change) cuts the dash's routine: the
// dash is over then, and the player moves again once shown.
TEST_F(PlayerDefendActionTest, ADashCutByHidingThePlayerEndsAndLetsItMoveAgain) {
    player->Face({1, 0}, true, true);
    ASSERT_TRUE(player->defend->Press({1, 0}, 1.0f, 1.0f));
    // One frame is enough to be mid-dash, which the next assertion confirms. Without it the test
    // could pass on a dash that never began.
    app.Frame();
    ASSERT_TRUE(player->Defensing());
    player->gameObject()->SetActive(false);
    // A frame has to pass while the player is hidden, so that it is really shown again and not
    // switched off and on within one frame.
    app.Frame();
    player->gameObject()->SetActive(true);
    Play(0.2f);
    EXPECT_FALSE(player->Defensing());
    EXPECT_TRUE(player->defend->CanMove());
    EXPECT_TRUE(player->CanMove());
}

class RocksHoldTest : public PlayerDefendActionTest {
protected:
    void SetUp() override {
        PlayerDefendActionTest::SetUp();
        player->defendType(MonsterController::DefendKind::RocksHold);
        // Fetch the action only after defendType, which puts a new one in player->defend.
        guard = dynamic_cast<RocksHold*>(player->defend.get());
        // A fatal failure in SetUp keeps the test body from running, so the tests use guard
        // without a null check.
        ASSERT_NE(guard, nullptr);
        // A new guard counts its first cooldown from the clock's start.
        Play(RocksHold::MaxHoldingTime);
    }
    RocksHold* guard = nullptr;
};

TEST_F(RocksHoldTest, TheHeldGuardMakesImmuneAndPaysStoredBullets) {
    player->SetStoredBullet(10);
    testing::TriggerRecorder* recorder = AddRecorder(player);
    ASSERT_TRUE(guard->Press({1, 0}, 1.0f, 1.0f));
    EXPECT_TRUE(player->ignoreDamage.Attribute());
    EXPECT_TRUE(player->disableShoot.Attribute());
    EXPECT_EQ(recorder->Count(When::WillDefend), 1);
    Play(0.5f);
    EXPECT_TRUE(guard->holding);
    // About 0.5 s of a hold of at most one second is gone, so roughly 0.5 is left.
    EXPECT_LT(guard->CooldownPercentage(), 0.6f) << "the share of the hold left";
    // At 60 frames a second, 0.5 s is 30 frames, which pays 3 bullets. The fourth is allowed for
    // the extra frame Play may run.
    const int paid = 10 - player->storedBullets;
    EXPECT_GE(paid, 3) << "one bullet every ten frames";
    EXPECT_LE(paid, 4);

    // A prevented hit is answered at its source.
    MonsterController* hostile = Spawn(kSlime, MonsterController::Stand::Harm, MonsterController::Type::Default,
                                       {30, 0, 0});
    app.Frame();
    // The hit has to land before Release and within the second the guard can last, or it would not
    // be prevented.
    player->Damage(MonsterController::DamageArgs(hostile, 5));
    EXPECT_EQ(recorder->Count(When::OnShieldHit), 1);

    guard->Release();
    app.Frame();
    EXPECT_FALSE(player->ignoreDamage.Attribute()) << "the guard drops with the button";
    EXPECT_FALSE(player->disableShoot.Attribute());
    EXPECT_TRUE(guard->Doing()) << "the dash follows";
    Play(1.0f);
    EXPECT_FALSE(guard->Doing());
    EXPECT_LT(guard->CooldownPercentage(), 1.0f);
    // Waits a whole further cooldown plus a margin, wherever in the previous wait the cooldown
    // began.
    Play(GameSetting::instance()->playerDefenseCooldown + 0.2f);
    EXPECT_GE(guard->CooldownPercentage(), 1.0f);
}

TEST_F(RocksHoldTest, WithoutStoredBulletsOnlyTheDashRunsAndTheHoldEndsAfterASecond) {
    player->SetStoredBullet(0);
    ASSERT_TRUE(guard->Press({1, 0}, 1.0f, 1.0f));
    EXPECT_FALSE(player->ignoreDamage.Attribute()) << "no bullets, no guard";
    Play(1.5f);
    EXPECT_FALSE(guard->Doing());

    // With 1000 bullets the guard cannot end for lack of them: 1.2 s costs about 7. Release is not
    // called either, so only the time limit can drop it.
    player->SetStoredBullet(1000);
    Play(GameSetting::instance()->playerDefenseCooldown + 0.2f);
    ASSERT_TRUE(guard->Press({1, 0}, 1.0f, 1.0f));
    Play(1.2f);
    EXPECT_FALSE(guard->holding) << "held for at most a second";
    EXPECT_FALSE(player->ignoreDamage.Attribute());
}

} // namespace
} // namespace game
