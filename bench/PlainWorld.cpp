/*
 * Builds a Bullet world from the match's arena planes, goal frames, floor, goal and pick-up
 * sensors, two cars and a ball, then runs it one fixed step at a time. The vectors shapes and
 * objects own every shape and object, while the world holds only raw pointers to them. Each tick,
 * drive() pushes the cars before step() advances the world. throwBall() may move the ball between
 * steps. jumpSteps carries each car's jump lock from one drive() call to the next.
 */
#include "bench/PlainWorld.h"

#include "sim/BulletConversions.h"
#include "sim/DriveControl.h"
#include "sim/KickoffPoses.h"
#include "sim/MatchTiming.h"
#include "sim/PhysicsConstants.h"

namespace {
// A static sensor as Bullet files static objects: it meets moving bodies only.
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kStaticMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
}

PlainWorld::PlainWorld()
{
    world.setGravity(btVector3(0.0f, kGravity, 0.0f));
    const btTransform origin = btTransform::getIdentity();
    for (const glm::vec4& plane : kArenaPlanes) {
        // The plane is stored as a normal in xyz plus w, and Bullet's plane constant is -w. For
        // example, normal (0,1,0) with w = 0 gives the plane y = 0.
        shapes.push_back(std::make_unique<btStaticPlaneShape>(toBullet(glm::vec3(plane)), -plane.w));
        // Mass 0 with zero inertia makes Bullet treat the body as static.
        addBody(shapes.back().get(), 0.0f, btVector3(0, 0, 0), origin, kArenaMaterial.friction,
                kArenaMaterial.restitution);
    }
    for (const StaticBox& frame : kGoalFrames) {
        shapes.push_back(std::make_unique<btBoxShape>(toBullet(frame.halfExtents)));
        addBody(shapes.back().get(), 0.0f, btVector3(0, 0, 0), btTransform(btQuaternion::getIdentity(),
                toBullet(frame.centre)), kArenaMaterial.friction, kArenaMaterial.restitution);
    }
    shapes.push_back(std::make_unique<btBoxShape>(toBullet(kFloor.halfExtents)));
    addBody(shapes.back().get(), 0.0f, btVector3(0, 0, 0),
            btTransform(btQuaternion::getIdentity(), toBullet(kFloor.centre)), kArenaMaterial.friction,
            kArenaMaterial.restitution);

    // Goal and pick-up volumes as plain sensors: Bullet finds their contacts, nothing responds.
    shapes.push_back(std::make_unique<btBoxShape>(toBullet(kGoalTriggerHalfExtents)));
    btCollisionShape* goal = shapes.back().get();
    shapes.push_back(std::make_unique<btBoxShape>(toBullet(kPickupTriggerHalfExtents)));
    btCollisionShape* pickup = shapes.back().get();
    // Both goal sensors share one box shape and every pick-up sensor shares another; each shape is
    // owned once, in shapes.
    std::vector<std::pair<btCollisionShape*, glm::vec3>> sensors = {{goal, kRedGoalTriggerCentre},
                                                                   {goal, kBlueGoalTriggerCentre}};
    for (const glm::vec3& centre : kPickupCentres)
        sensors.emplace_back(pickup, centre);
    for (const auto& [shape, centre] : sensors) {
        auto sensor = std::make_unique<btCollisionObject>();
        sensor->setCollisionShape(shape);
        sensor->getWorldTransform().setOrigin(toBullet(centre));
        // Bullet still records the sensors' overlaps in its contact manifolds, but the solver
        // applies no impulse for them.
        sensor->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addCollisionObject(sensor.get(), kStaticGroup, kStaticMask);
        objects.push_back(std::move(sensor));
    }

    shapes.push_back(std::make_unique<btBoxShape>(toBullet(kCarHalfExtents)));
    btCollisionShape* car = shapes.back().get();
    const Pose carPoses[2] = {blueCarKickoffPose, redCarKickoffPose};
    // Both cars share the one box shape.
    for (int k = 0; k < 2; ++k) {
        cars[k] = addBody(car, kCarMass, toBullet(kCarInertia), toBullet(carPoses[k]), kCarMaterial.friction,
                          kCarMaterial.restitution);
        cars[k]->setDamping(kCarLinearDamping, kCarAngularDamping);
    }
    shapes.push_back(std::make_unique<btSphereShape>(kBallRadius));
    ball = addBody(shapes.back().get(), kBallMass, btVector3(kBallInertia, kBallInertia, kBallInertia),
                   toBullet(ballKickoffPose), kBallMaterial.friction, kBallMaterial.restitution);
    ball->setDamping(kBallLinearDamping, kBallAngularDamping);
}

PlainWorld::~PlainWorld()
{
    // Members are destroyed in reverse order of declaration, so objects frees its bodies before
    // world is destroyed. Removing them here first leaves the world holding no pointer to freed
    // objects.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        world.removeCollisionObject(it->get());
}

btRigidBody* PlainWorld::addBody(btCollisionShape* shape, float mass, const btVector3& inertia, const btTransform& pose,
                                 float friction, float restitution)
{
    // With no motion state, the body keeps its transform itself, starting from
    // m_startWorldTransform.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = pose;
    info.m_friction = friction;
    info.m_restitution = restitution;
    auto body = std::make_unique<btRigidBody>(info);
    btRigidBody* handle = body.get();
    // Bodies with mass are kept from going to sleep, so Bullet never stops simulating them. Static
    // bodies are left as they are.
    if (mass > 0.0f)
        body->setActivationState(DISABLE_DEACTIVATION); // driven every step, as the match's bodies
    world.addRigidBody(handle);
    objects.push_back(std::move(body));
    return handle;
}

void PlainWorld::drive(const CarControls& blue, const CarControls& red)
{
    const CarControls* controls[2] = {&blue, &red};
    for (int k = 0; k < 2; ++k) {
        btRigidBody& car = *cars[k];
        const CarControls& c = *controls[k];
        const btMatrix3x3& basis = car.getCenterOfMassTransform().getBasis();
        // The basis's column 2 is the car's local z axis and column 0 its local x axis.
        const btVector3 forward = basis.getColumn(2), left = basis.getColumn(0);
        btVector3 acceleration = kDriveAcceleration * c.throttle * forward;
        if (c.boost)
            acceleration = kBoostAcceleration * forward;
        if (c.steer != 0.0f) {
            car.applyTorqueImpulse(btVector3(0.0f, -kSteeringImpulse * c.steer, 0.0f));
            if (c.throttle > 0.0f)
                acceleration += kSideAcceleration * std::fabs(c.steer) * (c.steer < 0.0f ? left : -left);
        }
        if (c.jump && jumpSteps[k] == 0) {
            car.applyCentralImpulse(btVector3(0.0f, kJumpImpulse, 0.0f));
            jumpSteps[k] = static_cast<int>(kJumpLockTicks);
        }
        // With kJumpLockTicks = 3, the jump call and the next two calls apply no force. The fourth
        // call finds the lock at 0, so it can drive or jump again.
        if (jumpSteps[k] > 0)
            --jumpSteps[k];
        else
            car.applyCentralForce(acceleration * kCarMass);
    }
}

void PlainWorld::throwBall(const glm::vec3& position, const glm::vec3& velocity)
{
    // Sets the ball's pose with no rotation; its angular velocity is left as it was.
    ball->setCenterOfMassTransform(btTransform(btQuaternion::getIdentity(), toBullet(position)));
    ball->setLinearVelocity(toBullet(velocity));
}

void PlainWorld::step()
{
    // A maxSubSteps of 0 makes Bullet take exactly one step of kPhysicsStep, with no accumulation
    // or interpolation.
    world.stepSimulation(kPhysicsStep, 0);
}
