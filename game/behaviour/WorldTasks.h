#pragma once
#include <string>

#include "engine/bt/SharedVariable.h"
#include "game/settings/MonsterTypes.h"
#include "game/behaviour/GameTask.h"

namespace game::tasks {

// A hit of percent of damage on the target and an optional push, at start.
class Damage : public GameAction {
public:
    engine::bt::SharedInt damage;
    engine::bt::SharedFloat percent;
    SharedMonsterController source;
    SharedMonsterController target;
    engine::bt::SharedVector3 dir;
    engine::bt::SharedFloat force;
    engine::bt::SharedBool ignoreShield;
    engine::bt::SharedBool indirect;

    template <class V>
    void Fields(V& v) {
        v("damage", damage);
        v("percent", percent);
        v("source", source);
        v("target", target);
        v("dir", dir);
        v("force", force);
        v("ignoreShield", ignoreShield);
        v("indirect", indirect);
    }

    void OnStart() override;
    TaskStatus OnUpdate() override { return TaskStatus::Success; }
};

// One hit on a wall: strong for a damage of 0 or less, else soft.
class DamageWall : public GameAction {
public:
    SharedMonsterController source;
    SharedWall wall;
    engine::bt::SharedFloat damage;

    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("wall", wall);
        v("damage", damage);
    }
    TaskStatus OnUpdate() override;
};

// The nearest valid target of the room, or (findPlayer) the player or the room's boss.
class Find : public GameAction {
public:
    // In the order a tick that keeps its target reads them.
    SharedMonsterController source;
    SharedMonsterController target;
    engine::bt::SharedBool failWhenHasTarget;
    engine::bt::SharedBool sucessWhenHasTarget;
    engine::bt::SharedBool findPlayer;
    engine::bt::SharedFloat maxDistance;

    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("target", target);
        v("maxDistance", maxDistance);
        v("findPlayer", findPlayer);
        v("sucessWhenHasTarget", sucessWhenHasTarget);
        v("failWhenHasTarget", failWhenHasTarget);
    }
    TaskStatus OnUpdate() override;
};

// count walls of a kind on random free cells of the current room, at start.
class CreateRoomWall : public GameAction {
public:
    SharedVoxelType type;
    engine::bt::SharedInt count;

    template <class V>
    void Fields(V& v) {
        v("type", type);
        v("count", count);
    }

    void OnStart() override;
    TaskStatus OnUpdate() override { return TaskStatus::Success; }
};

// Breaks the current room's walls (all, or count random ones), optionally at
// the moment of the source's attack animation.
class DestroyRoomWall : public GameAction {
public:
    SharedMonsterController source;
    engine::bt::SharedBool random;
    engine::bt::SharedInt count;
    engine::bt::SharedBool withAttackAnimation;
    engine::bt::SharedBool includeUndestroyable;
    engine::bt::SharedBool includeEdges;

    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("random", random);
        v("count", count);
        v("withAttackAnimation", withAttackAnimation);
        v("includeUndestroyable", includeUndestroyable);
        v("includeEdges", includeEdges);
    }

    void OnStart() override;
    TaskStatus OnUpdate() override;

private:
    void Destroy(bool edges);
};

// An emotion or talk bubble over the source, waited for while it shows.
class Bubble : public GameAction {
public:
    engine::bt::SharedInt emotion;
    engine::bt::SharedString talk;
    engine::bt::SharedFloat duration;
    engine::bt::SharedBool wait = true;
    engine::bt::SharedBool breakStealth = false;
    SharedMonsterController source;
    SharedMonsterController target;

    float waitDuration = 0.0f;
    float startTime = 0.0f;

    template <class V>
    void Fields(V& v) {
        v("emotion", emotion);
        v("talk", talk);
        v("duration", duration);
        v("wait", wait);
        v("breakStealth", breakStealth);
        v("source", source);
        v("target", target);
    }

    void OnStart() override;
    TaskStatus OnUpdate() override;
};

// An effect of the source's model (by template or by name), at start.
class PlayEffect : public GameAction {
public:
    using EffectMode = MonsterTypes::EffectMode;
    engine::bt::SharedString effectName;
    engine::bt::SharedObject effectTemplate;
    SharedMonsterController source;
    engine::bt::SharedBool rotateTowardSourceFacing;
    engine::bt::SharedObject storeValue;
    EffectMode mode = EffectMode::Root;

    template <class V>
    void Fields(V& v) {
        v("effectName", effectName);
        v("effectTemplate", effectTemplate);
        v("source", source);
        v("rotateTowardSourceFacing", rotateTowardSourceFacing);
        v("storeValue", storeValue);
        v("mode", mode);
    }

    void OnStart() override;
    TaskStatus OnUpdate() override { return TaskStatus::Success; }
};

} // namespace game::tasks
