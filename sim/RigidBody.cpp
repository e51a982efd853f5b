/*
 * Wraps one Bullet rigid body. Setters write straight to the body and wake it, while addForce and
 * addTorque only add into six pending vectors. integrate turns those vectors into velocity changes
 * at the start of a step and then clears them, and limitAngularSpeed caps the resulting spin. save
 * and load copy the exact transform, both velocities and the pending pushes through the state byte
 * stream, and they must keep one identical field order.
 */
#include "sim/RigidBody.h"

#include "sim/BulletConversions.h"
#include "sim/StateBytes.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

void RigidBody::setPushObserver(PushObserver observer)
{
    pushObserver = std::move(observer);
}

RigidBody::RigidBody(std::unique_ptr<btRigidBody> body, const Motion& motion)
    : body(std::move(body)), motion(motion)
{
}

RigidBody::~RigidBody() = default;

Pose RigidBody::getGlobalPose() const
{
    return toPose(body->getCenterOfMassTransform());
}

void RigidBody::setGlobalPose(const Pose& pose)
{
    // The centre-of-mass setter also refreshes the world inertia and the interpolation
    // transform, which setWorldTransform would leave stale.
    body->setCenterOfMassTransform(toBullet(pose));
    body->activate(true);
}

glm::vec3 RigidBody::getLinearVelocity() const
{
    return toGlm(body->getLinearVelocity());
}

void RigidBody::setLinearVelocity(const glm::vec3& velocity)
{
    body->setLinearVelocity(toBullet(velocity));
    body->activate(true);
}

glm::vec3 RigidBody::getAngularVelocity() const
{
    return toGlm(body->getAngularVelocity());
}

void RigidBody::setAngularVelocity(const glm::vec3& velocity)
{
    body->setAngularVelocity(toBullet(velocity));
    body->activate(true);
}

void RigidBody::addForce(const glm::vec3& value, ForceMode mode)
{
    // The observer sees each raw value and mode before it is summed, so several pushes in one step
    // are still recorded one by one.
    if (pushObserver)
        pushObserver(value, mode, false);
    switch (mode) {
    case ForceMode::Force: force += value; break;
    case ForceMode::Impulse: linearImpulse += value; break;
    case ForceMode::Acceleration: linearAcceleration += value; break;
    }
    body->activate(true);
}

void RigidBody::addTorque(const glm::vec3& value, ForceMode mode)
{
    if (pushObserver)
        pushObserver(value, mode, true);
    switch (mode) {
    case ForceMode::Force: torque += value; break;
    case ForceMode::Impulse: angularImpulse += value; break;
    case ForceMode::Acceleration: angularAcceleration += value; break;
    }
    body->activate(true);
}

void RigidBody::integrate(float dt, const glm::vec3& gravity)
{
    const float inverseMass = body->getInvMass();
    glm::vec3 v = toGlm(body->getLinearVelocity());
    // An impulse changes the velocity by its whole amount, while force, acceleration and gravity
    // are scaled by dt. Example: with an inverse mass of 0.5, an impulse of (2,0,0) and no other
    // push or gravity, v grows by (1,0,0) whatever dt is.
    v += linearImpulse * inverseMass + (force * inverseMass + linearAcceleration + gravity) * dt;

    const btMatrix3x3& inverseInertia = body->getInvInertiaTensorWorld();
    glm::vec3 w = toGlm(body->getAngularVelocity());
    // Angular pushes go through the world inverse inertia tensor, so a torque's effect depends on
    // the body's current orientation; angular acceleration bypasses it, just as linear
    // acceleration bypasses the mass.
    w += toGlm(inverseInertia * toBullet(angularImpulse + torque * dt)) + angularAcceleration * dt;

    // The max keeps a large c * dt from reversing the velocity; it stops the body instead.
    // Example: c = 0.5 and dt = 1/60 give a factor of about 0.9917.
    v *= std::max(0.0f, 1.0f - motion.linearDamping * dt);
    w *= std::max(0.0f, 1.0f - motion.angularDamping * dt);

    body->setLinearVelocity(toBullet(v));
    body->setAngularVelocity(toBullet(w));
    limitAngularSpeed();
    // Clearing here makes each push act in exactly one step.
    linearImpulse = force = linearAcceleration = glm::vec3(0.0f);
    angularImpulse = torque = angularAcceleration = glm::vec3(0.0f);
}

bool RigidBody::limitAngularSpeed()
{
    glm::vec3 w = toGlm(body->getAngularVelocity());
    const float angularSpeed2 = glm::dot(w, w);
    // Comparing squared speeds avoids a square root when the spin is within the limit.
    if (angularSpeed2 <= motion.maxAngularVelocity * motion.maxAngularVelocity)
        return false;
    // Scaling the whole vector keeps the spin axis. Example: a limit of 6 and a speed of 10
    // multiply w by 0.6.
    w *= motion.maxAngularVelocity / std::sqrt(angularSpeed2);
    body->setAngularVelocity(toBullet(w));
    return true;
}

namespace {
void putVector(StateWriter& out, const btVector3& v)
{
    out.put(v.x());
    out.put(v.y());
    out.put(v.z());
}
void putVector(StateWriter& out, const glm::vec3& v)
{
    out.put(v.x);
    out.put(v.y);
    out.put(v.z);
}
btVector3 getBtVector(StateReader& in)
{
    float x, y, z;
    in.get(x);
    in.get(y);
    in.get(z);
    return btVector3(x, y, z);
}
glm::vec3 getVector(StateReader& in)
{
    return toGlm(getBtVector(in));
}
}

void RigidBody::save(StateWriter& out) const
{
    // The basis matrix itself, not a quaternion made from it: a restore must be bit-exact.
    const btTransform& transform = body->getCenterOfMassTransform();
    // Writes the basis rows, the origin, the velocities, then the six pushes; load reads them in
    // this same order, and any change here changes every snapshot's bytes and state hash.
    for (int row = 0; row < 3; ++row)
        putVector(out, transform.getBasis()[row]);
    putVector(out, transform.getOrigin());
    putVector(out, body->getLinearVelocity());
    putVector(out, body->getAngularVelocity());
    for (const glm::vec3* push : {&linearImpulse, &force, &linearAcceleration, &angularImpulse, &torque,
                                  &angularAcceleration})
        putVector(out, *push);
}

void RigidBody::load(StateReader& in)
{
    btMatrix3x3 basis;
    for (int row = 0; row < 3; ++row)
        basis[row] = getBtVector(in);
    const btVector3 origin = getBtVector(in);
    const btVector3 linear = getBtVector(in);
    const btVector3 angular = getBtVector(in);
    for (glm::vec3* push : {&linearImpulse, &force, &linearAcceleration, &angularImpulse, &torque,
                            &angularAcceleration})
        *push = getVector(in);
    body->setLinearVelocity(linear);
    body->setAngularVelocity(angular);
    body->setCenterOfMassTransform(btTransform(basis, origin));
    body->activate(true);
}
