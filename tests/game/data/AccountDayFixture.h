#pragma once
#include <memory>

#include "engine/core/Random.h"
#include "engine/io/LocalTime.h"
#include "tests/game/data/AccountFixture.h"

namespace game::testing {

// 2023-11-14 22:13:20 UTC: a game day began at 04:00 that morning.
constexpr int64_t kAccountStart = 1700000000;
constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;

// The new account with medals and genes to spend, its game days in UTC and
// the engine's random source seeded.
class AccountDayFixture : public AccountFixture {
protected:
    void SetUp() override {
        engine::LocalTime::SetZone("UTC");
        scope = std::make_unique<engine::Random::Scope>(7);
        AccountFixture::SetUp();
        store->data->medal = 1000;
        store->data->gene = 1000;
        store->Save();
        store->UpdateChecksum();
    }
    void TearDown() override {
        AccountFixture::TearDown();
        scope.reset();
        engine::LocalTime::SetZone({});
    }
    void At(int64_t now) { engine::TrustedClock::Pin(now); }

    std::unique_ptr<engine::Random::Scope> scope;
};

} // namespace game::testing
