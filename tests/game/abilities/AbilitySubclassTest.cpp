#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/abilities/ABBasics.h"
#include "game/abilities/ABMirror.h"
#include "game/abilities/ABTakeInDrops.h"
#include "game/skills/named/SEPlayerEffects.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/settings/GameSetting.h"
#include "game/settings/LotterySetting.h"
#include "tests/game/support/SkillFixture.h"

namespace game {
namespace {

using LearnTrigger = MonsterController::LearnTrigger;
using Stand = MonsterController::Stand;
using When = Ability::When;
using DamageArgs = MonsterController::DamageArgs;
constexpr int32_t kAppend = std::numeric_limits<int32_t>::max();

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
        auto s = TaggedSetting({});
        for (When k : kinds) {
            auto t = std::make_shared<Settings::AbilitySetting::Effect::Trigger>();
            t->when = k;
            s->effects.front()->trigger.push_back(t);
        }
        s->name = name;
        s->custom = name;
        s->reference = std::make_shared<Settings::AbilitySetting::Reference>();
        return s;
    }
    template <class T>
    T* Learn(const std::shared_ptr<Settings::AbilitySetting>& s, MonsterController* on = nullptr) {
        on = on ? on : actor;
        if (!on->LearnCertainAbility(s, false, kAppend, true, LearnTrigger::None)) return nullptr;
        return dynamic_cast<T*>(on->abilities.back()->ability.get());
    }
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
        {"ABTakeInDrops", typeid(ABTakeInDrops)},
    };
    for (const Case& c : cases) {
        Ability* made = Ability::CreateAbility(Custom(c.name), Ability::AbilityQuality::Bad, actor);
        ASSERT_TRUE(made) << c.name;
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
        a->SetHP(1);
        for (int i = 0; i < c.firings; ++i) Ability::ApplyPassiveAbilities(a, a, c.kind, false, a->transform()->position());
        EXPECT_EQ(a->HP, 1 + c.healed) << c.name;
    }
}

TEST_F(AbilitySubclassTest, BlackShadowCountsPerFight) {
    auto s = Custom("ABBlackShadow", {When::OnSacrifice});
    s->reference->skill.push_back(AssetRef<Settings::SkillSetting>(HealSelf(1)));
    ASSERT_TRUE(Learn<ABBlackShadow>(s));
    actor->SetHP(1);
    for (int i = 0; i < 4; ++i) Ability::ApplyPassiveAbilities(actor, actor, When::OnSacrifice);
    EXPECT_EQ(actor->HP, 4);
    actor->OnStartFight();
    Ability::ApplyPassiveAbilities(actor, actor, When::OnSacrifice);
    EXPECT_EQ(actor->HP, 5) << "a new fight, a new count";
}

TEST_F(AbilitySubclassTest, LifeStealHealsAShareOfTheDamageDealt) {
    ASSERT_TRUE(Learn<ABLifeSteal>(Custom("ABLifeSteal")));
    MonsterController* foe = Spawn(2, Stand::Help);
    actor->SetHP(1);
    foe->Damage(DamageArgs(actor, 99));
    const int32_t dealt = 99;
    EXPECT_EQ(actor->HP, 1 + dealt / 100);
    foe->Damage(DamageArgs(actor, 50));
    EXPECT_EQ(actor->HP, 1 + dealt / 100) << "a heal below 1 is none";
}

TEST_F(AbilitySubclassTest, GreedFollowsTheCoins) {
    ABGreedy* g = Learn<ABGreedy>(Custom("ABGreedy"), player);
    ASSERT_TRUE(g);
    const int32_t base = player->damage.Attribute();
    player->IncCoin(25);
    EXPECT_EQ(player->damage.Attribute(), base + 2);
    player->ForgetAbility(g);
    EXPECT_EQ(player->damage.Attribute(), base);
}

TEST_F(AbilitySubclassTest, IcyAirflowIsOnInBattleWithAFullShield) {
    ABIcyAirflow* a = Learn<ABIcyAirflow>(Custom("ABIcyAirflow"));
    ASSERT_TRUE(a);
    app.Frame();
    EXPECT_FALSE(a->isenabled) << "out of battle";
    actor->OnStartFight();
    app.Frame();
    EXPECT_EQ(a->isenabled, actor->FullShield());
}

TEST_F(AbilitySubclassTest, GrowthStopsAtFifteen) {
    MonsterController* a = Foe(3);
    const int32_t health = a->health.Attribute();
    ABGrowHealthily* g = Learn<ABGrowHealthily>(Custom("ABGrowHealthily"), a);
    ASSERT_TRUE(g);
    for (int i = 0; i < 20; ++i) {
        auto other = TaggedSetting({});
        other->name = "other" + std::to_string(i);
        ASSERT_TRUE(a->LearnCertainAbility(other, false, kAppend, true, LearnTrigger::None));
    }
    EXPECT_EQ(g->growth, ABGrowHealthily::MaxGrowth);
    EXPECT_TRUE(g->isenabled);
    EXPECT_EQ(g->Des(), "");
    EXPECT_EQ(a->health.Attribute(), health + 120);
    g->Save();
    EXPECT_EQ(g->GetSave(ABGrowHealthily::SaveKey), 15);
}

TEST_F(AbilitySubclassTest, MirrorAppearsAfterQuietSecondsAndHitsKeepItAway) {
    ABMirror* m = Learn<ABMirror>(Custom("ABMirror"));
    ASSERT_TRUE(m);
    // The owner's own attacks would restart the quiet seconds too.
    const auto noShots = actor->disableShoot.GetModifyZone();
    noShots->Attribute(true);
    MonsterController* foe = Spawn(2, Stand::Help, MonsterController::Type::Default, engine::Vector3(30, 0, 0));
    actor->OnStartFight();
    for (int i = 0; i < 4; ++i) {
        Frames(3.0f);
        foe->SetHP(foe->health.Attribute());
        actor->Damage(DamageArgs(foe, 1));
        EXPECT_TRUE(m->mirrors.empty()) << "a hit every 3 s keeps it away, " << i;
    }
    actor->SetHP(actor->health.Attribute());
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
    auto lottery = std::make_shared<MonsterLotterySetting>();
    lottery->selects.emplace_back();
    lottery->selects.front().stand = Stand::Harm;
    lottery->selects.front().monSelect.items.emplace_back();
    auto s = Custom("ABVitality");
    s->reference->mon.push_back(AssetRef<MonsterLotterySetting>(lottery));
    MonsterController* a = Foe(3);
    ASSERT_TRUE(Learn<ABVitality>(s, a));
    int deaths = 0;
    a->onDead.Add([&](Monster*) { ++deaths; });
    a->Kill(nullptr);
    app.RunFrames(3);
    ASSERT_EQ(deaths, 1);
    EXPECT_FALSE(lottery->selects.front().monSelect.items.front().template_) << "the shared lottery is untouched";
}

TEST_F(AbilitySubclassTest, TakeInDropsHoldsTheRoomsCarriersAndKeepsThemInItsRecords) {
    ABTakeInDrops* t = Learn<ABTakeInDrops>(Custom("ABTakeInDrops"), player);
    ASSERT_TRUE(t);
    TakeInDropsArgs none;
    player->gameObject()->SendMessage("TakeInDrops", none);
    EXPECT_FALSE(none.applied) << "nothing held, nobody to take in";

    auto& setting = GameSetting::instance()->takeInSetting;
    const auto kept = setting;
    setting = std::make_shared<GameSetting::TakeInSetting>();
    auto entry = std::make_shared<GameSetting::TakeInSetting::TakeIn>();
    auto carried = HealSelf(1);
    entry->skill = AssetRef<Settings::SkillSetting>(carried);
    setting->takeIns.push_back(entry);
    MonsterController* carrier = Foe(6, Stand::Neutral);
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
    player->gameObject()->SendMessage("TakeInDrops", out);
    EXPECT_TRUE(out.applied);
    EXPECT_TRUE(t->dropsDisappear.empty());
    setting = kept;
}

} // namespace
} // namespace game
