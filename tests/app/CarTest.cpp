#include "app/view/Car.h"

#include "framework/Material.h"
#include "framework/Shader.h"
#include "sim/KickoffPoses.h"
#include "sim/Match.h"
#include "tests/support/GlContext.h"
#include "tests/support/TempDir.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {

// The crate's side facing +x, in the body's frame: 4 long (z) and 3 high (y).
const char* const kCrateObj = R"(v 1.5 -1.5 -2
v 1.5 -1.5 2
v 1.5 1.5 2
v 1.5 1.5 -2
vn 1 0 0
f 4//1 3//1 2//1 1//1
)";

// A wheel's outer face: a square of radius 0.5 about the axle (the model's y axis), 0.25
// outside the hub, facing +y.
const char* const kWheelObj = R"(v -0.5 0.25 -0.5
v -0.5 0.25 0.5
v 0.5 0.25 0.5
v 0.5 0.25 -0.5
vn 0 1 0
f 1//1 2//1 3//1 4//1
)";

// Flat colour from the material's coefficients, placed by a view-projection of the test's.
const char* const kVertex = R"(#version 430 core
layout(location = 0) in vec3 position;
uniform mat4 modelMatrix;
uniform mat4 viewProjection;
void main() { gl_Position = viewProjection * modelMatrix * vec4(position, 1.0); }
)";
const char* const kFragment = R"(#version 430 core
uniform vec3 materialCoefficients;
uniform float specularAlpha;
out vec4 color;
void main() { color = vec4(materialCoefficients, specularAlpha); }
)";

constexpr float kStepDegrees = 0.1f; // wheel turn per update for each unit/s

glm::vec3 origin(const Geometry& geometry)
{
    return glm::vec3(geometry.transformMatrix * geometry.modelMatrix * glm::vec4(0, 0, 0, 1));
}

glm::vec3 outerFace(const Geometry& geometry)
{
    return glm::vec3(geometry.transformMatrix * geometry.modelMatrix * glm::vec4(0, 1, 0, 0));
}

void expectNear(const glm::vec3& got, const glm::vec3& want, const char* what, int wheel)
{
    EXPECT_LT(glm::length(got - want), 1e-4f)
        << what << " of wheel " << wheel << ": (" << got.x << ", " << got.y << ", " << got.z << ")";
}

void expectMatricesNear(const glm::mat4& got, const glm::mat4& want)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(got[c][r], want[c][r], 1e-5f) << "[" << c << "][" << r << "]";
}

// A car on the real blue car body, with fixture models in its own assets tree.
class CarTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        if (HasFatalFailure())
            return;
        tree.write("assets/models/bierkistesmart.obj", kCrateObj);
        tree.write("assets/models/wheels.obj", kWheelObj);
        inTree = std::make_unique<ScopedWorkingDirectory>(tree.path());
        program = std::make_shared<Shader>(Shader::FromSource{}, kVertex, kFragment);
        crateMaterial = std::make_shared<Material>(program, glm::vec3(1, 0, 0), 1.0f);
        wheelMaterial = std::make_shared<Material>(program, glm::vec3(0, 1, 0), 1.0f);
    }

    void TearDown() override
    {
        inTree.reset();
        GlTest::TearDown();
    }

    // A wheel's accumulated spin about x in degrees: its model matrix is the spin times its
    // initial turn about z times the imported identity.
    static float spinDegrees(const Car& car, int wheel)
    {
        const float turn = (wheel == 0 || wheel == 3) ? -1.5707964f : 1.5707964f;
        const glm::mat4 spin = car.wheels[wheel].geometries[0]->modelMatrix *
                               glm::inverse(glm::rotate(glm::mat4(1.0f), turn, glm::vec3(0, 0, 1)));
        EXPECT_NEAR(spin[0][0], 1.0f, 1e-5f); // a pure turn about x
        return glm::degrees(std::atan2(spin[1][2], spin[1][1]));
    }

    static BodyState at(const Pose& pose, const glm::vec3& velocity = glm::vec3(0.0f))
    {
        BodyState body;
        body.pose = pose;
        body.linearVelocity = velocity;
        return body;
    }

    TempDir tree;
    std::unique_ptr<ScopedWorkingDirectory> inTree;
    std::shared_ptr<Shader> program;
    std::shared_ptr<Material> crateMaterial, wheelMaterial;
};

}

TEST_F(CarTest, UpdatePlacesCrateAndWheelsAtTheBodysPose)
{
    Car car(crateMaterial, wheelMaterial);
    ASSERT_EQ(car.bodyModel.geometries.size(), 1u);
    for (const Model& wheel : car.wheels) {
        ASSERT_EQ(wheel.geometries.size(), 1u);
        EXPECT_TRUE(wheel.geometries[0]->disableFaceCulling);
    }
    EXPECT_FALSE(car.bodyModel.geometries[0]->disableFaceCulling);
    EXPECT_EQ(car.signedSpeed, 0.0f);

    car.update(at(blueCarKickoffPose)); // the blue car's kick-off pose: (0, 6, -100), facing +z
    expectMatricesNear(car.bodyModel.geometries[0]->transformMatrix,
                       glm::translate(glm::mat4(1.0f), glm::vec3(0, 6, -100)));
    const glm::vec3 centres[4] = {{1.5f, 4.5f, -98.5f}, {-1.5f, 4.5f, -98.5f}, {-1.5f, 4.5f, -101.5f},
                                  {1.5f, 4.5f, -101.5f}};
    const glm::vec3 outwards[4] = {{1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}, {1, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        expectNear(origin(*car.wheels[i].geometries[0]), centres[i], "centre", i);
        expectNear(outerFace(*car.wheels[i].geometries[0]), outwards[i], "outer face", i);
    }

    // The red car at its kick-off pose is turned by pi: its front left wheel is on the -x
    // side, towards the blue goal, with its outer face to -x.
    Car red(crateMaterial, wheelMaterial);
    red.update(at(redCarKickoffPose));
    expectNear(origin(*red.wheels[0].geometries[0]), glm::vec3(-1.5f, 4.5f, 98.5f), "centre", 0);
    expectNear(outerFace(*red.wheels[0].geometries[0]), glm::vec3(-1, 0, 0), "outer face", 0);
}

TEST_F(CarTest, WheelsTurnWithTheSignedSpeed)
{
    struct Case {
        glm::vec3 velocity;
        float signedSpeed;
        const char* why;
    };
    const Case cases[] = {
        // velocity     signed speed
        {{0, 0, 20},    20.0f,  "forwards"},
        {{0, 0, -20},   -20.0f, "backwards: more than 90 degrees off the forward axis"},
        {{20, 0, 0},    20.0f,  "exactly sideways counts as forwards"},
        {{0, -20, 0},   20.0f,  "falling straight down counts as forwards"},
        {{3, 0, -4},    -5.0f,  "backwards at a slant"},
        {{0, 0.0005f, 0}, 0.0005f, "at rest: the small speed, never negative"},
    };
    for (const Case& c : cases) {
        Car car(crateMaterial, wheelMaterial);
        car.update(at(blueCarKickoffPose, c.velocity));
        car.update(at(blueCarKickoffPose, c.velocity));
        EXPECT_NEAR(car.signedSpeed, c.signedSpeed, 1e-5f) << c.why;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(spinDegrees(car, i), 2 * kStepDegrees * c.signedSpeed, 1e-3f) << c.why << ", wheel " << i;
    }
}

// The forward axis comes from the body's orientation: the red car driving towards -z
// moves forwards.
TEST_F(CarTest, SignFollowsTheCarsOwnForwardAxis)
{
    Car car(crateMaterial, wheelMaterial);
    car.update(at(redCarKickoffPose, glm::vec3(0, 0, -20)));
    EXPECT_NEAR(car.signedSpeed, 20.0f, 1e-5f);
    car.update(at(redCarKickoffPose, glm::vec3(0, 0, 20)));
    EXPECT_NEAR(car.signedSpeed, -20.0f, 1e-5f);
    EXPECT_NEAR(spinDegrees(car, 0), 0.0f, 1e-3f); // one step forwards, one back
}

// Seen from +x with an orthographic camera: the crate's side and the two wheels on that side.
TEST_F(CarTest, DrawShowsTheCrateAndItsWheels)
{
    Car car(crateMaterial, wheelMaterial);
    car.update(at(blueCarKickoffPose));
    const glm::mat4 view = glm::lookAt(glm::vec3(50, 6, -100), glm::vec3(0, 6, -100), glm::vec3(0, 1, 0));
    const glm::mat4 projection = glm::ortho(-4.0f, 4.0f, -4.0f, 4.0f, 1.0f, 100.0f); // 8 pixels a unit
    glUseProgram(program->handle);
    program->setUniform("viewProjection", projection * view);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    car.draw();

    // Screen right is world -z; the crate spans z -102..-98 and y 4.5..7.5.
    const Rgba crate = pixelAt(32, 36);
    EXPECT_EQ(crate.r, 255);
    EXPECT_EQ(crate.g, 0);
    // Wheels 0 (z = -98.5) and 3 (z = -101.5) at y = 4.5, in front of the crate's lower edge.
    for (int x : {20, 44}) {
        const Rgba wheel = pixelAt(x, 18);
        EXPECT_EQ(wheel.g, 255) << "x " << x;
        EXPECT_EQ(wheel.r, 0) << "x " << x;
    }
    EXPECT_EQ(pixelAt(32, 10).g, 0); // between the wheels, below the crate
    EXPECT_EQ(pixelAt(32, 10).r, 0);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(CarTest, MissingModelsGiveAnEmptyCarThatStillWorks)
{
    std::remove("assets/models/wheels.obj");
    std::remove("assets/models/bierkistesmart.obj");
    testing::internal::CaptureStdout();
    Car car(crateMaterial, wheelMaterial);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("ERROR::ASSIMP::"), std::string::npos);
    EXPECT_TRUE(car.bodyModel.geometries.empty());
    car.update(at(blueCarKickoffPose, glm::vec3(0, 0, 20)));
    car.draw();
    EXPECT_NEAR(car.signedSpeed, 20.0f, 1e-5f);
}
