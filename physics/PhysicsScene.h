#pragma once

#include "physics/ArenaDynamicsWorld.h"
#include "physics/PhysicsConstants.h"
#include "physics/RigidBody.h"
#include "physics/SimulationEventCallback.h"
#include "physics/TriggerMonitor.h"
#include "physics/TriggerVolume.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

// The Bullet objects of one match world and everything they need. Built in the order the
// game was designed with; Bullet is made to behave like the engine the game was tuned on:
// no sleeping, pushes and damping integrated by the game's own rules before each step,
// averaged materials, bounces above 2 units/s only.
class PhysicsScene {
public:
    explicit PhysicsScene(SimulationEventCallback& receiver);
    // Takes every object out of the world in reverse order of insertion (ball, red car, blue
    // car, goal triggers, floor, pick-ups, goal frames, planes), then deletes bodies, shapes
    // and the world.
    ~PhysicsScene();
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    void step();
    // The world's snapshot in Bullet's own file format; false when it cannot be written.
    bool writeCapture(const std::string& path);

    RigidBody* blueCar = nullptr;
    RigidBody* redCar = nullptr;
    RigidBody* ball = nullptr;
    TriggerVolume* pickups[4] = {nullptr, nullptr, nullptr, nullptr};
    TriggerVolume* redGoal = nullptr;
    TriggerVolume* blueGoal = nullptr;

private:
    static void beforeTick(btDynamicsWorld* world, btScalar timeStep);

    btCollisionShape* addShape(std::unique_ptr<btCollisionShape> shape);
    btRigidBody* makeStatic(btCollisionShape* shape, const btVector3& position);
    TriggerVolume* makeTrigger(btCollisionShape* shape, const glm::vec3& position);
    struct DynamicBody {
        float mass;
        glm::vec3 inertia;     // about the shape's own axes
        float inscribedRadius; // units, sizes the continuous collision test
        SurfaceMaterial material;
        RigidBody::Motion motion;
    };
    RigidBody* makeDynamic(btCollisionShape* shape, const Pose& pose, const DynamicBody& kind);
    void addToWorld(btRigidBody* body);
    void addToWorld(TriggerVolume* trigger);

    SimulationEventCallback& receiver;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    ArenaDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> statics;
    std::vector<std::unique_ptr<TriggerVolume>> triggers;
    std::vector<std::unique_ptr<RigidBody>> bodies;
    std::vector<btCollisionObject*> inWorld; // in order of insertion
    std::unique_ptr<TriggerMonitor> triggerMonitor;
};

// The world that stepPhysicsWorld and releasePhysicsWorld act on; Korvale builds it.
void createPhysicsWorldFor(SimulationEventCallback& receiver);
