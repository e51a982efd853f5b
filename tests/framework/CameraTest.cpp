#include "framework/Camera.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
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

// Wherever the car is, the eye stays a margin inside the stadium or a goal (a wall seen from
// behind is culled, and its whole face vanishes), never inside a car (the crate's insides fill
// the view), and the player's car stays in view, in the ball view and the car view alike.
TEST(Camera, EyeStaysInTheStadiumOutsideEveryCarWithItsCarInView)
{
    const glm::vec3 up(0, 1, 0);
    const glm::quat facingPlusZ(1, 0, 0, 0);
    const glm::quat facingPlusX = glm::angleAxis(1.5707964f, up);
    const glm::quat facingMinusX = glm::angleAxis(-1.5707964f, up);
    const glm::quat facingMinusZ = glm::angleAxis(3.1415927f, up);
    const glm::quat onItsSide = glm::angleAxis(1.5707964f, glm::vec3(0, 0, 1));
    const glm::vec3 noCar(1e6f); // no other car near
    struct Case {
        glm::vec3 car;
        glm::quat rotation;
        glm::vec3 ball;
        glm::vec3 otherCar;
        const char* why;
    };
    // car position              rotation       ball             other car          why
    const Case cases[] = {
        {{72.0f, 2.0f, 0.0f},     facingPlusZ,   {0, 5, 0},       noCar,             "side wall +x, ball inside"},
        {{-72.0f, 2.0f, 30.0f},   facingPlusZ,   {0, 5, 30},      noCar,             "side wall -x"},
        {{72.0f, 2.0f, 0.0f},     facingMinusX,  {0, 5, 0},       noCar,             "side wall +x, car facing away"},
        {{-72.0f, 2.0f, 0.0f},    facingPlusX,   {0, 5, 0},       noCar,             "side wall -x, car facing away"},
        {{30.0f, 2.0f, 122.0f},   facingMinusZ,  {30, 5, 0},      noCar,             "end wall +z beside the goal"},
        {{-30.0f, 2.0f, -122.0f}, facingPlusZ,   {-30, 5, 0},     noCar,             "end wall -z, reversing to it"},
        {{72.0f, 2.0f, 122.0f},   facingMinusZ,  {0, 5, 0},       noCar,             "corner +x +z"},
        {{-72.0f, 2.0f, 122.0f},  facingMinusZ,  {0, 5, 0},       noCar,             "corner -x +z"},
        {{72.0f, 2.0f, -122.0f},  facingPlusZ,   {0, 5, 0},       noCar,             "corner +x -z"},
        {{-72.0f, 2.0f, -122.0f}, facingPlusZ,   {0, 5, 0},       noCar,             "corner -x -z"},
        {{0.0f, 2.0f, 130.0f},    facingMinusZ,  {0, 5, 100},     noCar,             "in the red goal"},
        {{9.0f, 2.0f, -127.0f},   facingPlusZ,   {-40, 5, -100},  noCar,             "in the blue goal mouth, by its post"},
        {{0.0f, 2.0f, 125.0f},    facingMinusZ,  {0, 5, 0},       noCar,             "on the goal line"},
        {{0.0f, 146.0f, 0.0f},    facingPlusZ,   {0, 5, 2},       noCar,             "up under the roof"},
        {{73.5f, 2.0f, 0.0f},     facingPlusZ,   {0, 5, 0},       noCar,             "pressed against +x, ball across"},
        {{73.0f, 2.0f, 20.0f},    facingPlusX,   {40, 5, 20},     noCar,             "nose against +x"},
        {{-73.0f, 2.0f, -20.0f},  facingPlusX,   {0, 5, -20},     noCar,             "backed against -x"},
        {{73.5f, 2.0f, 0.0f},     onItsSide,     {0, 5, 0},       noCar,             "on its side against +x"},
        {{40.0f, 2.0f, 123.0f},   facingMinusZ,  {40, 5, 0},      noCar,             "backed against the +z end wall"},
        {{-40.0f, 2.0f, -123.0f}, facingMinusZ,  {-40, 5, 0},     noCar,             "nose against the -z end wall"},
        {{73.5f, 2.0f, 123.0f},   facingMinusZ,  {0, 5, 0},       noCar,             "pressed into corner +x +z"},
        {{-73.5f, 2.0f, 123.0f},  facingPlusX,   {0, 5, 100},     noCar,             "pressed into corner -x +z"},
        {{73.5f, 2.0f, -123.0f},  facingMinusX,  {0, 5, -100},    noCar,             "pressed into corner +x -z"},
        {{-73.5f, 2.0f, -123.0f}, facingPlusZ,   {0, 5, 0},       noCar,             "pressed into corner -x -z"},
        {{0.0f, 2.0f, 135.0f},    facingMinusZ,  {0, 5, 0},       noCar,             "backed against the red goal's back"},
        {{0.0f, 2.0f, -135.0f},   facingPlusZ,   {0, 5, 0},       noCar,             "backed against the blue goal's back"},
        {{0.0f, 2.0f, -135.0f},   facingMinusZ,  {0, 5, 0},       noCar,             "nose against the blue goal's back"},
        {{10.5f, 2.0f, 130.0f},   facingMinusZ,  {-30, 5, 60},    noCar,             "against the red goal's side"},
        {{-10.0f, 2.0f, -135.0f}, facingPlusX,   {30, 5, -60},    noCar,             "in the blue goal's corner"},
        {{0.0f, 2.0f, 0.0f},      facingPlusZ,   {0, 5, 40},      {0, 5, -12},       "other car jumping where the eye would be"},
        {{72.0f, 2.0f, 0.0f},     facingPlusZ,   {0, 5, 0},       {72, 6.5f, 0},     "other car on its roof above it at the wall"},
    };
    const std::vector<RoomBox> room = stadiumRoom(Camera::kWallMargin);
    const glm::vec3 half(1.5f, 1.5f, 2.0f);
    const auto outsideBox = [&](const glm::vec3& eye, const glm::vec3& car, const glm::quat& rotation) {
        // The near plane's corners reach 0.14 from the eye.
        const glm::vec3 local = glm::inverse(rotation) * (eye - car);
        return glm::any(glm::greaterThan(glm::abs(local), half + glm::vec3(0.25f)));
    };
    for (const Case& c : cases) {
        for (bool followBall : {true, false}) {
            SCOPED_TRACE(std::string(c.why) + (followBall ? ", ball view" : ", car view"));
            Camera camera = makeCamera();
            camera.followBall = followBall;
            camera.update(c.ball, Pose{c.rotation, c.car}, {Pose{glm::quat(1, 0, 0, 0), c.otherCar}});

            const glm::vec3 eye = camera.position;
            EXPECT_TRUE(std::any_of(room.begin(), room.end(), [&](const RoomBox& box) { return box.contains(eye); }))
                << eye.x << ", " << eye.y << ", " << eye.z;
            EXPECT_TRUE(outsideBox(eye, c.car, c.rotation)) << eye.x << ", " << eye.y << ", " << eye.z;
            EXPECT_TRUE(outsideBox(eye, c.otherCar, glm::quat(1, 0, 0, 0)));
            EXPECT_EQ(camera.sphereInFrustum(c.car, 0.0f), FrustumTest::Inside)
                << "eye " << eye.x << ", " << eye.y << ", " << eye.z;
            // Held off by a wall, the eye does not creep up to the car: it keeps some way off
            // (under the roof there is only 3 units of room above it).
            EXPECT_GT(glm::length(eye - c.car), 2.9f);
        }
    }
}

TEST(Camera, AnEyeWithRoomEnoughLooksAsDescribed)
{
    // Ball view with the car at (0, 0, 10) and the ball at (0, 5, 0), with the other car beside it.
    Camera camera = makeCamera();
    camera.update(glm::vec3(0, 5, 0), Pose{glm::quat(1, 0, 0, 0), glm::vec3(0, 2, 10)},
                  {Pose{glm::quat(1, 0, 0, 0), glm::vec3(6, 2, 10)}});
    expectNear(camera.position, {0, 2 + 3 + 12 * 2 / std::sqrt(104.0f), 10 + 12 * 10 / std::sqrt(104.0f)});
    EXPECT_EQ(camera.viewMatrix, glm::lookAt(camera.position, glm::vec3(0), glm::vec3(0, 1, 0)));
}

TEST(Camera, RoomSlidesAnEyeAlongItsWallsAndLetsItIntoTheCarsGoalOnly)
{
    const std::vector<RoomBox> room = stadiumRoom(1.0f);
    // Inside: unchanged.
    expectNear(keepInsideRoom(room, {0, 2, 0}, {0, 5, 12}), {0, 5, 12});
    // Past the side wall at x = 75: held 1 unit before it, keeping its height and place along the wall.
    expectNear(keepInsideRoom(room, {70, 2, 0}, {80, 5, 10}), {74, 5, 10});
    // Above the roof and past a side wall at once: into the corner.
    expectNear(keepInsideRoom(room, {70, 140, 0}, {80, 160, 0}), {74, 149, 0});
    // Into the goal through its mouth: allowed up to 1 unit before the goal's back at 137.
    expectNear(keepInsideRoom(room, {0, 2, 122}, {0, 2, 140}), {0, 2, 136});
    // Beside the mouth the end wall at 125 holds it.
    expectNear(keepInsideRoom(room, {30, 2, 120}, {30, 2, 140}), {30, 2, 124});
    // A car just beside the mouth: its eye stays in the stadium, not in the goal next to it.
    expectNear(keepInsideRoom(room, {14, 2, 122}, {14, 5, 134}), {14, 5, 124});
    // From inside the goal out through its side or roof: held by the goal's, not the stadium's.
    expectNear(keepInsideRoom(room, {0, 2, 130}, {20, 20, 130}), {11, 15, 130});
    // A car outside the room (its centre within the margin) still gets the nearest point.
    expectNear(keepInsideRoom(room, {74.5f, 0.5f, 0}, {86, 0.5f, 0}), {74, 1.5f, 0});
    // An empty room lets the eye go anywhere.
    expectNear(keepInsideRoom({}, {0, 2, 0}, {500, 2, 0}), {500, 2, 0});
}

} // namespace
