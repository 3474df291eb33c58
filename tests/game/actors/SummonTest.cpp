/*
 * Puts a summoner in a fight room and checks what Summon makes of a recipe: who is linked, who
 * follows whom, where the newcomers stand and how they are let go. A typical test calls
 * Summoner(), which also spawns the target hero, builds a SummonInfo, passes it to Summon and
 * turns the returned models into controllers with Actors. It then compares the summons and
 * summonsQueue lists, the FollowMonster tree variable and room membership. Linked summons count
 * towards a cap, lottery summons do not. Releases after a death are awaited by stepping the app,
 * so those tests run frames before they look.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/bt/BehaviorTree.h"
#include "engine/bt/BehaviorTreeAsset.h"
#include "engine/bt/BoxedValue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/abilities/Ability.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/FightRoom.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "game/settings/LotterySetting.h"
#include "game/settings/SummonInfo.h"
#include "game/support/ActorFixture.h"

namespace game {
namespace {

using Stand = MonsterController::Stand;
using Type = MonsterController::Type;
using When = Ability::When;
using InfoPtr = std::shared_ptr<SummonInfo>;

// Species ids. The summoner is a kBat and the lottery recipes name kSlime, so a made monster's idx
// tells a mirror copy from a lottery pick.
constexpr int kSlime = 1;
constexpr int kBat = 2;

// A tree holding the variables a summon's tree is handed.
std::shared_ptr<engine::bt::BehaviorTreeAsset> FollowTree() {
    // Followed() looks FollowMonster up by this very string, so a rename here alone would make it
    // return null. The cast hands callers a pointer to a non-const asset.
    return std::const_pointer_cast<engine::bt::BehaviorTreeAsset>(engine::bt::BehaviorTreeAsset::FromJson(
        {{"variables",
          {{{"name", "TargetMonster"}, {"type", "SharedMonsterController"}},
           {{"name", "FollowMonster"}, {"type", "SharedMonsterController"}}}},
         {"root", {{"class", "Idle"}}}},
        "Test/Follow"));
}

MonsterController* Followed(MonsterController* actor) {
    // Null comes back for three different reasons: no tree, no such variable, or a variable that
    // refers to nobody. A test that expects null can't tell them apart.
    const auto* v = actor->behavior ? actor->behavior->GetVariableValue<engine::Ref<MonsterController>>("FollowMonster")
                                    : nullptr;
    return v ? v->get() : nullptr;
}

// Mirror copies of the summoner, one per rank.
InfoPtr MirrorRecipe(std::vector<Type> types, bool queue, bool depand) {
    // Neither a lottery nor built monsters are set, which leaves types as the source: one copy is
    // asked for per entry, and an empty list gives none. With queue the copies join the summoner's
    // follow chain; with depand alone they are linked but stay out of it.
    auto info = std::make_shared<SummonInfo>();
    info->types = std::move(types);
    info->queue = queue;
    info->depand = depand;
    info->behavior = FollowTree();
    return info;
}

MonsterLotterySetting::Select Recipe(int speciesId) {
    // One select with one candidate, both at 100, leaves the draw nothing else to land on, so the
    // tests can expect speciesId without seeding the random generator.
    MonsterLotterySetting::Select s;
    s.name = "summon";
    s.probability = 100;
    s.minFloor = 1;
    s.attackPrepareTime = -1.0f;
    s.attackIdleTime = -1.0f;
    s.coinDropProb = -1;
    s.stand = Stand::Harm;
    s.type = Type::Wild;
    MonsterLotterySetting::MonSelect::Mon mon;
    mon.probability = 100;
    mon.template_ = AssetRef<engine::Template>(GameSetting::instance()->GetMonsterTemplate(speciesId));
    s.monSelect.items.push_back(mon);
    return s;
}

std::shared_ptr<MonsterLotterySetting> LotteryOf(int speciesId) {
    auto lottery = std::make_shared<MonsterLotterySetting>();
    lottery->selects = {Recipe(speciesId)};
    return lottery;
}

std::vector<MonsterController*> Actors(const std::vector<engine::Ref<Monster>>& list) {
    // Order and null entries are kept, so index i here is index i in the source list and two
    // results can be compared with ==. Dropping nulls would hide a hole in a list.
    std::vector<MonsterController*> out;
    for (const auto& m : list) out.push_back(m ? m->Controller() : nullptr);
    return out;
}

std::vector<MonsterController*> Actors(const std::vector<Monster*>& list) {
    // The same mapping for the raw pointers that Summon and DetachAllSummons return, so both sides
    // of a comparison end up as controllers.
    std::vector<MonsterController*> out;
    for (Monster* m : list) out.push_back(m ? m->Controller() : nullptr);
    return out;
}

// Degrees of p around c, in [0, 360).
float AngleOf(const engine::Vector3& p, const engine::Vector3& c) {
    // atan2 yields -180 to 180 degrees, and the negative half is shifted up by a full turn. A
    // point straight below c comes out as -90 and is returned as 270.
    float a = std::atan2(p.y - c.y, p.x - c.x) * 180.0f / 3.14159265f;
    if (a < 0.0f) a += 360.0f;
    return a;
}

// Adds a summoner and its opponent to the fight room fixture. Tests get the summoner as a return
// value and reach the opponent through hero.
class SummonTest : public testing::FightRoomFixture {
protected:
    // A hostile summoner with a tree, facing a helper it targets.
    MonsterController* Summoner(Type type = Type::Default) {
        // A second call would overwrite hero while the earlier summoner still targets the old one,
        // so a test calls this once. The trees are set here because the tests later read their
        // variables and register events on them.
        MonsterController* s = Spawn(kBat, Stand::Harm, type);
        s->SetBehavior(FollowTree());
        hero = SpawnAs<testing::PlayerLike>(kSlime, Stand::Help);
        hero->SetBehavior(FollowTree());
        s->SetTarget(hero, false);
        return s;
    }
    // Asks the fight about the model behind the controller, since room membership is kept by
    // Monster.
    bool InRoom(const MonsterController* actor) const { return fight->HasMonster(actor->Monster()); }

    // Null until Summoner() has run. Besides being the target, it serves as killer, as hitter and
    // as filler for a nearly full summons list.
    MonsterController* hero = nullptr;
};

// With queue off, the copies hang side by side on the summoner: both follow it directly, whereas a
// queued second copy would follow the first.
TEST_F(SummonTest, MirrorRecipeMakesOneLinkedCopyPerRank) {
    MonsterController* s = Summoner();
    const InfoPtr info = MirrorRecipe({Type::Wild, Type::Elite}, false, true);
    // Duration and rooms must reach both copies unchanged, while dmgfOffset is added to the
    // summoner's own dmgf instead of replacing it.
    info->duration = 6.0f;
    info->rooms = 2;
    info->dmgfOffset = 0.5f;
    // The last argument is the place in the lists: -1 puts the new block behind the summons
    // already held, 0 puts it in front.
    const std::vector<Monster*> made = s->Summon(info, s->transform()->position(), -1);
    ASSERT_EQ(made.size(), 2u);
    const std::vector<Type> ranks{Type::Wild, Type::Elite};
    for (size_t i = 0; i < made.size(); ++i) {
        MonsterController* c = made[i]->Controller();
        // A mirror recipe names ranks but no species, so the copies take the summoner's idx.
        EXPECT_EQ(made[i]->idx, kBat);
        EXPECT_EQ(c->type, ranks[i]);
        EXPECT_EQ(c->stand, Stand::Harm);
        EXPECT_EQ(c->Summoner(), s);
        EXPECT_EQ(c->summonInfo, info) << "the recipe is shared, not copied";
        EXPECT_TRUE(InRoom(c));
        EXPECT_EQ(c->GetTarget(), hero);
        EXPECT_EQ(Followed(c), s);
        EXPECT_FLOAT_EQ(c->duration, 6.0f);
        EXPECT_EQ(c->rooms, 2);
        EXPECT_FLOAT_EQ(c->dmgf, s->dmgf + 0.5f);
    }
    // The held list has the same order as the returned models, which is the order of types in the
    // recipe.
    EXPECT_EQ(Actors(s->summons), Actors(made));
    EXPECT_TRUE(s->summonsQueue.empty()) << "dependants do not queue";
}

TEST_F(SummonTest, ARoomTakesAndGivesUpAMonsterWithItsSummons) {
    MonsterController* s = Summoner();
    const std::vector<Monster*> made = s->Summon(MirrorRecipe({Type::Wild}, false, true), s->transform()->position(), -1);
    ASSERT_EQ(made.size(), 1u);
    // Just the summoner is passed to the room, here and in AddMonster below. The link between the
    // two must outlast the removal, because it is what brings the summon back.
    ASSERT_TRUE(fight->RemoveMonster(s->Monster()));
    EXPECT_FALSE(InRoom(made[0]->Controller())) << "the summon leaves with its summoner";
    ASSERT_TRUE(fight->AddMonster(s->Monster()));
    EXPECT_TRUE(InRoom(made[0]->Controller())) << "and comes back with it";
}

TEST_F(SummonTest, LotteriesBringFreeSummonsIntoTheRoomAndTheFight) {
    MonsterController* s = Summoner();
    // A recipe built from a lottery makes a monster with no summoner: it joins the room but
    // neither list of the one who called it.
    auto one = std::make_shared<SummonInfo>(LotteryOf(kSlime));
    one->clearAllDrops = true;
    const std::vector<Monster*> made = s->Summon(one, engine::Vector3(3.0f, 4.0f, 0.0f), -1);
    ASSERT_EQ(made.size(), 1u);
    MonsterController* c = made[0]->Controller();
    EXPECT_EQ(made[0]->idx, kSlime);
    EXPECT_EQ(c->Summoner(), nullptr) << "a free summon";
    EXPECT_TRUE(s->summons.empty());
    EXPECT_TRUE(InRoom(c));
    EXPECT_FLOAT_EQ(c->transform()->position().x, 3.0f);
    EXPECT_FLOAT_EQ(c->transform()->position().y, 4.0f);
    // clearAllDrops shows in two places: there are no coins, and dropped is already set while the
    // monster is still alive.
    EXPECT_EQ(c->drop.coin, 0);
    EXPECT_TRUE(c->dropped);

    // Built monsters come as they are, up to the cap.
    MonsterController* a = Spawn(kSlime, Stand::Harm);
    MonsterController* b = Spawn(kSlime, Stand::Harm);
    auto built = std::make_shared<SummonInfo>();
    // These two already exist and stand in the room, so Summon has to link them and not create
    // anything. With depand set they count towards the cap.
    built->monsters = {engine::Ref<Monster>(a->Monster()), engine::Ref<Monster>(b->Monster())};
    built->depand = true;
    // Just the size of the list matters here, so it is filled with references to one and the same
    // model. At 49 of 50 a single place is left: a takes it, and b stays unlinked and is not
    // returned.
    s->summons.assign(MonsterController::MaxSummons - 1, engine::Ref<Monster>(hero->Monster()));
    const std::vector<Monster*> taken = s->Summon(built, s->transform()->position(), -1);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0], a->Monster());
    EXPECT_EQ(b->Summoner(), nullptr);
}

TEST_F(SummonTest, TheCapAndAnEmptyRecipeChangeNothing) {
    MonsterController* s = Summoner();
    s->summons.assign(MonsterController::MaxSummons - 1, engine::Ref<Monster>(hero->Monster()));
    // Counted with the summoner and hero already in the room, so the final check measures what the
    // calls below added.
    const size_t roomBefore = fight->mons.size();
    // Three copies are asked for and one place is left. The block is cut to fit; it is not refused
    // as a whole.
    const std::vector<Monster*> one = s->Summon(MirrorRecipe({Type::Wild, Type::Wild, Type::Wild}, true, false),
                                                s->transform()->position(), -1);
    EXPECT_EQ(one.size(), 1u) << "49 held: one more fits";
    EXPECT_EQ(s->summons.size(), 50u);
    EXPECT_TRUE(s->Summon(MirrorRecipe({Type::Wild}, true, false), s->transform()->position(), -1).empty());
    EXPECT_TRUE(s->Summon(std::make_shared<SummonInfo>(LotteryOf(kSlime)), engine::Vector3(), -1).size() == 1u)
        << "free summons are not capped";

    // Emptied by hand so that the cap can't be the reason why the next two calls make nothing.
    // This clears the lists alone; the monsters made above stay in the room.
    s->summons.clear();
    s->summonsQueue.clear();
    EXPECT_TRUE(s->Summon(std::make_shared<SummonInfo>(), engine::Vector3(), -1).empty()) << "no types, no copies";
    EXPECT_TRUE(s->Summon(nullptr, engine::Vector3(), -1).empty());
    // One mirror copy and one lottery summon make the 2. The copies that did not fit must not have
    // been left in the room either.
    EXPECT_EQ(fight->mons.size(), roomBefore + 2);
    EXPECT_TRUE(s->summons.empty());
}

TEST_F(SummonTest, QueueChainsBehindTheSummonerAndRechainsOnRemoval) {
    MonsterController* s = Summoner();
    const InfoPtr info = MirrorRecipe({Type::Wild, Type::Wild}, true, false);
    const auto old = Actors(s->Summon(info, s->transform()->position(), -1));
    ASSERT_EQ(old.size(), 2u);
    // The first copy follows the summoner and the second follows the first, so the chain runs s,
    // old[0], old[1].
    EXPECT_EQ(Followed(old[0]), s);
    EXPECT_EQ(Followed(old[1]), old[0]);

    // A block at index 0 goes in front of the queue.
    const auto front = Actors(s->Summon(info, s->transform()->position(), 0));
    ASSERT_EQ(front.size(), 2u);
    // The new block keeps its own order and goes in ahead of the old one. The seam is what has to
    // be relinked: old[0] followed s until now and must follow front[1].
    const std::vector<MonsterController*> chain{front[0], front[1], old[0], old[1]};
    EXPECT_EQ(Actors(s->summonsQueue), chain);
    EXPECT_EQ(Actors(s->summons), chain);
    EXPECT_EQ(Followed(front[0]), s);
    EXPECT_EQ(Followed(old[0]), front[1]);

    // Releasing one in the middle: the next one follows the previous one.
    testing::TriggerRecorder* log = AddRecorder(s);
    // Collects what the summoner's tree is told, next to the ability trigger counted by the
    // recorder. One release must cause exactly one of each.
    std::vector<engine::Object*> heard;
    s->behavior->RegisterEvent("OnSummonDead",
                               [&heard](const engine::bt::BoxedValue& v) { heard.push_back(v.object()); });
    s->RemoveSummon(front[1]->Monster(), true, false);
    EXPECT_EQ(Actors(s->summonsQueue), (std::vector<MonsterController*>{front[0], old[0], old[1]}));
    // front[1] stood between these two, so old[0] moves up to front[0]. Without the relink it
    // would go on following a monster that has left the chain.
    EXPECT_EQ(Followed(old[0]), front[0]);
    EXPECT_EQ(front[1]->Summoner(), nullptr);
    EXPECT_EQ(front[1]->summonInfo, nullptr);
    EXPECT_TRUE(front[1]->Alive()) << "released, not killed";
    EXPECT_EQ(log->Count(When::OnSummonsExit), 1);
    ASSERT_EQ(heard.size(), 1u);
    // The event carries the Monster model, not its controller.
    EXPECT_EQ(heard[0], front[1]->Monster());

    // A model that is no linked summon is ignored.
    s->RemoveSummon(front[1]->Monster());
    s->RemoveSummon(nullptr);
    // Four were linked and one was released. The two ignored calls must neither shorten the list
    // nor fire the trigger again.
    EXPECT_EQ(s->summons.size(), 3u);
    EXPECT_EQ(log->Count(When::OnSummonsExit), 1);

    // old[1] is the last in the queue, so the reset has to walk the whole chain to reach it. It
    // writes -1, not 0.
    old[1]->lastAttackWithSummonerTime = 3.0f;
    s->ResetAllQueueSummonsAttackCooldown();
    EXPECT_FLOAT_EQ(old[1]->lastAttackWithSummonerTime, -1.0f);
}

TEST_F(SummonTest, ASummonsDeathReleasesItFromItsSummoner) {
    MonsterController* s = Summoner();
    const auto made = Actors(s->Summon(MirrorRecipe({Type::Wild, Type::Wild}, true, false),
                                       s->transform()->position(), -1));
    ASSERT_EQ(made.size(), 2u);
    int heard = 0;
    s->behavior->RegisterEvent("OnSummonDead", [&heard](const engine::bt::BoxedValue&) { ++heard; });
    made[0]->Wait();  // its tree has wound down
    made[0]->Kill(hero);
    // The release may come some frames after Kill, so the list is polled. The result of RunUntil
    // is not checked; if time runs out, the next expectation fails instead.
    app.RunUntil([&] { return s->summons.size() == 1u; }, 600);
    EXPECT_EQ(Actors(s->summons), std::vector<MonsterController*>{made[1]});
    // made[1] was following the one that died and now takes its place behind the summoner.
    EXPECT_EQ(Followed(made[1]), s) << "the queue closes up";
    EXPECT_EQ(heard, 1);
    // Another second of play gives a late second release the chance to show up in the count.
    app.RunFor(1.0f);
    EXPECT_EQ(heard, 1) << "released once";
}

TEST_F(SummonTest, ABossTakesItsSummonsAlongOthersLetThemGo) {
    // The boss and the elite below are both given a dependant made from the same kind of recipe,
    // so the summoner's rank is what decides whether it dies along.
    MonsterController* boss = Summoner(Type::Boss);
    const auto bossSummons = Actors(boss->Summon(MirrorRecipe({Type::Wild}, false, true),
                                                 boss->transform()->position(), -1));
    ASSERT_EQ(bossSummons.size(), 1u);
    boss->Kill(hero);
    // An empty list means that the boss's death has dealt with its summons; before that, the check
    // on Alive would come too early.
    app.RunUntil([&] { return boss->summons.empty(); }, 600);
    EXPECT_FALSE(bossSummons[0]->Alive());
    EXPECT_TRUE(boss->summons.empty());

    MonsterController* elite = Spawn(kBat, Stand::Harm, Type::Elite);
    elite->SetBehavior(FollowTree());
    const auto dependant = Actors(elite->Summon(MirrorRecipe({Type::Wild}, false, true), engine::Vector3(), -1));
    // Follower and dependant hang on the same elite, so one death shows both outcomes: the queued
    // one dies, the other is set free.
    const auto follower = Actors(elite->Summon(MirrorRecipe({Type::Wild}, true, false), engine::Vector3(), -1));
    ASSERT_EQ(dependant.size(), 1u);
    ASSERT_EQ(follower.size(), 1u);
    elite->Kill(hero);
    app.RunUntil([&] { return elite->summons.empty(); }, 600);
    EXPECT_TRUE(dependant[0]->Alive()) << "a dependant fights on alone";
    EXPECT_EQ(dependant[0]->Summoner(), nullptr);
    // The tree variable has to be cleared along with the link, or the survivor's tree would still
    // point at its dead leader.
    EXPECT_EQ(Followed(dependant[0]), nullptr);
    EXPECT_FALSE(follower[0]->Alive()) << "a queued follower dies with its leader";
    EXPECT_TRUE(elite->summons.empty());
    EXPECT_TRUE(elite->summonsQueue.empty());
}

TEST_F(SummonTest, DetachListsTheSummonsAndKillsOnlyTheTiedDown) {
    MonsterController* s = Summoner();
    const auto loose = Actors(s->Summon(MirrorRecipe({Type::Wild}, false, true), engine::Vector3(), -1));
    InfoPtr persistent = MirrorRecipe({Type::Wild}, false, true);
    // persist is the one difference between the two recipes, and it is what makes kept[0] die when
    // the summoner lets go.
    persistent->persist = true;
    const auto kept = Actors(s->Summon(persistent, engine::Vector3(), -1));
    const std::vector<Monster*> list = s->DetachAllSummons();
    // The returned list names both summons in the order they were made, including the one that the
    // detach kills.
    EXPECT_EQ(Actors(list), (std::vector<MonsterController*>{loose[0], kept[0]}));
    EXPECT_TRUE(loose[0]->Alive());
    EXPECT_FALSE(kept[0]->Alive());
    EXPECT_TRUE(s->summons.empty());
    // Its later death no longer reaches the old summoner.
    loose[0]->Wait();
    loose[0]->Kill(hero);
    // Three seconds let the death play out, so a release reported late would still fall before the
    // check.
    app.RunFor(3.0f);
    EXPECT_TRUE(s->summons.empty());
}

TEST_F(SummonTest, CircleSpacingAndTheRoomsWalls) {
    MonsterController* s = Summoner();
    const engine::Vector3 at = room->transform()->position();
    // Four copies share the full circle, which puts them 90 degrees apart on a ring of 5 around
    // the point.
    InfoPtr info = MirrorRecipe({Type::Wild, Type::Wild, Type::Wild, Type::Wild}, false, true);
    info->distance = 5.0f;
    const auto four = Actors(s->Summon(info, at, -1));
    ASSERT_EQ(four.size(), 4u);
    // The ring starts at an angle the test does not know in advance, so the others are measured
    // from the first copy.
    const float first = AngleOf(four[0]->transform()->position(), at);
    for (int i = 0; i < 4; ++i) {
        const engine::Vector3 p = four[i]->transform()->position();
        EXPECT_NEAR(std::hypot(p.x - at.x, p.y - at.y), 5.0f, 1e-3f);
        // Adding 360 before the remainder keeps the difference positive. With the first copy at
        // 300 degrees the second stands at 30, and 30 - 300 + 360 gives 90.
        EXPECT_NEAR(std::fmod(AngleOf(p, at) - first + 360.0f, 360.0f), 90.0f * i, 1e-2f);
        EXPECT_FLOAT_EQ(p.z, 0.0f);
    }
    EXPECT_NEAR(first - std::round(first), 0.0f, 1e-2f) << "whole degrees";

    // Beside the east wall (the room is 150 wide): pulled in to 10 short of it.
    const float halfW = static_cast<float>(GameSetting::instance()->roomWidth * 5);
    const float halfH = static_cast<float>(GameSetting::instance()->roomHeight * 5);
    InfoPtr wide = MirrorRecipe({Type::Wild, Type::Wild, Type::Wild}, false, true);
    wide->distance = 40.0f;
    // The ring's centre lies on the wall itself. Three copies 120 degrees apart have at least one
    // within 60 degrees of due east, which would stand at 75 + 20 = 95 or more from the room's
    // centre. So the limit of 65 is put to use whatever the starting angle.
    const auto three = Actors(s->Summon(wide, engine::Vector3(at.x + halfW, at.y, 0.0f), -1));
    ASSERT_EQ(three.size(), 3u);
    for (MonsterController* c : three) {
        const engine::Vector3 p = c->transform()->position();
        EXPECT_LE(p.x, at.x + halfW - 10.0f + 1e-3f);
        EXPECT_LE(std::abs(p.y - at.y), halfH - 10.0f + 1e-3f);
    }

    // Gathering ignores the walls: both levels on a ring of 10.
    const engine::Vector3 edge(at.x + halfW, at.y, 0.0f);
    // The list now holds seven summons, the four from the first ring and the three from the
    // second, and they are gathered around one point.
    s->Aggregate(edge);
    for (const auto& m : s->summons) {
        const engine::Vector3 p = m->transform()->position();
        EXPECT_NEAR(std::hypot(p.x - edge.x, p.y - edge.y), 10.0f, 1e-3f);
    }
    // A ring of 10 around 75 reaches from 65 to 85. A summon beyond 65 proves that the pull
    // towards the room was not applied here.
    EXPECT_TRUE(std::any_of(s->summons.begin(), s->summons.end(), [&](const engine::Ref<Monster>& m) {
        return m->transform()->position().x > at.x + halfW - 10.0f;
    }));
}

TEST_F(SummonTest, RandomPlacementStaysInsideTheRoom) {
    MonsterController* s = Summoner();
    const engine::Vector3 at = room->transform()->position();
    InfoPtr info = MirrorRecipe({Type::Wild, Type::Wild, Type::Wild}, false, true);
    // A negative distance asks for a random place instead of a ring.
    info->distance = -1.0f;
    const float halfW = static_cast<float>(GameSetting::instance()->roomWidth * 5);
    const float halfH = static_cast<float>(GameSetting::instance()->roomHeight * 5);
    // The point lies 500 to the east, far outside the room, so the copies pass only if the place
    // is kept within the walls and not merely scattered around the point.
    for (MonsterController* c : Actors(s->Summon(info, engine::Vector3(at.x + 500.0f, at.y, 0.0f), -1))) {
        const engine::Vector3 p = c->transform()->position();
        EXPECT_LE(std::abs(p.x - at.x), halfW - 10.0f + 1e-3f);
        EXPECT_LE(std::abs(p.y - at.y), halfH - 10.0f + 1e-3f);
        EXPECT_TRUE(InRoom(c));
    }
}

TEST_F(SummonTest, WithoutACurrentRoomSummonsStayAtThePoint) {
    MonsterController* s = Summoner();
    // Takes away the room the run is currently in. Summon then has no walls to hold the copy in
    // and no fight to add it to.
    run->cells[0][0].room = nullptr;
    // The height of 3 is dropped even without a room: x and y are taken as given and z becomes 0.
    const auto made = Actors(s->Summon(MirrorRecipe({Type::Wild}, false, true), engine::Vector3(7.0f, 8.0f, 3.0f), -1));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_FALSE(InRoom(made[0]));
    EXPECT_EQ(made[0]->room.get(), nullptr);
    const engine::Vector3 p = made[0]->transform()->position();
    EXPECT_FLOAT_EQ(p.x, 7.0f);
    EXPECT_FLOAT_EQ(p.y, 8.0f);
    EXPECT_FLOAT_EQ(p.z, 0.0f);
    EXPECT_EQ(made[0]->Summoner(), s);
}

TEST_F(SummonTest, AtTargetRecipesCentreOnTheSummonersTarget) {
    MonsterController* s = Summoner();
    // The target is moved well away from the point passed to Summon, so the position shows which
    // of the two was used.
    hero->transform()->SetPosition(engine::Vector3(12.0f, -6.0f, 0.0f));
    InfoPtr info = MirrorRecipe({Type::Wild}, false, true);
    info->summonAtTarget = true;
    const auto made = Actors(s->Summon(info, engine::Vector3(1.0f, 1.0f, 0.0f), -1));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_FLOAT_EQ(made[0]->transform()->position().x, 12.0f);
    EXPECT_FLOAT_EQ(made[0]->transform()->position().y, -6.0f);

    // The same recipe again, still with summonAtTarget set, to show that it falls back to the
    // point when there is nobody to centre on.
    s->ClearTarget();
    const auto plain = Actors(s->Summon(info, engine::Vector3(1.0f, 1.0f, 0.0f), -1));
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_FLOAT_EQ(plain[0]->transform()->position().x, 1.0f) << "no target: at the point";
}

// expected counts rounds of the whole recipe, not monsters; the test multiplies it by the three
// types.
struct CopyCase {
    SummonInfo::CopyType copy;
    size_t expected;
};

class SummonCopyTest : public SummonTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(SummonCopyTest, CopiesRepeatTheRecipeWithNewLifetimes) {
    MonsterController* s = Summoner();
    // Three types per round keep the outcomes apart: Enable gives 3 copies, EnableRepeat 9 and
    // Disable none, in which case the loop below does not run.
    InfoPtr info = MirrorRecipe({Type::Wild, Type::Wild, Type::Wild}, false, true);
    info->copyType = GetParam().copy;
    info->duration = 9.0f;
    ASSERT_EQ(s->Summon(info, engine::Vector3(), -1).size(), 3u);
    const auto copies = Actors(s->CopySummons(4.0f, 1));
    EXPECT_EQ(copies.size(), GetParam().expected * 3);
    for (MonsterController* c : copies) {
        EXPECT_FLOAT_EQ(c->duration, 4.0f);
        EXPECT_EQ(c->rooms, 1);
        // Summons share their recipe by pointer. Writing 4 seconds into the shared one would also
        // change the three originals, so the copies need one of their own.
        EXPECT_NE(c->summonInfo, info) << "a clone carries the new lifetimes";
    }
    EXPECT_FLOAT_EQ(info->duration, 9.0f) << "the original recipe stays";
}

INSTANTIATE_TEST_SUITE_P(Kinds, SummonCopyTest,
                         ::testing::Values(CopyCase{SummonInfo::CopyType::Enable, 1},
                                           CopyCase{SummonInfo::CopyType::EnableRepeat, 3},
                                           CopyCase{SummonInfo::CopyType::Disable, 0}),
                         [](const ::testing::TestParamInfo<CopyCase>& info) {
                             // The names become part of the test names, which must be unique and
                             // made of letters, digits and underscores.
                             return std::string(EnumTraits<SummonInfo::CopyType>::Name(info.param.copy));
                         });

TEST_F(SummonTest, ChildSummonsAreListedDepthFirst) {
    MonsterController* s = Summoner();
    const auto top = Actors(s->Summon(MirrorRecipe({Type::Wild, Type::Wild}, false, true), engine::Vector3(), -1));
    ASSERT_EQ(top.size(), 2u);
    // The child is given to the first of the two, because that is where the orders differ: level
    // by level would list top[1] before below[0].
    const auto below = Actors(top[0]->Summon(MirrorRecipe({Type::Wild}, false, true), engine::Vector3(), -1));
    ASSERT_EQ(below.size(), 1u);
    EXPECT_EQ(s->GetChildSummons(), (std::vector<MonsterController*>{top[0], below[0], top[1]}));
}

TEST_F(SummonTest, HealingSummonsByPercentRoundsDown) {
    MonsterController* s = Summoner();
    const auto made = Actors(s->Summon(MirrorRecipe({Type::Wild}, false, true), engine::Vector3(), -1));
    ASSERT_EQ(made.size(), 1u);
    MonsterController* c = made[0];
    // Half of 33 is 16.5, so the odd maximum makes the rounding visible. Starting from 1 HP the
    // result is 17, well below the maximum, so the heal is not cut short.
    c->health.Attribute(33);
    c->healthRate.Attribute(1.0f);
    c->SetHP(1);
    const int32_t before = c->HP;
    EXPECT_TRUE(s->HealthSummons(50));
    EXPECT_EQ(c->HP - before, 16);
    c->SetHP(c->health.Attribute());
    EXPECT_FALSE(s->HealthSummons(50)) << "nothing to restore";
}

TEST_F(SummonTest, TargetsSpreadDownTheSummonTree) {
    MonsterController* s = Summoner();
    const auto top = Actors(s->Summon(MirrorRecipe({Type::Wild}, false, true), engine::Vector3(), -1));
    const auto below = Actors(top[0]->Summon(MirrorRecipe({Type::Wild}, false, true), engine::Vector3(), -1));
    MonsterController* other = SpawnAs<testing::PlayerLike>(kSlime, Stand::Help);
    // The new target is set on the top summoner alone. below[0] has a different summoner, so it
    // can learn of the change only through top[0].
    s->SetTarget(other, false);
    EXPECT_EQ(top[0]->GetTarget(), other);
    EXPECT_EQ(below[0]->GetTarget(), other);
}

TEST_F(SummonTest, GuardingSummonsTakeTheHitFirst) {
    MonsterController* s = Summoner();
    // Ahead of the guard in the list, a summon that does not guard.
    const auto bystander = Actors(s->Summon(MirrorRecipe({Type::Wild}, false, true), engine::Vector3(), -1));
    ASSERT_EQ(bystander.size(), 1u);
    const int32_t bystanderHp = bystander[0]->HP;
    InfoPtr info = MirrorRecipe({Type::Wild}, false, true);
    info->protectOfSummoner = true;
    const auto guard = Actors(s->Summon(info, engine::Vector3(), -1));
    ASSERT_EQ(guard.size(), 1u);
    // With 1000 HP the guard outlives the hit, so its loss of HP is the full amount it took and is
    // not cut off at zero.
    guard[0]->health.Attribute(1000);
    guard[0]->SetHP(1000);
    const int32_t hp = s->HP;
    const int32_t guardHp = guard[0]->HP;
    const int32_t taken = s->TryProtect(hero, 10, MonsterController::DamageArgs(hero, 10));
    // TryProtect returns what the guard lost. The test compares the two values and does not assume
    // 10, so it holds if the guard's own figures change the damage.
    EXPECT_EQ(taken, guardHp - guard[0]->HP);
    EXPECT_GT(taken, 0);
    EXPECT_EQ(s->HP, hp);
    EXPECT_EQ(bystander[0]->HP, bystanderHp) << "only guards take their summoner's hits";

    MonsterController::DamageArgs pure(hero, 10);
    pure.trueDamage = true;
    EXPECT_EQ(s->TryProtect(hero, 10, pure), 0) << "true damage is not guarded";
}

TEST_F(SummonTest, EverySummonHearsItsSummonerTakeABodyHit) {
    MonsterController* s = Summoner();
    const auto made = Actors(s->Summon(MirrorRecipe({Type::Wild, Type::Wild}, false, true),
                                       s->transform()->position(), -1));
    ASSERT_EQ(made.size(), 2u);
    // One list per summon, sized before the handlers are registered, as they keep a reference to
    // it. The index is captured by value because the loop goes on changing it.
    std::vector<std::vector<engine::Object*>> heard(made.size());
    for (size_t i = 0; i < made.size(); ++i)
        made[i]->behavior->RegisterEvent("OnSummonerBodyHit", [&heard, i](const engine::bt::BoxedValue& v) {
            heard[i].push_back(v.object());
        });
    s->Damage(MonsterController::DamageArgs(hero, 10));
    // The event names the one who hit, and it has to arrive once at both summons.
    for (const auto& h : heard) EXPECT_EQ(h, std::vector<engine::Object*>{hero});

    // Indirect hits and hits of nothing are no body hits.
    MonsterController::DamageArgs poison(hero, 10);
    poison.indirect = true;
    s->Damage(poison);
    s->Damage(MonsterController::DamageArgs(hero, 0));
    // Still the single entry from the first hit: neither the indirect hit nor the one of 0 was
    // passed on.
    for (const auto& h : heard) EXPECT_EQ(h.size(), 1u);
}

} // namespace
} // namespace game
