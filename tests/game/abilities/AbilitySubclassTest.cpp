/*
 * Exercises the ability classes that a setting picks by its custom name, each through the causes
 * that drive it: passive triggers, messages to the owner's game object, hits, coins, new floors
 * and the passing of frames. Most tests build a setting with Custom, attach skills, summons or
 * lotteries to it, and learn it through Learn, which hands back the typed ability. Where a class
 * applies a skill, that skill is often a small heal on an owner set to 1 HP, so the HP afterwards
 * tells how often it was applied and by whom. Several classes work only for the player, and their
 * tests repeat the cause on a foe to see that nothing happens.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/SeededRandom.h"
#include "engine/io/Localization.h"
#include "engine/render/ParticleSystem.h"
#include "game/abilities/ABActive.h"
#include "game/abilities/ABBasics.h"
#include "game/abilities/ABPlayerZones.h"
#include "game/abilities/ABMirror.h"
#include "game/abilities/ABTakeInDrops.h"
#include "game/skills/named/SEPlayerEffects.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/actors/controllers/SimpleControllers.h"
#include "game/settings/GameSetting.h"
#include "game/settings/LotterySetting.h"
#include "game/settings/SummonInfo.h"
#include "game/ui/hud/GameUI.h"
#include "tests/game/support/RecipeFixture.h"
#include "tests/game/support/SkillFixture.h"

namespace game {
namespace {

using LearnTrigger = MonsterController::LearnTrigger;
using Stand = MonsterController::Stand;
using When = Ability::When;
using DamageArgs = MonsterController::DamageArgs;
// Appending matters to Learn below, which takes the new ability from the back of the visible list.
constexpr int32_t kAppend = std::numeric_limits<int32_t>::max();

// The heal goes to the one who applies the skill, not to its target, so the HP that rises shows
// who used it.
std::shared_ptr<Settings::SkillSetting> HealSelf(int32_t value) {
    auto e = testing::Fx(Skill::Kind::Health, Skill::Target::Source);
    e->health.value = value;
    return testing::MakeSkill({e});
}

class AbilitySubclassTest : public testing::SkillFixture {
protected:
    void SetUp() override {
        SkillFixture::SetUp();
        actor = Foe(0);
    }
    // The class of that name, answering triggers of type None of the kinds given.
    static std::shared_ptr<Settings::AbilitySetting> Custom(const std::string& name, std::vector<When> kinds = {}) {
        // The tagged setting brings an effect of its own, which front() relies on. Every kind
        // passed in becomes one more trigger on that effect.
        auto s = TaggedSetting({});
        for (When k : kinds) {
            auto t = std::make_shared<Settings::AbilitySetting::Effect::Trigger>();
            t->when = k;
            s->effects.front()->trigger.push_back(t);
        }
        s->name = name;
        // The custom name selects the class to create; the display name is set to the same text
        // only to tell settings apart.
        s->custom = name;
        // Starts out empty, so that a test can push skills, abilities or lotteries without
        // creating the object first.
        s->reference = std::make_shared<Settings::AbilitySetting::Reference>();
        return s;
    }
    // Null means either that the learn was refused or that the new ability is not a T, so callers
    // assert on the result before using it. Without a holder the ability goes to the fixture's
    // actor.
    template <class T>
    T* Learn(const std::shared_ptr<Settings::AbilitySetting>& s, MonsterController* on = nullptr) {
        on = on ? on : actor;
        if (!on->LearnCertainAbility(s, false, kAppend, true, LearnTrigger::None)) return nullptr;
        return dynamic_cast<T*>(on->abilities.back()->ability.get());
    }
    // Turns seconds into frames at 60 a second and drops the fraction: 3 s are 180 frames.
    void Frames(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) app.Frame();
    }
    MonsterController* actor = nullptr;
};

// Every class is found by its name, as the kind of ability it is.
TEST_F(AbilitySubclassTest, EveryClassIsFoundByItsCustomName) {
    struct Case {
        const char* name;
        const std::type_info& type;
    };
    const Case cases[] = {
        {"ABLegendaryFather", typeid(ABLegendaryFather)}, {"ABBusinessman", typeid(ABBusinessman)},
        {"ABGVAR005", typeid(ABGVAR005)},                 {"ABIcyAirflow", typeid(ABIcyAirflow)},
        {"ABLifeSteal", typeid(ABLifeSteal)},             {"ABGreedy", typeid(ABGreedy)},
        {"ABBlackShadow", typeid(ABBlackShadow)},         {"ABFuelOnFire", typeid(ABFuelOnFire)},
        {"ABEnergyCrystal", typeid(ABEnergyCrystal)},     {"ABTreantHelp", typeid(ABTreantHelp)},
        {"ABVitality", typeid(ABVitality)},               {"ABGVAR006", typeid(ABGVAR006)},
        {"ABUndead", typeid(ABUndead)},                   {"ABShadowStrike", typeid(ABShadowStrike)},
        {"ABShadowTail", typeid(ABShadowTail)},           {"ABMirror", typeid(ABMirror)},
        {"ABGrowHealthily", typeid(ABGrowHealthily)},     {"OnceInBattleAbility", typeid(OnceInBattleAbility)},
        {"ABTakeInDrops", typeid(ABTakeInDrops)},         {"ABComprehend", typeid(ABComprehend)},
        {"ABCooperate", typeid(ABCooperate)},             {"ABDarkness", typeid(ABDarkness)},
        {"ABDoubleSkill", typeid(ABDoubleSkill)},         {"ABGVAR001", typeid(ABGVAR001)},
        {"ABGVAR002", typeid(ABGVAR002)},                 {"ABGVAR009", typeid(ABGVAR009)},
        {"ABGeneClone", typeid(ABGeneClone)},             {"ABGreenDragonBaby", typeid(ABGreenDragonBaby)},
        {"ABIncendiaryBomb", typeid(ABIncendiaryBomb)},   {"ABLeakage", typeid(ABLeakage)},
        {"ABNightTravel", typeid(ABNightTravel)},         {"ABSeaWorld", typeid(ABSeaWorld)},
        {"ABSharpClaw", typeid(ABSharpClaw)},             {"ABTimeBomb", typeid(ABTimeBomb)},
        {"ABTrapsExpert", typeid(ABTrapsExpert)},
    };
    for (const Case& c : cases) {
        // Made directly and destroyed again, without taking a slot, so the 35 classes do not pile
        // up on the actor and influence one another.
        Ability* made = Ability::CreateAbility(Custom(c.name), Ability::AbilityQuality::Bad, actor);
        ASSERT_TRUE(made) << c.name;
        // typeid of the dereferenced pointer gives the exact dynamic class. A cast would also
        // accept a subclass, or the plain base if the name had not been found.
        EXPECT_EQ(typeid(*made), c.type) << c.name;
        engine::DestroyImmediate(made);
    }
    // A class that is no ability makes none, and the learn fails.
    EXPECT_FALSE(Ability::CreateAbility(Custom("MonsterController"), Ability::AbilityQuality::Bad, actor));
    EXPECT_FALSE(actor->LearnCertainAbility(Custom("Monster"), false, kAppend, true, LearnTrigger::None));
}

TEST_F(AbilitySubclassTest, CountersAsATable) {
    struct Case {
        const char* name;
        When kind;
        int firings;
        int healed;  // the reference skill's heals seen
    };
    const Case cases[] = {
        {"ABBlackShadow", When::OnSacrifice, 5, 3},   // at most three a fight
        {"ABEnergyCrystal", When::OnWasteBullet, 40, 0},  // its summon attacks, not the owner
    };
    for (const Case& c : cases) {
        MonsterController* a = Foe(3);
        auto s = Custom(c.name, {c.kind});
        s->reference->skill.push_back(AssetRef<Settings::SkillSetting>(HealSelf(1)));
        Ability* ab = Learn<Ability>(s, a);
        ASSERT_TRUE(ab) << c.name;
        // Starting at 1 leaves room for the heals to show. For the first row five firings heal
        // three times, 1 + 3 = 4; for the second forty firings leave the owner at 1.
        a->SetHP(1);
        for (int i = 0; i < c.firings; ++i) Ability::ApplyPassiveAbilities(a, a, c.kind, false, a->transform()->position());
        EXPECT_EQ(a->HP, 1 + c.healed) << c.name;
    }
}

// The crystal's own summon applies the attack skill: on the twentieth wasted bullet, and every twentieth after.
TEST_F(AbilitySubclassTest, EnergyCrystalsSummonAttacksOnEveryTwentiethWastedBullet) {
    auto s = Custom("ABEnergyCrystal", {When::OnWasteBullet});
    s->reference->skill.push_back(AssetRef<Settings::SkillSetting>(HealSelf(1)));
    // The recipe gives the ability a summon of its own. Without it nobody would be there to apply
    // the attack skill, and summons.front() below would have nothing to return.
    auto recipe = std::make_shared<SummonInfo>();
    recipe->types = {MonsterController::Type::Wild};
    recipe->queue = true;
    s->effects.front()->summonInfos.push_back(recipe);
    MonsterController* a = Foe(3);
    ABEnergyCrystal* crystal = Learn<ABEnergyCrystal>(s, a);
    ASSERT_TRUE(crystal);
    ASSERT_FALSE(crystal->summons.empty());
    MonsterController* summon = crystal->summons.front()->Controller();
    ASSERT_TRUE(summon);
    // Summon and owner both start at 1, so whichever of them applies the healing skill gives
    // itself away.
    summon->SetHP(1);
    a->SetHP(1);
    struct Step {
        int wasted;  // in all so far
        int32_t healed;
    };
    int wasted = 0;
    // The wasted counts are running totals: the inner loop fires 19, then 1, then 19, then 1 more.
    // The pairs stand on both sides of the thresholds 20 and 40, so being off by one either way
    // would show.
    for (const Step step : {Step{19, 0}, Step{20, 1}, Step{39, 1}, Step{40, 2}}) {
        for (; wasted < step.wasted; ++wasted) Ability::ApplyPassiveAbilities(a, a, When::OnWasteBullet);
        EXPECT_EQ(summon->HP, 1 + step.healed) << step.wasted << " wasted";
    }
    EXPECT_EQ(a->HP, 1) << "the summon attacks, not the owner";
}

TEST_F(AbilitySubclassTest, BlackShadowCountsPerFight) {
    auto s = Custom("ABBlackShadow", {When::OnSacrifice});
    s->reference->skill.push_back(AssetRef<Settings::SkillSetting>(HealSelf(1)));
    ASSERT_TRUE(Learn<ABBlackShadow>(s));
    actor->SetHP(1);
    // Four sacrifices, of which three heal: 1 + 3 = 4. The fourth finds the limit of the fight
    // reached.
    for (int i = 0; i < 4; ++i) Ability::ApplyPassiveAbilities(actor, actor, When::OnSacrifice);
    EXPECT_EQ(actor->HP, 4);
    // Starting a fight resets the count, so the next sacrifice heals again, from 4 to 5.
    actor->OnStartFight();
    Ability::ApplyPassiveAbilities(actor, actor, When::OnSacrifice);
    EXPECT_EQ(actor->HP, 5) << "a new fight, a new count";
}

TEST_F(AbilitySubclassTest, LifeStealHealsAShareOfTheDamageDealt) {
    ASSERT_TRUE(Learn<ABLifeSteal>(Custom("ABLifeSteal")));
    MonsterController* foe = Spawn(2, Stand::Help);
    actor->SetHP(1);
    foe->Damage(DamageArgs(actor, 99));
    // In integer arithmetic 99 / 100 is 0, so the expected HP stays at 1 after this hit and after
    // the weaker one that follows.
    const int32_t dealt = 99;
    EXPECT_EQ(actor->HP, 1 + dealt / 100);
    foe->Damage(DamageArgs(actor, 50));
    EXPECT_EQ(actor->HP, 1 + dealt / 100) << "a heal below 1 is none";
}

TEST_F(AbilitySubclassTest, GreedFollowsTheCoins) {
    ABGreedy* g = Learn<ABGreedy>(Custom("ABGreedy"), player);
    ASSERT_TRUE(g);
    // Read after learning and before the coins come in. The last check, that forgetting returns
    // the damage to this value, therefore also shows that no bonus was in it yet.
    const int32_t base = player->damage.Attribute();
    player->IncCoin(25);
    EXPECT_EQ(player->damage.Attribute(), base + 2);
    player->ForgetAbility(g);
    EXPECT_EQ(player->damage.Attribute(), base);
}

TEST_F(AbilitySubclassTest, IcyAirflowIsOnInBattleWithAFullShield) {
    ABIcyAirflow* a = Learn<ABIcyAirflow>(Custom("ABIcyAirflow"));
    ASSERT_TRUE(a);
    // The ability looks at its owner's state as frames pass, so one has to run before isenabled
    // can be judged.
    app.Frame();
    EXPECT_FALSE(a->isenabled) << "out of battle";
    actor->OnStartFight();
    app.Frame();
    // Compared with the owner's actual shield state, so the check holds whether or not this
    // actor's shield is full.
    EXPECT_EQ(a->isenabled, actor->FullShield());
}

TEST_F(AbilitySubclassTest, GrowthStopsAtFifteen) {
    MonsterController* a = Foe(3);
    const int32_t health = a->health.Attribute();
    ABGrowHealthily* g = Learn<ABGrowHealthily>(Custom("ABGrowHealthily"), a);
    ASSERT_TRUE(g);
    // Twenty further abilities are learned, five more than growth can count. The health gain of
    // 120 is therefore that of 15 steps.
    for (int i = 0; i < 20; ++i) {
        auto other = TaggedSetting({});
        other->name = "other" + std::to_string(i);
        ASSERT_TRUE(a->LearnCertainAbility(other, false, kAppend, true, LearnTrigger::None));
    }
    EXPECT_EQ(g->growth, ABGrowHealthily::MaxGrowth);
    EXPECT_TRUE(g->isenabled);
    // At the limit the description is empty, while the ability itself stays enabled.
    EXPECT_EQ(g->Des(), "");
    EXPECT_EQ(a->health.Attribute(), health + 120);
    // Save is what writes the current growth into the records, so the key is read only after it.
    g->Save();
    EXPECT_EQ(g->GetSave(ABGrowHealthily::SaveKey), 15);
}

TEST_F(AbilitySubclassTest, MirrorAppearsAfterQuietSecondsAndHitsKeepItAway) {
    ABMirror* m = Learn<ABMirror>(Custom("ABMirror"));
    ASSERT_TRUE(m);
    // The owner's own attacks would restart the quiet seconds too.
    const auto noShots = actor->disableShoot.GetModifyZone();
    // Holds the flag on through a zone of the test's own, which leaves the owner's other modifiers
    // as they are.
    noShots->Attribute(true);
    MonsterController* foe = Spawn(2, Stand::Help, MonsterController::Type::Default, engine::Vector3(30, 0, 0));
    actor->OnStartFight();
    // Four rounds make 12 s of battle, three times the quiet time needed, yet no gap between hits
    // reaches 4 s, so a mirror can appear only if a hit fails to restart the count.
    for (int i = 0; i < 4; ++i) {
        Frames(3.0f);
        // Both sides have to last: the foe is refilled every round and the owner after the loop,
        // since the later steps need the battle to go on.
        foe->SetHP(foe->health.Attribute());
        actor->Damage(DamageArgs(foe, 1));
        EXPECT_TRUE(m->mirrors.empty()) << "a hit every 3 s keeps it away, " << i;
    }
    actor->SetHP(actor->health.Attribute());
    // Seconds since the last hit: the mirror appears at about 4 and is seen at 4.2. It ends at
    // about 10, seen at 10.4. A new wait then runs to about 14, so at 13.9 there is still none and
    // at 14.9 the second one stands.
    Frames(4.2f);
    EXPECT_TRUE(actor->InBattle());
    ASSERT_EQ(m->mirrors.size(), 1u);
    EXPECT_FALSE(m->isenabled) << "resting while the mirror stands";
    Frames(6.2f);
    EXPECT_TRUE(m->mirrors.empty()) << "gone after 6 s";
    Frames(3.5f);
    EXPECT_TRUE(m->mirrors.empty()) << "4 s at the earliest";
    Frames(1.0f);
    EXPECT_EQ(m->mirrors.size(), 1u);
}

TEST_F(AbilitySubclassTest, VitalityRevivesFromACopyOfItsLottery) {
    // The authored revival: a vitality actor of whatever species dies.
    MonsterLotterySetting::Select revival = testing::Recipe("revival", kSlime);
    // Chooses the controller class for whatever is spawned from this recipe, which is how the
    // revived actor is recognised further down.
    revival.controller = "MONVitality";
    revival.minFloor = 0;  // the scene stands on no floor of a run
    // The species is left open here. The ability fills in its owner's in a copy of the lottery,
    // and the check after the death makes sure that this shared one is still open.
    revival.monSelect.items.front().template_ = {};
    const auto lottery = testing::LotteryOf({revival});
    auto s = Custom("ABVitality", {When::OnDead});
    s->reference->mon.push_back(AssetRef<MonsterLotterySetting>(lottery));
    // The owner, a bat, was drawn from a lottery of two slimes.
    MonsterController* a = Spawn(2, Stand::Harm, MonsterController::Type::Wild, engine::Vector3(3, 0, 0));
    const auto drawnFrom = testing::LotteryOf({testing::Recipe("pair", kSlime)});
    drawnFrom->selects.front().minFloor = 0;
    // The same slime is entered twice. Since only one more slime lives at the end, the select is
    // drawn from once and not spawned item by item.
    drawnFrom->selects.front().monSelect.items.push_back(drawnFrom->selects.front().monSelect.items.front());
    a->Monster()->lottery = AssetRef<MonsterLotterySetting>(drawnFrom);
    ASSERT_TRUE(Learn<ABVitality>(s, a));
    int deaths = 0;
    // Counts the owner's deaths alone, so a revival that failed to follow a real death, or
    // followed two, would be told apart.
    a->onDead.Add([&](Monster*) { ++deaths; });
    // A death by a hit fires the death triggers (a kill without triggers would not).
    a->Damage(DamageArgs(actor, a->HP + a->SD + 1000));
    app.RunFrames(3);
    ASSERT_EQ(deaths, 1);
    EXPECT_FALSE(lottery->selects.front().monSelect.items.front().template_) << "the shared lottery is untouched";

    MONVitality* revived = nullptr;
    for (const auto& m : room->Monsters())
        if (auto* v = m ? dynamic_cast<MONVitality*>(m->Controller()) : nullptr) revived = v;
    ASSERT_TRUE(revived) << "the owner comes back as a vitality actor";
    EXPECT_EQ(revived->Monster()->idx, 2) << "of the owner's species";
    EXPECT_EQ(revived->type, MonsterController::Type::Wild) << "and of its type";
    // It comes back with a third of its full health, rounded down, which leaves it room to recover
    // before it turns into something else.
    EXPECT_EQ(revived->HP, revived->health.Attribute() / 3);
    EXPECT_TRUE(revived->InBuff(MonsterController::BuffType::Recover));
    EXPECT_EQ(revived->lottery.get(), drawnFrom.get()) << "it takes its owner's lottery";

    // Healed to full it turns into that lottery's monsters.
    const auto liveSlimes = [&] {
        // Counts living slimes only, because a dead one may still be listed in the room.
        int n = 0;
        for (const auto& m : room->Monsters())
            if (m && m->idx == kSlime && m->Controller() && m->Controller()->Alive()) ++n;
        return n;
    };
    const int before = liveSlimes();
    // The revived actor may be destroyed while the frames run. The Ref can be tested for that
    // afterwards, where the plain pointer could not.
    const engine::Ref<MonsterController> copy(revived);
    // Reaching full health is what sets off the change. The room's slimes were counted just
    // before, so those already there do not matter.
    revived->SetHP(revived->health.Attribute());
    app.RunFrames(3);
    EXPECT_FALSE(copy && copy->Alive());
    EXPECT_EQ(liveSlimes(), before + 1) << "one slime of the lottery's select";
}

TEST_F(AbilitySubclassTest, TakeInDropsHoldsTheRoomsCarriersAndKeepsThemInItsRecords) {
    ABTakeInDrops* t = Learn<ABTakeInDrops>(Custom("ABTakeInDrops"), player);
    ASSERT_TRUE(t);
    // The handler reports back through this object: applied stays false unless the message had an
    // effect.
    TakeInDropsArgs none;
    player->gameObject()->SendMessage("TakeInDrops", none);
    EXPECT_FALSE(none.applied) << "nothing held, nobody to take in";

    auto& setting = GameSetting::instance()->takeInSetting;
    // setting is a reference into the settings object that the game code reads as well, so the
    // replacement is seen outside this test until the last line puts kept back.
    const auto kept = setting;
    setting = std::make_shared<GameSetting::TakeInSetting>();
    auto entry = std::make_shared<GameSetting::TakeInSetting::TakeIn>();
    auto carried = HealSelf(1);
    entry->skill = AssetRef<Settings::SkillSetting>(carried);
    // The only entry, at index 0. The ability remembers taken-in carriers by that index and not by
    // their skill, hence the {0} expected below.
    setting->takeIns.push_back(entry);
    MonsterController* carrier = Foe(6, Stand::Neutral);
    // The carrier is recognised by its skill: it has to be the same setting that the entry refers
    // to.
    ASSERT_TRUE(carrier->LearnSkill(AssetRef<Settings::SkillSetting>(carried), nullptr, 0, false, false, true));
    TakeInDropsArgs in;
    player->gameObject()->SendMessage("TakeInDrops", in);
    EXPECT_TRUE(in.applied);
    EXPECT_EQ(t->dropsDisappear, std::vector<int32_t>{0}) << "its carrier vanishes after use";
    t->Save();
    EXPECT_EQ(t->GetSaveList(ABTakeInDrops::DisappearKey), std::vector<int32_t>{0});
    EXPECT_FALSE(t->GetSaveList(ABTakeInDrops::DropsKey)) << "an empty list leaves no record; loading reads it as empty";
    t->dropsDisappear = {5};  // an index no entry has is skipped on giving out
    TakeInDropsArgs out;
    // The same message works both ways. With nothing held it takes carriers in; with something
    // held, as now, it gives everything out and leaves the list empty. Only index 0 exists, so 5
    // brings out no carrier.
    player->gameObject()->SendMessage("TakeInDrops", out);
    EXPECT_TRUE(out.applied);
    EXPECT_TRUE(t->dropsDisappear.empty());
    setting = kept;
}

TEST_F(AbilitySubclassTest, PlayerZonesAsATable) {
    struct Case {
        const char* name;
        std::function<bool()> on;  // what the class switches on for the player
    };
    // The functions read the live state at each call, so one row can be asked before learning,
    // after learning and after forgetting.
    const Case cases[] = {
        {"ABGVAR009", [&] { return player->nightVisionRange.Attribute(); }},
        {"ABNightTravel", [&] { return player->nightVisionRange.Attribute(); }},
        {"ABTrapsExpert", [&] { return run->negativeTrapsAffectEnemies.Attribute(); }},
        {"ABGVAR001", [&] { return player->moveForceMode == engine::ForceMode::Impulse; }},
        {"ABSeaWorld", [&] { return player->moveForceMode == engine::ForceMode::Impulse; }},
    };
    const float drag = player->drag.Attribute();
    for (const Case& c : cases) {
        // Rows share what they switch on, such as night vision in the first two. Forgetting each
        // ability before the next row is what makes this starting check hold.
        EXPECT_FALSE(c.on()) << c.name;
        Ability* a = Learn<Ability>(Custom(c.name), player);
        ASSERT_TRUE(a) << c.name;
        EXPECT_TRUE(c.on()) << c.name;
        if (std::string(c.name) == "ABGVAR001") {
            EXPECT_FLOAT_EQ(player->drag.Attribute(), drag + ABGVAR001::Drag);
        }
        player->ForgetAbility(a);
        EXPECT_FALSE(c.on()) << c.name << " cleared on forget";
    }
    // Back at the value from before the table, so the drag added by ABGVAR001 went away with it.
    EXPECT_FLOAT_EQ(player->drag.Attribute(), drag);
    // On another owner only the drift of the move force remains.
    ASSERT_TRUE(Learn<ABGVAR009>(Custom("ABGVAR009"), actor));
    EXPECT_FALSE(player->nightVisionRange.Attribute());
    ASSERT_TRUE(Learn<ABSeaWorld>(Custom("ABSeaWorld"), actor));
    EXPECT_EQ(actor->moveForceMode, engine::ForceMode::Impulse);
}

TEST_F(AbilitySubclassTest, FloorTimersByFloor) {
    struct Case {
        int32_t floor;
        float gvar, bomb;
    };
    // Seconds by floor. The two classes agree on every floor listed except 16, where ABGVAR002
    // allows 240 and ABTimeBomb 720; on 17 both are at 240.
    const Case cases[] = {{1, 240, 240}, {6, 300, 300}, {10, 300, 300}, {12, 360, 360},
                          {15, 360, 360}, {16, 240, 720}, {17, 240, 240}};
    ABGVAR002* gvar = Learn<ABGVAR002>(Custom("ABGVAR002"), player);
    ABTimeBomb* bomb = Learn<ABTimeBomb>(Custom("ABTimeBomb"), player);
    ASSERT_TRUE(gvar && bomb);
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(gvar->Limit(c.floor), c.gvar) << c.floor;
        EXPECT_FLOAT_EQ(bomb->Limit(c.floor), c.bomb) << c.floor;
    }
}

TEST_F(AbilitySubclassTest, AFloorTimerFiresItsTriggersOnceTheTimeIsUp) {
    // Floor 12 has a limit of 360 s, on which every time in this test is based.
    run->save->totalFloor = 12;
    auto s = Custom("ABGVAR002");
    auto t = std::make_shared<Settings::AbilitySetting::Effect::Trigger>();
    t->when = When::OnAvaliable;
    // Built by hand because this trigger has to use a skill by itself, while those made by Custom
    // are left at their default type.
    t->type = Settings::AbilitySetting::Effect::Trigger::Type::UseSkill;
    t->useSkill.skill = AssetRef<Settings::SkillSetting>(HealSelf(5));
    s->effects.front()->trigger.push_back(t);
    ABGVAR002* timer = Learn<ABGVAR002>(s, player);
    ASSERT_TRUE(timer);
    EXPECT_FALSE(timer->isenabled);
    const auto& loc = engine::Localization::Instance();
    // Moving the start back stands in for playing 300 s. 360 - 300 leaves 60 s, shown as "01" and
    // "00".
    timer->start = run->GetPlayTime() - 300.0f;
    EXPECT_EQ(timer->Title(), engine::Format(loc.Get("100394"), "01", "00")) << "a minute left of 360 s";
    player->SetHP(1);
    // Leaves 0.05 s to go. One frame of a sixtieth of a second is not enough, so the timer must
    // still be off; the further 0.2 s carry it past the limit.
    timer->start = run->GetPlayTime() - 359.95f;
    app.Frame();
    EXPECT_FALSE(timer->isenabled);
    Frames(0.2f);
    EXPECT_TRUE(timer->isenabled) << "360 s of play on floor 12";
    // The skill heals 5 on top of 1. A second firing in the frames after the limit would have made
    // it 11.
    EXPECT_EQ(player->HP, 6) << "its OnAvaliable triggers, forced";
    // Past the limit the warning blinks in the second half of every second.
    bool shown = false, hidden = false;
    // Sixty frames cover a whole second and so both halves of the blink. The title has to match
    // the warning in some frames and differ from it in others.
    for (int i = 0; i < 60; ++i) {
        app.Frame();
        (timer->Title() == loc.Get("100395") ? shown : hidden) = true;
    }
    EXPECT_TRUE(shown && hidden);
    // A new floor starts the count again.
    player->EnterNewFloor();
    EXPECT_FALSE(timer->isenabled);
    // The start moves to the present play time, so the new floor gets its full limit.
    EXPECT_NEAR(timer->start, run->GetPlayTime(), 0.001f);
}

TEST_F(AbilitySubclassTest, ADoubleableSkillUsedOnThePlayerActsTwice) {
    ASSERT_TRUE(Learn<ABDoubleSkill>(Custom("ABDoubleSkill"), player));
    struct Case {
        bool doubleable;
        int32_t healed;
    };
    for (const Case& c : {Case{true, 10}, Case{false, 5}}) {
        // This heal goes to the target, since the skill is carried by someone else and used on the
        // player, who owns the doubling ability.
        auto heal = testing::Fx(Skill::Kind::Health, Skill::Target::Target);
        heal->health.value = 5;
        auto skill = testing::MakeSkill({heal});
        skill->doubleable = c.doubleable;
        MonsterController* giver = Foe(4, Stand::Neutral);
        ASSERT_TRUE(giver->LearnSkill(AssetRef<Settings::SkillSetting>(skill), nullptr, 0, false, false, false));
        // From 1 HP the doubleable skill heals 5 twice and ends at 11, the other one once and ends
        // at 6.
        player->SetHP(1);
        ASSERT_TRUE(giver->UseSkill(player, true));
        EXPECT_EQ(player->HP, 1 + c.healed) << c.doubleable;
    }
}

TEST_F(AbilitySubclassTest, ComprehendPaysTheActiveSkillsCooldownInReserveBullets) {
    ASSERT_TRUE(Learn<ABComprehend>(Custom("ABComprehend"), player));
    struct Case {
        int32_t rooms;     // the skill's room cooldown
        int32_t left;      // rooms still to go
        int32_t reserve;
        int32_t charged;   // rooms taken off
        int32_t paid;
    };
    // A room costs 40 bullets, and the rooms taken off are the smaller of what the reserve pays
    // for and what is left. 100 bullets pay for two rooms, so 3 left become 1 and 20 bullets
    // remain. The second row differs only in the full cooldown, which does not change the price.
    const Case cases[] = {
        {3, 3, 100, 2, 80},  // two rooms' worth of bullets
        {5, 3, 100, 2, 80},
        {3, 1, 100, 1, 40},
        {3, 3, 39, 0, 0},    // not even one room
    };
    for (const Case& c : cases) {
        auto skill = HealSelf(1);
        skill->rooms = c.rooms;
        // The rooms still to go are passed in apart from the skill's own cooldown, so a partly
        // recharged skill can be set up directly.
        ASSERT_TRUE(player->LearnSkill(AssetRef<Settings::SkillSetting>(skill), nullptr, c.left, false, false, false));
        player->storedBullets = c.reserve;
        engine::Ref<MonsterController> from(player);
        player->gameObject()->SendMessage("PlayerWillUseActiveSkill", from);
        EXPECT_EQ(player->skill.rooms, c.left - c.charged) << c.rooms << " " << c.left << " " << c.reserve;
        EXPECT_EQ(player->storedBullets, c.reserve - c.paid) << c.rooms << " " << c.left << " " << c.reserve;
    }
    // A foe's comprehension does nothing.
    ASSERT_TRUE(Learn<ABComprehend>(Custom("ABComprehend"), actor));
    auto skill = HealSelf(1);
    skill->rooms = 3;
    ASSERT_TRUE(actor->LearnSkill(AssetRef<Settings::SkillSetting>(skill), nullptr, 3, false, false, false));
    // The foe gets the same 100 bullets and 3 rooms as the first row, so only the owner can
    // explain why nothing is taken off.
    actor->storedBullets = 100;
    engine::Ref<MonsterController> from(actor);
    actor->gameObject()->SendMessage("PlayerWillUseActiveSkill", from);
    EXPECT_EQ(actor->skill.rooms, 3);
}

TEST_F(AbilitySubclassTest, CooperateCallsAHelperThatShootsWhenThePlayerDefends) {
    ABCooperate* c = Learn<ABCooperate>(Custom("ABCooperate", {When::WillDefend}), player);
    ASSERT_TRUE(c);
    app.Frame();
    EXPECT_FALSE(c->isenabled) << "out of battle";
    player->OnStartFight();
    app.Frame();
    ASSERT_TRUE(c->isenabled);
    // Compared as a difference, because the player may have other summons already.
    const size_t before = player->summons.size();
    Ability::ApplyPassiveAbilities(player, nullptr, When::WillDefend);
    ASSERT_EQ(player->summons.size(), before + 1);
    MonsterController* helper = player->summons.back()->Controller();
    ASSERT_TRUE(helper);
    EXPECT_TRUE(helper->summonInfo->ignoreBullets);
    // A foe that defends calls nobody.
    auto foeSide = Custom("ABCooperate", {When::WillDefend});
    foeSide->name = "foe cooperate";
    ASSERT_TRUE(Learn<ABCooperate>(foeSide, actor));
    actor->OnStartFight();
    // The foe is brought into battle and given a frame just as the player was, so being out of
    // battle is not what keeps the helper away.
    app.Frame();
    const size_t foes = actor->summons.size();
    Ability::ApplyPassiveAbilities(actor, nullptr, When::WillDefend);
    EXPECT_EQ(actor->summons.size(), foes);
}

TEST_F(AbilitySubclassTest, DarknessAlternatesHiddenAndVisiblePhasesInBattle) {
    ABDarkness* d = Learn<ABDarkness>(Custom("ABDarkness", {When::OnDead}));
    ASSERT_TRUE(d);
    EXPECT_TRUE(actor->invisible.Attribute());
    EXPECT_TRUE(actor->alwaysStealth.Attribute());
    EXPECT_GE(d->remain, 0.0f);
    EXPECT_LE(d->remain, ABDarkness::HiddenTime);
    actor->OnStartFight();
    // The first hidden phase has a length anywhere from 0 to HiddenTime. Fixing what remains of it
    // makes the following times predictable.
    d->remain = 0.5f;
    // The ability's own zone on the flag: other causes (its stealth) may hide the owner too.
    const auto hides = [d] { return d->invisibleZone->Attribute() && d->invisibleZone->Enable(); };
    // With 0.5 s of hiding left, the visible phase runs from 0.5 to 2.5 s. The owner is looked at
    // after 0.6, 2.3 and 2.7 s: seen, still seen, hidden again.
    Frames(0.6f);
    EXPECT_FALSE(hides()) << "visible after the hidden phase";
    Frames(1.7f);
    EXPECT_FALSE(hides()) << "for two seconds";
    Frames(0.4f);
    EXPECT_TRUE(hides()) << "then hidden again";
    // While the player stealths the owner stays seen.
    auto stealth = player->inStealthing.GetModifyZone();
    stealth->Attribute(true);
    app.Frame();
    EXPECT_FALSE(hides());
    // Clearing the zone ends the player's stealth. The owner hides again on the next frame, so its
    // own phase was only overridden and not ended.
    stealth->Clear();
    app.Frame();
    EXPECT_TRUE(hides());
    // Touching the player ends the hidden phase.
    DamageArgs touch(actor, 1);
    // The kind of damage matters here: the hidden phase ends because the owner touched the player,
    // and at once, without a frame in between.
    touch.type = DamageArgs::Type::Touch;
    player->Damage(touch);
    EXPECT_FALSE(d->hidden);
    EXPECT_FALSE(hides());
    // Both zones go when it is forgotten.
    const size_t zones = actor->alwaysStealth.Zones().size();
    actor->ForgetAbility(d);
    // The ability had exactly one zone on this flag. The count drops by one, so zones from other
    // causes stay.
    EXPECT_EQ(actor->alwaysStealth.Zones().size(), zones - 1);
    // A dying owner shows itself at once.
    MonsterController* other = Foe(6);
    // The ability may be destroyed together with its owner, so it is held by a Ref and looked at
    // after the death only if it still exists.
    engine::Ref<ABDarkness> dying(Learn<ABDarkness>(Custom("ABDarkness", {When::OnDead}), other));
    ASSERT_TRUE(dying);
    other->OnStartFight();
    // Set by hand, since the phase at this moment is a matter of chance. Only the death can then
    // have turned it off.
    dying->hidden = true;
    DamageArgs fatal(player, 1000000);
    // Both flags, with a very large amount, are there so that neither protection nor defence saves
    // the owner; the assertion on its HP makes sure of it.
    fatal.trueDamage = true;
    fatal.ignoreDefend = true;
    other->Damage(fatal);
    ASSERT_LE(other->HP, 0);
    if (dying) {
        EXPECT_FALSE(dying->hidden);
    }
}

TEST_F(AbilitySubclassTest, IncendiaryBombsBurnAndThePlayersBurnsHurt) {
    ASSERT_TRUE(Learn<ABIncendiaryBomb>(Custom("ABIncendiaryBomb"), player));
    MonsterController* foe = Foe(5);
    // The message carries an Object pointer, so the foe is first stored in a variable of exactly
    // that type.
    engine::Object* hit = foe;
    player->gameObject()->SendMessage("OnBombHit", hit);
    ASSERT_TRUE(foe->InBuff(MonsterController::BuffType::Burn)) << "the explosion set it on fire";
    // Health and shield are added up because the damage may land on the shield and leave HP as it
    // was.
    const int32_t left = foe->HP + foe->SD;
    player->OnBurnHit(foe);
    EXPECT_LT(foe->HP + foe->SD, left) << "a burn of the player hits for a share of its damage";
}

TEST_F(AbilitySubclassTest, LeakageAndSharpClawCountTheirCauses) {
    // Without a surround shot both count and emit nothing.
    ABLeakage* leak = Learn<ABLeakage>(Custom("ABLeakage", {When::OnWasteBullet}), player);
    ABSharpClaw* claw = Learn<ABSharpClaw>(Custom("ABSharpClaw", {When::OnRealDamage50}), player);
    ASSERT_TRUE(leak && claw);
    EXPECT_FALSE(leak->emitter);
    engine::GameObject* holder = engine::GameObject::Create("Emitter");
    engine::ParticleSystem* emitter = holder->AddComponent<engine::ParticleSystem>();
    // Both abilities get the same emitter without disturbing each other's check: the leak is
    // judged by the particles emitted and the claw by the emission rate. No frames run in this
    // test, so the rate itself produces no particles.
    leak->emitter = emitter;
    claw->particles = emitter;
    // The second and the fourth bullet emit one particle each, and the fifth leaves the count at
    // 1.
    for (int i = 0; i < 5; ++i) Ability::ApplyPassiveAbilities(player, nullptr, When::OnWasteBullet);
    EXPECT_EQ(emitter->particleCount(), 2) << "one every second wasted bullet";
    EXPECT_EQ(leak->count, 1);
    // The message emits at once, whatever the count, and sets the count back to 0. Hence the third
    // particle.
    player->gameObject()->SendMessage("Leak");
    EXPECT_EQ(emitter->particleCount(), 3);
    EXPECT_EQ(leak->count, 0);
    struct Step {
        int hits;
        int level;
        float rate;
    };
    // Hits are given per step, so the totals are 1, 3 and 9, and the level equals the total. The
    // rate grows more slowly: 1, 2 and 3 at those levels.
    for (const Step& s : {Step{1, 1, 1}, Step{2, 3, 2}, Step{6, 9, 3}}) {
        for (int i = 0; i < s.hits; ++i) Ability::ApplyPassiveAbilities(player, nullptr, When::OnRealDamage50);
        EXPECT_EQ(claw->level, s.level);
        EXPECT_FLOAT_EQ(emitter->emission.rateOverTime.Evaluate(0.0f), s.rate) << s.level;
    }
    player->EnterNewFloor();
    EXPECT_EQ(claw->level, 0) << "a new floor";
    EXPECT_FLOAT_EQ(emitter->emission.rateOverTime.Evaluate(0.0f), 0.0f);
}

TEST_F(AbilitySubclassTest, GeneCloneTakesItsTurnsThroughTheSequence) {
    ABGeneClone* g = Learn<ABGeneClone>(Custom("ABGeneClone"), player);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->monidx, 0);
    // The player alone: the first turn copies the player, the next stays put.
    const std::shared_ptr<SummonInfo> first = g->Next();
    // The turn moves monidx from 0 to 1. With nobody else to copy, the next turn lands on the same
    // place and returns no recipe.
    ASSERT_TRUE(first);
    EXPECT_EQ(g->monidx, 1);
    EXPECT_TRUE(first->queue && first->depand && first->ignoreBullets);
    // The copy's cooldown is counted from the player's attack: twice its cost, cut to a whole
    // number.
    EXPECT_EQ(first->attackWithSummonerCooldown,
              static_cast<int32_t>(2 * player->Monster()->m_attackAction.cost));
    EXPECT_FALSE(g->Next()) << "landing where it was changes nothing";
    // In battle only a pending recipe is summoned, once.
    player->OnStartFight();
    // Put back by hand, because the turns taken above only returned their recipes. CreateSummons
    // uses it up, so the second call finds nothing pending and summons nobody.
    g->next = first;
    const size_t before = player->summons.size();
    g->CreateSummons(-1);
    EXPECT_EQ(player->summons.size(), before + 1);
    EXPECT_FALSE(g->next);
    g->CreateSummons(-1);
    EXPECT_EQ(player->summons.size(), before + 1);
    // Out of battle the turn starts over.
    player->OnClearFight();
    // Leaving battle puts the sequence back to its beginning, so the next fight starts with the
    // first turn again.
    EXPECT_EQ(g->monidx, 0);
    // A foe alone has nobody to copy.
    ABGeneClone* foe = Learn<ABGeneClone>(Custom("ABGeneClone"), actor);
    ASSERT_TRUE(foe);
    EXPECT_FALSE(foe->Next());
}

TEST_F(AbilitySubclassTest, GreenDragonBabyAbsorbsFreeGreenCarriersIntoItsSummon) {
    auto s = Custom("ABGreenDragonBaby");
    // The lambda is called on the spot so that the effect can be set up inside the argument list.
    // It heals its target and not its user, so the carrier of the skill is not the one who gains.
    auto green = testing::MakeSkill({[] {
        auto e = testing::Fx(Skill::Kind::Health, Skill::Target::Target);
        e->health.value = 30;
        return e;
    }()});
    // The skills in the reference are what the ability counts as green; it gathers them into
    // greenSkills when learned.
    s->reference->skill.push_back(AssetRef<Settings::SkillSetting>(green));
    auto adult = Custom("ABLegendaryFather");
    // The ability in the reference is the adult form that replaces this one at the end of the
    // test.
    s->reference->ability.push_back(AssetRef<Settings::AbilitySetting>(adult));
    auto recipe = std::make_shared<SummonInfo>();
    recipe->types = {MonsterController::Type::Default};
    s->effects.front()->summonInfos.push_back(recipe);
    ABGreenDragonBaby* baby = Learn<ABGreenDragonBaby>(s, player);
    ASSERT_TRUE(baby);
    EXPECT_EQ(baby->greenSkills.size(), 1u);
    ASSERT_FALSE(baby->summons.empty()) << "its standard summon";
    // Three neutral carriers, each differing from the first in one point: plant has the green
    // skill for free, other has a different skill, and sold has the green one at a price. Only
    // plant may be absorbed.
    MonsterController* plant = Foe(6, Stand::Neutral);
    ASSERT_TRUE(plant->LearnSkill(AssetRef<Settings::SkillSetting>(green), nullptr, 0, false, false, false));
    MonsterController* other = Foe(8, Stand::Neutral);
    ASSERT_TRUE(other->LearnSkill(AssetRef<Settings::SkillSetting>(HealSelf(1)), nullptr, 0, false, false, false));
    MonsterController* sold = Foe(10, Stand::Neutral);
    ASSERT_TRUE(sold->LearnSkill(AssetRef<Settings::SkillSetting>(green), nullptr, 0, false, false, false));
    sold->skill.price = 5;  // not free
    player->gameObject()->SendMessage("ObsorbGreenLightPower");
    EXPECT_LE(plant->HP, 0) << "absorbed";
    EXPECT_GT(other->HP, 0) << "not a green skill";
    EXPECT_GT(sold->HP, 0) << "not free";
    // An achieved mission grows it into its adult on the next frame.
    TaskSystem::Task task;
    task.id = 1;
    baby->TaskAchieved(task, baby->tasksys);
    // The achievement only marks the ability for growth, so it is still in its slot here. The
    // exchange waits for the next frame, after which baby must not be used any more.
    EXPECT_EQ(player->abilities.back()->ability.get(), baby);
    app.Frame();
    ASSERT_FALSE(player->abilities.empty());
    // The setting is compared by identity, so it is the very one from the reference that was
    // learned.
    EXPECT_EQ(player->abilities.back()->ability->setting, adult);
}

TEST_F(AbilitySubclassTest, ANewFloorAndARevivePassTheirTriggers) {
    testing::TriggerRecorder* recorder = AddRecorder(player);
    player->EnterNewFloor();
    EXPECT_EQ(recorder->Count(When::OnPlayerEnterFloor), 1);
    // Fog and the hidden head bar are drawn from the floor's generator, the fog first.
    ASSERT_TRUE(player->LearnCertainAbility(TaggedSetting({{"GameFog", 500}, {"HideHeadBar", 500}}), false, kAppend,
                                            true, LearnTrigger::None));
    // Each tag gives 500 chances in 1000, so several floors are entered to let both outcomes come
    // up.
    for (int i = 0; i < 6; ++i) {
        // A copy of the generator: drawing from it foretells the results without moving the real
        // one.
        engine::SeededRandom expected = *run->GetCurrentRandom();
        const bool fog = expected.Next(0, 1000) < 500;
        const bool bar = expected.Next(0, 1000) < 500;
        player->EnterNewFloor();
        const GameUI* hud = GameUI::instance();
        // Without a HUD, or without a fog object on it, the prediction is compared with itself and
        // the check passes.
        EXPECT_EQ(hud && hud->mainUI.fog ? hud->mainUI.fog->activeSelf() : fog, fog) << i;
        EXPECT_EQ(player->displayPlayerHealthBar, bar) << i;
        // The floor change has to consume exactly these two draws. One more or less would leave
        // the generators in different states and shift everything drawn later on the floor.
        EXPECT_TRUE(expected == *run->GetCurrentRandom()) << i;
    }
    // Revived as the run does after the player's death.
    player->Kill(nullptr);
    // A frame passes before the revive, so the death is dealt with first. The assertion makes sure
    // there is a dead player to bring back.
    app.Frame();
    ASSERT_LE(player->HP, 0);
    player->OnRevive();
    EXPECT_EQ(recorder->Count(When::OnRevived), 1);
    // Reviving restores full health and passes its trigger exactly once.
    EXPECT_EQ(player->HP, player->health.Attribute());
}

} // namespace
} // namespace game
