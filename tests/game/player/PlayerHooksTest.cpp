#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "game/player/PlayerFixture.h"
#include "game/settings/GameSetting.h"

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
    void Learn(const char* resonance, bool init = false) {
        auto setting = TaggedSetting({});
        auto r = std::make_shared<Settings::AbilitySetting::Effect::Resonance>();
        r->name = resonance;
        setting->effects.front()->resonance.push_back(r);
        ASSERT_TRUE(player->LearnCertainAbility(setting, init, std::numeric_limits<int32_t>::max(), false,
                                                MonsterController::LearnTrigger::None));
    }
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
    app.Frame();
    Learn("fire");
    EXPECT_EQ(Fired("fire"), 1) << "once a run";

    EXPECT_EQ(player->ClearResonances(), 1);
    EXPECT_EQ(Fired("fire"), 0);
    Learn("water");
    EXPECT_EQ(Fired("fire"), 1) << "fires again at the next ability change after a clear";
}

TEST_F(PlayerHooksTest, AbilityChangesRaiseTheEvent) {
    int raised = 0;
    player->onPlayerAbilitiesChanges.Add([&] { ++raised; });
    Learn("none");
    EXPECT_GE(raised, 1);
}

} // namespace
} // namespace game
