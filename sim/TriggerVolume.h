#pragma once

#include <memory>

class btCollisionObject;

// Handle to one static trigger volume: a box that reports which dynamic bodies overlap it
// and never pushes them. Recognised by identity only; the world owns it.
class TriggerVolume {
public:
    ~TriggerVolume();
    TriggerVolume(const TriggerVolume&) = delete;
    TriggerVolume& operator=(const TriggerVolume&) = delete;

private:
    friend class PhysicsScene;
    friend class TriggerMonitor;

    explicit TriggerVolume(std::unique_ptr<btCollisionObject> object);

    std::unique_ptr<btCollisionObject> object;
};
