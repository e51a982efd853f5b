#pragma once

#include "sim/ArenaBroadphase.h"
#include "sim/ArenaDynamicsWorld.h"
#include "sim/MatchEvent.h"
#include "sim/NearPlaneAlgorithm.h"
#include "sim/PhysicsConstants.h"
#include "sim/RigidBody.h"
#include "sim/SimulationEventCallback.h"
#include "sim/TriggerMonitor.h"
#include "sim/TriggerVolume.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

// The Bullet objects of one match world and everything they need. Built in the order the
// game was designed with; Bullet is made to behave like the engine the game was tuned on:
// no sleeping, pushes and damping integrated by the game's own rules before each step,
// averaged materials, bounces above 2 units/s only.
class StateReader;
class StateWriter;

class PhysicsScene {
public:
    // Bodies touching after a step: the dynamic body with the lower id first.
    struct Contact {
        int bodyA = -1; // collision object ids (creation order)
        int bodyB = -1;
        float impulse = 0.0f;      // the solver's total push over the pair's points, mass * units/s
        glm::vec3 position{0.0f};  // world units, the first contact point
    };

    explicit PhysicsScene(SimulationEventCallback& receiver);
    // Takes every object out of the world in reverse order of insertion (ball, red car, blue
    // car, goal triggers, floor, pick-ups, goal frames, planes), then deletes bodies, shapes
    // and the world.
    ~PhysicsScene();
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    // One fixed step of 1/60 s; the trigger reports reach the receiver before it returns.
    void step();
    // The world's snapshot in Bullet's own file format; false when it cannot be written.
    bool writeCapture(const std::string& path);

    // Pairs that touched (the solver pushed them apart) in the last step, sorted by ids.
    const std::vector<Contact>& contacts() const { return lastContacts; }
    // What a collision object is, by its id: a car (0 blue, 1 red), the ball, or a surface.
    Surface surfaceOf(int id) const;
    int carIndexOf(int id) const;
    int idOf(const RigidBody* body) const;

    // The moving bodies and the trigger overlaps: all of the world a later step depends on.
    void save(StateWriter& out) const;
    void load(StateReader& in);

    RigidBody* blueCar = nullptr;
    RigidBody* redCar = nullptr;
    RigidBody* ball = nullptr;
    TriggerVolume* pickups[4] = {nullptr, nullptr, nullptr, nullptr};
    TriggerVolume* redGoal = nullptr;
    TriggerVolume* blueGoal = nullptr;

private:
    static void beforeTick(btDynamicsWorld* world, btScalar timeStep);

    void collectContacts();
    btCollisionShape* addShape(std::unique_ptr<btCollisionShape> shape);
    btRigidBody* makeStatic(btCollisionShape* shape, const btVector3& position, Surface surface);
    TriggerVolume* makeTrigger(btCollisionShape* shape, const glm::vec3& position);
    struct DynamicBody {
        float mass;
        glm::vec3 inertia; // about the shape's own axes
        SurfaceMaterial material;
        RigidBody::Motion motion;
    };
    RigidBody* makeDynamic(btCollisionShape* shape, const Pose& pose, const DynamicBody& kind);
    void addToWorld(btRigidBody* body);
    void addToWorld(TriggerVolume* trigger);

    // Box-against-plane contacts get all their points in one step, as they no longer gather
    // them over several steps. Pools sized for an arena of three moving bodies, whose busiest
    // random play holds about 23 manifolds (Bullet's default of 4096 each costs megabytes per
    // match); beyond them Bullet allocates normally, with the same results.
    struct CollisionConfiguration : btDefaultCollisionConfiguration {
        CollisionConfiguration() : btDefaultCollisionConfiguration(smallPools())
        {
            setPlaneConvexMultipointIterations(kPlanePerturbations, kPlaneMinimumPoints);
        }
        static btDefaultCollisionConstructionInfo smallPools()
        {
            btDefaultCollisionConstructionInfo info;
            info.m_defaultMaxPersistentManifoldPoolSize = 32;
            info.m_defaultMaxCollisionAlgorithmPoolSize = 32;
            return info;
        }
    };

    // Box and sphere against a wall or the ceiling, with the tilted copies of a box as above.
    static constexpr int kPlanePerturbations = 3;
    static constexpr int kPlaneMinimumPoints = 3;

    SimulationEventCallback& receiver;
    CollisionConfiguration configuration;
    NearPlaneAlgorithm::CreateFunc convexPlane{false, kPlanePerturbations, kPlaneMinimumPoints};
    NearPlaneAlgorithm::CreateFunc planeConvex{true, kPlanePerturbations, kPlaneMinimumPoints};
    btCollisionDispatcher dispatcher{&configuration};
    ArenaBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    ArenaDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> statics;
    std::vector<std::unique_ptr<TriggerVolume>> triggers;
    std::vector<std::unique_ptr<RigidBody>> bodies;
    std::vector<btCollisionObject*> inWorld; // in order of insertion
    std::unique_ptr<TriggerMonitor> triggerMonitor;
    std::vector<Surface> surfaces; // by collision object id
    std::vector<Contact> lastContacts;
};
