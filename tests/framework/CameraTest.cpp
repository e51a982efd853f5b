#include "framework/Camera.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr float kFov = 1.0471976f; // 60 degrees
constexpr float kAspect = 720.0f / 340.0f;

Camera makeCamera()
{
    Camera camera(glm::perspective(kFov, kAspect, 0.1f, 200.0f));
    camera.setFrustumInternals(kFov, kAspect, 0.1f, 200.0f);
    return camera;
}

void expectNear(const glm::vec3& got, const glm::vec3& want)
{
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST(Camera, StartsAsDescribed)
{
    Camera camera = makeCamera();
    EXPECT_TRUE(camera.followBall);
    EXPECT_FALSE(camera.cullingEnabled);
    EXPECT_FLOAT_EQ(camera.distance, 12.0f);
    EXPECT_EQ(camera.viewMatrix, glm::mat4(0.0f));
    EXPECT_NEAR(camera.tang, 0.57735f, 1e-5f);
    EXPECT_NEAR(camera.nh, 0.057735f, 1e-6f);
    EXPECT_NEAR(camera.nw, 0.057735f * kAspect, 1e-6f);
    EXPECT_NEAR(camera.fh, 200.0f * 0.57735f, 1e-3f);
}

TEST(Camera, BallViewLooksPastTheCarAtTheBallsGroundPoint)
{
    Camera camera = makeCamera();
    Pose car;
    car.p = glm::vec3(0, 0, 10);
    camera.update(glm::vec3(0, 5, 0), car);
    expectNear(camera.position, glm::vec3(0, 3, 22));
    EXPECT_EQ(camera.viewMatrix, glm::lookAt(glm::vec3(0, 3, 22), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0)));
    EXPECT_EQ(camera.viewProjectionMatrix, camera.projectionMatrix * camera.viewMatrix);

    // The ball's height never moves the camera.
    glm::mat4 before = camera.viewMatrix;
    camera.update(glm::vec3(0, 40, 0), car);
    EXPECT_EQ(camera.viewMatrix, before);
}

TEST(Camera, CarViewLooksStraightAlongTheCar)
{
    Camera camera = makeCamera();
    camera.followBall = false;
    camera.update(glm::vec3(30, 5, 30), Pose{});
    expectNear(camera.position, glm::vec3(0, 3, -12));
    glm::vec4 ahead = camera.viewMatrix * glm::vec4(0, 3, 50, 1);
    EXPECT_NEAR(ahead.x, 0.0f, 1e-4f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-4f);
    EXPECT_LT(ahead.z, 0.0f); // in front of the eye

    // A car turned by 180 degrees about +y looks along -z from behind it.
    Pose turned;
    turned.q = glm::angleAxis(3.1415927f, glm::vec3(0, 1, 0));
    camera.update(glm::vec3(0), turned);
    expectNear(camera.position, glm::vec3(0, 3, 12));
}

TEST(Camera, SphereTestAgainstTheFrustum)
{
    Camera camera = makeCamera();
    camera.followBall = false;
    camera.update(glm::vec3(0), Pose{}); // eye (0, 3, -12) looking along +z
    const glm::vec3 eye = camera.position;
    const glm::vec3 axis(0, 0, 1);

    struct Case {
        glm::vec3 centre;
        float radius;
        FrustumTest expected;
    };
    const Case cases[] = {
        // centre                                radius  expected
        {eye - axis * 5.0f,                      1.0f,   FrustumTest::Outside},   // behind the eye
        {eye + axis * 5.0f,                      1.0f,   FrustumTest::Inside},    // on the view axis
        {eye + axis * 200.0f,                    1.0f,   FrustumTest::Intersect}, // straddles the far plane
        {eye + axis * 201.0f,                    1.0f,   FrustumTest::Intersect}, // exactly -radius counts as touching
        {eye + axis * 202.0f,                    1.0f,   FrustumTest::Outside},   // beyond the far plane
        {eye + axis * 10.0f + glm::vec3(0, 20, 0), 1.0f, FrustumTest::Outside},   // above the top plane
        {eye + axis * 10.0f + glm::vec3(0, -20, 0), 1.0f, FrustumTest::Outside},  // below the bottom plane
        {eye + axis * 10.0f + glm::vec3(40, 0, 0), 1.0f, FrustumTest::Outside},   // off to one side
        {eye + axis * 10.0f + glm::vec3(-40, 0, 0), 1.0f, FrustumTest::Outside},  // off to the other side
        {eye + axis * 10.0f + glm::vec3(0, 5.77f, 0), 1.0f, FrustumTest::Intersect}, // on the top edge
    };
    for (const Case& c : cases)
        EXPECT_EQ(camera.sphereInFrustum(c.centre, c.radius), c.expected)
            << c.centre.x << ", " << c.centre.y << ", " << c.centre.z;
}

TEST(Camera, SidePlaneNormalsPointInwards)
{
    Camera camera = makeCamera();
    camera.update(glm::vec3(20, 0, 40), Pose{glm::angleAxis(0.7f, glm::normalize(glm::vec3(0.2f, 1, 0.1f))),
                                                glm::vec3(5, 2, -30)});
    // A point well inside, on the view axis between near and far, is on the inner side of every plane.
    glm::vec3 forward = -glm::vec3(camera.viewMatrix[0][2], camera.viewMatrix[1][2], camera.viewMatrix[2][2]);
    glm::vec3 inside = camera.position + glm::normalize(forward) * 50.0f;
    for (const FrustumPlane& plane : camera.planes) {
        EXPECT_NEAR(glm::length(plane.normal), 1.0f, 1e-5f);
        EXPECT_GT(glm::dot(plane.normal, inside) + plane.d, 0.0f);
    }
}

// The eye keeps a margin inside the stadium or a goal, wherever the car is: a wall seen from
// behind is culled, and its whole face vanishes from the view.
TEST(Camera, EyeStaysInsideTheStadiumNearEveryWallAndCorner)
{
    const glm::quat facingPlusX = glm::angleAxis(1.5707964f, glm::vec3(0, 1, 0));
    const glm::quat facingMinusX = glm::angleAxis(-1.5707964f, glm::vec3(0, 1, 0));
    const glm::quat facingMinusZ = glm::angleAxis(3.1415927f, glm::vec3(0, 1, 0));
    struct Case {
        glm::vec3 car;
        glm::quat rotation;
        glm::vec3 ball;
        bool followBall;
        const char* why;
    };
    // car position              rotation       ball                 ball view
    const Case cases[] = {
        {{72.0f, 2.0f, 0.0f},     {1, 0, 0, 0},  {0, 5, 0},           true,  "side wall +x, ball inside"},
        {{-72.0f, 2.0f, 30.0f},   {1, 0, 0, 0},  {0, 5, 30},          true,  "side wall -x"},
        {{72.0f, 2.0f, 0.0f},     facingMinusX,  {0, 5, 0},           false, "side wall +x, car facing away"},
        {{-72.0f, 2.0f, 0.0f},    facingPlusX,   {0, 5, 0},           false, "side wall -x, car facing away"},
        {{30.0f, 2.0f, 122.0f},   facingMinusZ,  {30, 5, 0},          true,  "end wall +z beside the goal"},
        {{-30.0f, 2.0f, -122.0f}, {1, 0, 0, 0},  {-30, 5, 0},         false, "end wall -z, reversing to it"},
        {{72.0f, 2.0f, 122.0f},   facingMinusZ,  {0, 5, 0},           true,  "corner +x +z"},
        {{-72.0f, 2.0f, 122.0f},  facingMinusZ,  {0, 5, 0},           false, "corner -x +z"},
        {{72.0f, 2.0f, -122.0f},  {1, 0, 0, 0},  {0, 5, 0},           true,  "corner +x -z"},
        {{-72.0f, 2.0f, -122.0f}, {1, 0, 0, 0},  {0, 5, 0},           false, "corner -x -z"},
        {{0.0f, 2.0f, 130.0f},    facingMinusZ,  {0, 5, 100},         true,  "in the red goal: eye before its back"},
        {{9.0f, 2.0f, -127.0f},   {1, 0, 0, 0},  {-40, 5, -100},      true,  "in the blue goal mouth, by its post"},
        {{0.0f, 2.0f, 125.0f},    facingMinusZ,  {0, 5, 0},           true,  "on the goal line: into the goal, not through it"},
        {{0.0f, 146.0f, 0.0f},    {1, 0, 0, 0},  {0, 5, 2},           true,  "up under the roof"},
    };
    const std::vector<RoomBox> room = stadiumRoom(Camera::kWallMargin);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Camera free = makeCamera();
        free.room.clear(); // the eye as it would be without walls
        Camera camera = makeCamera();
        free.followBall = camera.followBall = c.followBall;
        const Pose pose{c.rotation, c.car};
        free.update(c.ball, pose);
        camera.update(c.ball, pose);

        const glm::vec3 eye = camera.position;
        EXPECT_TRUE(std::any_of(room.begin(), room.end(), [&](const RoomBox& box) { return box.contains(eye); }))
            << eye.x << ", " << eye.y << ", " << eye.z;
        // Pulled in along its own line towards the car, never past it.
        const glm::vec3 line = free.position - c.car;
        const float t = glm::dot(eye - c.car, line) / glm::dot(line, line);
        EXPECT_GT(t, 0.0f);
        EXPECT_LT(t, 1.0f); // every row starts with an eye outside
        EXPECT_LT(glm::length(c.car + line * t - eye), 1e-3f);
        // And still looking where it looked: at the ball's ground point, or along the car.
        if (c.followBall) {
            EXPECT_EQ(camera.viewMatrix, glm::lookAt(eye, glm::vec3(c.ball.x, 0, c.ball.z), glm::vec3(0, 1, 0)));
        } else {
            const glm::vec3 forward = c.rotation * glm::vec3(0, 0, 1);
            EXPECT_EQ(camera.viewMatrix, glm::lookAt(eye, eye + forward * 200.0f, glm::vec3(0, 1, 0)));
        }
    }
}

TEST(Camera, RoomLeavesAnEyeInsideAloneAndWalksThroughGoalMouths)
{
    const std::vector<RoomBox> room = stadiumRoom(1.0f);
    // Inside: unchanged.
    expectNear(keepInsideRoom(room, {0, 2, 0}, {0, 5, 12}), {0, 5, 12});
    // Past the side wall at x = 75: stops 1 unit before it, on the line.
    expectNear(keepInsideRoom(room, {70, 2, 0}, {80, 2, 0}), {74, 2, 0});
    // Into the goal through its mouth: allowed up to 1 unit before the goal's back at 137.
    expectNear(keepInsideRoom(room, {0, 2, 120}, {0, 2, 140}), {0, 2, 136});
    // Beside the mouth the end wall at 125 stops it.
    expectNear(keepInsideRoom(room, {30, 2, 120}, {30, 2, 140}), {30, 2, 124});
    // From inside the goal out through its side: stops at the goal's side, not the stadium's.
    expectNear(keepInsideRoom(room, {0, 2, 130}, {20, 2, 130}), {11, 2, 130});
    // A pivot outside the room (a car's centre below the margin) starts from the nearest point inside.
    expectNear(keepInsideRoom(room, {74.5f, 0.5f, 0}, {86, 0.5f, 0}), {74, 1, 0});
    // An empty room lets the eye go anywhere.
    expectNear(keepInsideRoom({}, {0, 2, 0}, {500, 2, 0}), {500, 2, 0});
}

} // namespace
