#pragma once
#include "engine/core/Object.h"
#include "game/common/SingletonComponent.h"

namespace engine {
class Transform;
} // namespace engine

namespace game {

// The in-run interface. Head bars live under its top layer.
class GameUI : public SingletonComponent<GameUI> {
public:
    engine::Ref<engine::Transform> top;
};

} // namespace game
