#include "sim/ArenaDynamicsWorld.h"

#include <algorithm>
#include <tuple>

namespace {

btVector3 velocityAt(const btCollisionObject* object, const btVector3& point)
{
    const btRigidBody* body = btRigidBody::upcast(object);
    if (!body)
        return btVector3(0, 0, 0);
    return body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition());
}

}

void ArenaDynamicsWorld::clearContacts()
{
    btDispatcher* dispatcher = getDispatcher();
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i)
        dispatcher->getManifoldByIndexInternal(i)->clearManifold();
}

void ArenaDynamicsWorld::sortManifolds()
{
    btDispatcher* dispatcher = getDispatcher();
    const int count = dispatcher->getNumManifolds();
    if (count == 0)
        return;
    btPersistentManifold** manifolds = dispatcher->getInternalManifoldPointer();
    // A pair can have a predicted manifold beside its own; those come second.
    auto key = [this](const btPersistentManifold* m) {
        const int a = m->getBody0()->getUserIndex();
        const int b = m->getBody1()->getUserIndex();
        const bool predicted = m_predictiveManifolds.findLinearSearch(const_cast<btPersistentManifold*>(m)) <
                               m_predictiveManifolds.size();
        return std::make_tuple(std::min(a, b), std::max(a, b), predicted);
    };
    std::stable_sort(manifolds, manifolds + count,
                     [&key](const btPersistentManifold* x, const btPersistentManifold* y) { return key(x) < key(y); });
    // The dispatcher finds a manifold's slot by this index when it releases it.
    for (int i = 0; i < count; ++i)
        manifolds[i]->m_index1a = i;
}

void ArenaDynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo)
{
    sortManifolds();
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
            if (closing < solverInfo.m_restitutionVelocityThreshold || closing * solverInfo.m_timeStep < gap)
                continue;
            point.m_combinedRestitution = gCalculateCombinedRestitutionCallback(a, b);
            if (point.m_combinedRestitution > 0.0f)
                point.setDistance(0.0f);
        }
    }
}
