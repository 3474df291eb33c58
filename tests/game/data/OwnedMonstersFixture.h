/*
 * Sets up a saved account with no monsters, a pinned clock and a four-entry species book, and
 * gives tests short ways to add monsters, run changes and read the result. Own writes straight
 * into the store's data and saves it, while Work and Summary send changes through the store's
 * queue and then run a few frames. Mon reads the live data and Saved the file, so a test can tell
 * what was changed from what was kept.
 */
#pragma once
#include <functional>
#include <memory>

#include "engine/io/TrustedClock.h"
#include "game/data/SaveText.h"
#include "game/data/MonsterBook.h"
#include "tests/game/data/SaveFixture.h"

namespace game::testing {

constexpr int64_t kStart = 1700000000;

// An account over four authored species: 1 sleeps 3600 s a point and
// recovers three (Purple, a Gift), 2 never sleeps, 3 sleeps but is not a
// Respect heart, 4 is a White King species with colours 5 and 6.
class OwnedMonstersFixture : public SaveFixture {
protected:
    using HeartType = DataManager::HeartType;

    void SetUp() override {
        SaveFixture::SetUp();
        DataManager::monsterBlessSetting = MonsterBlessSetting{};  // a login before may have taken the sample's
        engine::TrustedClock::Pin(kStart);
        // A species id is its place in this list counted from 1, so King() is species 4.
        MonsterBook::Set({Species(3600, HeartType::Respect), Species(0, HeartType::Respect),
                          Species(3600, HeartType::Weak), King()});
        store->Init();
        store->data->monster.monsters.clear();
        store->data->monster.sleep = -1;
        store->data->lastSummarizeSleepTime = static_cast<int32_t>(kStart);
        store->Save();
        store->login = true;
        store->StartWorking();
    }
    void TearDown() override {
        MonsterBook::Set({});
        engine::TrustedClock::Unpin();
        SaveFixture::TearDown();
    }
    static std::shared_ptr<MonsterFacts> Species(int32_t recover, HeartType heart) {
        auto s = std::make_shared<MonsterFacts>();
        s->sleepRecoverTime = recover;
        s->defaultHeartType = heart;
        s->rarity = MonsterFacts::Rarity::Purple;
        s->type = MonsterFacts::Type::Gift;
        s->available = true;
        return s;
    }
    static std::shared_ptr<MonsterFacts> King() {
        auto s = Species(3600, HeartType::Weak);
        s->type = MonsterFacts::Type::King;
        s->rarity = MonsterFacts::Rarity::White;
        s->defaultColorA = 5;
        s->defaultColorB = 6;
        return s;
    }
    void Own(int32_t id, int32_t loyalty = 0, int32_t sleepTime = 0) {
        MonsterData::MyMonster mine;
        mine.monster.id = id;
        mine.monster.loyalty = loyalty;
        mine.sleepTime = sleepTime;
        store->data->monster.monsters.push_back(mine);
        store->Save();  // a failed work reloads the file
    }
    // The second lambda runs only on success, so false covers both a refusal and a work still
    // unfinished after three frames.
    bool Work(std::function<void()> change) {
        bool ok = false;
        store->Try(std::move(change), [&] { ok = true; });
        Frames(3);
        return ok;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.Frame();
    }
    // Leaves the clock pinned at the given time, so later steps of the test run at that time too.
    DataManager::SleepChange Summary(int64_t at) {
        engine::TrustedClock::Pin(at);
        DataManager::SleepChange change;
        EXPECT_TRUE(Work([&] { change = store->SummarizeSleep(true); }));
        return change;
    }
    UserData Saved() const { return *SaveText::Read(ReadFile("data.txt"), EncryptTool::key).data; }
    // The reference points into the vector: fetch it again after a further Own or a reload of the
    // data, which may leave it dangling.
    const MonsterData::Monster& Mon(std::size_t i) const { return store->data->monster.monsters[i].monster; }
};

} // namespace game::testing
