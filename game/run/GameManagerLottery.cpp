/*
 * Reads tag bonuses from the run save and picks or marks its ciphertext entries. Tag queries scan
 * two lists, the lottery bonuses and the global tags, and answer as if they were one; without a
 * save there are no tags. Ciphertexts are handled by index into the save's list, so an index holds
 * only while that list keeps its order.
 */
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "game/run/GameManager.h"

namespace game {

namespace {

template <class Entries>
int32_t SumOf(const Entries& entries, const std::string& tag) {
    int64_t sum = 0;
    // Entries sharing a tag add up: values 3 and -1 give 2.
    for (const auto& e : entries)
        if (e.key == tag) sum += e.val;
    return static_cast<int32_t>(sum);
}

template <class Entries>
bool AnyOf(const Entries& entries, const std::string& tag) {
    for (const auto& e : entries)
        if (e.key == tag) return true;
    return false;
}

} // namespace

int32_t GameManager::GetGlobalTagSum(const std::string& tag) const {
    if (!save) return 0;
    // Adding as unsigned lets a sum past the 32-bit range wrap instead of being undefined.
    return static_cast<int32_t>(static_cast<uint32_t>(SumOf(save->monLotteryBonus, tag)) +
                                static_cast<uint32_t>(SumOf(save->globalTags, tag)));
}

bool GameManager::HasGlobalTag(const std::string& tag) const {
    return save && (AnyOf(save->monLotteryBonus, tag) || AnyOf(save->globalTags, tag));
}

int32_t GameManager::NewCiphertext() {
    // No entry to pick: -1 rather than a division by zero.
    const auto count = save ? static_cast<int32_t>(save->ciphertexts.configs.size()) : 0;
    if (count == 0) {
        engine::Log::Error("new ciphertext: the run holds no ciphertext entry");
        return -1;
    }
    return GetCurrentRandom()->Next() % count;
}

bool GameManager::InterpreteCiphertext(int32_t idx) {
    auto* configs = save ? &save->ciphertexts.configs : nullptr;
    if (!configs || idx < 0 || idx >= static_cast<int32_t>(configs->size())) {
        engine::Log::Error("interprete ciphertext: no entry " + std::to_string(idx));
        return false;
    }
    auto& config = (*configs)[static_cast<size_t>(idx)];
    if (config.interpreted) return false;
    // Set before the event, so a listener asking for the same entry again gets false.
    config.interpreted = true;
    onCiphertextInterpreted.Invoke();
    return true;
}

} // namespace game
