#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/settings/AbilitySetting.h"
#include "game/settings/MonsterTypes.h"
#include "game/settings/SettingRefs.h"

namespace game {

class GameSetting;

// What the account's rules read of a species: the fields of its record that
// the owned monsters, sleep and blessing use, read from the species
// template of monsterMap without building the model.
struct MonsterFacts : MonsterTypes::StartTypes {
    int32_t health = 0;
    int32_t attack = 0;
    int32_t speed = 0;
    int32_t trade = 0;
    std::vector<int32_t> mhealth;
    std::vector<int32_t> mattack;
    std::vector<int32_t> mspeed;
    std::vector<int32_t> mtrade;
    AssetRef<Settings::AbilitySetting> ability;
    Rarity rarity = Rarity::White;
    Type type = Type::King;
    int32_t defaultColorA = 0;
    int32_t defaultColorB = 0;
    HeartType defaultHeartType = HeartType::Weak;
    int32_t hatcheryPoolWeight = 0;
    int32_t sleepRecoverTime = 0;  // seconds a point; 0 never sleeps
    int32_t recoverLoyaltyCost = 0;
    bool available = false;
    int32_t medalPrice = 0;
    int32_t genePrice = 0;
    int32_t variationCount = 0;  // entries of the model's variations

    template <class V>
    void Fields(V& v) {
        v("health", health);
        v("attack", attack);
        v("speed", speed);
        v("trade", trade);
        v("mhealth", mhealth);
        v("mattack", mattack);
        v("mspeed", mspeed);
        v("mtrade", mtrade);
        v("ability", ability);
        v("rarity", rarity);
        v("type", type);
        v("defaultColorA", defaultColorA);
        v("defaultColorB", defaultColorB);
        v("defaultHeartType", defaultHeartType);
        v("hatcheryPoolWeight", hatcheryPoolWeight);
        v("sleepRecoverTime", sleepRecoverTime);
        v("recoverLoyaltyCost", recoverLoyaltyCost);
        v("available", available);
        v("medalPrice", medalPrice);
        v("genePrice", genePrice);
    }
};

// The species facts by id (monsterMap index + 1), read once per settings
// instance; a test may set its own list.
class MonsterBook {
public:
    // The facts of species id; none for an id outside the map or a template
    // without a species record.
    static const MonsterFacts* Of(int32_t id);
    static int32_t Count();
    // Replaces the book (tests); an empty list reads the settings again.
    static void Set(std::vector<std::shared_ptr<MonsterFacts>> species);

private:
    static void Refresh();
    static inline std::vector<std::shared_ptr<MonsterFacts>> species_;
    static inline const GameSetting* readFrom_ = nullptr;
    static inline bool fixed_ = false;
};

} // namespace game
