#version 430 core
// One foam step. Thread i < LastCount advances input particle i; the spare threads above
// LastCount place the new ones. Survivors and new particles are packed from index 0 of the
// output through the counter at binding 4.
layout(local_size_x = 256) in;

// Records: position (x, y, z, seconds to live) and velocity (x, y, z, 0).
layout(std430, binding = 0) readonly buffer PositionsIn { vec4 positionsIn[]; };
layout(std430, binding = 1) readonly buffer VelocitiesIn { vec4 velocitiesIn[]; };
layout(std430, binding = 2) writeonly buffer PositionsOut { vec4 positionsOut[]; };
layout(std430, binding = 3) writeonly buffer VelocitiesOut { vec4 velocitiesOut[]; };
layout(binding = 4, offset = 0) uniform atomic_uint outputCount;

uniform float DeltaT;        // seconds
uniform uint LastCount;
uniform uint spawnCount;
uniform uint MaximumCount;
uniform vec3 startingPoint;
uniform uint spawnTTL;       // seconds

const float kGravity = 9.0;          // units/s^2; foam is floatier than the ball
const float kDrag = 0.6;             // 1/s; falling foam settles at kGravity / kDrag = 15 units/s
const float kFloorY = 0.0;           // the pitch
const float kFloorBounce = 0.25;     // share of the downward speed kept when foam lands
const float kFloorFriction = 0.6;    // share of the sideways speed kept per landing
const float kSpawnSpread = 0.5;      // new particles within this many units of startingPoint
const float kSpawnSideSpeed = 1.5;   // units/s, either way along x and z
const float kSpawnRiseSpeed = 6.0;   // units/s, plus up to kSpawnRiseSpread
const float kSpawnRiseSpread = 4.0;

// PCG hash: cheap, well-mixed random bits per new particle.
uint hash(uint value)
{
    uint state = value * 747796405u + 2891336453u;
    uint word = ((state >> ((state >> 28u) + 4u)) ^ state) * 277803737u;
    return (word >> 22u) ^ word;
}

// Uniform in [0, 1).
float nextRandom(inout uint seed)
{
    seed = hash(seed);
    return float(seed >> 8u) / 16777216.0;
}

void emit(vec4 position, vec4 velocity)
{
    uint slot = atomicCounterIncrement(outputCount);
    positionsOut[slot] = position;
    velocitiesOut[slot] = velocity;
}

void advance(uint index)
{
    vec4 position = positionsIn[index];
    vec4 velocity = velocitiesIn[index];
    float timeToLive = position.w - DeltaT;
    if (timeToLive <= 0.0)
        return;

    velocity.y -= kGravity * DeltaT;
    velocity.xyz *= max(0.0, 1.0 - kDrag * DeltaT);
    position.xyz += velocity.xyz * DeltaT;
    if (position.y < kFloorY) {
        position.y = kFloorY;
        velocity.y = -velocity.y * kFloorBounce;
        velocity.xz *= kFloorFriction;
    }
    emit(vec4(position.xyz, timeToLive), velocity);
}

void spawn(uint k)
{
    uint seed = hash(k ^ hash(LastCount ^ hash(floatBitsToUint(DeltaT))));
    vec3 offset = vec3(nextRandom(seed), nextRandom(seed), nextRandom(seed)) * 2.0 - 1.0;
    vec2 side = vec2(nextRandom(seed), nextRandom(seed)) * 2.0 - 1.0;
    float rise = kSpawnRiseSpeed + kSpawnRiseSpread * nextRandom(seed);
    emit(vec4(startingPoint + kSpawnSpread * offset, float(spawnTTL)),
         vec4(kSpawnSideSpeed * side.x, rise, kSpawnSideSpeed * side.y, 0.0));
}

void main()
{
    uint index = gl_GlobalInvocationID.x;
    if (index < LastCount) {
        advance(index);
        return;
    }
    // Spare thread j makes new particles j, j + spare, ... New particle k only takes a slot
    // that input particle LastCount + k would have had, so at most MaximumCount are written
    // even when every input particle survives.
    uint spare = gl_NumWorkGroups.x * gl_WorkGroupSize.x - LastCount;
    for (uint k = index - LastCount; k < spawnCount && LastCount + k < MaximumCount; k += spare)
        spawn(k);
}
