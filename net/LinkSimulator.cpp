/*
 * Imitates a bad one-way link. push decides loss, then stores a copy with a due time in a free
 * slot; release hands out the due packets in time order. Draws come from a seeded generator, so a
 * seed repeats its run.
 */
#include "net/LinkSimulator.h"

#include <algorithm>
#include <cstring>

// All kSlots slots exist from the start; push never grows the vector.
LinkSimulator::LinkSimulator(const LinkConditions& linkConditions)
    : conditions(linkConditions), randomState(linkConditions.seed * 0x9e3779b97f4a7c15ull + 1), slots(kSlots)
{
}

double LinkSimulator::uniform()
{
    // splitmix64: the same losses and delays for the same seed on every machine.
    uint64_t z = (randomState += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // The top 53 bits over 2^53 give a double in [0, 1), every value exactly representable.
    return static_cast<double>(z >> 11) / static_cast<double>(uint64_t{1} << 53);
}

bool LinkSimulator::push(const unsigned char* data, size_t size, double now)
{
    // An oversized packet takes no draw, a lost one takes one and a kept one two, so the draw
    // sequence depends on the sizes pushed.
    if (size > kPacketBytes || uniform() * 100.0 < conditions.lossPercent)
        return false;
    auto free = std::find_if(slots.begin(), slots.end(), [](const Slot& slot) { return !slot.used; });
    if (free == slots.end())
        return false;
    const double jitter = (2.0 * uniform() - 1.0) * conditions.jitterMs;
    free->used = true;
    // With delay 100, jitter 30 and a draw of 0.25, jitter is -15 and the packet is due 0.085 s
    // later; the clamp keeps any packet from being due before `now`.
    free->due = now + std::max(0.0, conditions.delayMs + jitter) / 1000.0;
    free->size = size;
    std::memcpy(free->bytes, data, size);
    return true;
}
