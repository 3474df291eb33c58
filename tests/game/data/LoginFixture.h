#pragma once
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/io/TrustedClock.h"
#include "game/data/SaveText.h"
#include "game/services/MyAnalyticsManager.h"
#include "tests/game/data/SaveFixture.h"

namespace game::testing {

inline constexpr int64_t kLoginNow = 1700000000;

// The boxes and cards the store opens.
class BoxPresenter : public DataPresenter {
public:
    struct Box {
        std::string title;
        std::string content;
        bool closes = false;  // its close callback ends the game
    };
    void ShowMessage(const std::string& title, const std::string& content, const std::string&,
                     std::function<void()> onClose, bool) override {
        boxes.push_back({title, content, static_cast<bool>(onClose)});
    }
    void SetNextGameMode(int32_t) override {}
    void ShowGene(int32_t count, const std::string&) override { genes.push_back(count); }
    void ShowElement(int32_t type, int32_t count, const std::string&) override { elements.emplace_back(type, count); }
    void ShowFunction(const std::string& title, const std::string&, const std::string&, int32_t,
                      const std::string&) override {
        functions.push_back(title);
    }
    std::vector<Box> boxes;
    std::vector<int32_t> genes;
    std::vector<std::pair<int32_t, int32_t>> elements;
    std::vector<std::string> functions;
};

// A store over a fresh folder, an analytics client in the scene, the clock
// pinned; Restart is the next start of the program on the same folder.
class LoginFixture : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        engine::TrustedClock::Pin(kLoginNow);
        engine::GameObject::Create("Analytics")->AddComponent<MyAnalyticsManager>();
        previous = DataManager::Presenter();
        DataManager::SetPresenter(&presenter);
        DataManager::loginStep = [this](const std::string& step) {
            steps.push_back(step);
            if (step == failAt) throw std::runtime_error(step + " failed");
        };
    }
    void TearDown() override {
        DataManager::loginStep = nullptr;
        DataManager::SetPresenter(previous);
        MyAnalyticsManager::DelInstance();
        engine::TrustedClock::Unpin();
        SaveFixture::TearDown();
    }
    void Restart() {
        DataManager::DelInstance();
        store = DataManager::NewInstance();
        steps.clear();
    }
    // Logs in; the answer the callback got (it must be called at once).
    bool LogIn() {
        int calls = 0;
        bool answer = false;
        store->Login([&](bool ok) {
            ++calls;
            answer = ok;
        });
        EXPECT_EQ(calls, 1);
        return answer;
    }
    // An account saved the way it was left, then the program starts again.
    void WriteAccount(const std::function<void(UserData&)>& change) {
        store->Init();
        change(*store->data);
        store->Save();
        Restart();
    }
    UserData Saved() const { return *SaveText::Read(ReadFile("data.txt"), EncryptTool::key).data; }
    std::vector<std::string> Events() const {
        std::vector<std::string> names;
        for (const auto& e : MyAnalyticsManager::instance()->sent()) names.push_back(e.name);
        return names;
    }
    // True when a queued work runs within a few frames.
    bool QueueRuns() {
        bool ran = false;
        store->Try({}, [&] { ran = true; });
        for (int i = 0; i < 3; ++i) app.Frame();
        return ran;
    }

    BoxPresenter presenter;
    DataPresenter* previous = nullptr;
    std::vector<std::string> steps;
    std::string failAt;
};

} // namespace game::testing
