// The team slots over real frames: joining and leaving, the shared shot
// pool, the features every held monster shares, portraits and team records.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"
#include "game/dungeon/Room.h"
#include "game/player/PlayerFixture.h"
#include "game/projectiles/MainBullet.h"

namespace game {
namespace {

using Stand = MonsterController::Stand;
using Type = MonsterController::Type;

// Hears what the player's object is told about members coming and going.
class TeamListener : public engine::Component {
    ENGINE_DECLARE_MESSAGES()
public:
    // Filled in order of arrival, so a test can check both who was announced and how often. The
    // pointers are only compared, never followed.
    std::vector<Monster*> inserted;
    std::vector<Monster*> deleted;
    void OnPlayerInsertMonster(MonsterController::OnPlayerInsertMonsterArgs& a) { inserted.push_back(a.monster.get()); }
    void OnPlayerDeleteMonster(MonsterController::OnPlayerDeleteMonsterArgs& a) { deleted.push_back(a.monster.get()); }
};
// Messages are matched by these strings, so they must equal the names the player sends; a handler
// under another name would stay silent and its list empty.
ENGINE_MESSAGES(TeamListener, engine::Component,
                ENGINE_RECEIVER(TeamListener, "OnPlayerInsertMonster", OnPlayerInsertMonster),
                ENGINE_RECEIVER(TeamListener, "OnPlayerDeleteMonster", OnPlayerDeleteMonster))

class PlayerTeamTest : public testing::PlayerFixture {};

TEST_F(PlayerTeamTest, AThirdMonsterReplacesTheFighterWhichIsReleasedToBeTakenBack) {
    // The listener has to sit on the player's own object, where the messages are delivered, and be
    // there before the join.
    auto* heard = player->gameObject()->AddComponent<TeamListener>();
    MonsterController* wild = Spawn(kSlime, Stand::Harm, Type::Default, engine::Vector3(20, 0, 0));
    Monster* third = wild->Monster();
    // Both slots are taken and slot 0 fights, so the newcomer takes slot 0 and first is the one
    // pushed out.
    ASSERT_TRUE(player->JoinTeam(wild));
    app.Frame();
    EXPECT_EQ(player->monsters[0]->Monster(), third) << "the fighting slot takes it";
    EXPECT_EQ(player->Monster(), third);
    EXPECT_EQ(player->GetFightingMonsterIndex(), 0);
    EXPECT_EQ(heard->inserted, std::vector<Monster*>{third});
    EXPECT_EQ(heard->deleted, std::vector<Monster*>{first});
    // The old fighter is an actor of its own again, offering the join skill.
    MonsterController* released = first->Controller();
    // The monster is controlled by something other than the player now, which is what makes it a
    // separate actor in the room.
    ASSERT_NE(released, nullptr);
    EXPECT_NE(released, player);
    EXPECT_EQ(released->stand, Stand::Neutral);
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_TRUE(room->HasMonster(first));
    EXPECT_EQ(released->skill.skill.get(), GameSetting::instance()->specialSkills.join.get());
    EXPECT_NEAR((first->transform()->position() - engine::Vector3(20, 0, 0)).magnitude(), 0.0f, 1.0f)
        << "where the newcomer stood";
    EXPECT_FALSE(wild->enabled()) << "the newcomer's own controller lets go";

    // Taking one in with deleteOld removes the fighter for good.
    MonsterController* another = Spawn(kBat, Stand::Harm, Type::Default, engine::Vector3(-20, 0, 0));
    // The last argument is deleteOld. With it the replaced monster leaves the room altogether,
    // unlike first above, which stayed in the room's list.
    ASSERT_TRUE(player->ReplaceFightingMonster(another->Monster(), false, false, true));
    app.Frame();
    EXPECT_EQ(heard->deleted.back(), third);
    EXPECT_FALSE(room->HasMonster(third));
}

TEST_F(PlayerTeamTest, TheTeamSharesOneShotPoolAndLastingShotsFollowTheNewOwner) {
    // Addresses are compared, not contents: two equal copies would not do, since a shot pooled by
    // one member must be found by the other.
    EXPECT_EQ(&first->mirrorBullets(), &player->mirrorBullets);
    EXPECT_EQ(&second->mirrorBullets(), &player->mirrorBullets) << "the idle member uses it too";
    // A pool of a lasting shot: its template first, then two pooled shots.
    std::vector<engine::GameObject*> made;
    auto shot = [&](bool lasting) {
        engine::GameObject* object = engine::GameObject::Create("Shot");
        made.push_back(object);
        auto* bullet = object->AddComponent<MainBullet>();
        bullet->existForever = lasting;
        // Both owner fields start as first, so a different owner later can only come from the
        // rebind.
        bullet->src = first;
        bullet->mon = first;
        return bullet;
    };
    auto& lasting = player->mirrorBullets[1];
    // Entry 0 of a pool is the template and the entries after it are the instances that get fired.
    lasting = {engine::Ref<MainBullet>(shot(true)), engine::Ref<MainBullet>(shot(true)), engine::Ref<MainBullet>(shot(true))};
    auto& plain = player->mirrorBullets[2];
    plain = {engine::Ref<MainBullet>(shot(false)), engine::Ref<MainBullet>(shot(false))};
    // In the lasting pool entries 1 and 2 pass to second and entry 0 stays with first. The plain
    // pool keeps first throughout, because its shots do not have existForever set.
    player->RebindSurroundBullets(second);
    EXPECT_EQ(lasting[0]->src.get(), first) << "the template stays";
    EXPECT_EQ(lasting[1]->src.get(), second);
    EXPECT_EQ(lasting[2]->mon.get(), second);
    EXPECT_EQ(plain[1]->src.get(), first) << "a short-lived shot keeps its owner";
    // The pools are emptied before their shots are destroyed, so the player is not left with
    // handles to dead objects.
    player->mirrorBullets.clear();
    for (engine::GameObject* o : made) engine::Destroy(o);
}

// A floor begins: pools whose template's root is gone go, and so do their shots.
TEST_F(PlayerTeamTest, TrimmingDropsThePoolsOfGoneTemplatesAndTheirShots) {
    // Handles rather than raw pointers, because two of these objects are destroyed inside the
    // test. A handle to a destroyed object reads as false, which lets the cleanup loop skip it.
    std::vector<engine::Ref<engine::GameObject>> made;
    auto shot = [&](bool rooted) {
        engine::GameObject* object = engine::GameObject::Create("Shot");
        made.emplace_back(object);
        auto* bullet = object->AddComponent<MainBullet>();
        if (rooted) {
            // Each shot gets a root object of its own, so destroying one root leaves the other
            // pools untouched.
            engine::GameObject* root = engine::GameObject::Create("Root");
            made.emplace_back(root);
            bullet->root = root;
        }
        return bullet;
    };
    MainBullet* kept = shot(true);
    MainBullet* rootless = shot(true);
    MainBullet* templateGone = shot(true);
    MainBullet* const loose[] = {shot(true), shot(true), shot(true)};
    // The four pools cover four cases: a live template alone, a template whose root goes, a
    // template that goes itself, and a pool with no entries. Only the first may survive the trim.
    player->mirrorBullets[1] = {engine::Ref<MainBullet>(kept)};
    player->mirrorBullets[2] = {engine::Ref<MainBullet>(rootless), engine::Ref<MainBullet>(loose[0])};
    player->mirrorBullets[3] = {engine::Ref<MainBullet>(templateGone), engine::Ref<MainBullet>(loose[1]),
                                engine::Ref<MainBullet>(loose[2])};
    player->mirrorBullets[4] = {};
    // DestroyImmediate takes effect at once, so the handles already read as gone when the trim
    // runs; no frame passes in between.
    engine::DestroyImmediate(rootless->root.get());
    engine::DestroyImmediate(templateGone->gameObject());
    ASSERT_TRUE(player->mirrorBullets[2].front()) << "the handle lives on without its root";
    player->TrimMirrorBullets();
    EXPECT_EQ(player->mirrorBullets.size(), 1u);
    EXPECT_TRUE(player->mirrorBullets.count(1)) << "a live template keeps its pool without instances";
    // One loose shot was in pool 2 and two were in pool 3. Once those pools are dropped nothing
    // would reuse or end them, so the trim has to mark them for removal itself.
    for (MainBullet* b : loose) EXPECT_TRUE(b->markToRemove) << "no shot stays outside every pool";
    player->mirrorBullets.clear();
    for (const auto& o : made)
        if (o) engine::Destroy(o.get());
}

TEST_F(PlayerTeamTest, StandAndRankReachTheIdleMemberAndTheBlockerRidesTheFighter) {
    // second is idle in slot 1, yet its layer must follow the team's side as well, or it would
    // come into the fight on the old one.
    player->SetStand(Stand::Harm, false);
    EXPECT_EQ(second->gameObject()->layer, engine::LayerMask::NameToLayer("Harm")) << "the idle member too";
    player->SetStand(Stand::Help, false);
    EXPECT_EQ(second->gameObject()->layer, engine::LayerMask::NameToLayer("Help"));

    engine::GameObject* blocker = engine::GameObject::Create("Blocker");
    player->blocker = blocker;
    // Exchange makes second the fighter, and the blocker is re-parented to it so that it moves
    // with whoever fights.
    ASSERT_TRUE(player->Exchange());
    EXPECT_EQ(blocker->transform()->parent(), second->transform());
    // The image is optional: a slot without one passes, and a slot that has one must show its
    // member as fighting.
    EXPECT_TRUE(player->monsters[1]->Fighting() || !player->monsters[1]->fightingImage);
    // Index -1 leaves no fighter, so the blocker has no monster to ride and goes back to the
    // player's own transform.
    ASSERT_NE(player->SwitchFightingMonster(-1, false), second) << "none fights";
    EXPECT_EQ(blocker->transform()->parent(), player->transform());
}

TEST_F(PlayerTeamTest, WithoutAnotherMemberTheRandomSwitchLosesTheRun) {
    // The choice is random among the other members, but with two slots and slot 0 fighting only
    // slot 1 is left, so the result is certain.
    EXPECT_EQ(player->SwitchRandomValidFightingMonster(), second) << "the only other member";
    EXPECT_EQ(player->GetFightingMonsterIndex(), 1);
    ASSERT_TRUE(player->DeleteMonster(0));
    // Game overs are compared with the count taken just before, so the check holds whatever the
    // fixture counted earlier.
    const int before = run->gameOvers;
    EXPECT_EQ(player->SwitchRandomValidFightingMonster(), nullptr);
    EXPECT_EQ(run->gameOvers, before + 1);
    // Losing the run also switches the player's object off.
    EXPECT_FALSE(player->gameObject()->activeSelf());
}

TEST_F(PlayerTeamTest, TwoPurpleMembersAreRecordedOnce) {
    run->taskRecords.clear();
    MonsterController* rare = Spawn(kBat, Stand::Neutral, Type::Default, engine::Vector3(10, 0, 0));
    // Rarity is set before the insertion, because the insertion is when the team is checked for
    // two purple members.
    rare->Monster()->start.rarity = Monster::Start::Rarity::Purple;
    // Both starting members are made white, so purple ones can only be those added here.
    first->start.rarity = Monster::Start::Rarity::White;
    second->start.rarity = Monster::Start::Rarity::White;
    // Slot 1 turns purple while slot 0 stays white, which is one purple member and no record.
    // Filling slot 0 with the second purple one further down completes the pair.
    ASSERT_TRUE(player->InsertMonsterTo(1, rare->Monster(), false, false, true));
    auto recorded = [&] {
        int n = 0;
        // The comparison gives 0 or 1, so the sum counts the records of that name and would show a
        // duplicate as 2.
        for (const auto& r : run->taskRecords) n += r.name == "DoublePurpleFightingMonster";
        return n;
    };
    EXPECT_EQ(recorded(), 0) << "one purple member";
    MonsterController* rare2 = Spawn(kSlime, Stand::Neutral, Type::Default, engine::Vector3(12, 0, 0));
    rare2->Monster()->start.rarity = Monster::Start::Rarity::Purple;
    ASSERT_TRUE(player->InsertMonsterTo(0, rare2->Monster(), false, false, true));
    EXPECT_EQ(recorded(), 1);
    // With OVERRIDE merging a later record of this name replaces the value instead of adding to
    // it.
    EXPECT_EQ(run->taskRecords.back().merge, DataManagerTypes::RecordMergeType::OVERRIDE);
}

TEST_F(PlayerTeamTest, APortraitIsFilmedOnItsSlotsLayerAndOnlyWhereAStageExists) {
    // The species' head-renderer rig: a camera with a light.
    engine::GameObject* rig = engine::GameObject::Create("HeadRig", first->transform());
    rig->transform()->SetLocalPosition(engine::Vector3(0, 1, -5));
    engine::GameObject* lens = engine::GameObject::Create("Lens", rig->transform());
    lens->AddComponent<engine::Camera>();
    lens->AddComponent<engine::Light>();
    // The rig hangs on the monster and serves as the source of the portrait. What the stage shows
    // is checked separately, through showRoom.
    first->headRenderer = rig;
    auto texture = std::make_shared<engine::RenderTexture>(64, 64);
    auto* picture = engine::GameObject::Create("Head", player->monsters[0]->transform())->AddComponent<engine::RawImage>();
    // The slot's picture already holds a render texture, and the portrait camera has to draw into
    // that same one for the picture to show the monster.
    picture->SetTexture(texture);
    player->monsters[0]->headRenderer = picture;
    // There is a single stage, for slot 0, which makes slot 1 the case without one at the end.
    player->showRoom.resize(1);
    player->showRoom[0].pos = engine::GameObject::Create("Stage");

    player->CreateHeadRendererForMonster(player->monsters[0].get(), first, 0);
    // The layer name ends in the slot's index, so each slot films on a layer of its own and
    // portraits do not appear in one another's pictures.
    const int layer = engine::LayerMask::NameToLayer("Head Renderer 0");
    // This must hold before the masks are checked, since shifting 1 by a negative layer is
    // undefined.
    ASSERT_GE(layer, 0);
    engine::GameObject* head = player->showRoom[0].head.get();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->transform()->parent(), player->showRoom[0].pos->transform());
    EXPECT_EQ(head->layer, layer);
    engine::Camera* cam = player->showRoom[0].camera.get();
    ASSERT_NE(cam, nullptr);
    // The mask has exactly one bit set: layer 8, for instance, would give 256. The light is held
    // to the same mask, so it lights only this portrait.
    EXPECT_EQ(cam->cullingMask(), 1 << layer);
    EXPECT_EQ(cam->targetTexture(), texture.get());
    ASSERT_NE(player->showRoom[0].light.get(), nullptr);
    EXPECT_EQ(player->showRoom[0].light->cullingMask(), 1 << layer);
    EXPECT_EQ(cam->gameObject()->layer, layer);

    player->CreateHeadRendererForMonster(player->monsters[0].get(), first, 0);
    app.Frame();
    EXPECT_NE(player->showRoom[0].head.get(), head) << "a new portrait replaces the old";

    // Slot 1 lies past the end of showRoom, so the call must return without growing the list or
    // reading beyond it.
    player->CreateHeadRendererForMonster(player->monsters[1].get(), second, 1);
    EXPECT_EQ(player->showRoom.size(), 1u) << "no stage for slot 1: nothing made";
}

} // namespace
} // namespace game
