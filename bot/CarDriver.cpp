#include "bot/CarDriver.h"

#include "bot/BotTuning.h"
#include "sim/DriveControl.h"

#include <algorithm>
#include <cmath>

float steerTowards(const SeenBody& me, float yaw)
{
    const float error = wrapAngle(yaw - me.yaw);
    const float wantedRate = std::clamp(kTurnGain * error, -kMaxYawRate, kMaxYawRate);
    // Full steering to the right takes kYawRatePerSteer off the turn rate in one tick.
    return std::clamp((me.yawRate - wantedRate) / kYawRatePerSteer, -1.0f, 1.0f);
}

CarControls driveTowards(const SeenBody& me, float boost, const DriveOrder& order)
{
    CarControls controls;
    const glm::vec2 toTarget = order.target - me.pos;
    const float distance = glm::length(toTarget);
    if (distance < 1e-3f) {
        controls.throttle = 1.0f;
        return controls;
    }
    const glm::vec2 direction = toTarget / distance;

    // Close behind: back up to it rather than turning round.
    const float bearing = wrapAngle(yawOf(direction) - me.yaw);
    if (distance < kReverseDistance && std::fabs(bearing) > kReverseAngle && glm::dot(me.vel, me.forward) < 10.0f) {
        controls.throttle = -1.0f;
        controls.steer = steerTowards(me, yawOf(-direction) + order.headingOffset);
        return controls;
    }

    // The velocity the car needs: along the way at the wanted speed (or faster than now), none
    // across it. Thrust goes where it closes that gap: forwards, or backwards to brake.
    const float speed = glm::length(me.vel);
    const float onWay = glm::dot(me.vel, direction);
    const glm::vec2 drift = me.vel - onWay * direction;
    const float gain = order.wantedSpeed > 0.0f ? order.wantedSpeed - onWay : kSpeedUp;
    const bool braking = gain < -kBrakeSpeed;
    const glm::vec2 need = direction * gain - drift * kDriftCorrection;
    glm::vec2 aim = braking ? -need : need;
    if (glm::length(aim) < 1e-3f)
        aim = direction;
    const float heading = yawOf(aim) + order.headingOffset;
    controls.steer = steerTowards(me, heading);
    const float error = std::fabs(wrapAngle(heading - me.yaw));
    // Full thrust once nearly pointing the right way, little while turning round.
    const float easing = std::clamp((error - kFullThrottleAngle) / (kSlowTurnAngle - kFullThrottleAngle), 0.0f, 1.0f);
    const float throttle = 1.0f - (1.0f - kTurningThrottle) * easing;
    controls.throttle = braking ? -throttle : throttle;
    const bool worthIt = order.hitHard ? boost > kBoostThreshold
                                       : distance > kBoostDistance && boost > kBoostThreshold + kBoostReserve;
    controls.boost = !braking && worthIt && error < kBoostAlignment && speed < kBoostMaxSpeed;
    return controls;
}
