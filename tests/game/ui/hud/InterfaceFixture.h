#pragma once
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/UITest.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerFixture.h"
#include "game/ui/hud/GameUI.h"

namespace game::testing {

// A player with the in-run interface at the phone's size, its screens made
// from their templates, and an event system to press them through.
class InterfaceFixture : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        engine::Screen::SetResolution(1080, 1920);
        engine::UITest::EnsureEventSystem();
        ui = engine::GameObject::Create("GameUI")->AddComponent<GameUI>();
        player->gameUI = ui;
        ui->BindScreens();
    }

    GameUI* ui = nullptr;
};

} // namespace game::testing
