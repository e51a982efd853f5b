#pragma once

#include "pose/Pose.h"

#include <glm/glm.hpp>

#include <functional>
#include <memory>

class btRigidBody;
class StateReader;
class StateWriter;

// How addForce and addTorque read their vector. Whatever the mode, the push is collected
// and acts during the next physics step only; the velocities read before that step do not
// show it yet.
enum class ForceMode {
    Force,        // mass * units/s^2 (torque: mass * units^2/s^2), scaled by the step time
    Impulse,      // mass * units/s (torque: mass * units^2/s), the whole change at once
    Acceleration, // units/s^2 (torque: rad/s^2), independent of the mass, scaled by the step time
};

// Handle to one dynamic body of the physics world. The world owns it; the game holds plain
// pointers that stay valid from the world's creation to its release. Positions in world
// units, velocities in units/s and rad/s, all in world coordinates. Every setter and push
// wakes the body.
class RigidBody {
public:
    ~RigidBody();
    RigidBody(const RigidBody&) = delete;
    RigidBody& operator=(const RigidBody&) = delete;

    Pose getGlobalPose() const;
    void setGlobalPose(const Pose& pose); // a teleport: the velocities are kept

    glm::vec3 getLinearVelocity() const;
    void setLinearVelocity(const glm::vec3& velocity);
    glm::vec3 getAngularVelocity() const;
    void setAngularVelocity(const glm::vec3& velocity);

    void addForce(const glm::vec3& force, ForceMode mode);
    void addTorque(const glm::vec3& torque, ForceMode mode);

    // Sees every push handed to this body, before it is collected; empty by default. Tests of
    // the driving control record with it what each car was given.
    using PushObserver = std::function<void(const glm::vec3& value, ForceMode mode, bool isTorque)>;
    void setPushObserver(PushObserver observer);

    // Everything of the body that a later step depends on: the exact transform, both
    // velocities and the pushes collected for the next step.
    void save(StateWriter& out) const;
    void load(StateReader& in);

private:
    friend class PhysicsScene;

    // Damping in 1/s, applied as v *= max(0, 1 - c * dt); the angular speed limit in rad/s.
    struct Motion {
        float linearDamping;
        float angularDamping;
        float maxAngularVelocity;
    };

    RigidBody(std::unique_ptr<btRigidBody> body, const Motion& motion);

    // Applies the collected pushes and gravity, then damping, then the angular speed limit,
    // in the order of the engine the game was tuned on. Runs at the start of each step.
    void integrate(float dt, const glm::vec3& gravity);
    // Scales the spin down to the body's limit; also after the solver, so collisions cannot
    // leave a body spinning faster for a step. True when it had to.
    bool limitAngularSpeed();

    std::unique_ptr<btRigidBody> body;
    Motion motion;
    glm::vec3 linearImpulse{0.0f};      // mass * units/s, collected until the next step
    glm::vec3 force{0.0f};              // mass * units/s^2
    glm::vec3 linearAcceleration{0.0f}; // units/s^2
    glm::vec3 angularImpulse{0.0f};     // mass * units^2/s
    glm::vec3 torque{0.0f};             // mass * units^2/s^2
    glm::vec3 angularAcceleration{0.0f};// rad/s^2
    PushObserver pushObserver;
};

