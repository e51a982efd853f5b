/*
 * Runs a pass over every contact manifold before Bullet's constraint solve, then hands over to the
 * base solver. The pass marks contacts that still have a gap but will close it within the step, so
 * they bounce. A contact qualifies when its closing speed reaches the solver's restitution
 * threshold and would cover its gap in one time step.
 */
#include "physics/ArenaDynamicsWorld.h"

namespace {

btVector3 velocityAt(const btCollisionObject* object, const btVector3& point)
{
    const btRigidBody* body = btRigidBody::upcast(object);
    if (!body)
        return btVector3(0, 0, 0);
    // Non-rigid objects count as still, and the offset is taken from the centre of mass, which is
    // where Bullet measures point velocity from.
    return body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition());
}

}

void ArenaDynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo)
{
    prepareBounces(solverInfo);
    btDiscreteDynamicsWorld::solveConstraints(solverInfo);
}

void ArenaDynamicsWorld::prepareBounces(const btContactSolverInfo& solverInfo)
{
    btDispatcher* dispatcher = getDispatcher();
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        for (int k = 0; k < manifold->getNumContacts(); ++k) {
            btManifoldPoint& point = manifold->getContactPoint(k);
            const btScalar gap = point.getDistance();
            if (gap <= 0.0f)
                continue;
            const btVector3 relative = velocityAt(a, point.getPositionWorldOnA()) - velocityAt(b, point.getPositionWorldOnB());
            const btScalar closing = -point.m_normalWorldOnB.dot(relative); // units/s, > 0 approaching
            // Example: a gap of 0.05 at a 1/60 s step needs a closing speed of 3 units/s or more.
            // At 2.4 units/s the contact covers only 0.04 in the step, so it is skipped.
            if (closing < solverInfo.m_restitutionVelocityThreshold || closing * solverInfo.m_timeStep < gap)
                continue;
            point.m_combinedRestitution = gCalculateCombinedRestitutionCallback(a, b);
            // A contact with zero combined restitution keeps its gap; only a bouncing one is
            // pulled to distance zero.
            if (point.m_combinedRestitution > 0.0f)
                point.setDistance(0.0f);
        }
    }
}
