/*
 * Owns one collision object. The constructor and destructor are defined here, where
 * btCollisionObject is complete, as unique_ptr requires.
 */
#include "sim/TriggerVolume.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

TriggerVolume::TriggerVolume(std::unique_ptr<btCollisionObject> object)
    : object(std::move(object))
{
}

TriggerVolume::~TriggerVolume() = default;
