#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// How bad a simulated network is, one way.
struct LinkConditions {
    double delayMs = 0.0;     // each packet is held this long...
    double jitterMs = 0.0;    // ... give or take up to this much, so packets overtake each other
    double lossPercent = 0.0; // and this share of them is never sent
    uint64_t seed = 1;
};

// Holds outgoing packets back as a bad network would. The packets are kept in a fixed number
// of slots; when all are taken a packet is lost, as on a congested line.
class LinkSimulator {
public:
    static constexpr size_t kSlots = 512;
    static constexpr size_t kPacketBytes = 256;

    explicit LinkSimulator(const LinkConditions& conditions = {});

    // Takes a packet sent at `now` (seconds); false when it was lost on the way.
    bool push(const unsigned char* data, size_t size, double now);
    // Calls send(data, size) for every packet due by `now`, earliest first.
    template <typename Send>
    void release(double now, Send&& send)
    {
        for (;;) {
            size_t best = kSlots;
            for (size_t i = 0; i < kSlots; ++i)
                if (slots[i].used && slots[i].due <= now && (best == kSlots || slots[i].due < slots[best].due))
                    best = i;
            if (best == kSlots)
                return;
            slots[best].used = false;
            send(slots[best].bytes, slots[best].size);
        }
    }
    bool perfect() const { return conditions.delayMs <= 0.0 && conditions.jitterMs <= 0.0 && conditions.lossPercent <= 0.0; }

private:
    struct Slot {
        bool used = false;
        double due = 0.0;
        size_t size = 0;
        unsigned char bytes[kPacketBytes];
    };
    double uniform(); // 0 .. 1

    LinkConditions conditions;
    uint64_t randomState;
    std::vector<Slot> slots;
};
