#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SeededRandom.h"
#include "engine/core/Transform.h"
#include "engine/input/InputFeed.h"
#include "engine/io/Resources.h"
#include "engine/physics/Collider.h"
#include "game/abilities/Ability.h"
#include "game/dungeon/RoomGenerator.h"
#include "game/dungeon/TriggerProxy.h"
#include "game/player/PlayerFixture.h"
#include "game/run/AudioManager.h"
#include "game/settings/VoxelSetting.h"

namespace game::testing {

// The player's scene with a room of one kind as the current room: built
// from a small plan of plain ground, with the run's music, a seeded floor
// generator, and a stair the player can walk into.
template <class TRoom>
class RoomKindFixture : public PlayerFixture {
protected:
    FightRoom* MakeRoom() override {
        kind = UseRoomKind<TRoom>();
        return kind;
    }
    void SetUp() override {
        PlayerFixture::SetUp();
        music = engine::GameObject::Create("Audio")->AddComponent<AudioManager>();
        run->randoms = {std::make_shared<engine::SeededRandom>(11)};
        run->targetPoint = engine::Vector2Int(0, 0);
    }

    // The room's build from a w x h plan (ground only unless draw adds more).
    void Build(int w = 7, int h = 5, const std::function<void(RoomData&)>& draw = nullptr) {
        auto* g = kind->gameObject()->template AddComponent<RoomGenerator>();
        g->width = w;
        g->height = h;
        kind->setting = engine::Resources::Load<VoxelSetting>("Settings/Voxels/Forest");
        RoomData plan{RoomGrid<VoxelSetting::VoxelType>(w, h, 2), RoomGrid<VoxelSetting::VoxelType>(w, h)};
        if (draw) draw(plan);
        kind->InitRoom(plan);
    }
    // The run controller makes the room current; its next step enters it.
    void EnterKind() {
        kind->gameObject()->SetActive(true);
        kind->active = true;
        app.Frame();
    }
    void LeaveKind() {
        kind->active = false;
        app.Frame();
    }

    // A stair of the room at local x: a trigger box with its relay.
    engine::GameObject* MakeStair(float x) {
        engine::GameObject* stair = engine::GameObject::Create("Stair", kind->transform());
        stair->transform()->SetLocalPosition(engine::Vector3(x, 0.0f, 0.0f));
        auto* box = stair->AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize(engine::Vector3(6.0f, 6.0f, 20.0f));
        stair->AddComponent<TriggerProxy>();
        return stair;
    }

    // The player walks with the joystick held toward dir (screen axes) for seconds.
    void Walk(const engine::Vector2& dir, float seconds) {
        joystick->areaMin = {0, 0};
        joystick->areaMax = {1000, 1000};
        joystick->radius = 100;
        engine::InputFeed::TouchBegin(0, {500, 500});
        app.Frame();
        engine::InputFeed::TouchMove(0, {500 + dir.x * 100, 500 + dir.y * 100});
        app.RunFor(seconds);
        engine::InputFeed::TouchEnd(0);
        app.Frame();
    }
    engine::Vector3 PlayerAt() const { return first->transform()->position(); }

    // A bare ability in the player's slots carrying one tag.
    void GivePlayerTag(const std::string& tag, int32_t value) {
        Hold(player, Ability::CreateAbility(TaggedSetting({{tag, value}}), Ability::AbilityQuality::Bad, player));
    }

    TRoom* kind = nullptr;
    AudioManager* music = nullptr;
};

} // namespace game::testing
