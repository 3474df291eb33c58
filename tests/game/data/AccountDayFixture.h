#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/io/LocalTime.h"
#include "engine/io/TrustedClock.h"
#include "game/data/SaveText.h"
#include "tests/game/data/SaveFixture.h"

namespace game::testing {

// 2023-11-14 22:13:20 UTC: a game day began at 04:00 that morning.
constexpr int64_t kAccountStart = 1700000000;
constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;

// The failures a work hands to the message box, in order.
class MessageLog : public DataPresenter {
public:
    void ShowMessage(const std::string&, const std::string& content, const std::string&, std::function<void()>,
                     bool) override {
        messages.push_back(content);
    }
    void SetNextGameMode(int32_t) override {}
    std::vector<std::string> messages;
};

// A logged-in new account of the sample settings on a pinned clock in UTC,
// with medals and genes to spend; the engine's random source seeded.
class AccountDayFixture : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        engine::LocalTime::SetZone("UTC");
        engine::TrustedClock::Pin(kAccountStart);
        scope = std::make_unique<engine::Random::Scope>(7);
        store->Init();
        store->data->medal = 1000;
        store->data->gene = 1000;
        store->Save();
        store->login = true;
        store->StartWorking();
        previous = DataManager::Presenter();
        DataManager::SetPresenter(&log);
    }
    void TearDown() override {
        DataManager::SetPresenter(previous);
        scope.reset();
        engine::TrustedClock::Unpin();
        engine::LocalTime::SetZone({});
        SaveFixture::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.Frame();
    }
    // Runs one change through the queue; true when it held.
    bool Work(std::function<void()> change) {
        bool ok = false;
        store->Try(std::move(change), [&] { ok = true; });
        Frames(3);
        return ok;
    }
    // The message of the last failure, empty when none.
    std::string LastMessage() const { return log.messages.empty() ? std::string() : log.messages.back(); }
    UserData Saved() const { return *SaveText::Read(ReadFile("data.txt"), EncryptTool::key).data; }
    void At(int64_t now) { engine::TrustedClock::Pin(now); }

    MessageLog log;
    DataPresenter* previous = nullptr;
    std::unique_ptr<engine::Random::Scope> scope;
};

} // namespace game::testing
