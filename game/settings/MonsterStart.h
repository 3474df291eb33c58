/*
 * Describes one species as plain data and hands it to visitors key by key, nested styles included.
 * Task, Rarity, HeartType and the species' own Type come from the StartTypes base, while abilities
 * are reached by reference, either directly or through an ability lottery.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/settings/AbilitySetting.h"
#include "game/settings/LotterySetting.h"
#include "game/settings/MonsterControllerTypes.h"
#include "game/settings/MonsterTypes.h"
#include "game/settings/SettingRefs.h"

namespace game {

// A species' authored record (collection, eggs, encyclopedia, runs): the
// species model's "start", read by the model and, from the template alone,
// by the account's rules.
struct MonsterStart : MonsterTypes::StartTypes {
    struct Style {
        // The actor's rank, written in full because StartTypes has a Type of its own, which the
        // record's "type" key uses.
        MonsterControllerTypes::Type type = MonsterControllerTypes::Type::Default;
        std::string content;

        template <class V>
        void Fields(V& v) {
            v("type", type);
            v("content", content);
        }
    };

    std::string name;
    std::string note;
    int32_t health = 0;
    int32_t attack = 0;
    int32_t speed = 0;
    int32_t trade = 0;
    // The four stats come in three parallel sets: plain values, these lists and the c values. A
    // new stat needs a member in each set and a matching line in Fields.
    std::vector<int32_t> mhealth;
    std::vector<int32_t> mattack;
    std::vector<int32_t> mspeed;
    std::vector<int32_t> mtrade;
    // The c values start at 4, not 0, so a record without these keys still has them nonzero.
    int32_t chealth = 4;
    int32_t cattack = 4;
    int32_t cspeed = 4;
    int32_t ctrade = 4;
    AssetRef<Settings::AbilitySetting> ability;
    AssetRef<AbilityLotterySetting> styleAbilityPool;
    // White and King are real values, so a record that omits either key looks the same as one that
    // chose it.
    StartTypes::Rarity rarity = StartTypes::Rarity::White;
    StartTypes::Type type = StartTypes::Type::King;
    SpriteRef icon;
    bool huge = false;
    int32_t defaultColorA = 0;
    int32_t defaultColorB = 0;
    int32_t defaultLoyalty = 0;
    StartTypes::HeartType defaultHeartType = StartTypes::HeartType::Weak;
    int32_t hatcheryPoolWeight = 0;
    int32_t sleepRecoverTime = 0;
    int32_t recoverLoyaltyCost = 0;
    bool markIconReversePosition = false;
    std::vector<Task> tasks;
    bool hideTaskWhenUnknown = false;
    bool hideTaskWhenDiscover = false;
    std::vector<Style> styles;
    // Starts false, so a species has to be made available explicitly.
    bool available = false;
    int32_t medalPrice = 0;
    int32_t genePrice = 0;
    AudioClipRef roar;

    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("note", note);
        v("health", health);
        v("attack", attack);
        v("speed", speed);
        v("trade", trade);
        v("mhealth", mhealth);
        v("mattack", mattack);
        v("mspeed", mspeed);
        v("mtrade", mtrade);
        v("chealth", chealth);
        v("cattack", cattack);
        v("cspeed", cspeed);
        v("ctrade", ctrade);
        v("ability", ability);
        v("styleAbilityPool", styleAbilityPool);
        v("rarity", rarity);
        v("type", type);
        v("icon", icon);
        v("huge", huge);
        v("defaultColorA", defaultColorA);
        v("defaultColorB", defaultColorB);
        v("defaultLoyalty", defaultLoyalty);
        v("defaultHeartType", defaultHeartType);
        v("hatcheryPoolWeight", hatcheryPoolWeight);
        v("sleepRecoverTime", sleepRecoverTime);
        v("recoverLoyaltyCost", recoverLoyaltyCost);
        v("markIconReversePosition", markIconReversePosition);
        v("tasks", tasks);
        v("hideTaskWhenUnknown", hideTaskWhenUnknown);
        v("hideTaskWhenDiscover", hideTaskWhenDiscover);
        v("styles", styles);
        v("available", available);
        v("medalPrice", medalPrice);
        v("genePrice", genePrice);
        v("roar", roar);
    }
};

} // namespace game
