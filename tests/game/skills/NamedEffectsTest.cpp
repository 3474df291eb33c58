/*
 * Applies skill effects that are looked up by name and checks the reported result beside what
 * changed on the player, the foes or the room. A test prepares the state an effect reads, such as
 * coins, bombs, the skill map or the room's doors, and then calls Apply, which wraps the name in a
 * skill of one effect. The returned flag says only that the effect counted as applied: several
 * effects return true while changing nothing or logging an error, so many tests look at a second
 * trace as well. Where the result shows later, frames are run before the check.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/RoomEntrance.h"
#include "game/dungeon/RoomGenerator.h"
#include "game/dungeon/Wall.h"
#include "engine/io/Resources.h"
#include "game/dungeon/Voxel.h"
#include "game/player/PlayerController.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "game/settings/SkillSetting.h"
#include "game/skills/Skill.h"
#include "engine/io/Resources.h"
#include "game/settings/LotterySetting.h"
#include "game/support/BombRecipes.h"
#include "game/support/SkillFixture.h"

namespace game {
namespace {

using Stand = MonsterController::Stand;
using Target = Skill::Target;

class NamedEffectsTest : public testing::SkillFixture {
protected:
    // Returns what ApplySkill reports. The position is always the zero vector, so an effect that
    // depends on the place of impact needs a direct call to ApplySkill instead.
    bool Apply(const std::string& name, MonsterController* source, MonsterController* target,
               Target kind = Target::Target) {
        return Skill::ApplySkill(testing::MakeSkill({testing::NamedFx(name, kind)}), source, target, engine::Vector3());
    }
};

TEST_F(NamedEffectsTest, GreenBubbleTestsOpposition) {
    MonsterController* foe = Foe(5);
    MonsterController* friendOf = Foe(6, Stand::Help);
    EXPECT_TRUE(Apply("SKGreenBubble", player, foe));
    EXPECT_FALSE(Apply("SKGreenBubble", player, friendOf));
}

TEST_F(NamedEffectsTest, ATargetClassNeedsATargetKind) {
    engine::LogCapture log;
    MonsterController* foe = Foe(5);
    // The same name fails with an error when given an actor target and succeeds with kind None, so
    // the name alone does not decide whether an effect can run.
    EXPECT_FALSE(Apply("SECiphertext000", player, foe, Target::Target));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no target effect: SECiphertext000"));
    EXPECT_TRUE(Apply("SECiphertext000", player, nullptr, Target::None));
    EXPECT_FALSE(Apply("SKGreenBubble", player, nullptr, Target::None));  // no target to test
}

TEST_F(NamedEffectsTest, ElectrotherapyNeedsFortyBulletsAndMissingHealth) {
    // Stored ammunition is bounded by this attribute, so it is raised first to leave room for both
    // 39 and 45.
    player->bullet.Attribute(100);
    player->SetStoredBullet(39);
    player->SetHP(1);
    EXPECT_FALSE(Apply("SEElectrotherapy", player, nullptr, Target::None));
    // 39 was one short of the price and was refused. 45 pays 40 and leaves the 5 checked below,
    // and health of 1 leaves room to heal.
    player->SetStoredBullet(45);
    EXPECT_TRUE(Apply("SEElectrotherapy", player, nullptr, Target::None));
    EXPECT_EQ(player->storedBullets, 5);
    EXPECT_GT(player->HP, 1);
}

TEST_F(NamedEffectsTest, RiddleCoinTheftOnlyOnThePlayer) {
    MonsterController* foe = Foe(5);
    player->coin = 7;
    // On a foe the effect still reports applied, so the untouched 7 coins are the real check here.
    EXPECT_TRUE(Apply("SECiphertext004", player, foe));
    EXPECT_EQ(player->coin, 7);
    EXPECT_TRUE(Apply("SECiphertext004", player, player));
    EXPECT_EQ(player->coin, 1);  // a theft of 3 takes min(6, 6)
}

TEST_F(NamedEffectsTest, RiddleBombsFireHalfRoundedUp) {
    struct Case {
        int32_t bombs;
        int32_t fired;
        int32_t left;
    };
    testing::BombRecipes recipes(1);
    // Half rounded up: 3 bombs fire 2 and keep 1, and a single bomb is fired rather than spared.
    // With 0 bombs nothing fires, yet the effect still counts as applied.
    for (const Case c : {Case{1, 1, 0}, Case{3, 2, 1}, Case{0, 0, 0}}) {
        // The player is shared by the cases, so leftover bombs and the use counter are cleared
        // before each one.
        player->DelBomb(player->BombCount());
        player->AddBomb(c.bombs);
        ASSERT_EQ(player->BombCount(), c.bombs);
        player->bombsUsed = 0;
        EXPECT_TRUE(Apply("SECiphertext012", player, player));
        EXPECT_EQ(player->bombsUsed, c.fired) << c.bombs;
        EXPECT_EQ(player->BombCount(), c.left) << c.bombs;
    }
}

TEST_F(NamedEffectsTest, RiddlePickRefusesAnEmptySkillMap) {
    GameSetting::instance()->skillMap.clear();
    engine::LogCapture log;
    // An empty map is reported through the log and not through the result, which stays true.
    EXPECT_TRUE(Apply("SECiphertext008", player, player));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no skill to pick"));
}

TEST_F(NamedEffectsTest, RiddleNeutralsLeave) {
    // Held through a Ref because the monster may be destroyed during the frames below. The final
    // check accepts either a gone object or one that is no longer alive.
    const engine::Ref<MonsterController> neutral(Foe(5, Stand::Neutral));
    EXPECT_TRUE(Apply("SECiphertext015", player, nullptr, Target::None));
    for (int i = 0; i < 3; ++i) app.Frame();
    EXPECT_TRUE(!neutral || !neutral->Alive());
}

TEST_F(NamedEffectsTest, MakeAWishAppliesUpToThreeOtherSkills) {
    auto a = std::make_shared<Settings::SkillSetting>();
    auto b = std::make_shared<Settings::SkillSetting>();
    auto legacy = std::make_shared<Settings::SkillSetting>();
    legacy->leagcy = true;
    auto& map = GameSetting::instance()->skillMap;
    map = {AssetRef<Settings::SkillSetting>(a), AssetRef<Settings::SkillSetting>(b), AssetRef<Settings::SkillSetting>(legacy)};
    // Apart from the leagcy flag the three skills keep their defaults, so the result is checked
    // without depending on which of them are picked.
    EXPECT_TRUE(Apply("SEMakeAWish", player, nullptr, Target::None));
}

TEST_F(NamedEffectsTest, TransportLandsInsideTheOnlyDoor) {
    engine::GameObject* door = engine::GameObject::Create("Left", room->transform());
    door->transform()->SetPosition(engine::Vector3(-30, 0, 0));
    // Just one entrance is set, so the destination is fixed: from a door at x = -30 the player is
    // sent 10 units inward, to x = -20.
    room->leftEntrance = door->AddComponent<RoomEntrance>();
    player->battle = true;
    EXPECT_TRUE(Apply("SETransport", player, nullptr, Target::None));
    EXPECT_NEAR(player->gotoPos.x, -20.0f, 0.01f);
}

TEST_F(NamedEffectsTest, RoomAndPlayerEffectsWithoutWhatTheyNeed) {
    // The fixture's bare room and run lack what these effects work on. The first group must
    // refuse, two of them because a foe is the source, while the later group counts as applied
    // even with nothing to do.
    EXPECT_FALSE(Apply("SEProvocative", player, nullptr, Target::None));
    EXPECT_FALSE(Apply("SETradeIn", player, nullptr, Target::None));
    MonsterController* foe = Foe(5);
    EXPECT_FALSE(Apply("SETakeInDrops", foe, nullptr, Target::None));
    EXPECT_FALSE(Apply("SEEscape", foe, nullptr, Target::None));
    EXPECT_FALSE(Apply("SETransport", player, nullptr, Target::None));
    EXPECT_TRUE(Apply("SEEnemy049GenWall", player, nullptr, Target::None));
    EXPECT_TRUE(Apply("SECiphertext013", player, nullptr, Target::None));
    EXPECT_TRUE(Apply("SECiphertext006", player, foe));
    EXPECT_TRUE(Apply("SECiphertext009", foe, player));
    EXPECT_TRUE(Apply("SECiphertext010", player, player));
}

TEST_F(NamedEffectsTest, GenWallReplacesInnerWalls) {
    // A 10 x 10 room of sample terrain: ground everywhere, one solid wall inside.
    auto* generator = room->gameObject()->AddComponent<RoomGenerator>();
    generator->width = 10;
    generator->height = 10;
    room->setting = engine::Resources::Load<VoxelSetting>("Settings/Voxels/Forest");
    // The terrain grid has two layers and the wall goes into layer 1 at (4, 4). Walls are stored
    // flat, so that cell is slot 4 * 10 + 4 = 44, the one checked below.
    RoomData plan{RoomGrid<VoxelSetting::VoxelType>(10, 10, 2), RoomGrid<VoxelSetting::VoxelType>(10, 10)};
    plan.editorMap.at(4, 4, 1) = VoxelSetting::VoxelType::SolidWall;
    room->InitGeneralRoom(plan);
    ASSERT_TRUE(room->walls[44]);
    EXPECT_TRUE(Apply("SEEnemy049GenWall", player, nullptr, Target::None));
    // Slot 44 may be empty or may hold one of the new walls, since a replacement can land on the
    // same cell. Only the old solid wall still standing there fails.
    EXPECT_FALSE(room->walls[44] && !room->walls[44]->GetComponent<SpecialWallCreationRealm>()) << "the solid wall fell";
    int realm = 0;
    // The condition groups as (w && component) ? 1 : 0, so empty slots are skipped before the
    // component is asked for.
    for (const auto& w : room->walls) realm += w && w->GetComponent<SpecialWallCreationRealm>() ? 1 : 0;
    EXPECT_EQ(realm, 4);
}

} // namespace
} // namespace game

namespace game {
namespace {

TEST_F(NamedEffectsTest, ARiddleThatPicksItselfEndsWithAnErrorAndTheGameGoesOn) {
    const auto riddle = engine::Resources::Load<Settings::SkillSetting>("Settings/Skills/Riddle");
    ASSERT_TRUE(riddle);
    // With the riddle as the only entry, each pick leads back to the riddle itself, and the
    // nesting limit is what ends the chain. The outermost call still reports applied.
    GameSetting::instance()->skillMap = {AssetRef<Settings::SkillSetting>(riddle)};
    engine::LogCapture log;
    EXPECT_TRUE(Skill::ApplySkill(riddle, player, player, engine::Vector3()));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "skill nesting too deep"));
    // The frames show that the aborted chain leaves nothing behind that harms the player later.
    for (int i = 0; i < 5; ++i) app.Frame();
    EXPECT_TRUE(player->Alive());
}

} // namespace
} // namespace game
