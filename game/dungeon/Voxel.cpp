#include "game/dungeon/Voxel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/dungeon/Room.h"

namespace game {

bool Voxel::DamageStrong(Voxel* voxel, MonsterController*) {
    if (!voxel || voxel->quality < 0) return false;
    if (--voxel->quality > 0) return true;
    engine::Transform* parent = voxel->transform()->parent();
    Room* room = parent ? parent->gameObject()->GetComponent<Room>() : nullptr;
    if (room) room->RemoveWall(voxel);
    engine::Destroy(voxel->gameObject());
    return true;
}

ENGINE_REGISTER_COMPONENT(Voxel)

} // namespace game
