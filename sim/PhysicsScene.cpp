/*
 * Builds and steps one match's Bullet world: arena planes, goal-frame boxes and the floor as
 * statics, pickup and goal triggers, and the two cars and the ball as RigidBody wrappers. Each
 * object's user index is its slot in surfaces, handed out in creation order, so arena ids run
 * 0..17 and the blue car, red car and ball get 18, 19 and 20. step runs one fixed tick, in which
 * beforeTick lets each RigidBody integrate its own forces, then gathers contacts per body pair and
 * passes trigger changes to the receiver.
 */
#include "sim/PhysicsScene.h"

#include "sim/BulletConversions.h"
#include "sim/KickoffPoses.h"
#include "sim/PhysicsConstants.h"
#include "sim/StateBytes.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace {

// With these installed, each pair's friction and restitution is the mean of the two: a car (0.6)
// on the arena (0.5) slides with 0.55, and the ball bounces off a wall with (0.8 + 0.6) / 2 = 0.7.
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
    // Bullet keeps these two in globals: every match sets the same functions, once per process.
    static std::once_flag combineRules;
    std::call_once(combineRules, [] {
        gCalculateCombinedFrictionCallback = averageFriction;
        gCalculateCombinedRestitutionCallback = averageRestitution;
    });
    // Only boxes and spheres, the convex shapes used here, get the plane-skipping algorithm, in
    // both orders of a pair.
    for (int convex : {BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE}) {
        dispatcher.registerCollisionCreateFunc(convex, STATIC_PLANE_PROXYTYPE, &convexPlane);
        dispatcher.registerCollisionCreateFunc(STATIC_PLANE_PROXYTYPE, convex, &planeConvex);
    }
    world.getSimulationIslandManager()->setSplitIslands(false);
    world.setGravity(btVector3(0.0f, kGravity, 0.0f));
    world.getSolverInfo().m_restitutionVelocityThreshold = kBounceThreshold;
    world.getSolverInfo().m_numIterations = kSolverIterations;
    // Runs beforeTick before every internal step, with this scene as the world's user info that
    // beforeTick reads back.
    world.setInternalTickCallback(&PhysicsScene::beforeTick, this, true);
    // Finds the RigidBody that wraps the body Bullet asks about; for any body that is not one of
    // the three moving ones it returns false.
    world.limitSpin = [this](btRigidBody& limited) {
        for (const auto& body : bodies)
            if (body->body.get() == &limited)
                return body->limitAngularSpeed();
        return false;
    };

    // Walls and ceiling, each into the world as it is made.
    for (const glm::vec4& plane : kArenaPlanes)
        addToWorld(makeStatic(addShape(std::make_unique<btStaticPlaneShape>(toBullet(glm::vec3(plane)), -plane.w)),
                              btVector3(0, 0, 0), plane.y != 0.0f ? Surface::Ceiling : Surface::Wall));

    // Goal frames, made first and then added together.
    btRigidBody* frames[6];
    // Their ids (5..10) come from when they are made, not from when they enter the world.
    for (int i = 0; i < 6; ++i)
        frames[i] = makeStatic(addShape(std::make_unique<btBoxShape>(toBullet(kGoalFrames[i].halfExtents))),
                               toBullet(kGoalFrames[i].centre), Surface::GoalFrame);
    for (btRigidBody* frame : frames)
        addToWorld(frame);

    // All four pickups share one shape and both goals share another; shapes keeps them alive for
    // the scene's life.
    btCollisionShape* goalShape = addShape(std::make_unique<btBoxShape>(toBullet(kGoalTriggerHalfExtents)));
    btCollisionShape* pickupShape = addShape(std::make_unique<btBoxShape>(toBullet(kPickupTriggerHalfExtents)));

    // The floor takes id 11 here but enters the world only after the pickups.
    btRigidBody* floor = makeStatic(addShape(std::make_unique<btBoxShape>(toBullet(kFloor.halfExtents))),
                                    toBullet(kFloor.centre), Surface::Floor);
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
    const DynamicBody car{kCarMass, kCarInertia, kCarMaterial,
                          {kCarLinearDamping, kCarAngularDamping, kCarMaxAngularVelocity}};
    // The first two dynamic bodies made are marked Car and the third Ball, so the cars must be
    // made before the ball; both cars share one shape.
    blueCar = makeDynamic(carShape, blueCarKickoffPose, car);
    redCar = makeDynamic(carShape, redCarKickoffPose, car);
    addToWorld(blueCar->body.get());
    addToWorld(redCar->body.get());

    const DynamicBody sphere{kBallMass, glm::vec3(kBallInertia), kBallMaterial,
                             {kBallLinearDamping, kBallAngularDamping, kBallMaxAngularVelocity}};
    ball = makeDynamic(addShape(std::make_unique<btSphereShape>(kBallRadius)), ballKickoffPose, sphere);
    addToWorld(ball->body.get());

    // The monitor receives every trigger and every moving body, each paired with its Bullet
    // object, so it can test them without broadphase pairs.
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
    // Every object leaves the world, last added first, before the member containers that own the
    // objects and shapes are destroyed.
    for (auto it = inWorld.rbegin(); it != inWorld.rend(); ++it)
        world.removeCollisionObject(*it);
}

btCollisionShape* PhysicsScene::addShape(std::unique_ptr<btCollisionShape> shape)
{
    // Only the unique_ptr moves when the vector grows, so the returned raw pointer stays valid.
    shapes.push_back(std::move(shape));
    return shapes.back().get();
}

btRigidBody* PhysicsScene::makeStatic(btCollisionShape* shape, const btVector3& position, Surface surface)
{
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape);
    info.m_startWorldTransform.setOrigin(position);
    statics.push_back(std::make_unique<btRigidBody>(info));
    statics.back()->setUserIndex(static_cast<int>(surfaces.size()));
    surfaces.push_back(surface);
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
    object->setUserIndex(static_cast<int>(surfaces.size()));
    surfaces.push_back(Surface::None);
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
    // With world gravity disabled, the world no longer sets the body's gravity, so this zero keeps
    // Bullet from adding gravity of its own.
    body->setGravity(btVector3(0, 0, 0));
    body->setDamping(0.0f, 0.0f);
    // The body is never put to sleep, so it is integrated and tested on every step.
    body->setActivationState(DISABLE_DEACTIVATION);
    setMaterial(*body, kind.material);
    body->setUserIndex(static_cast<int>(surfaces.size()));
    surfaces.push_back(bodies.size() < 2 ? Surface::Car : Surface::Ball);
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
    for (const auto& body : scene->bodies)
        body->integrate(timeStep, gravity);
}

void PhysicsScene::step()
{
    world.clearContacts();
    // With maxSubSteps 0, Bullet takes kPhysicsStep as one step of exactly that length, so each
    // call is one tick.
    world.stepSimulation(kPhysicsStep, 0);
    collectContacts();
    // The receiver is called only when some trigger's overlaps changed this step.
    const std::vector<TriggerPair>& changes = triggerMonitor->update(world);
    if (!changes.empty())
        receiver.onTrigger(changes.data(), static_cast<uint32_t>(changes.size()));
}

void PhysicsScene::collectContacts()
{
    // Walks every manifold the step left and sums the applied impulses of its points; pairs that
    // touch but pushed nothing are skipped.
    lastContacts.clear();
    btDispatcher* dispatcher = world.getDispatcher();
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        float impulse = 0.0f;
        for (int k = 0; k < manifold->getNumContacts(); ++k)
            impulse += manifold->getContactPoint(k).getAppliedImpulse();
        if (impulse <= 0.0f)
            continue;
        Contact contact;
        // Example: the ball (20) against the blue car (18) gives bodyA 20 and bodyB 18; a car on
        // the floor gives 18 or 19 over 11.
        const int a = manifold->getBody0()->getUserIndex();
        const int b = manifold->getBody1()->getUserIndex();
        // The moving body comes first (ids of bodies are higher than those of the arena).
        contact.bodyA = std::max(a, b);
        contact.bodyB = std::min(a, b);
        contact.impulse = impulse;
        contact.position = toGlm(manifold->getContactPoint(0).getPositionWorldOnB());
        // A pair may have two manifolds (a predicted one); count it once.
        if (!lastContacts.empty() && lastContacts.back().bodyA == contact.bodyA &&
            lastContacts.back().bodyB == contact.bodyB) {
            lastContacts.back().impulse += impulse;
            continue;
        }
        lastContacts.push_back(contact);
    }
    // Sorted by (bodyA, bodyB), so the list's order does not depend on the dispatcher's manifold
    // order.
    std::sort(lastContacts.begin(), lastContacts.end(), [](const Contact& x, const Contact& y) {
        return std::make_pair(x.bodyA, x.bodyB) < std::make_pair(y.bodyA, y.bodyB);
    });
}

Surface PhysicsScene::surfaceOf(int id) const
{
    // Ids outside surfaces give None, and so do triggers, whose slot holds None.
    return id >= 0 && id < static_cast<int>(surfaces.size()) ? surfaces[static_cast<size_t>(id)] : Surface::None;
}

int PhysicsScene::carIndexOf(int id) const
{
    // Compared against the cars' user indices (18 and 19 as built); the ball and every arena id
    // give -1.
    if (id == blueCar->body->getUserIndex())
        return 0;
    if (id == redCar->body->getUserIndex())
        return 1;
    return -1;
}

int PhysicsScene::idOf(const RigidBody* body) const
{
    return body ? body->body->getUserIndex() : -1;
}

void PhysicsScene::save(StateWriter& out) const
{
    // Saves the bodies in creation order (blue car, red car, ball), then the trigger monitor; load
    // reads in the same order, so the two must change together.
    for (const auto& body : bodies)
        body->save(out);
    triggerMonitor->save(out);
}

void PhysicsScene::load(StateReader& in)
{
    for (const auto& body : bodies)
        body->load(in);
    triggerMonitor->load(in);
}

bool PhysicsScene::writeCapture(const std::string& path)
{
    btDefaultSerializer serializer;
    world.serialize(&serializer);

    // Written beside the target and renamed into place, so the file is whole or absent.
    const std::string partial = path + ".partial";
    // A failed open leaves nothing behind; any later failure removes the partial file and leaves
    // an existing target as it was.
    FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file)
        return false;
    const size_t size = static_cast<size_t>(serializer.getCurrentBufferSize());
    const bool written = std::fwrite(serializer.getBufferPointer(), 1, size, file) == size;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        return false;
    }
    return true;
}
