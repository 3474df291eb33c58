// A shot instance copied field by field is the copy the template writer and
// reader make, for every sample species' shot, and it fires as one.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/io/Instantiate.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/projectiles/MainBullet.h"
#include "game/projectiles/ShotFixture.h"
#include "game/settings/GameSetting.h"
#include "tests/support/CopyDescription.h"

namespace game {
namespace {

using Stand = MonsterController::Stand;

class LiveShotCopyTest : public testing::ShotFixture {};

TEST_F(LiveShotCopyTest, EverySpeciesShotCopiesAsWrittenAndRead) {
    const int species = static_cast<int>(GameSetting::instance()->monsterMap.size());
    ASSERT_GT(species, 0);
    for (int id = 1; id <= species; ++id) {
        SCOPED_TRACE(id);
        MonsterController* actor = Spawn(id, Stand::Help);
        ASSERT_TRUE(actor);
        MainBullet* main = actor->Monster()->mainBullet();
        if (!main) continue;
        engine::GameObject* shot = main->root ? main->root.get() : main->gameObject();
        // Played once, so its run-time state is not the template's.
        actor->LoadAllBullet();
        actor->ShotBullet(Aimed(actor, 30.0f));
        app.RunFrames(3);
        engine::GameObject* direct = engine::Instantiate(shot);
        engine::GameObject* json = engine::InstantiateThroughJson(shot);
        ASSERT_TRUE(direct && json);
        EXPECT_EQ(copy_description::Describe(direct), copy_description::Describe(json));
        engine::DestroyImmediate(direct);
        engine::DestroyImmediate(json);
    }
}

TEST_F(LiveShotCopyTest, ADetachedInstanceFiresFromItsOwnParts) {
    MonsterController* shooter = Spawn(kSlime, Stand::Help);
    MonsterController* target = Spawn(kSlime, Stand::Harm, MonsterController::Type::Wild, engine::Vector3(6, 0, 0));
    ASSERT_TRUE(shooter && target);
    shooter->LoadAllBullet();
    shooter->ShotBullet(Aimed(shooter, 0.0f));
    app.RunFrames(2);
    ASSERT_FALSE(Instances(shooter).empty());
    for (MainBullet* b : Instances(shooter)) {
        ASSERT_TRUE(b->root);
        // Its references point into its own tree, not the template's.
        EXPECT_EQ(b->root->GetComponentInChildren<MainBullet>(true), b);
        for (const auto& e : b->effects) {
            if (e) {
                EXPECT_TRUE(e->transform()->IsChildOf(b->root->transform()));
            }
        }
    }
}

} // namespace
} // namespace game
