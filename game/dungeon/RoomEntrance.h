#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/audio/AudioClip.h"
#include "engine/io/AssetRef.h"
#include "engine/math/Vector2Int.h"
#include "game/settings/FloorSetting.h"
#include "game/settings/SettingRefs.h"

namespace engine {
class AudioClip;
class Collider;
class GameObject;
class SpriteRenderer;
class Text;
} // namespace engine

namespace game {

class MonsterController;
class Room;
namespace Settings {
class SkillSetting;
}

// A door of a room: shows whether it is open, lets the player through to
// the neighbouring room when touched, and follows the room's door handling.
class RoomEntrance : public engine::Component {
public:
    enum class Dir : int32_t { None = 0, ToTop = 1, ToLeft = 2, ToDown = 3, ToRight = 4 };

    bool firm = false;                         // a hit does not open it
    engine::Ref<engine::Collider> trigger;     // the touch collider, on only while open
    engine::Ref<engine::GameObject> locker;    // the closed look
    engine::Ref<engine::GameObject> arrow;     // the open marker
    engine::Ref<Room> room;                    // set by whoever creates or replaces the door

    template <class V>
    void Fields(V& v) {
        v("firm", firm);
        v("trigger", trigger);
        v("locker", locker);
        v("arrow", arrow);
    }

    // False while never set.
    virtual bool open() const { return _open.value_or(false); }
    // The first assignment always applies the looks, later ones only a change.
    virtual void SetOpen(bool value);
    // Set once: turns the door to its side and puts it on the side's middle cell.
    virtual void SetDir(Dir value);
    virtual Dir dir() const { return _dir; }
    // The player touched the door: through it, when its room is the current one.
    virtual void Enter(MonsterController* monster);
    // Opens unless the room's current tutorial step keeps this side shut.
    virtual void AutoOpen();
    virtual void OnActive() {}
    virtual void OnDisactive() {}
    // A hit that damages doors opens a door that is not firm.
    void OnDamage();

    // The grid step from the owning room's cell toward this side.
    static engine::Vector2Int Step(Dir side);
    // The door on that side of the room becomes a plain open door (of the
    // given themes, else the room's own); the new door, or none.
    static RoomEntrance* MakePlain(Room* room, Dir side,
                                   const std::vector<std::shared_ptr<FloorSetting::Theme>>* themes);

protected:
    // The view-axis turn of a side; none for a value outside the four sides.
    static std::optional<float> SideAngle(Dir side, float top, float left, float down, float right);

    std::optional<bool> _open;
    Dir _dir = Dir::None;
};

// Passed once, it leaves plain open doors on both sides of its connection
// and applies its skill to whoever passed.
class EntranceGolden : public RoomEntrance {
public:
    engine::Ref<engine::SpriteRenderer> coin;
    AssetRef<Settings::SkillSetting> skill;

    template <class V>
    void Fields(V& v) {
        RoomEntrance::Fields(v);
        v("coin", coin);
        v("skill", skill);
    }

    void SetDir(Dir value) override;
    void Enter(MonsterController* monster) override;
};

// Never opened by its room; once open it discovers the room behind it.
class EntranceHidden : public RoomEntrance {
public:
    bool open() const override { return RoomEntrance::open(); }
    void SetOpen(bool value) override;
    void AutoOpen() override {}
};

// Open only while the damage the player took on this floor stays within
// the floor's requirement.
class EntrancePolluted : public RoomEntrance {
public:
    engine::AssetRef<engine::AudioClip> openClip;
    engine::Ref<engine::Text> damageTakenText;
    engine::Ref<engine::Text> damageRequireText;
    engine::Ref<engine::GameObject> lockInfoRoot;
    bool opened = false;  // the open sound has played

    template <class V>
    void Fields(V& v) {
        RoomEntrance::Fields(v);
        v("openClip", openClip);
        v("damageTakenText", damageTakenText);
        v("damageRequireText", damageRequireText);
        v("lockInfoRoot", lockInfoRoot);
    }

    bool MeetOpenCondition();
    void SetDir(Dir value) override;
    void AutoOpen() override { SetOpen(MeetOpenCondition()); }
    void OnActive() override;
    void Update() override;

private:
    // The damage the player took on the current floor.
    static int32_t DamageTaken();
};

} // namespace game
