/*
 * Follows the player's bombs from being gained to the blast, the save and the loss of the carrier.
 * AddBomb puts a carrier in player->bomb, whose skill brings the first uses and becomes the one
 * the skill button works. Firing goes through the "Act4" button or a direct UseBomb, takes a use,
 * and lets the carrier go once none are left. The first fixture builds its bombs from recipes and
 * listens to the messages sent on the player's object, while the second runs the same path on the
 * sample content. Blasts need game time, so the tests step the app before they look at HP.
 */
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Message.h"
#include "engine/core/Transform.h"
#include "engine/input/InputFeed.h"
#include "engine/io/Resources.h"
#include "game/actors/controllers/SimpleControllers.h"
#include "game/skills/Skill.h"
#include "game/player/PlayerFixture.h"
#include "game/support/BombRecipes.h"

namespace game::testing {
namespace {

using Stand = MonsterController::Stand;

// What the player's abilities hear of its bombs.
class BombNews : public engine::Component {
    ENGINE_DECLARE_MESSAGES()
public:
    std::vector<engine::Ref<MonsterController>> hits;
    int ready = 0;
    void OnHit(PlayerController::OnHitMsgArgs& args) { hits.push_back(args.target); }
    // A message without a bomb is not counted, so ready == 1 also proves that the bomb was handed
    // over.
    void OnReady(PlayerController::OnBombReadyMsgArgs& args) { ready += args.bomb ? 1 : 0; }
};
// The handlers are reached by these message names, so a name that differs from the one sent would
// leave hits empty and ready at 0 without an error.
ENGINE_MESSAGES(BombNews, engine::Component, ENGINE_RECEIVER(BombNews, "OnPlayerExplosionHitMsg", OnHit),
                ENGINE_RECEIVER(BombNews, "OnPlayerBombReadyMsg", OnReady))

class PlayerBombTest : public PlayerFixture {
protected:
    // The base goes first because it provides the player that BombNews is attached to.
    void SetUp() override {
        PlayerFixture::SetUp();
        recipes.emplace(1);  // after the fixture has loaded the settings
        news = player->gameObject()->AddComponent<BombNews>();
    }
    // Reverse of SetUp: the recipes go while the base fixture still stands.
    void TearDown() override {
        recipes.reset();
        PlayerFixture::TearDown();
    }
    // Gives null while no carrier is held, so tests assert it before reading through it.
    MonsterController* Carrier() const { return player->bomb ? player->bomb->Controller() : nullptr; }
    // Fired bombs in the room: instant bombs still standing.
    int LiveBombs() const {
        int n = 0;
        // The cast picks the fired bombs out of the room's Help actors; other actors on that side,
        // such as a plain ally, add 0.
        for (MonsterController* actor : room->GetMonsters(Stand::Help, false))
            n += dynamic_cast<InstantBombFireMouth*>(actor) != nullptr;
        return n;
    }

    // Optional, so that building the recipes can wait for SetUp instead of happening with the
    // fixture object.
    std::optional<BombRecipes> recipes;
    BombNews* news = nullptr;
};

TEST_F(PlayerBombTest, AFreshCarrierBringsItsUsesAndOnlyTheRestIsAdded) {
    EXPECT_EQ(player->BombCount(), 0);
    EXPECT_EQ(player->AddBomb(3), 3) << "1 from the carrier's skill + 2 added";
    ASSERT_TRUE(Carrier());
    EXPECT_EQ(Carrier()->summoner.get(), player) << "the carrier follows the player";
    EXPECT_EQ(player->BombCount(), 3);
    EXPECT_EQ(player->AddBomb(0), 0);
    // AddBomb returns what was really gained: 3 are held and the cap is 99, so 200 asked for gives
    // 99 - 3 = 96.
    EXPECT_EQ(player->AddBomb(200), 96) << "kept within 99";
    // DelBomb returns a negative change, limited by what is held: 100 asked of 99 gives -99.
    EXPECT_EQ(player->DelBomb(100), -99);
    EXPECT_EQ(player->BombCount(), 0);
    EXPECT_EQ(player->DelBomb(1), 0) << "nothing left to take";
}

TEST_F(PlayerBombTest, WithoutACarrierNoBombIsFired) {
    // Without a carrier both calls must do nothing and say so by their result, and a refused use
    // must not raise bombsUsed.
    EXPECT_EQ(player->DelBomb(2), 0);
    EXPECT_FALSE(player->UseBomb());
    EXPECT_EQ(player->bombsUsed, 0);
}

TEST_F(PlayerBombTest, TheSkillButtonFiresABombThatBlastsTheFoesAround) {
    MonsterController* near = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, engine::Vector3(8, 0, 0));
    MonsterController* far = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, engine::Vector3(80, 0, 0));
    Enter();  // the current room is active: a fired bomb lights its fuse
    app.RunFor(1.5f);  // the foes have appeared
    // Both values are taken after the foes have appeared and before the shot, so the differences
    // below come from the blast.
    const int32_t nearHp = near->HP;
    const int32_t farHp = far->HP;
    ASSERT_EQ(player->AddBomb(2), 2);
    ASSERT_EQ(player->GetActiveSkillSource(), Carrier()) << "the carrier's skill is the button's";

    engine::InputFeed::PressButton("Act4");
    // The press has to be held over a frame to be read; the checks after it see the state of that
    // same frame.
    app.Frame();
    engine::InputFeed::ReleaseButton("Act4");
    EXPECT_EQ(player->bombsUsed, 1);
    EXPECT_EQ(news->ready, 1) << "the abilities hear the bomb is ready";
    EXPECT_EQ(player->BombCount(), 1) << "the use counted down";
    app.RunFor(3.0f);  // the fuse, then the death delay, then the blast
    EXPECT_EQ(nearHp - near->HP, 7) << "the blast hit the foe beside it";
    EXPECT_EQ(far->HP, farHp) << "out of the blast's reach";
    // One entry means the far foe sent no hit message either, which its unchanged HP alone would
    // not show.
    ASSERT_EQ(news->hits.size(), 1u);
    EXPECT_EQ(news->hits[0].get(), near);
    EXPECT_EQ(LiveBombs(), 0) << "the bomb is gone";
}

TEST_F(PlayerBombTest, AUsedUpCarrierLeavesWhenABombIsFired) {
    ASSERT_EQ(player->AddBomb(1), 1);
    // Kept apart because player->bomb is cleared by the shot, and the test still has to watch what
    // becomes of the carrier.
    const engine::Ref<game::Monster> carrier(player->bomb.get());
    player->DelBomb(1);
    // The count is already 0 here, yet the use succeeds: what UseBomb needs is a carrier, which
    // DelBomb left in place. The test above covers the refusal without one.
    EXPECT_TRUE(player->UseBomb(engine::Vector3(12, 4, 0)));
    EXPECT_FALSE(player->bomb) << "no uses left: the carrier goes";
    app.RunFor(5.0f);
    // Passes whether the carrier has been destroyed, which empties the reference, or has merely
    // been switched off.
    EXPECT_FALSE(carrier && carrier->gameObject()->activeInHierarchy());
    EXPECT_EQ(player->BombCount(), 0);
}

TEST_F(PlayerBombTest, BombsSurviveASaveAndResumeWithoutGrowing) {
    // Set before the first AddBomb, since the carrier takes its uses from the skill when it is
    // made. The 5 below are then 3 brought and 2 added.
    recipes->useSkill->times = 3;  // a fresh carrier brings 3 uses
    GameData::Save save;
    ASSERT_EQ(player->AddBomb(5), 5);
    player->Save(save);
    EXPECT_EQ(save.bomb, 5);
    // The carrier is still held here, so loading must set the count to 5 and not add the saved 5
    // to it.
    player->Load(save);
    EXPECT_EQ(player->BombCount(), 5);
    save.bomb = 1;
    player->DelBomb(99);
    // The carrier is sent away and the reference cleared by hand, so that the next Load must make
    // a fresh one. That one brings 3 uses, which have to be cut to the saved 1.
    player->bomb->Controller()->Disappear();
    player->bomb = nullptr;
    player->Load(save);
    EXPECT_EQ(player->BombCount(), 1) << "a carrier bringing 3 keeps the one saved";
    save.bomb = 0;
    player->Load(save);
    EXPECT_EQ(player->BombCount(), 0);
}


// The sample content's bombs: the bomb pack's skill gives a carrier whose
// carried skill fires the sample fired bomb, which blasts the foes beside it.
class SampleBombTest : public PlayerFixture {
protected:
    MonsterController* Carrier() const { return player->bomb ? player->bomb->Controller() : nullptr; }
    // The second frame lets the release be read, so that the next call counts as a new press and
    // not as a button still held.
    void Fire() {
        engine::InputFeed::PressButton("Act4");
        app.Frame();
        engine::InputFeed::ReleaseButton("Act4");
        app.Frame();
    }
};

TEST_F(SampleBombTest, TheBombPackGivesBombsThatFireAndTheUsedUpCarrierGoes) {
    const auto pack = engine::Resources::Load<Settings::SkillSetting>("Settings/Skills/BombPack");
    ASSERT_TRUE(pack);
    ASSERT_TRUE(GameSetting::instance()->specialSummons.firedBomb) << "the sample settings name the fired bomb";
    MonsterController* near = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, engine::Vector3(8, 0, 0));
    Enter();
    app.RunFor(1.5f);  // the foe has appeared

    EXPECT_TRUE(Skill::ApplySkill(pack, player, player, player->transform()->position())) << "AddPlayerBomb";
    ASSERT_TRUE(Carrier());
    const engine::Ref<game::Monster> carrier(player->bomb.get());
    // Read from the content instead of being fixed, so the sample skill may change its number of
    // uses without breaking the test.
    const int32_t uses = player->BombCount();
    ASSERT_GE(uses, 1) << "the carrier's skill brings its uses";
    ASSERT_EQ(player->GetActiveSkillSource(), Carrier());

    const int32_t hp = near->HP;
    Fire();  // UsePlayerBomb
    EXPECT_EQ(player->bombsUsed, 1);
    EXPECT_EQ(player->BombCount(), uses - 1);
    app.RunFor(3.0f);
    EXPECT_LT(near->HP, hp) << "the blast hit the foe beside it";

    // Starts at 1 because one use is spent already: with 3 uses the loop fires twice, which makes
    // 3 in all.
    for (int i = 1; i < uses; ++i) Fire();
    EXPECT_EQ(player->bombsUsed, uses);
    EXPECT_FALSE(player->bomb) << "used up: the carrier goes";
    app.RunFor(3.0f);
    EXPECT_FALSE(carrier && carrier->gameObject()->activeInHierarchy());
    EXPECT_EQ(player->BombCount(), 0);
}

} // namespace
} // namespace game::testing
