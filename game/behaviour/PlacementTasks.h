#pragma once
#include "engine/bt/SharedVariable.h"
#include "game/behaviour/GameTask.h"

namespace game::tasks {

// Teleports the actor once, at start, to a place its kind computes.
class Transfer : public GameAction, public TransferTypes {
public:
    SharedTransferType type;
    SharedMonsterController source;
    SharedMonsterController target;
    engine::bt::SharedFloat distance;
    engine::bt::SharedFloat distanceRand;
    engine::bt::SharedFloat waitTime;
    engine::bt::SharedBool force;

    TaskStatus result = TaskStatus::Failure;

    template <class V>
    void Fields(V& v) {
        v("type", type);
        v("source", source);
        v("target", target);
        v("distance", distance);
        v("distanceRand", distanceRand);
        v("waitTime", waitTime);
        v("force", force);
    }

    void OnStart() override { result = Teleport(); }
    TaskStatus OnUpdate() override { return result; }

private:
    TaskStatus Teleport();
    // From the target's position along dir for r, stopped short by a wall.
    static engine::Vector3 CastFrom(const engine::Vector3& from, const engine::Vector3& dir, float r);
    float RandomReach() const;
};

// Swaps the two actors' places, each teleporting with a 1 s wait.
class ExchangePosition : public GameAction {
public:
    SharedMonsterController source;
    SharedMonsterController target;
    bool force = false;

    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("target", target);
        v("force", force);
    }

    void OnStart() override;
    TaskStatus OnUpdate() override { return TaskStatus::Success; }
};

// Whether the target exists, or (reverse) ends the source's summon bond.
class ToSummon : public GameAction {
public:
    SharedMonsterController source;
    SharedMonsterController target;
    bool reverse = false;

    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("target", target);
        v("reverse", reverse);
    }

    TaskStatus OnUpdate() override;
};

} // namespace game::tasks
