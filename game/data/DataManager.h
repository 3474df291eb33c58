#pragma once
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/io/LocalTime.h"
#include "game/common/DynamicAttribute.h"
#include "game/common/SingletonComponent.h"
#include "game/data/DataManagerTypes.h"
#include "game/data/DataPresenter.h"
#include "game/data/FormulaView.h"
#include "game/data/SaveFileStore.h"
#include "game/data/TaskSystem.h"
#include "game/data/UserData.h"
#include "game/services/AdManagerTypes.h"
#include "game/settings/AbilitySetting.h"
#include "game/settings/GameModel.h"
#include "game/settings/GameSettingShop.h"
#include "game/settings/MonsterStart.h"

namespace game {

class FloorSetting;
class MyAnalyticsManager;
class MyAntiAddictionManager;
class GameSetting;
struct DailyTaskSetting;

// The keeper of the user data: the only writer of the save file, the owner
// of the transaction queue that every change of the account goes through,
// and the run's outgoing reports.
class DataManager : public SingletonComponent<DataManager>, public DataManagerTypes {
public:
    struct TEventData {
        std::string name;
        std::map<std::string, std::string> data;
    };

    // A change of the gene wallet that went around the queue.
    class CheatException : public std::exception {
    public:
        const char* what() const noexcept override { return "CheatException"; }
    };

    // A queue work: runs once, in order, on the main thread.
    class TryWork {
    public:
        explicit TryWork(DataManager* data) : data(data) {}
        virtual ~TryWork() = default;
        // A routine for the worker to wait on, or none (one frame).
        virtual engine::Routine Work() { return {}; }

        DataManager* data;
    };

    class SyncTry : public TryWork {
    public:
        SyncTry(DataManager* data, std::function<void()> something, std::function<void()> onSucess,
                std::function<void()> onFailed)
            : TryWork(data), something(std::move(something)), onSucess(std::move(onSucess)),
              onFailed(std::move(onFailed)) {}
        engine::Routine Work() override;

        std::function<void()> something;
        std::function<void()> onSucess;
        std::function<void()> onFailed;
    };

    // A work whose change answers a result; none counts as a failure.
    template <class T>
    class SyncRetTry : public TryWork {
    public:
        SyncRetTry(DataManager* data, std::function<std::shared_ptr<T>()> something,
                   std::function<void(std::shared_ptr<T>)> onSucess, std::function<void()> onFailed)
            : TryWork(data), something(std::move(something)), onSucess(std::move(onSucess)),
              onFailed(std::move(onFailed)) {}
        engine::Routine Work() override;

        std::function<std::shared_ptr<T>()> something;
        std::function<void(std::shared_ptr<T>)> onSucess;
        std::function<void()> onFailed;
    };

    // A work that runs over several frames; the integrity check runs before
    // each of its steps.
    class AsyncTry : public TryWork {
    public:
        AsyncTry(DataManager* data, engine::Routine something, std::function<void()> onSucess,
                 std::function<void()> onFailed)
            : TryWork(data), something(std::move(something)), onSucess(std::move(onSucess)),
              onFailed(std::move(onFailed)) {}
        engine::Routine Work() override;

        engine::Routine something;
        std::function<void()> onSucess;
        std::function<void()> onFailed;
    };

    // The change events that carry an argument.
    using FormulaEvent = engine::Event<int32_t>;
    using ElementEvent = engine::Event<Element>;
    using ApplicationPauseEvent = engine::Event<bool>;

    static constexpr int32_t Version = 13;
    static constexpr int32_t NextDayOffsetHour = 4;
    static constexpr int32_t NextTimeInterval = 28800;
    static constexpr int32_t SleepTotalTimeMaximun = 432000;
    static inline bool DebugNextDay = false;

    std::string _path;  // the persistent data folder, looked up once and kept
    std::string file = "data";
    std::shared_ptr<UserData> data = std::make_shared<UserData>();

    engine::Event<> onDataLoaded;
    engine::Event<> onMonsterChanges;
    engine::Event<> onPendingMonsterChanges;
    engine::Event<> onMedalChanges;
    engine::Event<> onGeneChanges;
    engine::Event<> onNewLottery;
    engine::Event<> onReceiveProducts;
    FormulaEvent onFormulaCalculated;
    FormulaEvent onFormulaCollected;
    FormulaEvent onFormulaReseted;
    engine::Event<> onAbilityCollected;
    engine::Event<> onMonsterCollected;
    ElementEvent onElementChanges;
    engine::Event<> onSummarizeSleep;
    engine::Event<> onSleepMonsterChanges;
    engine::Event<> onLockedAbilityChanges;
    engine::Event<> onMonsterBlessAttributeUpgrade;
    engine::Event<> onSevenDayRewardReceived;
    engine::Event<> onMonsterHeartTypeUpgrade;
    ApplicationPauseEvent onApplicationPause;
    DynamicIntAttribute nextSummarizeTime;  // time of the next sleep summary
    DynamicOrBoolAttribute inLoadingAD;     // advertisements are being initialised

    bool login = false;
    float loginTime = 0;
    bool inGame = false;
    std::string checksum;
    std::deque<std::unique_ptr<TryWork>> works;

    DataManager();
    ~DataManager() override;
    void Awake() override;

    // ---- login and start-up (DataManagerLogin.cpp), upgrades (DataManagerUpgrade.cpp) ----
    // The services the login starts: analytics when a client is in the scene,
    // the anti-addiction client added to the store's object.
    engine::Ref<MyAnalyticsManager> analytics;
    engine::Ref<MyAntiAddictionManager> aa;
    MyAnalyticsManager* Analytics() const { return analytics.get(); }
    MyAntiAddictionManager* AntiAddiction() const { return aa.get(); }
    // Raises onApplicationPause with the flag; nothing is saved.
    void OnApplicationPause(bool pause) override;
    // The start-up after the file is read: the account's changes of the day
    // (upgrades, task checks, daily resets, the offline sleep), saved with the
    // checksum set, and only then the services, the queue and the sleep check.
    // Throws when a step fails; the login then stops what it started.
    void Logined();
    void Loginout() {}
    // Ends at once; the login starts it.
    engine::Routine InitATTSDKs();
    // The purchase and advertisement services' starts (DataManagerPurchases.cpp)
    // and today's simulated-battle factors (DataManagerDaily.cpp) are declared
    // with their features below.
    // The advertisements ask for the player's permissions: logins 1, 11, 21 ...
    bool RequestAdPermission() const { return data->loginTimes % 10 == 1; }
    // The login's steps by name as they run ("load", "init", "upgrade",
    // "tasks", "factors", "daily tasks", "wheel", "sleep", "save",
    // "analytics", "anti-addiction", "purchases", "advertisements",
    // "routines"); whatever it throws fails the login at that step (tests).
    static inline std::function<void(const std::string&)> loginStep;
    // The file's content brought up to Version one step at a time.
    void Upgrade();
    void Upgrade(int32_t from, int32_t to);
    bool UpgradeToVersion(int32_t version);

    // ---- the settings (DataManagerConfig.cpp): each a queued work; a value
    // outside its range fails the work and changes nothing ----
    // A colour filter is 0 (none) or an index into GameSetting.monColors.
    void SetFilterColorA(int32_t color, std::function<void()> callback = {});
    void SetFilterColorB(int32_t color, std::function<void()> callback = {});
    void ResetFilterColor(std::function<void()> callback = {});
    // The monster lists' mode: 0 by kind, 1 plain, 2 by heart.
    void SetFilterType(int32_t type, std::function<void()> callback = {});
    // An OR of LabFilterType bits (0 to 255).
    void SetLabFilterType(int32_t type, std::function<void()> callback = {});
    void SetLabSortType(ConfigDataTypes::LabSortType type, std::function<void()> callback = {});
    void SetFixMovementJoystick(bool flag, std::function<void()> callback = {});
    void SetIndependentInteractiveButton(bool flag, std::function<void()> callback = {});
    void SetMusicOn(bool value, std::function<void()> callback = {});
    void SetSoundOn(bool value, std::function<void()> callback = {});
    // Only saves and calls back.
    void FlipHardMode(std::function<void()> callback = {});

private:
    // Stops what a failed login started and forgets its data: nothing of it
    // may reach the file until a load succeeds.
    void AbandonLogin(const std::string& why);
    void StartServices();
    void SetConfig(std::function<void(ConfigData&)> change, std::function<void()> callback);
    SleepChange offlineSleep_;
public:

    // ---- the save file ----
    // Writes the whole user data (lastUpdateTime first) atomically, keeping
    // the previous file as the backup. Throws on any failure; the file on
    // disk is then the old one.
    void Save();
    // Replaces data by the file's content. A missing file throws
    // SaveFileError; an unreadable one falls back to the backup, else throws
    // SaveFileError and keeps the file (and a copy aside) untouched. data is
    // unchanged whenever it throws.
    void Load(bool invoke = false);
    // A new account in data.
    void Init();
    MonsterData::Monster GenFirstMonster();
    // The save file's place: the persistent data folder, "data.txt".
    SaveFileStore Store();

    // ---- least forms of the operations Init uses ----
    static int32_t GetTimeStamp();
    // Takes a monster in (colours of 0 or less become the species' own);
    // none for an id of 0 or less.
    MonsterData::MyMonster* InsertMyMonster(const MonsterData::Monster& monster, bool notify);
    // Raises a formula record's status, starting its first period now; false
    // when it already stood as high.
    bool CollectFormula(int32_t idx, CollectData::Formula::Status status);
    // Raises an ability's status (never lowers it); an index outside the
    // ability map is refused and nothing is stored. True when it rose.
    bool CollectAbility(int32_t idx, CollectData::Ability::Status status);
    void ResetSeed();

    // ---- the wallet (DataManagerWallet.cpp) ----
    // Changes of the balances run inside queued works; a failure throws the
    // player's text and the queue rolls the work back.
    struct ElementInfo {
        GameSettingShopTypes::ElementSetting::Element config;
        int32_t count = 0;
    };
    using Reward = GameDataTypes::SaveTypes::Reward;
    using LabFilterType = ConfigDataTypes::LabFilterType;
    // Counts of zero or less add nothing and fire nothing; sums saturate.
    void IncMedal(int32_t count);
    void IncGene(int32_t count);
    void DecMedal(int32_t count);
    void DecGene(int32_t count);
    void IncElement(Element element, int32_t count);
    void DecElement(Element element, int32_t count);
    // Throws msg when value is below count; a count of zero or less takes nothing.
    static void DecVal(int32_t& value, int32_t count, const std::string& msg);
    int32_t ResourceCountOfType(LabFilterType type) const;
    static const GameSettingShopTypes::ElementSetting::Element* ResourceSettingOfType(LabFilterType type);
    static GameSettingShopTypes::ElementSetting::Element ElementOfType(LabFilterType type);
    static ElementInfo ElementInfoOfParam(const GameSettingShopTypes::PurchaseSetting::Formula::Param* param,
                                          int32_t viplvl);
    bool IsElementFree(const ElementInfo& info) const;
    // The count of a reward's first resource at level 0 and its display
    // entry; a resource without a display entry counts 0.
    static int32_t RewardCountAndResourceSettingOfReward(
        const Reward& reward, const GameSettingShopTypes::ElementSetting::Element** element);
    static int32_t RewardCountAndResourceSettingOfType(
        const std::vector<Reward>& rewards, const GameSettingShopTypes::ElementSetting::Element** element);
    // Pays a bundle out at the level (clamped to each array); cards only
    // with notify and only for amounts above 0.
    void DistributeOutput(const Reward& reward, int32_t idx, int32_t viplvl, bool notify, const std::string& reason);
    // The medal eggs bought in the current game day (all of them while the
    // last one's time is negative).
    int32_t CurrentMedalTimes() const;

    // ---- the ability collection (DataManagerAbilities.cpp) ----
    struct UndiscoveredAbilitiesCanDiscoverInfo {
        struct Ability {
            int32_t id = 0;  // ability index
            bool must = false;
        };
    };
    // The stored entry, created (Unknown) when absent.
    CollectData::Ability& GetAbilityCollect(int32_t idx);
    // The stored entry, or an Unknown one that is not stored.
    CollectData::Ability ReadAbilityCollect(int32_t idx) const;
    CollectData::Ability::Status GetAbilityCollectStatus(int32_t idx) const;
    void ReadAbility(int32_t idx, std::function<void()> callback = {});
    void UnlockAbility(int32_t idx, std::function<void()> callback = {});
    void LockAbility(int32_t idx, std::function<void()> callback = {});
    void ReleaseLockedAbility(int32_t idx, std::function<void()> callback = {});
    bool IsAbilityLocked(int32_t idx) const;
    // Whether an owned monster's species can reveal the ability.
    bool CanDiscoverAbility(int32_t idx) const;
    std::vector<UndiscoveredAbilitiesCanDiscoverInfo::Ability> SearchUndiscoveredAbilitiesCanDiscover(
        const Settings::AbilitySetting* setting) const;
    int32_t GetToCollectAbsCount() const;
    int32_t GetCollectedAbsCount() const;
    float GetPlayerGrowAbsCount() const;
    // A release's reward of discovery: one random unknown unlockable ability becomes new.
    void DistributeReward(Settings::AbilitySetting::Effect::Reward::Type type);
    // The simulated-battle level: 0 up to the number of levels.
    int32_t SimulateBattleLevel() const;

    // ---- owned monsters, sleep and hearts (DataManagerMonsters.cpp, DataManagerSleep.cpp) ----
    using HeartType = MonsterTypes::StartTypes::HeartType;
    // The blessing settings the account's rules read: the registry's
    // instance, taken at login.
    static inline MonsterBlessSetting monsterBlessSetting;
    static const MonsterBlessSetting& GetMonsterBlessSetting();

    void SelectMonster(int32_t index, std::function<void()> callback = {});
    // The leader must be owned; the member is none (below 0) or another owned monster.
    void SelectTeam(int32_t leader, int32_t member, std::function<void()> callback = {},
                    std::function<void()> onFailed = {});
    // A colour is the species default (0 or less) or one of the settings' monster colours.
    void SetColorAForMyMonster(int32_t index, int32_t colour, std::function<void()> callback = {});
    void SetColorBForMyMonster(int32_t index, int32_t colour, std::function<void()> callback = {});
    // The look of an owned monster: skin 0 is the species' base look, skin k
    // its variation k - 1, which must be available. A new look costs
    // GameSetting.changeSkinColorGeneCost genes; the same look costs nothing.
    void SetSkinForMyMonster(int32_t index, int32_t skin, std::function<void()> callback = {});
    // One flag per variation of the species (IsSkinAvailable of each);
    // empty for an id outside the species.
    std::vector<bool> GetSkinInfos(int32_t id) const;
    // Variation skin (from 0) of the species is available: a species task
    // of that variant look (its variation skin + 1) is achieved.
    bool IsSkinAvailable(int32_t id, int32_t skin) const;
    // A new monster of species id with grow points drawn; not stored.
    MonsterData::Monster GenNewMonster(int32_t id, int32_t variation, int32_t loyalty);
    // A species drawn by the weights (one per species); a variant roll only
    // gives a variation the species has.
    MonsterData::Monster GenNewMonster(const std::vector<int32_t>& pool, int32_t loyalty, bool variant);
    using EggPool = GameSettingShopTypes::EggSetting::Egg::Pool;
    // One weight per species for the egg pool at rarity (its inheritEggIdx
    // followed once); the sum.
    static int32_t GetHatcheryPool(const std::vector<std::shared_ptr<EggPool>>* pools, int32_t rarity,
                                   std::vector<int32_t>& weights);
    // Starts a lottery of the egg; an egg outside the settings is refused.
    void NewLottery(int32_t index, int32_t formulaResetOnStageMax);
    bool HasKindOfMonster(int32_t id) const;
    void InsertPendingMonster(const MonsterData::PendingMonster& pending);
    int32_t GetPendingMonsterCount() const;
    // Takes the pending monsters in, last first; callback gets them in that order.
    void GetPendingMonsters(std::function<void(std::shared_ptr<std::vector<MonsterData::PendingMonster>>)> callback);
    CollectData::Info& GetCollectInfo(int32_t id);
    CollectData::Info ReadCollectInfo(int32_t id) const;
    CollectData::Info::Status GetMonsterCollectStatus(int32_t id) const;
    bool CollectMonster(int32_t id, CollectData::Info::Status status);
    void DiscoverMonster(int32_t id, bool notify);
    struct MonComparision {
        int32_t powerChanges = 0;
        int32_t healthChanges = 0;
        int32_t attackChanges = 0;
        int32_t speedChanges = 0;
        int32_t tradeChanges = 0;
    };
    // The candidate against the owned monsters of its species: +1 above the
    // best, -1 below the least, else 0 (all +1 with none owned).
    MonComparision CompareMonster(const MonsterData::Monster& candidate) const;
    const MonsterData::MyMonster* GetSelectMonster() const;
    const MonsterData::MyMonster* GetSelectLeader() const;
    const MonsterData::MyMonster* GetSelectMember() const;
    int32_t GetToCollectMonCount() const;
    int32_t GetCollectedMonCount() const;
    static int32_t GetAvailableMonCount();
    float GetPlayerGrowMonCount() const;
    // A species task unlocked it: the status rises to Unlocked with its records.
    void UnlockMonster(int32_t id, bool notify);
    // The developer panel's monster: one pending monster of the species.
    void GetNewMonster(int32_t id, int32_t variation);
    void RegistPendingCallbacks(const std::function<void()>&) {}
    void CallPendingCallbacks() {}
    int32_t GetMaxIndAtt(int32_t rarity) const;
    int32_t GetMaxAttCount() const;
    // ---- hearts, blessing and release (DataManagerHearts.cpp) ----
    struct BlessMonRet {
        std::vector<int32_t> properties;  // 0 health, 1 attack, 2 speed, 3 trade
        bool heartUpgraded = false;
    };
    bool MonsterCanBuyPerfectHeart(int32_t index);
    // Buys a Perfect heart, else recovers every point for AI elements.
    void BuyMonsterHeart(int32_t index, std::function<void()> callback = {});
    // Spends Perfect-heart points on one attribute point; the heart keeps one.
    void UpgradeMonster(int32_t index, std::function<void()> callback = {});
    bool MonsterCanRecoverHeart(int32_t index);
    int32_t GetMonsterBlessCount(int32_t id) const;
    static int32_t GetMonsterBlessAttributeCount(int32_t intimacy);
    void BlessMonster(int32_t index, std::function<void(std::shared_ptr<BlessMonRet>)> callback = {});
    // The AI a release yields when the species gives no reward lists.
    static int32_t ValueForMonster(const MonsterData::MyMonster& mine, std::vector<Reward>* rewards,
                                   std::vector<Settings::AbilitySetting::Effect::Reward::Type>* types);
    // Refused for the last owned monster and for the only Perfect heart.
    void ReleaseMonster(int32_t index, std::function<void(int32_t, int32_t)> callback = {});
    static HeartType GetMonsterHeartType(int32_t id, int32_t intimacy, int32_t loyalty);
    // Heart points a species can recover.
    static int32_t MaxRecoverTimes(int32_t id);
    MonsterData::MyMonster& GetMyMonster(int32_t idx);
    // Removes an owned monster; select, leader, member and sleep keep naming
    // the monsters they named (one that named the removed monster: select
    // its neighbour, leader and member none, sleep the next sleeper).
    void RemoveMyMonster(int32_t idx);
    // Whether the monster can lie in bed: a heart that recovers, in time.
    static bool CanSleep(const MonsterData::Monster& monster);
    int32_t NextSleepMonster() const;
    int32_t FixInvalidSleepIndex(int32_t index) const;
    // Credits the time since the last summary (at most five days, never a
    // span already credited) to the sleepers in turn.
    SleepChange SummarizeSleep(bool invoke);
    void SelectSleep(int32_t index, std::function<void()> callback = {});
    // The per-second check: at most one summary waits in the queue, and none
    // is enqueued while a run is played. Each monster a summary recovered
    // shows its notice, then the bed's.
    void CheckSleep();
    // The sleep check once a second of real time, for the store's life;
    // started by the login.
    engine::Routine CheckSleepMonster();
    // The bed's notice: who sleeps in it now, or that it is empty.
    void OnSleepMonsterChanges();
    bool summaryPending = false;

    // ---- eggs and the staged lottery (DataManagerLottery.cpp) ----
    // Every decision (free or paid, which egg, hit or miss) is made inside the
    // work, on the trusted clock, so two quick taps decide once each in turn.
    void GetMedalEgg(std::function<void()> callback = {});
    void GetFreeEgg(std::function<void()> callback = {});
    void ResetMedalEggCooldown(std::function<void()> callback = {});
    void ResetFreeEggCooldown(std::function<void()> callback = {});
    void GetDebugLottery(int32_t index, std::function<void()> callback = {});
    void Lottery(std::function<void()> onSucess = {}, std::function<void()> onFail = {});
    void NextStage(std::function<void()> callback = {});
    void ClaimLottery(std::function<void(int32_t, std::shared_ptr<MonsterData::Monster>)> callback = {});
    LotteryData::Lottery* GetPendingLottery();
    bool IsLastStage(const LotteryData::Lottery& lottery) const;
    static int32_t IsDailyGeneAvailable(int32_t) { return -1; }
    // The bodies of the works above (called inside a work).
    void TakeMedalEgg();
    void TakeFreeEgg();
    void RollLottery();
    // The hit chance in per mille of the lottery's current stage, or -1 when
    // no pity table applies; a pity list shorter than the lotteries started
    // gives its last entry.
    static int32_t LotteryHitChance(const LotteryData::Lottery& lottery);
    // The three steps of a roll into the window [min, max) at the chance
    // (below 0, or a window over every sum: three fair dice); each step is 1
    // to 6. Draws from the engine's current random source.
    static std::vector<int32_t> RollLotterySteps(int32_t chance, int32_t min, int32_t max);

    // ---- daily features (DataManagerDaily.cpp) ----
    // Renews, each when a later game day began since its stamp: today's
    // factors, today's daily tasks, the wheel's free spin. Direct (inside a
    // work or the login); true when anything was renewed.
    bool RenewGameDay(int64_t now);
    // Its three parts, each renewed and stamped when due; true when renewed.
    // Today's tasks are drawn but not registered.
    bool RenewFactors(int64_t now);
    bool RenewDailyTasks(int64_t now);
    bool RenewWheel(int64_t now);
    // Whether any of the three is due.
    bool IsGameDayDue(int64_t now) const;
    // The hub was shown: when a later game day began, it renews through the
    // queue, so an application left open over 04:00 gets its new day; else
    // callback(false) at once and nothing is written.
    void OnHubShown(std::function<void(bool)> callback = {});
    void GenTodayFactors();
    std::vector<int32_t> GenFactorsForScore(int32_t score);
    std::vector<int32_t> GenFactorTypes(int32_t level);
    void RefreshTodaySimulateFactors(int32_t score, std::function<void()> callback = {});
    int32_t NumOfDaySinceAccountCreate() const;
    bool HasUnreceivedSevenDayReward() const;
    bool HasUnreceivedDoubleableSevenDayReward() const;
    // The doubling runs the advertisement inside the work; a refused or
    // cancelled advertisement gives nothing and takes nothing.
    void GetAllSevenDayRewards(bool doubled, std::function<void()> callback = {},
                               std::function<void()> onFailed = {});
    // The first spin of a game day is free, every further one needs an
    // advertisement: decided inside the work. callback gets the slot.
    void PlayTurntableGame(std::function<void(int32_t)> callback = {}, std::function<void()> onFailed = {});
    // At most 32 printable ASCII characters, matched upper-cased, once per account.
    void RedeemPackageOfCode(const std::string& code, std::function<void(int32_t, int32_t)> callback = {},
                             std::function<void()> onFailed = {});
    static constexpr std::size_t kRedeemCodeMaxLength = 32;
    void ReadIsFirstClear(std::function<void(bool)> callback);
    void ReadFreshTasks(std::function<void(int32_t, int32_t)> callback);
    void ClearAllFresh(std::function<void()> callback = {});
    void CheckScenes();
    void RefreshDaily(std::function<void()> callback = {});
    // The sign-in, wheel and simulated-battle settings (the registry's instances).
    static const SevenDaySignInSetting& GetSevenDaySignInSetting();
    static const TurntableGameSetting& GetTurntableGameSetting();
    // The work bodies of the sign-in and the wheel: the advertisement runs inside them.
    engine::Routine SignIn(bool doubled);
    engine::Routine SpinTurntable(std::function<void(int32_t)> callback);
    // The code as the packages hold it (upper-cased ASCII), or empty when it
    // is empty, longer than 32 or holds anything but printable ASCII.
    static std::string RedeemCodeKey(const std::string& code);

    // ---- the transaction queue ----
    void Try(std::function<void()> something, std::function<void()> onSucess = {},
             std::function<void()> onFailed = {});
    template <class T>
    void Try(std::function<std::shared_ptr<T>()> something, std::function<void(std::shared_ptr<T>)> onSucess = {},
             std::function<void()> onFailed = {}) {
        works.push_back(std::make_unique<SyncRetTry<T>>(this, std::move(something), std::move(onSucess),
                                                        std::move(onFailed)));
    }
    void TryAsync(engine::Routine something, std::function<void()> onSucess = {},
                  std::function<void()> onFailed = {});
    // The worker: one work started per frame, in order, for the store's life.
    engine::Routine Working();
    // Sets the checksum from the data as it is, then starts the worker once.
    void StartWorking();

    // The presenter its failures and the run's next mode go to (none: they
    // are only logged); the run registers it.
    static void SetPresenter(DataPresenter* value) { presenter_ = value; }
    static DataPresenter* Presenter() { return presenter_; }
    // The message box through the presenter; without one the texts are logged.
    static void ShowMessage(const std::string& title, const std::string& content, const std::string& debug = {},
                            std::function<void()> onClose = {}, bool ignoreOutside = false);

    static std::string Md5Sum(const std::string& text);
    std::string GenerateChecksum(const std::string& filename = {}) const;
    bool HasBeenEdited(const std::string& filename = {}) const;
    void CheckCheat() const;
    void UpdateChecksum(const std::string& filename = {});

    // ---- the run's start (DataManagerRun.cpp, DataManagerNewRun.cpp) ----
    // A request to start a run of a mode (0 tutorial, 1 normal, 2 simulated battle).
    struct StartGameReq {
        explicit StartGameReq(int32_t mode) : mode(mode) {}
        int32_t mode = 1;
        std::vector<GameData::Save::RunFactor> runFactors;
    };
    // Logs in once per program: loads the file (or makes a new account when
    // there is none), counts the login; later calls only call back.
    void Login(const std::function<void(bool)>& callback);
    // Queued: resumes the run left in the mode's slot (claimed to continue, or
    // left by a run that never settled: a crash or a kill), else builds a new
    // run save and keeps it as the slot's only run; the run controller's next
    // mode follows the request.
    void StartGame(const StartGameReq& req, const std::function<void(std::shared_ptr<GameData::Save>)>& callback,
                   const std::function<void()>& onFailed = {});
    // A new run save from the account (none: a tutorial or developer run).
    // seed, level and floor are a developer configuration's: a seed of 1 or
    // more is the run's, level and floor apply when both are at least 1; a
    // run without an account and not a tutorial is a developer run (a seed
    // drawn when none is given, every species and ability in its pools).
    // Throws when the settings cannot make a run.
    static std::shared_ptr<GameData::Save> NewGameSave(const StartGameReq& req, DataManager* data, int32_t seed = 0,
                                                       int32_t level = 0, int32_t floor = 0);
    // The ciphertexts a new run draws from: at least ten, each type present.
    static void CheckNewRunSettings(const GameSetting& setting);
    // The mode's run slot: mode 2 the simulated battle's, else the normal one.
    GameData& RunSlot(int32_t mode);
    // The slot is claimed and holds a run (the menu offers to continue).
    bool HasGameSave(int32_t mode) const;
    // Checkpoint (not queued): the file's state with the in-memory slot,
    // tasks, collection and settings copied back, the save as the slot's only
    // run, a new account seed at total floor 2. A file that cannot be written
    // shows the box and runs onFailed instead.
    void BackupGameSave(const std::shared_ptr<GameData::Save>& save, const std::function<void()>& callback,
                        const std::function<void()>& onFailed = {});
    // The highest floor ever reached; 1 when none.
    int32_t GetMaxTotalFloor() const;
    void BattleKilledMonster(int32_t id, int32_t type, int32_t var, int32_t playerId, int32_t friendId);
    // True when the ability is met for the first time (it becomes new in the collection).
    bool BattleDiscoverAbility(int32_t idx);
    // True only the first time ever for the account (DataManagerDaily.cpp).
    void ReadCanPushReviewRequest(const std::function<void(bool)>& answer);
    int32_t battleKills = 0;

    // ---- the run's end (DataManagerRunEnd.cpp) ----
    // Settlement (not queued) of the stored run the save belongs to: records,
    // clear flags and the reward lines, paid into the account, the slot
    // emptied. slotCount below 0: no ability slot list was given. callback
    // always answers: a settled run its lines; a tutorial, an already settled
    // run or a failure an empty response (a failure keeps the slot, so the
    // settlement can be tried again, and says so in the box).
    void FinishGame(int32_t slotCount, const std::shared_ptr<GameData::Save>& save,
                    const std::shared_ptr<FloorSetting>& floor, int32_t eggUp,
                    const std::function<void(std::shared_ptr<FinishGameResp>)>& callback);
    // The genes a cleared run of 16 floors earns today; 0 once paid today.
    int32_t GetClearRewardGene() const;
    // Revive payment for the stored run of the mode: free after ad removal;
    // an ad revive once per run save (answers true: an ad is owed); else
    // medals by the revive-medal curve. callback only on success; a refusal
    // shows the message box, loses nothing and runs onFailed.
    void ReviveGame(int32_t mode, bool ad, const std::function<void(bool)>& callback,
                    const std::function<void()>& onFailed = {});
    // Marks the stored run of the mode for resuming; without force refused
    // when it has no save times left.
    void ClaimGameSave(int32_t mode, bool force, const std::function<void()>& callback);
    // Queued: the mode's slot emptied, its claim cleared.
    void ClearGameSave(int32_t mode, const std::function<void()>& callback = {});
    // The stored normal run with a new seed and the carried skill's rooms
    // and consumption, claimed and started again.
    void RestoreToGameSaveAndClaimSkill(int32_t mode, int32_t skillRooms, bool skillConsume,
                                        const std::function<void(std::shared_ptr<GameData::Save>)>& callback);
    // A lifetime record's values; empty when absent.
    std::vector<int32_t> GetRecordData(const std::string& name) const;

    // ---- the clock (DataManagerClock.cpp): local time by the zone's rules for each date ----
    static engine::LocalDateTime GetTime(int64_t timeStamp);
    static int64_t ConvertDateTimeInt(const engine::LocalDateTime& time);
    // The start (04:00 local) of the game day after now's, or day days on
    // when now is at or after today's 04:00.
    static int64_t GetNextDayTimeStamp(int64_t now, int32_t day = 1);
    static int64_t GetNextIntervalTimeStamp(int64_t now) { return now + NextTimeInterval; }
    static int64_t GetNextIntervalTimeStamp(int64_t now, int32_t hour, int32_t min = 0, int32_t sec = 0) {
        return now + hour * 3600LL + min * 60LL + sec;
    }
    // A daily reset is due: never made (0 or less), or a game day began since.
    static bool IsDailyResetDue(int64_t last, int64_t now) { return last <= 0 || now >= GetNextDayTimeStamp(last, 1); }

    // ---- task records and achievements (DataManagerTasks.cpp) ----
    // The lifetime and the daily engines, over data->task and data->dailyTask.
    TaskSystem& task();
    TaskSystem& DailyTask();
    // Into the lifetime engine, then the daily one; the species checkers of
    // the name run when the lifetime record changed. Not queued. A position
    // outside the record's range (RecordPositions) is refused.
    void RecordTaskData(const std::string& name, int32_t value, RecordMergeType merge, int32_t pos = 0,
                        bool notify = true);
    void TryRecordTaskData(const std::string& name, int32_t value, RecordMergeType merge,
                           std::function<void()> callback = {});
    void TryClearRecordTaskData(const std::string& name);
    // Empties the lifetime record's entries; false when it does not exist.
    bool ClearRecordTaskData(const std::string& name);
    int32_t GetRecordDataCount(const std::string& name) const;
    // The lifetime record, created empty when missing.
    TaskData::Record& GetRecord(const std::string& name);
    // The lifetime record, or none; "DiscoverAbilityCount" is computed.
    const TaskData::Record* TryGetRecord(const std::string& name);
    // Registers the unlock tasks of the collection's new and discovered
    // abilities and every species' tasks.
    void RegistTasks();
    void RegistTask(int32_t speciesId);
    void UnregistTasks();
    void CheckAllTasks();
    // Task n of the species holds on the lifetime records.
    bool CheckTask(int32_t speciesId, int32_t n);
    bool IsTaskAchieved(int32_t speciesId, int32_t n) const;
    bool IsTaskOfTypeAchieved(int32_t speciesId, MonsterStart::Task::Type type) const;
    // Task n of the species is achieved: recorded, and its unlock or monster given.
    void TaskAchieved(int32_t speciesId, int32_t n, bool notify);
    void InvokeTaskChecker(const std::string& record, bool notify);
    // Today's three daily tasks: one index of each tier, over the whole tier.
    void GenTodayTasks();
    // Registers today's tasks; stored indexes that no longer fit the tiers are drawn again.
    void RegistDailyTasks();
    // The daily tasks and their rewards (the model registry's instance).
    static const DailyTaskSetting& GetDailyTaskSetting();
    // A species task's checker, given notify and its record as it stands
    // (none when missing); true when it achieved its task.
    using SpeciesChecker = std::function<bool(bool, const TaskData::Record*)>;
    std::map<std::string, std::vector<std::shared_ptr<const SpeciesChecker>>> taskCheckers;

    // ---- lab formulas (DataManagerFormulas.cpp) ----
    // Records are read and changed inside works; none of these saves.
    using Formula = FormulaView;
    // The record, created (Unknown) when absent / a copy, never stored.
    CollectData::Formula& GetFormulaCollect(int32_t idx);
    CollectData::Formula ReadFormulaCollect(int32_t idx) const;
    bool IsFormulaCollected(int32_t idx) const;
    int32_t GetFormulaTimes(int32_t idx) const;
    // A new period from now; withTotalTimes clears the total count too.
    void ResetFormula(int32_t idx, bool withTotalTimes);
    // The view of the formula from its record at the level and time; resets
    // a record whose period ran out. An index outside the table throws.
    Formula GetFormula(CollectData::Formula& record, int32_t idx, int32_t level, int64_t now);
    // Queued views: one formula (none when the work failed), the shop's list.
    void GetFormula(int32_t idx, std::function<void(std::optional<Formula>)> callback);
    void GetFormulas(std::function<void(std::shared_ptr<std::vector<Formula>>)> callback);
    // The shop's list, built inside a work: the collected formulas, last
    // first, then the gene and the medal ability-unlock entries.
    std::vector<Formula> ListFormulas();
    bool IsFormulaPin(const Formula& formula, int32_t level) const;
    bool IsInputPin(const FormulaView::Param* param, int32_t times, int32_t level) const;
    static bool IsResPin(const std::vector<Reward::Resource>& reses, int32_t times, int32_t current, int32_t level);
    // The LabFilterType bits of the inputs the recorded formulas ask now.
    int32_t FilterTypesUsedByCollectedFomulas() const;
    // One use as a queued work: pays the input (waiting for an advertisement
    // or a purchase), pays the output, counts the use.
    void CalculateFormula(int32_t idx, std::function<void()> callback = {});
    engine::Routine Calculating(int32_t idx);
    // Steps the routine, handing a failure of any step to handler and ending there.
    static engine::Routine CatchException(engine::Routine routine, std::function<void(std::exception_ptr)> handler);

    // ---- purchases and advertisements (DataManagerPurchases.cpp) ----
    using AdType = AdManagerTypes::AdRequestTypes::Type;
    // Waits for a rewarded advertisement inside a work: ends when it was
    // watched to its reward (at once for an ad-removal owner), fails with
    // "100384" otherwise. The first answer of the request wins; one that
    // never comes ends the wait after AdAnswerTimeout seconds of real time.
    engine::Routine PlayingAds(AdType type);
    // PlayingAds as a queued work; a failure shows the box.
    void PlayAds(AdType type);
    static inline float AdAnswerTimeout = 120.0f;
    using InAppPurchase = Reward::InAppPurchase;
    // Buys the product of cfg inside a formula use; the delivery must be of
    // that product and its transaction new to the ledger, which takes it.
    engine::Routine ProcessPurchase(const InAppPurchase& cfg);
    // A delivery that no buyer waited for (restored, deferred, or delivered
    // again after a kill): a queued work paying the formula bought with
    // identifier, once per transaction id.
    void ProcessPurchaseResult(bool result, const std::string& identifier, const std::string& transactionID = {});
    void RestorePurchaseItem();
    // Product identifier -> the purchase entry of every formula's input at times and level.
    static std::map<std::string, InAppPurchase> GetUserIAPs(int32_t times, int32_t level);
    // The login's start of the purchase service and, unless ads are removed, of the ad service.
    void StartPurchaseService();
    void StartAdService();
    // Tells the purchase service which paid deliveries the file now holds.
    void CompleteDeliveries();
    std::vector<std::string> deliveriesToComplete;

    // Queued in order; the analytics client takes them when it is connected.
    void SendTEventLater(const std::string& name, const std::map<std::string, std::string>& data);
    const std::vector<TEventData>& PendingTEvents() const { return pendingTEvents_; }

    // ---- what the hub's monster lists read (DataManagerHearts.cpp, DataManagerTasks.cpp) ----
    // The points a loyalty of 0 or below counts, its magnitude; the lowest
    // int (a hand-edited save) reads as the highest instead of overflowing.
    static int32_t LoyaltyMagnitude(int32_t loyalty);
    // IsTaskOfTypeAchieved for the species of a monsterMap template; false
    // for a template outside the map.
    bool IsMonsterTaskAchieved(const engine::Template* species, MonsterStart::Task::Type type) const;
    // The offline summary screen the login shows when the bed recovered
    // monsters while the game was closed; "Templates/UI/OfflineSummarizationUI"
    // when none is set.
    TemplateRef OfflinePopup;
    static constexpr const char* kOfflinePopupPath = "Templates/UI/OfflineSummarizationUI";
    // A team's two owned indexes after the monster at released left the list,
    // the leader's first: one that named it becomes none, later ones move down.
    static void TeamIndexesAfterRelease(int32_t released, int32_t& leader, int32_t& member);

private:
    void SetColour(int32_t index, int32_t colour, int32_t MonsterData::Monster::*field, std::function<void()> callback);
    // After a failed work: reload the file; when that fails too, nothing in
    // memory may reach the file until a load succeeds.
    void Rollback();
    // Logs the failure, rolls back and reports it to onFailed or the box.
    void FailWork(std::exception_ptr error, const std::function<void()>& onFailed);
public:
    // The same, for the routine of an AsyncTry.
    void FailWorkFromAsync(std::exception_ptr error, const std::function<void()>& onFailed);
private:
    static void ShowFailure(std::exception_ptr error);
    // A value-answering work that saved but answered nothing.
    static void ReportNoResult(const std::function<void()>& onFailed);
    void EnsureWorker();
    // Runs a record's species checkers in order, each with the record as it stands.
    void RunCheckers(const std::string& record, const std::vector<std::shared_ptr<const SpeciesChecker>>& list,
                     bool notify);

    // The checkpoint frame: reload the file, copy back what keep takes from
    // the data in memory, make the change, save and set the checksum. On any
    // failure the file is loaded again and the box shows the message (with
    // note after it); false then.
    bool RunCheckpoint(const std::function<void(const UserData& kept)>& keep, const std::function<void()>& change,
                       const std::string& note = {});
    // What a checkpoint and the settlement keep from memory: the run's slot
    // and the records the run wrote meanwhile.
    static void KeepRunProgress(UserData& into, const UserData& kept, int32_t mode);

    class TaskBook;
    // The two engines' data source and owner.
    std::unique_ptr<TaskBook> taskBook_;
    std::unique_ptr<TaskSystem> task_;
    std::unique_ptr<TaskSystem> dailyTask_;
    TaskData::Record discoverAbilityCount_;
    static inline DataPresenter* presenter_ = nullptr;
    std::vector<TEventData> pendingTEvents_;
    // Set while the data in memory may not be written: the last load failed
    // on a file that exists, or a rollback could not reload.
    std::string saveBlocked_;
    // The file on disk is unreadable: the next save leaves the backup as it is.
    bool primaryUnreadable_ = false;
    bool working_ = false;
    engine::RoutineHandle worker_;
    engine::RoutineHandle sleepCheck_;
};

} // namespace game

#include "game/data/DataManagerWorks.h"
