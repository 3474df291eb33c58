// The login and the start-up order it runs: the account is read (or made),
// the day's changes are made and saved, and only a saved account starts the
// services, the transaction queue and the sleep check.
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "game/common/ClampedSum.h"
#include "game/data/DataManager.h"
#include "game/services/MyAnalyticsManager.h"
#include "game/services/MyAntiAddictionManager.h"

namespace game {
namespace {
// Keeps what the login's changes hand up (reward cards of an upgrade, its
// boxes) until the account holding them is saved: a login that fails shows
// none of them, and the next login, which makes the changes again, shows
// them once.
class HeldPresenter : public DataPresenter {
public:
    void ShowMessage(const std::string& title, const std::string& content, const std::string& debug,
                     std::function<void()> onClose, bool ignoreOutside) override {
        // Through the store, which logs a box when no presenter shows it.
        calls_.push_back([=](DataPresenter*) { DataManager::ShowMessage(title, content, debug, onClose, ignoreOutside); });
    }
    void SetNextGameMode(int32_t mode) override {
        Hold([mode](DataPresenter& to) { to.SetNextGameMode(mode); });
    }
    void ShowMedal(int32_t count, const std::string& reason) override {
        Hold([=](DataPresenter& to) { to.ShowMedal(count, reason); });
    }
    void ShowGene(int32_t count, const std::string& reason) override {
        Hold([=](DataPresenter& to) { to.ShowGene(count, reason); });
    }
    void ShowElement(int32_t type, int32_t count, const std::string& reason) override {
        Hold([=](DataPresenter& to) { to.ShowElement(type, count, reason); });
    }
    void ShowBless(int32_t speciesId, int32_t count, const std::string& reason) override {
        Hold([=](DataPresenter& to) { to.ShowBless(speciesId, count, reason); });
    }
    void ShowNotice(const std::string& title, const std::string& text, int32_t quality,
                    const std::string& icon) override {
        Hold([=](DataPresenter& to) { to.ShowNotice(title, text, quality, icon); });
    }
    void ShowMonster(const std::string& title, const std::string& text, int32_t quality, int32_t speciesId) override {
        Hold([=](DataPresenter& to) { to.ShowMonster(title, text, quality, speciesId); });
    }
    void ShowTask(const std::string& description, int32_t speciesId, int32_t variation) override {
        Hold([=](DataPresenter& to) { to.ShowTask(description, speciesId, variation); });
    }
    void GiveRunReward(const GameDataTypes::SaveTypes::Reward& reward) override {
        Hold([reward](DataPresenter& to) { to.GiveRunReward(reward); });
    }
    void ShowFunction(const std::string& title, const std::string& name, const std::string& text, int32_t quality,
                      const std::string& icon) override {
        Hold([=](DataPresenter& to) { to.ShowFunction(title, name, text, quality, icon); });
    }
    void ShowOfflineSleep(const DataManagerTypes::SleepChange& summary) override {
        Hold([summary](DataPresenter& to) { to.ShowOfflineSleep(summary); });
    }

    // Hands everything held on, in order, to the presenter (none drops the cards).
    void Release(DataPresenter* to) {
        for (const auto& call : calls_) call(to);
        calls_.clear();
    }

private:
    void Hold(std::function<void(DataPresenter&)> call) {
        calls_.push_back([call = std::move(call)](DataPresenter* to) {
            if (to) call(*to);
        });
    }

    std::vector<std::function<void(DataPresenter*)>> calls_;
};
} // namespace

void DataManager::OnApplicationPause(bool pause) { onApplicationPause.Invoke(pause); }

engine::Routine DataManager::InitATTSDKs() { co_return; }

void DataManager::Login(const std::function<void(bool)>& callback) {
    if (!login) {
        DataPresenter* const shown = presenter_;
        HeldPresenter held;
        presenter_ = &held;
        try {
            monsterBlessSetting = GetMonsterBlessSetting();
            const SaveFileStore store = Store();
            // A missing file with a backup beside it is an account to restore, not a new one.
            if (std::filesystem::exists(store.primary()) || std::filesystem::exists(store.backup())) {
                if (loginStep) loginStep("load");
                Load();
                data->loginTimes = ClampedSum(data->loginTimes, 1);
                RegistTasks();
                engine::Log::Info("load sucess");
            } else {
                if (loginStep) loginStep("init");
                saveBlocked_.clear();  // only a failed login before could have set it
                RegistTasks();
                Init();
                engine::Log::Info("init sucess");
            }
            login = true;
            const engine::Application* app = engine::Application::Current();
            loginTime = app ? static_cast<float>(app->realTime()) : 0.0f;
            Logined();
            presenter_ = shown;
            held.Release(shown);
            if (offlineSleep_.monsterChanges.size() > 0 && presenter_) {
                // The screen the presenter makes a fresh copy of.
                if (!OfflinePopup)
                    OfflinePopup = TemplateRef(engine::Resources::Load<engine::Template>(kOfflinePopupPath), kOfflinePopupPath);
                presenter_->ShowOfflineSleep(offlineSleep_);
            }
        } catch (...) {
            presenter_ = shown;
            std::string why = "unknown error";
            std::string kind;
            try {
                throw;
            } catch (const std::exception& e) {
                why = e.what();
                kind = typeid(e).name();
            } catch (...) {
            }
            AbandonLogin(why);
            engine::Log::Error("login failed: " + why);
            // The box closes the game: nothing waits for a login that cannot come.
            ShowMessage(why, kind, {}, [] { engine::Application::Quit(); }, false);
        }
    }
    if (callback) callback(login);
}

void DataManager::Logined() {
    const int64_t now = GetTimeStamp();
    const auto step = [](const char* name) {
        if (loginStep) loginStep(name);
    };
    // The account's changes first, made directly: they reach the file together.
    step("upgrade");
    Upgrade();
    step("tasks");
    CheckAllTasks();
    step("factors");
    RenewFactors(now);
    step("daily tasks");
    RenewDailyTasks(now);
    RegistDailyTasks();
    step("wheel");
    RenewWheel(now);
    step("sleep");
    offlineSleep_ = SummarizeSleep(true);
    // Nothing starts before the account is on disk with its checksum.
    step("save");
    Save();
    UpdateChecksum();
    StartServices();
}

void DataManager::StartServices() {
    const auto step = [](const char* name) {
        if (loginStep) loginStep(name);
    };
    step("analytics");
    analytics = MyAnalyticsManager::instance();
    if (MyAnalyticsManager* client = analytics.get()) {
        client->Init();
        if (data->loginTimes == 1) client->OnEvent("ACCOUNT_0");
    }
    step("anti-addiction");
    // A client a failed login left is on its way out; the new one is fresh.
    MyAntiAddictionManager* compliance = aa.get();
    if (!compliance) compliance = gameObject()->AddComponent<MyAntiAddictionManager>();
    aa = compliance;
    compliance->Init(this);
    step("purchases");
    StartPurchaseService();
    if (!inLoadingAD.Attribute() && !data->noads) {
        step("advertisements");
        StartAdService();
    }
    step("routines");
    if (isActiveAndEnabled()) StartCoroutine(InitATTSDKs());
    StartWorking();
    if (!sleepCheck_.Running() && isActiveAndEnabled()) sleepCheck_ = StartCoroutine(CheckSleepMonster());
}

void DataManager::AbandonLogin(const std::string& why) {
    login = false;
    UnregistTasks();
    if (worker_.Running()) StopCoroutine(worker_);
    if (sleepCheck_.Running()) StopCoroutine(sleepCheck_);
    working_ = false;
    if (MyAntiAddictionManager* compliance = aa.get()) engine::Destroy(compliance);
    aa.reset();
    analytics.reset();
    offlineSleep_ = {};
    // What the failed login changed (a half-made upgrade) never reaches the file.
    data = std::make_shared<UserData>();
    saveBlocked_ = "the login failed (" + why + "); nothing is saved until a load succeeds";
}

} // namespace game
