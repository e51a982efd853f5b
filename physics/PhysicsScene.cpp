/*
 * Builds one Bullet world for a match and owns everything in it: shapes, static arena pieces,
 * trigger volumes and dynamic body wrappers. Each kind is kept in a vector of unique pointers, so
 * the raw pointers handed out stay valid for the scene's life. The constructor sets the global
 * material combiners and the bounce threshold, then inserts objects in a fixed order recorded in
 * inWorld, and finally gives every trigger and dynamic body to a TriggerMonitor. Each step first
 * runs beforeTick, which calls integrate on every dynamic body. Afterwards the monitor reports
 * changed trigger overlaps to the receiver.
 */
#include "physics/PhysicsScene.h"

#include "physics/BulletConversions.h"
#include "physics/PhysicsConstants.h"
#include "physics/PhysicsWorld.h"

#include <algorithm>
#include <cstdio>

namespace {

btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b)
{
    return 0.5f * (a->getFriction() + b->getFriction());
}

btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b)
{
    return 0.5f * (a->getRestitution() + b->getRestitution());
}

void setMaterial(btCollisionObject& object, const SurfaceMaterial& material)
{
    object.setFriction(material.friction);
    object.setRestitution(material.restitution);
}

}

PhysicsScene::PhysicsScene(SimulationEventCallback& receiver)
    : receiver(receiver)
{
    // These callbacks are Bullet globals and apply to every world in the process;
    // ArenaDynamicsWorld uses the restitution one when preparing bounces.
    gCalculateCombinedFrictionCallback = averageFriction;
    gCalculateCombinedRestitutionCallback = averageRestitution;
    world.setGravity(btVector3(0.0f, kGravity, 0.0f));
    world.getSolverInfo().m_restitutionVelocityThreshold = kBounceThreshold;
    // Passing this as the world user info lets the static beforeTick find the scene; true makes it
    // run before each internal tick.
    world.setInternalTickCallback(&PhysicsScene::beforeTick, this, true);

    // Walls and ceiling, each into the world as it is made.
    for (const glm::vec4& plane : kArenaPlanes)
        addToWorld(makeStatic(addShape(std::make_unique<btStaticPlaneShape>(toBullet(glm::vec3(plane)), -plane.w)),
                              btVector3(0, 0, 0)));

    // Goal frames, made first and then added together.
    btRigidBody* frames[6];
    for (int i = 0; i < 6; ++i)
        frames[i] = makeStatic(addShape(std::make_unique<btBoxShape>(toBullet(kGoalFrames[i].halfExtents))),
                               toBullet(kGoalFrames[i].centre));
    for (btRigidBody* frame : frames)
        addToWorld(frame);

    // One box shape serves both goal triggers and another all four pick-ups; the shapes vector
    // owns both.
    btCollisionShape* goalShape = addShape(std::make_unique<btBoxShape>(toBullet(kGoalTriggerHalfExtents)));
    btCollisionShape* pickupShape = addShape(std::make_unique<btBoxShape>(toBullet(kPickupTriggerHalfExtents)));

    // The floor is made before the pick-ups but added after them, so the destructor removes it
    // before them.
    btRigidBody* floor = makeStatic(addShape(std::make_unique<btBoxShape>(toBullet(kFloor.halfExtents))),
                                    toBullet(kFloor.centre));
    for (int k = 0; k < 4; ++k)
        pickups[k] = makeTrigger(pickupShape, kPickupCentres[k]);
    for (TriggerVolume* pickup : pickups)
        addToWorld(pickup);
    addToWorld(floor);

    redGoal = makeTrigger(goalShape, kRedGoalTriggerCentre);
    blueGoal = makeTrigger(goalShape, kBlueGoalTriggerCentre);
    addToWorld(redGoal);
    addToWorld(blueGoal);

    btCollisionShape* carShape = addShape(std::make_unique<btBoxShape>(toBullet(kCarHalfExtents)));
    // The inscribed radius is the smallest half extent; half extents (1, 0.5, 2) would give 0.5.
    // It scales the continuous collision settings.
    const DynamicBody car{kCarMass, kCarInertia, std::min({kCarHalfExtents.x, kCarHalfExtents.y, kCarHalfExtents.z}),
                          kCarMaterial, {kCarLinearDamping, kCarAngularDamping, kCarMaxAngularVelocity}};
    blueCar = makeDynamic(carShape, blueCarKickoffPose, car);
    redCar = makeDynamic(carShape, redCarKickoffPose, car);
    addToWorld(blueCar->body.get());
    addToWorld(redCar->body.get());

    const DynamicBody sphere{kBallMass, glm::vec3(kBallInertia), kBallRadius, kBallMaterial,
                             {kBallLinearDamping, kBallAngularDamping, kBallMaxAngularVelocity}};
    ball = makeDynamic(addShape(std::make_unique<btSphereShape>(kBallRadius)), ballKickoffPose, sphere);
    addToWorld(ball->body.get());

    // Built last so it receives all six triggers and all three dynamic bodies, each paired with
    // its Bullet object.
    std::vector<TriggerMonitor::Trigger> watched;
    for (const auto& trigger : triggers)
        watched.push_back({trigger.get(), trigger->object.get()});
    std::vector<TriggerMonitor::Body> moving;
    for (const auto& body : bodies)
        moving.push_back({body.get(), body->body.get()});
    triggerMonitor = std::make_unique<TriggerMonitor>(std::move(watched), std::move(moving));
}

PhysicsScene::~PhysicsScene()
{
    // The world member is destroyed after the vectors that own these objects, so they must leave
    // the world here while they still exist.
    for (auto it = inWorld.rbegin(); it != inWorld.rend(); ++it)
        world.removeCollisionObject(*it);
}

btCollisionShape* PhysicsScene::addShape(std::unique_ptr<btCollisionShape> shape)
{
    shapes.push_back(std::move(shape));
    return shapes.back().get();
}

btRigidBody* PhysicsScene::makeStatic(btCollisionShape* shape, const btVector3& position)
{
    // Mass zero makes Bullet treat the body as static; with no motion state, the start transform
    // places it.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape);
    info.m_startWorldTransform.setOrigin(position);
    statics.push_back(std::make_unique<btRigidBody>(info));
    setMaterial(*statics.back(), kArenaMaterial);
    return statics.back().get();
}

TriggerVolume* PhysicsScene::makeTrigger(btCollisionShape* shape, const glm::vec3& position)
{
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(shape);
    object->getWorldTransform().setOrigin(toBullet(position));
    object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    setMaterial(*object, kArenaMaterial);
    triggers.push_back(std::unique_ptr<TriggerVolume>(new TriggerVolume(std::move(object))));
    return triggers.back().get();
}

RigidBody* PhysicsScene::makeDynamic(btCollisionShape* shape, const Pose& pose, const DynamicBody& kind)
{
    btRigidBody::btRigidBodyConstructionInfo info(kind.mass, nullptr, shape, toBullet(kind.inertia));
    info.m_startWorldTransform = toBullet(pose);
    auto body = std::make_unique<btRigidBody>(info);
    // Gravity, damping and the speed limit are integrated by RigidBody before each step, so
    // Bullet's own are off, and so is its gyroscopic term.
    body->setFlags(BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
    body->setDamping(0.0f, 0.0f);
    body->setActivationState(DISABLE_DEACTIVATION);
    // Continuous collision starts once a step moves the body more than a fraction of its inscribed
    // radius, with a swept sphere scaled the same way.
    body->setCcdMotionThreshold(kCcdMotionFraction * kind.inscribedRadius);
    body->setCcdSweptSphereRadius(kCcdSweptSphereFraction * kind.inscribedRadius);
    setMaterial(*body, kind.material);
    bodies.push_back(std::unique_ptr<RigidBody>(new RigidBody(std::move(body), kind.motion)));
    return bodies.back().get();
}

void PhysicsScene::addToWorld(btRigidBody* body)
{
    world.addRigidBody(body);
    inWorld.push_back(body);
}

void PhysicsScene::addToWorld(TriggerVolume* trigger)
{
    // A trigger pairs with nothing in the broadphase: no contacts, no sweeps; the monitor
    // tests it against the bodies itself.
    world.addCollisionObject(trigger->object.get(), btBroadphaseProxy::SensorTrigger, 0);
    inWorld.push_back(trigger->object.get());
}

void PhysicsScene::beforeTick(btDynamicsWorld* world, btScalar timeStep)
{
    auto* scene = static_cast<PhysicsScene*>(world->getWorldUserInfo());
    const glm::vec3 gravity = toGlm(world->getGravity());
    // Bullet's own gravity is off on these bodies, so the world's gravity reaches them only
    // through this call.
    for (const auto& body : scene->bodies)
        body->integrate(timeStep, gravity);
}

void PhysicsScene::step()
{
    // With zero maximum substeps Bullet takes the given time as one tick, so each call advances
    // exactly kPhysicsStep.
    world.stepSimulation(kPhysicsStep, 0);
    // The monitor looks at the world only after the step, and the receiver hears nothing when no
    // overlap changed.
    const std::vector<TriggerPair> changes = triggerMonitor->update(world);
    if (!changes.empty())
        receiver.onTrigger(changes.data(), static_cast<uint32_t>(changes.size()));
}

bool PhysicsScene::writeCapture(const std::string& path)
{
    btDefaultSerializer serializer;
    world.serialize(&serializer);

    // Written beside the target and renamed into place, so the file is whole or absent.
    const std::string partial = path + ".partial";
    FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file)
        return false;
    const size_t size = static_cast<size_t>(serializer.getCurrentBufferSize());
    const bool written = std::fwrite(serializer.getBufferPointer(), 1, size, file) == size;
    // A failed close counts as failure even when fwrite succeeded, since buffered bytes may not
    // have reached the file.
    const bool closed = std::fclose(file) == 0;
    // On any failure the partial file is deleted and the target is not renamed over.
    if (!written || !closed || std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        return false;
    }
    return true;
}
