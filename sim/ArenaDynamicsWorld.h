#pragma once

#include <btBulletDynamicsCommon.h>

// Bullet's discrete world with bounces as the game was tuned on, and with a step that depends
// only on the bodies' state, never on the history of Bullet's caches:
// - A contact that is still a small gap apart but closes within the step bounces with its full
//   restitution. Bullet would take the gap off the bounce speed (gap / step time, up to several
//   units/s), and it gives the contacts it predicts for fast bodies no restitution at all.
// - Contact points are found afresh every step (the caller clears them before it) and solved in
//   one group, in the order of the bodies' ids (collision objects' user index), so the order in
//   which Bullet's broadphase happened to meet the pairs does not matter. That is what makes a
//   restored snapshot step exactly like the match it was taken from.
class ArenaDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Forgets every contact point of every pair; call before each step.
    void clearContacts();

protected:
    void solveConstraints(btContactSolverInfo& solverInfo) override;

private:
    void sortManifolds();
    void prepareBounces(const btContactSolverInfo& solverInfo);
};
