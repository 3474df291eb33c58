#pragma once
#include <memory>
#include <vector>

#include "engine/bt/SharedVariable.h"
#include "engine/physics/Collision.h"
#include "game/behaviour/GameTask.h"
#include "game/dungeon/Room.h"

namespace game {
struct GameModel;
}

namespace game::tasks {

// Walks moveDirection for its wait, bouncing off what the body touches.
class Move : public GameAction {
public:
    SharedMonsterController source;
    engine::bt::SharedVector3 moveDirection;
    engine::bt::SharedFloat moveSpeedMul = 1.0f;
    engine::bt::SharedFloat waitTime = 1.0f;
    engine::bt::SharedBool randomWait = false;
    engine::bt::SharedFloat randomWaitMin = 1.0f;
    engine::bt::SharedFloat randomWaitMax = 1.0f;
    engine::bt::SharedFloat flipcd = 0.5f;

    float waitDuration = 0.0f;
    PausedClock clock;
    float lastFlip = 0.0f;

    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("moveDirection", moveDirection);
        v("moveSpeedMul", moveSpeedMul);
        v("waitTime", waitTime);
        v("randomWait", randomWait);
        v("randomWaitMin", randomWaitMin);
        v("randomWaitMax", randomWaitMax);
        v("flipcd", flipcd);
    }

    void OnStart() override;
    TaskStatus OnUpdate() override;
    void OnEnd() override { Unregister(); }
    void OnBehaviorComplete() override { Unregister(); }
    void OnPause(bool paused) override { clock.Pause(paused); }
    void OnReset() override;

private:
    void OnContact(engine::Collision& contact);
    void Steer();
    void Unregister();
    engine::bt::EventId contact_ = 0;
    bool registered_ = false;
};

// One steering step toward the target, straight or along a path over the room's cells.
class MoveToward : public GameAction {
public:
    // What each step reads, packed onto the task's first lines.
    engine::bt::SharedFloat moveSpeed = 1.0f;
    engine::bt::SharedBool navigation = false;
    engine::bt::SharedVector3 moveDirection;
    SharedMonsterController source;
    SharedMonsterController target;
    engine::bt::SharedFloat estimatedDuration = 0.0f;

    std::vector<std::shared_ptr<Room::Path>> evaluationList;
    std::vector<std::shared_ptr<Room::Path>> closedPathList;

    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("target", target);
        v("moveDirection", moveDirection);
        v("moveSpeed", moveSpeed);
        v("navigation", navigation);
        v("estimatedDuration", estimatedDuration);
    }

    TaskStatus OnUpdate() override;
    // A* from start to goal: the cells after the start up to the goal; empty without a path.
    std::vector<engine::Vector2Int> FindPath(const Room& room, const engine::Vector2Int& start,
                                             const engine::Vector2Int& goal, bool flyer);
};

// Heads for the nearest closed door a hit can open when it is nearer than the
// target (a bomber breaking out), else steers as MoveToward.
class MoveToNearestTargetOrEntrance : public MoveToward {
public:
    MoveToNearestTargetOrEntrance();
    const GameModel* game = nullptr;
    engine::Ref<Room> room;  // the room the tree was loaded in; kept when the actor moves on

    void OnAwake() override;
    TaskStatus OnUpdate() override;
};

class MoveBackward : public GameAction {
public:
    SharedMonsterController source;
    SharedMonsterController target;
    engine::bt::SharedVector3 moveDirection;
    engine::bt::SharedFloat moveSpeed = 1.0f;

    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("target", target);
        v("moveDirection", moveDirection);
        v("moveSpeed", moveSpeed);
    }
    TaskStatus OnUpdate() override;
};

class MoveRandom : public GameAction {
public:
    SharedMonsterController source;
    engine::bt::SharedVector3 moveDirection;
    engine::bt::SharedFloat moveSpeed = 1.0f;

    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("moveDirection", moveDirection);
        v("moveSpeed", moveSpeed);
    }
    TaskStatus OnUpdate() override;
};

class MoveStop : public GameAction {
public:
    engine::bt::SharedVector3 moveDirection;
    SharedMonsterController source;

    template <class V>
    void Fields(V& v) {
        v("moveDirection", moveDirection);
        v("source", source);
    }
    TaskStatus OnUpdate() override;
};

// Turns toward the target (or a direction) every tick for its wait.
class Face : public GameAction {
public:
    SharedMonsterController source;
    SharedMonsterController target;
    engine::bt::SharedVector2 direction;
    engine::bt::SharedBool faceZero;
    engine::bt::SharedBool force;
    engine::bt::SharedBool instant;
    engine::bt::SharedFloat deviation;
    engine::bt::SharedFloat waitTime = 1.0f;
    engine::bt::SharedBool randomWait = false;
    engine::bt::SharedFloat randomWaitMin = 1.0f;
    engine::bt::SharedFloat randomWaitMax = 1.0f;

    float waitDuration = 0.0f;
    PausedClock clock;

    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("target", target);
        v("direction", direction);
        v("faceZero", faceZero);
        v("force", force);
        v("instant", instant);
        v("deviation", deviation);
        v("waitTime", waitTime);
        v("randomWait", randomWait);
        v("randomWaitMin", randomWaitMin);
        v("randomWaitMax", randomWaitMax);
    }

    void OnStart() override;
    TaskStatus OnUpdate() override;
    void OnPause(bool paused) override { clock.Pause(paused); }
    void OnReset() override;
};

// Turns as Face does and summons when the turn is done (or every tick with summonOnFailed).
class Summon : public Face {
public:
    engine::bt::SharedBool summonOnFailed;
    engine::bt::SharedFloat lastSummonTime;
    SharedMonsterType type;
    SharedBehavior behavior;
    SharedSummonInfo info;
    SharedMonsterController storeValue;

    template <class V>
    void Fields(V& v) {
        Face::Fields(v);
        v("summonOnFailed", summonOnFailed);
        v("lastSummonTime", lastSummonTime);
        v("type", type);
        v("behavior", behavior);
        v("info", info);
        v("storeValue", storeValue);
    }

    void OnStart() override;
    TaskStatus OnUpdate() override;

private:
    bool summoned_ = false;  // this run has summoned
};

} // namespace game::tasks
