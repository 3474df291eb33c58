#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/io/TrustedClock.h"
#include "game/data/SaveText.h"
#include "tests/game/data/SaveFixture.h"

namespace game::testing {

// The boxes a queue work's failure shows, by their content.
class MessageLog : public DataPresenter {
public:
    void ShowMessage(const std::string&, const std::string& content, const std::string&, std::function<void()>,
                     bool) override {
        messages.push_back(content);
    }
    void SetNextGameMode(int32_t) override {}
    std::vector<std::string> messages;
};

// A new account, saved and logged in, its queue running, on a pinned clock.
class AccountFixture : public SaveFixture {
protected:
    static constexpr int64_t kStart = 1700000000;  // 2023-11-14 22:13:20 UTC

    void SetUp() override {
        engine::TrustedClock::Pin(kStart);
        SaveFixture::SetUp();
        store->Init();
        store->Save();
        store->login = true;
        store->StartWorking();
        previous = DataManager::Presenter();
        DataManager::SetPresenter(&log);
    }
    void TearDown() override {
        DataManager::SetPresenter(previous);
        SaveFixture::TearDown();
        engine::TrustedClock::Unpin();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) app.Frame();
    }
    // Runs one change through the queue; true when it held.
    bool Work(std::function<void()> change) {
        bool ok = false;
        store->Try(std::move(change), [&] { ok = true; });
        Frames(3);
        return ok;
    }
    UserData Saved() const { return *SaveText::Read(ReadFile("data.txt"), EncryptTool::key).data; }
    std::string LastMessage() const { return log.messages.empty() ? std::string() : log.messages.back(); }

    MessageLog log;
    DataPresenter* previous = nullptr;
};

} // namespace game::testing
