#pragma once
#include "engine/core/GameObject.h"
#include "engine/input/InputFeed.h"
#include "game/player/GameInput.h"
#include "game/player/MonsterSlot.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerPowerUp.h"
#include "game/run/GameManager.h"
#include "game/support/ActorFixture.h"

namespace game::testing {

// A scene fixture (Base) with the player's object (the actor, its power-up
// and the HUD's input and two team slots) and a team of a slime and a bat,
// the slime fighting. Input comes through the platform's input feed.
template <class Base>
class PlayerTeamFixture : public Base {
protected:
    static constexpr int kSlime = 1;
    static constexpr int kBat = 2;
    using Base::app;
    using Base::run;
    using Base::Spawn;

    void SetUp() override {
        Base::SetUp();
        engine::InputFeed::Reset();
        engine::GameObject* hud = engine::GameObject::Create("HUD");
        input = hud->AddComponent<GameInput>();
        joystick = hud->AddComponent<MyJoystick>();
        input->joystick = joystick;
        engine::GameObject* object = engine::GameObject::Create("Player");
        powerUp = object->AddComponent<PlayerPowerUp>();
        player = object->AddComponent<PlayerController>();
        powerUp->player = player;
        player->gameInput = input;
        for (int i = 0; i < 2; ++i)
            player->monsters.emplace_back(
                engine::GameObject::Create("Slot", hud->transform())->AddComponent<MonsterSlot>());
        run->player = player;
        player->SetStand(MonsterController::Stand::Help, true);
        first = Spawn(kSlime, MonsterController::Stand::Neutral)->Monster();
        second = Spawn(kBat, MonsterController::Stand::Neutral, MonsterController::Type::Default,
                       engine::Vector3(5, 0, 0))->Monster();
        EXPECT_TRUE(player->InsertMonsterTo(0, first, false, false, false));
        EXPECT_TRUE(player->InsertMonsterTo(1, second, false, false, false));
        EXPECT_NE(player->SwitchFightingMonster(0, false), nullptr);
        player->SetType(MonsterController::Type::Default, true);
        player->health.Attribute(100);
        player->SetHP(100);
        app.Frame();
    }
    void TearDown() override {
        engine::InputFeed::Reset();
        Base::TearDown();
    }

    GameInput* input = nullptr;
    MyJoystick* joystick = nullptr;
    PlayerPowerUp* powerUp = nullptr;
    PlayerController* player = nullptr;
    Monster* first = nullptr;
    Monster* second = nullptr;
};

// The game scene with a ready fight room as the current room and the player's team.
class PlayerFixture : public PlayerTeamFixture<FightRoomFixture> {};

} // namespace game::testing
