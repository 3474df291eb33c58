/*
 * Owns the account data: creates it for a new player, loads it from the save file or its backup,
 * and writes it back. Awake supplies the cipher key that Load and Save both need. Load replaces
 * the data only once a file has been read and its version accepted; where an existing account
 * cannot be used it records a reason in saveBlocked_, and Save then refuses to overwrite the
 * files. Init builds a new account in memory and leaves saving to the caller.
 */
#include "game/common/ClampedSum.h"
#include "game/data/DataManager.h"

#include <array>
#include <ctime>
#include <random>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/PersistentData.h"
#include "engine/io/TrustedClock.h"
#include "game/data/EncryptTool.h"
#include "game/data/SaveText.h"
#include "game/settings/GameSetting.h"

namespace game {
namespace {
// Lab formulas a new account holds, in the order they are collected.
constexpr std::array<int32_t, 18> kStartingFormulas{0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 18, 19, 13, 14, 15, 16, 22, 23};

// A random GUID in its 36-character lowercase form (version 4).
std::string NewGuid() {
    std::random_device device;
    std::array<uint8_t, 16> bytes{};
    // Four 32-bit draws fill the 16 bytes, low byte first: 0x11223344 is stored as 44 33 22 11.
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const uint32_t r = device();
        for (std::size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<uint8_t>(r >> (8 * k));
    }
    // The high half of byte 6 carries the version, so 0xAB becomes 0x4B; the top two bits of byte
    // 8 are set to binary 10, so 0xFF becomes 0xBF.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += hex[bytes[i] >> 4];
        text += hex[bytes[i] & 15];
    }
    return text;
}
} // namespace

// The key is shared by all instances, so one that is already set is kept. A failure to get the
// settings is only logged here; without a key, Save throws later.
void DataManager::Awake() {
    SingletonComponent<DataManager>::Awake();
    if (!EncryptTool::key.empty()) return;
    try {
        if (auto setting = GameSetting::instance()) EncryptTool::key = setting->saveCipherKey;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("no cipher key for the save file: ") + e.what());
    }
}

SaveFileStore DataManager::Store() {
    if (_path.empty()) _path = engine::PersistentData::Path();
    return SaveFileStore(_path, file);
}

void DataManager::Save() {
    if (!saveBlocked_.empty()) throw SaveFileError(saveBlocked_);
    if (EncryptTool::key.size() != 32)
        throw SaveFileError("the save file's cipher key (GameSetting.saveCipherKey) must be 32 characters");
    // Stamped before encoding so that the file carries it; the next Load uses it as the lower
    // limit of the clock.
    data->lastUpdateTime = GetTimeStamp();
    const std::string text = SaveText::Encode(*data, EncryptTool::key);
    // An unreadable file on disk is kept aside already; the good backup stays.
    Store().Write(text, !primaryUnreadable_);
    // Cleared only after the write has returned. If the write throws, the flag stays set and the
    // next attempt still spares the backup.
    primaryUnreadable_ = false;
}

// Tries the primary file first, then the backup. Failures are thrown as SaveFileError before data
// is assigned, so an account already in memory stays as it was.
void DataManager::Load(bool invoke) {
    const SaveFileStore store = Store();
    const std::optional<std::string> primary = store.ReadPrimary();
    SaveText::ReadResult result;
    if (!primary) {
        // A file lost between the save's steps: its backup is the account.
        const std::optional<std::string> backup = store.ReadBackup();
        // With neither file there is no account to protect, so saveBlocked_ is not set and a new
        // account can be saved.
        if (!backup) throw SaveFileError("no save file " + store.primary().filename().string());
        result = SaveText::Read(*backup, EncryptTool::key);
        if (!result) {
            saveBlocked_ = "the save file is missing and its backup " + store.backup().filename().string() +
                           " cannot be read; it is kept as it is: " + result.error;
            throw SaveFileError(saveBlocked_);
        }
        engine::Log::Warning("save file missing; the backup was restored");
    } else {
        result = SaveText::Read(*primary, EncryptTool::key);
    }
    // A missing primary cannot get here with a bad result, because an unreadable backup has
    // already thrown above.
    if (primary && !result) {
        primaryUnreadable_ = true;
        store.KeepAside();
        // The text was deciphered but not accepted as an account, so it is written out with the
        // error for inspection.
        if (result.deciphered) {
            engine::PersistentData::WriteText("debug.txt", result.error + "\n" + result.plain);
            engine::Log::Error("load user data failed! please check debug.txt");
        } else {
            engine::Log::Error("save file unreadable: " + result.error);
        }
        SaveText::ReadResult fallback;
        if (const auto backup = store.ReadBackup()) fallback = SaveText::Read(*backup, EncryptTool::key);
        if (!fallback) {
            // The message reports the primary's error, not the backup's.
            saveBlocked_ = "the save file cannot be read and is kept as it is (a copy is in " +
                           store.aside().filename().string() + "): " + result.error;
            throw SaveFileError(saveBlocked_);
        }
        engine::Log::Warning("save file unreadable; the backup was loaded");
        // From here on the backup's result takes the same path as a primary's, including the
        // version check.
        result = std::move(fallback);
    }
    if (result.data->version > Version) {
        // Written by a later build: saved by this one it would lose what this one does not know.
        saveBlocked_ = "the save file is of version " + std::to_string(result.data->version) +
                       ", newer than this game's " + std::to_string(Version) + "; it is kept as it is";
        throw SaveFileError(saveBlocked_);
    }
    data = result.data;
    // The clock never reads earlier than the last time the account was saved.
    engine::TrustedClock::KeepAtLeast(data->lastUpdateTime);
    // A successful load lifts a block left by an earlier failed one.
    saveBlocked_.clear();
    engine::Log::Info("user data loaded (" + std::to_string(result.plain.size()) + " characters)");
    if (invoke) onDataLoaded.Invoke();
}

// The order matters: data must exist before the monster and the collections are filled, because
// those helpers write into it. No onDataLoaded is raised here, though collecting the starting
// formulas does raise onFormulaCollected.
void DataManager::Init() {
    const int32_t now = GetTimeStamp();
    data = std::make_shared<UserData>();
    data->uuid = NewGuid();
    // The name is the text after the last hyphen, the GUID's final 12 digits.
    data->username = data->uuid.substr(data->uuid.rfind('-') + 1);
    data->version = Version;
    data->loginTimes = 1;
    data->medal = 0;
    data->gene = 0;
    data->rank = 2;
    data->streaks = 0;
    const auto setting = GameSetting::instance();
    data->noads = setting && setting->purchaseSetting.adfree;
    data->lastUpdateTime = now;
    data->accountCreateTime = now;
    data->lastGetFreeEggTime = now;
    data->monster.select = 0;
    data->monster.sleep = -1;
    data->monster.genTimes = 0;
    data->config.music = true;
    data->config.sound = true;
    InsertMyMonster(GenFirstMonster(), false);
    // Going through CollectFormula gives each starting formula its time stamps and, where
    // configured, its drawn output.
    for (const int32_t idx : kStartingFormulas) CollectFormula(idx, CollectData::Formula::Status::Collected);
    if (setting) {
        for (std::size_t i = 0; i < setting->abilityMap.size(); ++i) {
            const auto& ability = setting->abilityMap[i];
            // Empty entries are skipped but still counted, so i remains the ability's index in the
            // settings.
            if (!ability) continue;
            using S = CollectData::Ability::Status;
            // Only these two states are granted at the start; an ability configured as New or
            // Unknown is passed over.
            if (ability->initStatus == S::Discover || ability->initStatus == S::Unlocked)
                CollectAbility(static_cast<int32_t>(i), ability->initStatus);
        }
    }
    ResetSeed();
}

// Needs data to exist, since it also raises the account's genTimes. Throws when the settings or
// their monsterMap are empty, which ends Init before any formula is collected.
MonsterData::Monster DataManager::GenFirstMonster() {
    const auto setting = GameSetting::instance();
    if (!setting || setting->monsterMap.empty()) throw std::runtime_error("species 1 is missing from monsterMap");
    MonsterData::Monster monster;
    monster.id = 1;
    monster.loyalty = 1;
    monster.chealth = 2;
    monster.cattack = 2;
    monster.cspeed = 2;
    monster.ctrade = 2;
    data->monster.genTimes = ClampedSum(data->monster.genTimes, 1);
    return monster;
}

int32_t DataManager::GetTimeStamp() { return static_cast<int32_t>(engine::TrustedClock::Now()); }

// Raises a formula's status and returns whether it changed. Collecting the same formula twice
// compares 1 <= 1 and returns false, leaving its times and output alone and raising no event.
bool DataManager::CollectFormula(int32_t idx, CollectData::Formula::Status status) {
    CollectData::Formula& formula = GetFormulaCollect(idx);
    if (static_cast<int32_t>(status) <= static_cast<int32_t>(formula.status)) return false;
    formula.status = status;
    formula.collectTime = GetTimeStamp();
    formula.lastRefreshTime = formula.collectTime;
    const auto setting = GameSetting::instance();
    // An index outside the settings list is still collected; it just gets no drawn output.
    if (setting && idx >= 0 && static_cast<std::size_t>(idx) < setting->purchaseSetting.formulas.size()) {
        const auto& entry = setting->purchaseSetting.formulas[static_cast<std::size_t>(idx)];
        if (entry.outputUseRandomSelect && !entry.output.empty())
            formula.selectedOutput = engine::Random::Range(0, static_cast<int32_t>(entry.output.size()));
    }
    // Raised last, so listeners find the entry complete.
    onFormulaCollected.Invoke(idx);
    return true;
}

void DataManager::ResetSeed() { data->seed = engine::Random::Range(0, 2147483647); }

// Only queues the event. The parameter data hides the member of the same name, so the account is
// not touched here.
void DataManager::SendTEventLater(const std::string& name, const std::map<std::string, std::string>& data) {
    pendingTEvents_.push_back(TEventData{name, data});
}

ENGINE_REGISTER_COMPONENT(DataManager)

} // namespace game
