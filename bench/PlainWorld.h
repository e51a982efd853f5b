#pragma once

#include "sim/Controls.h"

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>

#include <memory>
#include <vector>

// The reference for the match's tick: a Bullet world as anyone would build it from the same
// bodies. Same shapes, masses, inertias, friction and restitution, gravity and 1/60 s steps;
// Bullet's defaults for everything else (collision configuration and pools, broadphase,
// solver with its 10 iterations, damping, no sweeps), and none of the match's own rules.
// Driven by the same scripted controls, pushed straight onto the bodies.
class PlainWorld {
public:
    PlainWorld();
    ~PlainWorld();
    PlainWorld(const PlainWorld&) = delete;
    PlainWorld& operator=(const PlainWorld&) = delete;

    // Pushes the cars as the driving control would for these controls; call before step().
    void drive(const CarControls& blue, const CarControls& red);
    // Puts the ball at a place with a velocity, as the benchmark throws it.
    void throwBall(const glm::vec3& position, const glm::vec3& velocity);
    void step();

private:
    btRigidBody* addBody(btCollisionShape* shape, float mass, const btVector3& inertia, const btTransform& pose,
                         float friction, float restitution);

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects; // in order of insertion
    btRigidBody* cars[2] = {nullptr, nullptr};
    btRigidBody* ball = nullptr;
    int jumpSteps[2] = {0, 0}; // steps left in the air, without drive, after a jump
};
