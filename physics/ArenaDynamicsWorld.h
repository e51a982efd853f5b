#pragma once

#include <btBulletDynamicsCommon.h>

// Bullet's discrete world with bounces as the game was tuned on: a contact that is still a
// small gap apart but closes within the step bounces with its full restitution. Bullet would
// take the gap off the bounce speed (gap / step time, up to several units/s), and it gives
// the contacts it predicts for fast bodies no restitution at all.
class ArenaDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void solveConstraints(btContactSolverInfo& solverInfo) override;

private:
    void prepareBounces(const btContactSolverInfo& solverInfo);
};
