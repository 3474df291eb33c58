#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace game {

class Monster;
class MonsterLotterySetting;

// Holds one monster drawn from a monster lottery, frozen on a stand object
// until it is released into the current room.
class MonsterAltar : public engine::Component {
public:
    engine::Ref<engine::GameObject> altar;  // the stand the held monster is placed on
    engine::Ref<Monster> mon;               // none while the altar is empty

    template <class V>
    void Fields(V& v) {
        v("altar", altar);
    }

    // Nothing while a monster is held, or when the lottery draws none.
    void GenerateMonster(const std::shared_ptr<MonsterLotterySetting>& lottery);
    // Into the current room; the altar forgets it whether the room takes it or not.
    void ReleaseMonster();
    Monster* GetMonster() const { return mon.get(); }
};

} // namespace game
