#pragma once

#include <btBulletDynamicsCommon.h>

#include <functional>
#include <utility>
#include <vector>

// Bullet's discrete world with bounces where bodies touch, and with a step that depends only
// on the bodies' state, never on the history of Bullet's caches.
//
// Bounces at contact. Only contacts whose surfaces touch (a gap of at most kTouchingGap) are
// solved, with their whole restitution (Bullet would take the gap off the bounce). A contact
// still apart never changes a velocity, so nothing turns back before it reaches what it hits.
// Instead each body moves along its step only until its own shape (box or sphere, not a
// sphere inside it) first touches something, found by sweeping it against every object in
// the world's fixed order; it keeps its velocity and bounces off that surface in the next
// step. A pair Bullet only finds once it overlaps (two boxes) gets a contact at the body's
// centre when the sweep finds it touching. The angular speed limits hold after the solver:
// a body whose spin had to be cut back cannot turn further in that step, and its contacts
// are solved again by pushing it, so no pair is left closing.
//
// Determinism. Contact points are found afresh every step (the caller clears them before it)
// and solved in one group, in the order of the bodies' ids (collision objects' user index), so
// the order in which Bullet's broadphase happened to meet the pairs does not matter. That is
// what makes a restored snapshot step exactly like the match it was taken from.
class ArenaDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Forgets every contact point of every pair; call before each step.
    void clearContacts();

    // Cuts a body's spin back to its limit after the solver, before the body moves; true when
    // it had to.
    std::function<bool(btRigidBody&)> limitSpin;

protected:
    void createPredictiveContacts(btScalar timeStep) override;
    void solveConstraints(btContactSolverInfo& solverInfo) override;
    void integrateTransforms(btScalar timeStep) override;

private:
    // Where a body sweeping along its step first touches another object.
    struct Hit {
        const btCollisionObject* other;
        btScalar fraction; // of the step
        btScalar gap;      // units travelled towards the surface before touching it
        btVector3 normal;  // from the other object towards the body
        btVector3 point;   // world
    };

    // A manifold with its place in the solving order: pair of ids, predicted second.
    struct KeyedManifold {
        std::pair<std::pair<int, int>, bool> key;
        btPersistentManifold* manifold;
    };

    std::vector<Hit> sweep(btRigidBody& body, btScalar timeStep);
    static std::pair<int, int> pairOf(const btPersistentManifold* manifold); // ids, lower first
    bool isPredicted(const btPersistentManifold* manifold) const;
    void sortManifolds();
    void prepareBounces(const btContactSolverInfo& solverInfo);

    std::vector<KeyedManifold> sortScratch; // kept between steps: no allocation per tick
};
