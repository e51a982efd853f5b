#pragma once

#include "framework/Camera.h"
#include "pose/Pose.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <vector>

// The kick-off foam: up to maximumCount point particles simulated by a compute program in
// two ping-pong buffer sets and drawn as screen-facing textured quads. Particle records are
// four floats each: position (x, y, z, seconds to live) and velocity (x, y, z, 0).
class ParticleSystem {
public:
    static constexpr unsigned kSpawnTTL = 5;            // seconds a new particle lives
    static constexpr double kSpawnRate = 10.0;          // particles per second at startingPoint
    static constexpr unsigned kWorkGroupSize = 256;     // local_size_x of particles.comp
    static constexpr unsigned kBurstSeed = 5489;        // MT19937's default: every burst alike
    static constexpr double kBurstRandomRange = 5.0;    // draws are uniform in [-5, 5)
    static constexpr double kBurstSpread = 0.5;         // position offset per draw: a 5-unit cube
    static constexpr double kBurstSideSpeed = 1.25;     // x speed per draw, units/s
    static constexpr double kBurstRiseSpeed = 10.0;     // mean upward speed, units/s
    static constexpr double kBurstCentring = 0.05;      // z speed towards midfield per unit of z
    static constexpr float kModelViewScale = 10.0f;     // all four diagonal entries of the model matrix
    static constexpr const char* kFoamImagePath = "assets/textures/schaumkugel.png";

    // The programs stay owned by the caller and must outlive the system.
    ParticleSystem(GLuint renderProgram, GLuint computeProgram, unsigned capacity);
    ~ParticleSystem();

    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // A cloud of capacity / 2 particles around the pose's position (its rotation is
    // ignored), the same cloud for every burst.
    void spawnBurst(const Pose& pose);
    // The same number of particles shared among several places (the last takes the rest),
    // each share the same cloud about its own place; the continuous spawning goes on at the
    // first place.
    void spawnBursts(const std::vector<glm::vec3>& places);
    // One simulation step of dt seconds on the GPU; reads back only the new count.
    void update(double dt);
    // Leaves blending enabled and depth writes on.
    void draw(const Camera& camera);
    // Draws with another program from now on (caller-owned, outliving its use), one that
    // takes the same attributes and uniforms.
    void setRenderProgram(GLuint program);
    // Discards every particle and runs a step of length 0.
    void reset();

    // count / 256 + 1: at least one thread per input particle, the spare ones spawn.
    static GLuint dispatchGroups(unsigned particleCount);

    GLuint renderProgram = 0;
    GLuint computeProgram = 0;
    GLuint vertexArrays[2] = {0, 0};
    GLuint positionBuffers[2] = {0, 0};
    GLuint velocityBuffers[2] = {0, 0};
    GLuint outputCounter = 0;    // binding 4: particles written by a step
    GLuint auxiliaryCounter = 0; // binding 5: zeroed each step, the compute program's own
    GLuint foamTexture = 0;
    unsigned count = 0;
    unsigned maximumCount = 0;
    unsigned current = 0;
    unsigned spawnTTL = kSpawnTTL;
    double spawnAccumulator = 0.0; // particles owed to the continuous spawning
    glm::vec3 startingPoint{0.0f};
    GLuint lastDispatchGroups = 0;
    // The counter as the compute program left it; above maximumCount only for a faulty program.
    GLuint lastCounterValue = 0;

private:
    struct ComputeUniforms {
        GLint deltaT, lastCount, spawnCount, maximumCount, startingPoint, spawnTTL;
    };
    struct RenderUniforms {
        GLint modelViewMatrix, projectionMatrix, viewportHeight;
    };

    void specifyParticleBuffers();
    void setCounter(GLuint counter, GLuint value);
    void loadFoamTexture();

    // Looked up once: the programs never change, and no location query runs per frame.
    ComputeUniforms computeUniforms{};
    RenderUniforms renderUniforms{};
};
