/*
 * Runs the foam as a particle simulation on the GPU. Two sets of position and velocity storage
 * buffers take turns as a compute step's input and output. An atomic counter returns how many
 * records the step wrote, and the render program draws the current set as point sprites.
 * spawnBursts writes set 0 and makes it current; update steps from current into the other set and
 * flips current; draw reads the current set. reset re-specifies the buffers and runs an empty
 * step. The program names are used but never deleted here.
 */
#include "effects/ParticleSystem.h"

#include "framework/TextureSampling.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <random>
#include <vector>

namespace {

// One vec4 per particle in each buffer: xyz plus the time to live in w for positions, and xyz plus
// 0 for velocities.
constexpr GLsizeiptr kRecordBytes = 4 * sizeof(float);
constexpr int kRgbaChannels = 4;

// Compute-program bindings.
constexpr GLuint kPositionInBinding = 0;
constexpr GLuint kVelocityInBinding = 1;
constexpr GLuint kPositionOutBinding = 2;
constexpr GLuint kVelocityOutBinding = 3;
constexpr GLuint kOutputCounterBinding = 4;
constexpr GLuint kAuxiliaryCounterBinding = 5;

} // namespace

ParticleSystem::ParticleSystem(GLuint renderProgram, GLuint computeProgram, unsigned capacity)
    : renderProgram(renderProgram)
    , computeProgram(computeProgram)
    , maximumCount(capacity)
{
    glGenBuffers(2, positionBuffers);
    glGenBuffers(2, velocityBuffers);
    specifyParticleBuffers();

    glGenVertexArrays(2, vertexArrays);
    // Each set's vertex array feeds only its position buffer, as a vec4 at attribute 0; velocities
    // are never read by the draw.
    for (int set = 0; set < 2; ++set) {
        glBindVertexArray(vertexArrays[set]);
        glBindBuffer(GL_ARRAY_BUFFER, positionBuffers[set]);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(0);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    glGenBuffers(1, &outputCounter);
    glGenBuffers(1, &auxiliaryCounter);
    // Both counters start at zero.
    for (GLuint counter : {outputCounter, auxiliaryCounter}) {
        const GLuint zero = 0;
        glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, counter);
        glBufferData(GL_ATOMIC_COUNTER_BUFFER, sizeof(GLuint), &zero, GL_DYNAMIC_DRAW);
    }
    glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, 0);

    loadFoamTexture();

    computeUniforms.deltaT = glGetUniformLocation(computeProgram, "DeltaT");
    computeUniforms.lastCount = glGetUniformLocation(computeProgram, "LastCount");
    computeUniforms.spawnCount = glGetUniformLocation(computeProgram, "spawnCount");
    computeUniforms.maximumCount = glGetUniformLocation(computeProgram, "MaximumCount");
    computeUniforms.startingPoint = glGetUniformLocation(computeProgram, "startingPoint");
    computeUniforms.spawnTTL = glGetUniformLocation(computeProgram, "spawnTTL");
    setRenderProgram(renderProgram);
}

void ParticleSystem::setRenderProgram(GLuint program)
{
    // Uniform locations belong to one program, so they are fetched again whenever the render
    // program changes.
    renderProgram = program;
    renderUniforms.modelViewMatrix = glGetUniformLocation(program, "ModelViewMatrix");
    renderUniforms.projectionMatrix = glGetUniformLocation(program, "ProjectionMatrix");
    renderUniforms.viewportHeight = glGetUniformLocation(program, "ViewportHeight");
}

ParticleSystem::~ParticleSystem()
{
    // Only the objects made in the constructor are deleted; both programs stay with their owner.
    glDeleteTextures(1, &foamTexture);
    glDeleteBuffers(1, &auxiliaryCounter);
    glDeleteBuffers(1, &outputCounter);
    glDeleteVertexArrays(2, vertexArrays);
    glDeleteBuffers(2, velocityBuffers);
    glDeleteBuffers(2, positionBuffers);
}

void ParticleSystem::specifyParticleBuffers()
{
    // The count is widened before the multiply so that a large capacity cannot overflow unsigned
    // arithmetic. For example, a capacity of 1000 gives 16000 bytes per buffer.
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(maximumCount) * kRecordBytes;
    for (int set = 0; set < 2; ++set) {
        for (GLuint buffer : {positionBuffers[set], velocityBuffers[set]}) {
            glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer);
            // The null data pointer leaves the contents undefined until something writes them.
            glBufferData(GL_SHADER_STORAGE_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
        }
    }
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
}

void ParticleSystem::setCounter(GLuint counter, GLuint value)
{
    glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, counter);
    glBufferSubData(GL_ATOMIC_COUNTER_BUFFER, 0, sizeof(GLuint), &value);
    glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, 0);
}

void ParticleSystem::loadFoamTexture()
{
    glGenTextures(1, &foamTexture);
    glBindTexture(GL_TEXTURE_2D, foamTexture);
    int width = 0;
    int height = 0;
    int channelsInFile = 0;
    // Decoded as RGBA whatever the file holds, so any PNG uploads safely.
    unsigned char* pixels = stbi_load(kFoamImagePath, &width, &height, &channelsInFile, kRgbaChannels);
    if (pixels) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        stbi_image_free(pixels);
    } else {
        std::cout << "Texture failed to load" << std::endl;
    }
    // Sampling is set even when loading failed, so the texture then has parameters but no image.
    setLinearClampSampling(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void ParticleSystem::spawnBurst(const Pose& pose)
{
    spawnBursts({pose.p});
}

void ParticleSystem::spawnBursts(const std::vector<glm::vec3>& places)
{
    if (places.empty())
        return;
    // Only the first place feeds the compute step's startingPoint uniform.
    startingPoint = places.front();
    // The burst goes into set 0, so set 0 must be the input of the next update.
    current = 0;

    // The burst fills half the capacity. With a capacity of 1000 and three places, burstCount is
    // 500 and share is 166, so the clouds get 166, 166 and 168 particles.
    const unsigned burstCount = maximumCount / 2;
    const unsigned share = burstCount / static_cast<unsigned>(places.size());
    std::vector<glm::vec4> positions(burstCount);
    std::vector<glm::vec4> velocities(burstCount);
    unsigned i = 0;
    for (size_t place = 0; place < places.size(); ++place) {
        const glm::dvec3 p(places[place]);
        // A fresh engine per cloud: every cloud is the same about its own position.
        std::mt19937 engine(kBurstSeed);
        std::uniform_real_distribution<double> draw(-kBurstRandomRange, kBurstRandomRange);
        // The last cloud takes what the division leaves.
        const unsigned end = place + 1 == places.size() ? burstCount : i + share;
        for (; i < end; ++i) {
            double r[6];
            for (double& value : r)
                value = draw(engine);
            positions[i] = glm::vec4(glm::dvec4(p.x + kBurstSpread * r[0], p.y + kBurstSpread * r[1],
                                                p.z + kBurstSpread * r[2], double(spawnTTL)));
            // Rising, and drifting towards the midfield plane z = 0 from either goal.
            velocities[i] = glm::vec4(glm::dvec4(kBurstSideSpeed * r[3], r[4] + kBurstRiseSpeed,
                                                 r[5] - kBurstCentring * p.z, 0.0));
        }
    }
    // Whatever was alive before is replaced: the next step reads only these records.
    count = burstCount;

    // Only the burst's records are uploaded; anything past them in set 0 lies beyond count and is
    // not read.
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(burstCount) * kRecordBytes;
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, positionBuffers[0]);
    glBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, bytes, positions.data());
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, velocityBuffers[0]);
    glBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, bytes, velocities.data());
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
}

GLuint ParticleSystem::dispatchGroups(unsigned particleCount)
{
    // The extra group covers a remainder. With a group size of 256, a count of 600 needs 3 groups,
    // and so does 512, where the last group has nothing to do. A count of 0 still dispatches 1
    // group.
    return particleCount / kWorkGroupSize + 1;
}

void ParticleSystem::update(double dt)
{
    setCounter(auxiliaryCounter, 0);

    // The fraction carries across frames: with a rate of 10 per second and dt of 0.27 the
    // accumulator reaches 2.7, so 2 particles spawn now and 0.7 waits.
    spawnAccumulator += dt * kSpawnRate;
    unsigned spawnCount = 0;
    if (spawnAccumulator > 0.0) {
        const double whole = std::trunc(spawnAccumulator);
        spawnAccumulator -= whole;
        // More than a full buffer could never be placed; the cap also keeps the cast defined.
        spawnCount = whole >= maximumCount ? maximumCount : static_cast<unsigned>(whole);
    }

    glUseProgram(computeProgram);
    glUniform1f(computeUniforms.deltaT, static_cast<float>(dt));
    glUniform1ui(computeUniforms.lastCount, count);
    glUniform1ui(computeUniforms.spawnCount, spawnCount);
    glUniform1ui(computeUniforms.maximumCount, maximumCount);
    glUniform3f(computeUniforms.startingPoint, startingPoint.x, startingPoint.y, startingPoint.z);
    glUniform1ui(computeUniforms.spawnTTL, spawnTTL);

    // current is always 0 or 1, so this swaps between the two sets.
    const unsigned other = 1 - current;
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, kPositionInBinding, positionBuffers[current]);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, kVelocityInBinding, velocityBuffers[current]);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, kPositionOutBinding, positionBuffers[other]);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, kVelocityOutBinding, velocityBuffers[other]);
    glBindBufferBase(GL_ATOMIC_COUNTER_BUFFER, kOutputCounterBinding, outputCounter);
    glBindBufferBase(GL_ATOMIC_COUNTER_BUFFER, kAuxiliaryCounterBinding, auxiliaryCounter);
    // The flip comes before the dispatch returns control, so draw and the next update both see the
    // set just written.
    current = other;

    // Sized by the previous step's count, the number of input records.
    lastDispatchGroups = dispatchGroups(count);
    glDispatchCompute(lastDispatchGroups, 1, 1);

    // The counter is read through a mapping, which the buffer-update bit orders after the
    // shader's atomic writes.
    glMemoryBarrier(GL_ATOMIC_COUNTER_BARRIER_BIT | GL_BUFFER_UPDATE_BARRIER_BIT);
    glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, outputCounter);
    auto* written = static_cast<GLuint*>(
        glMapBufferRange(GL_ATOMIC_COUNTER_BUFFER, 0, sizeof(GLuint), GL_MAP_READ_BIT | GL_MAP_WRITE_BIT));
    // A failed mapping leaves the count at 0.
    lastCounterValue = 0;
    // Zeroing through the mapping readies the output counter for the next step without a separate
    // upload.
    if (written) {
        lastCounterValue = *written;
        *written = 0;
        glUnmapBuffer(GL_ATOMIC_COUNTER_BUFFER);
    }
    // Never trust a count beyond the buffers: the draw would fetch past their end.
    count = std::min(lastCounterValue, maximumCount);
    glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, 0);

    // The draw reads the output as vertices and the next step reads it as storage.
    glMemoryBarrier(GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT | GL_SHADER_STORAGE_BARRIER_BIT);
}

void ParticleSystem::draw(const Camera& camera)
{
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE); // foam is translucent: it must not hide the foam behind it
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    glUseProgram(renderProgram);
    // The view matrix is scaled by kModelViewScale, which serves as the particles' model matrix.
    const glm::mat4 modelView = camera.viewMatrix * glm::mat4(kModelViewScale);
    glUniformMatrix4fv(renderUniforms.modelViewMatrix, 1, GL_FALSE, &modelView[0][0]);
    glUniformMatrix4fv(renderUniforms.projectionMatrix, 1, GL_FALSE, &camera.projectionMatrix[0][0]);
    // Each particle is a point sprite sized in pixels of the current view. A sprite is drawn
    // whole wherever its centre is in view, so the scissor keeps it out of the other view.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glUniform1f(renderUniforms.viewportHeight, static_cast<float>(viewport[3]));
    glEnable(GL_PROGRAM_POINT_SIZE);
    // With the origin at the lower left, the sprite coordinates run the same way as ordinary
    // texture coordinates.
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport[0], viewport[1], viewport[2], viewport[3]);

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, foamTexture);
    glBindVertexArray(vertexArrays[current]);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(count));

    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_SCISSOR_TEST);
    // Only depth writes and the scissor test are put back; blending and program point size stay
    // enabled.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
}

void ParticleSystem::reset()
{
    specifyParticleBuffers();
    // The counter is zeroed because the empty step reads it back as the new count.
    setCounter(outputCounter, 0);
    // The re-specified buffers hold undefined data: step over none of it.
    count = 0;
    // With count 0 and dt 0, the carried fraction stays below one, so nothing spawns. The step
    // still flips current and reads a zero count back.
    update(0.0);
}
