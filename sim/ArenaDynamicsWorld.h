#pragma once

#include "sim/NearPlaneAlgorithm.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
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
// a body whose spin had to be cut back while touching something cannot turn further in that
// step, and the contacts are solved again by pushing it, so no pair is left closing. The
// solver spends its landing count of sweeps only on steps where a moving box lands.
//
// Determinism. Contact points are found afresh every step (the caller clears them before it)
// and solved in one group, in the order of the bodies' ids (collision objects' user index), so
// the order in which Bullet's broadphase happened to meet the pairs does not matter. That is
// what makes a restored snapshot step exactly like the match it was taken from.
//
// Bullet's bookkeeping that the arena never needs is left out: no islands (the bodies never
// sleep, and all contacts are solved as one group anyway), no predicted transforms for wider
// broadphase bounds (the sweeps catch what a step passes), no damping pass while Bullet's
// damping is zero (the game integrates its own), no kinematic bodies to save.
class ArenaDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    ArenaDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                       btCollisionConfiguration* configuration);

    // Forgets every contact point of every pair; call before each step.
    void clearContacts();

    // The bounds of the moving bodies only: nothing else in the arena ever moves, and Bullet
    // would otherwise recompute every wall's and volume's bounds twice a step.
    void updateAabbs() override;

    void addCollisionObject(btCollisionObject* object, int group, int mask) override;
    void removeCollisionObject(btCollisionObject* object) override;

    // Cuts a body's spin back to its limit after the solver, before the body moves; true when
    // it had to.
    std::function<bool(btRigidBody&)> limitSpin;

protected:
    void predictUnconstraintMotion(btScalar timeStep) override;
    void calculateSimulationIslands() override;
    void updateActivationState(btScalar timeStep) override;
    void saveKinematicState(btScalar timeStep) override;
    void createPredictiveContacts(btScalar timeStep) override;
    void performDiscreteCollisionDetection() override;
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

    // What a body can be swept against: every object that responds to contacts, in the world's
    // order, with its bounds (a moving one's as of this pass of sweeps) or its plane.
    struct Obstacle {
        btCollisionObject* object;
        const btRigidBody* moving; // null for an object that never moves
        bool isPlane;
        btVector3 boundsMin, boundsMax; // of one that is not a plane
        WorldPlane plane;               // of one that is
    };

    // A manifold with its place in the solving order: the pair of ids, then predicted ones
    // after the pair's own, those by the id of the body whose sweep made them.
    struct KeyedManifold {
        uint64_t key;
        btPersistentManifold* manifold;
    };
    // The order of (lower id, higher id, predicted, sweeper) in one number: ids from -1 to
    // 2^20 - 2, far more objects than an arena holds.
    static uint64_t solvingKey(int lower, int higher, bool predicted, int sweeper)
    {
        auto field = [](int id) { return static_cast<uint64_t>(static_cast<uint32_t>(id + 1) & 0xfffffu); };
        return field(lower) << 41 | field(higher) << 21 | static_cast<uint64_t>(predicted) << 20 | field(sweeper);
    }

    // The centre contacts of pairs that touch and close, from sweeps after the contact search.
    void sweepForContacts(btScalar timeStep);
    // Finds the obstacles if they changed and the moving ones' bounds: before each pass of
    // sweeps, while no body moves.
    void prepareSweeps();
    // The hits in the world's order, in `hits`, valid until the next sweep; pairs of ids in
    // `skipped` (sorted) are not swept.
    // The body is the moving one at `index`.
    void sweep(int index, btScalar timeStep, const std::vector<std::pair<int, int>>* skipped = nullptr);
    bool obstacleCountChanged() const;
    void findObstacles();
    static std::pair<int, int> idPair(const btCollisionObject* x, const btCollisionObject* y); // lower first
    static std::pair<int, int> pairOf(const btPersistentManifold* manifold); // ids, lower first
    bool isPredicted(const btPersistentManifold* manifold) const;
    // The id pairs (sorted) of the manifolds with a contact point at most maxGap apart.
    void pairsWithContacts(std::vector<std::pair<int, int>>& pairs, btScalar maxGap);
    void sortManifolds();
    // Every contact of the step in one group, as Bullet's island manager hands them over when
    // islands are not split.
    void solveAll(btContactSolverInfo& solverInfo);
    void prepareBounces(const btContactSolverInfo& solverInfo);
    // Whether a moving box touches something it closes on faster than kLandingSpeed: the
    // steps that need the landing count of solver sweeps.
    bool boxLanding();
    // Whether any contact of the body touches (out-of-pass ones do not).
    bool touchesAnything(const btRigidBody& body);

    // Kept between steps: a tick allocates nothing once they have grown to the arena's needs.
    std::vector<KeyedManifold> sortScratch;
    std::vector<Hit> hits;
    std::vector<Obstacle> obstacles; // rebuilt when objects come or go
    std::vector<int> ownObstacle;    // each moving body's entry in obstacles, or -1
    bool obstaclesValid = false;
    int obstacleObjectCount = 0;
    std::vector<std::pair<int, int>> touching;
    std::vector<std::pair<int, int>> withContacts;
    std::vector<btScalar> fractions;
    std::vector<bool> limited;
    std::vector<btScalar> firstPass;
    std::vector<btVector3> angularFactors;
    std::vector<btCollisionObject*> solverBodies;
};
