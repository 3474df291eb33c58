#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/dungeon/Voxel.h"
#include "game/settings/SettingRefs.h"

namespace game {

class MonsterLotterySetting;

// A wall cell. It may hide a monster drawn once from its lottery (its object
// inactive, in no room) and drops it when broken; it may also drop a
// monster of its own drop table.
class Wall : public Voxel {
public:
    struct Drop {
        int32_t probability = 0;  // per mille
        AssetRef<MonsterLotterySetting> lottery;

        template <class V>
        void Fields(V& v) {
            v("probability", probability);
            v("lottery", lottery);
        }
    };

    AssetRef<MonsterLotterySetting> lottery;
    engine::Ref<engine::SpriteRenderer> hiddenSprite;
    static const int blinkHash;
    std::vector<Drop> drops;
    engine::Ref<Monster> hiddenMonster;
    bool lotteryed = false;

    template <class V>
    void Fields(V& v) {
        Voxel::Fields(v);
        v("lottery", lottery);
        v("hiddenSprite", hiddenSprite);
        v("drops", drops);
    }

    // The run's drop counter `counter` picks the entry of drops; a won roll
    // draws a monster and puts it into the room at `at` (a drawn monster with
    // no room to go to is removed). True when the roll was won.
    static bool RollDrop(const std::vector<Drop>& drops, const std::string& counter, const engine::Vector3& at,
                         Room* room, Monster** placed = nullptr);

    void OnDestroy() override;
    void Remove(Room* room) override;
    // Draws the hidden monster, once in the wall's life.
    void Lottery();
    virtual void HideMonster(Monster* monster);
    virtual void DropHiddenMonster(Room* room);
    // Shows the mark of a hidden monster the player's abilities reveal.
    void UpdateEyes();
};

// A wall that shows a small frozen copy of the monster it hides.
class WallWithMonster : public Wall {
public:
    engine::Ref<engine::Transform> monsterRoot;
    engine::Ref<Monster> view;

    template <class V>
    void Fields(V& v) {
        Wall::Fields(v);
        v("monsterRoot", monsterRoot);
    }

    void HideMonster(Monster* monster) override;
};

// A creation-realm wall: freed in time its monster joins the player for a
// room; once the infection timer ran out it comes out strengthened and hostile.
class SpecialWallCreationRealm : public WallWithMonster {
public:
    float infectionTime = 6.0f;
    std::vector<std::string> openTalks;
    std::vector<std::string> closeTalks;
    std::vector<engine::Ref<engine::ParticleSystem>> particleEffects;
    AudioClipRef infectionClip;
    AudioClipRef rescueClip;
    engine::Ref<engine::AudioSource> audioSource;
    float startTime = 0.0f;

    template <class V>
    void Fields(V& v) {
        WallWithMonster::Fields(v);
        v("infectionTime", infectionTime);
        v("openTalks", openTalks);
        v("closeTalks", closeTalks);
        v("particleEffects", particleEffects);
        v("infectionClip", infectionClip);
        v("rescueClip", rescueClip);
        v("audioSource", audioSource);
    }

    bool InfectionComplete() const;
    void OnEnable() override;
    void Update() override;
    bool DamageShouldApply(bool strong, MonsterController* source) override;
    void DropHiddenMonster(Room* room) override;
    void OnBreakBeforeInfection(Room* room);
    void OnBreakAfterInfection(Room* room);

private:
    void Tint(float t);
};

} // namespace game
