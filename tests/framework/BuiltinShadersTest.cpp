/*
 * Checks the builtinShaders table of source pairs. It must hold exactly ten named programs, and
 * each stage must start with the #version 430 core line. Some programs must share a stage, and
 * every pair must compile, link and expose modelMatrix. LightSumTest draws a camera-facing square
 * with a chosen program, sets its lights through a callback and reads one pixel. This checks how
 * the ambient, point, spot and directional terms add up.
 */
#include "framework/BuiltinShaders.h"
#include "framework/Geometry.h"
#include "framework/Material.h"
#include "framework/Shader.h"
#include "framework/Shapes.h"
#include "tests/support/GlContext.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <functional>
#include <set>

namespace {

using BuiltinShadersTest = GlTest;

TEST(BuiltinShadersTable, HoldsExactlyTheTenPrograms)
{
    // Collecting the names into a set makes the comparison independent of the table's order.
    std::set<std::string> names;
    for (const auto& entry : builtinShaders)
        names.insert(entry.first);
    EXPECT_EQ(names, (std::set<std::string>{"color", "cookTorrance", "environmentMap", "phongGouraud",
                                            "phongGouraudBonus", "phongPhong", "phongPhongBonus", "specularMap",
                                            "texture", "textureBonus"}));
    for (const auto& [name, stages] : builtinShaders) {
        // rfind with position 0 can only match at the start, so a result of 0 means the source
        // begins with the version line.
        EXPECT_EQ(stages.first.rfind("#version 430 core\n", 0), 0u) << name;
        EXPECT_EQ(stages.second.rfind("#version 430 core\n", 0), 0u) << name;
    }
    // These programs share a stage, so their sources must be identical.
    EXPECT_EQ(builtinShaders.at("phongGouraud").second, builtinShaders.at("phongGouraudBonus").second);
    EXPECT_EQ(builtinShaders.at("texture").first, builtinShaders.at("specularMap").first);
    EXPECT_EQ(builtinShaders.at("phongPhong").first, builtinShaders.at("cookTorrance").first);
}

TEST_F(BuiltinShadersTest, EveryProgramCompilesAndLinks)
{
    for (const auto& [name, stages] : builtinShaders) {
        SCOPED_TRACE(name);
        Shader program(Shader::FromSource{}, stages.first, stages.second); // a failure ends the process
        EXPECT_NE(program.handle, 0u);
        // A location of -1 means the linked program has no active modelMatrix uniform.
        EXPECT_NE(program.getUniformLocation("modelMatrix"), -1);
    }
}

// A square facing the camera straight on, filling the window: at its centre n, l and v
// all point at the eye, so every light's term is exact.
class LightSumTest : public GlTest {
protected:
    glm::vec3 centreColour(const std::string& programName, const std::function<void(Shader&)>& setLights)
    {
        auto program = std::make_shared<Shader>(Shader::FromSource{}, builtinShaders.at(programName).first,
                                                builtinShaders.at(programName).second);
        // The expectations below read this material as ambient factor 0.2 and diffuse factor 0.5.
        auto material = std::make_shared<Material>(program, glm::vec3(0.2f, 0.5f, 0.0f), 1.0f);
        // The turn of 90 degrees about x makes the square face the eye placed at (0, 0, 10).
        glm::mat4 facing = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1, 0, 0));
        Geometry square(facing, createPlaneGeometry(2, 2, 1, 1), material);

        glUseProgram(program->handle);
        // An orthographic box of -1..1 matches the 2 by 2 square, so the square fills the window;
        // the depth range 0..20 from the eye covers the plane at distance 10.
        program->setUniform("viewProjMatrix", glm::ortho(-1.0f, 1.0f, -1.0f, 1.0f, 0.0f, 20.0f)
                                                  * glm::lookAt(glm::vec3(0, 0, 10), glm::vec3(0), glm::vec3(0, 1, 0)));
        program->setUniform("camera_world", glm::vec3(0, 0, 10));
        program->setUniform("diffuseColor", glm::vec3(1.0f));
        setLights(*program);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        square.draw(glm::mat4(1.0f));
        Rgba c = pixelAt(32, 32);
        // Bytes 0..255 are scaled to 0..1 for comparison with the expected light sums.
        return glm::vec3(c.r, c.g, c.b) / 255.0f;
    }
};

void expectColour(const glm::vec3& actual, const glm::vec3& expected)
{
    // 1.5 / 255 allows just over one step of 8-bit rounding per channel.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1.5f / 255.0f) << "channel " << i;
}

TEST_F(LightSumTest, WithNoLightsOnlyTheAmbientTermIsLeft)
{
    for (const char* name : {"phongPhongBonus", "phongGouraudBonus"}) {
        SCOPED_TRACE(name);
        // With no light set, only ambient 0.2 times the white diffuseColor remains, giving grey
        // 0.2.
        expectColour(centreColour(name, [](Shader&) {}), glm::vec3(0.2f));
    }
}

TEST_F(LightSumTest, TheLightCountsSayHowManyLightsAdd)
{
    // Three point lights far out on the axis (so that n . l is 1 at every vertex, too),
    // without attenuation; only the first two count. Diffuse factor 0.5.
    auto threePointLights = [](int count) {
        return [count](Shader& program) {
            const glm::vec3 colours[] = {{0.4f, 0, 0}, {0, 0.4f, 0}, {0, 0, 0.4f}};
            for (int i = 0; i < 3; ++i) {
                std::string light = "pLights[" + std::to_string(i) + "]";
                program.setUniform(light + ".color", colours[i]);
                program.setUniform(light + ".position", glm::vec3(0, 0, 1000));
                program.setUniform(light + ".attenuation", glm::vec3(1, 0, 0));
            }
            // Three lights are always written, and only the count tells the shader how many of
            // them to add.
            program.setUniform("numPointLights", count);
        };
    };
    for (const char* name : {"phongPhongBonus", "phongGouraudBonus"}) {
        SCOPED_TRACE(name);
        // Diffuse 0.5 times 0.4 adds 0.2 to red and green; blue belongs to the third, uncounted
        // light and stays at ambient: (0.4, 0.4, 0.2).
        expectColour(centreColour(name, threePointLights(2)), glm::vec3(0.4f, 0.4f, 0.2f));
    }
}

TEST_F(LightSumTest, SpotLightFadesBetweenItsHalfCones)
{
    // A spot 2 units in front of the centre; its axis tilted away from it by the angle given.
    auto spot = [](float tilt) {
        return [tilt](Shader& program) {
            program.setUniform("spLights[0].color", glm::vec3(0, 0, 0.4f));
            program.setUniform("spLights[0].position", glm::vec3(0, 0, 2));
            // A unit vector tilted from -z toward +x by the given angle, so the centre lies tilt
            // radians off the spot's axis.
            program.setUniform("spLights[0].direction", glm::vec3(std::sin(tilt), 0, -std::cos(tilt)));
            program.setUniform("spLights[0].attenuation", glm::vec3(1, 0, 0));
            // The cases read these as full cone angles: the spot is full up to 0.25 radians off
            // axis and gone at 0.5.
            program.setUniform("spLights[0].outerCone", 1.0f);
            program.setUniform("spLights[0].innerCone", 0.5f);
            program.setUniform("numSpotLights", 1);
        };
    };
    // tilt   blue: ambient 0.2 plus 0.5 * 0.4 * visibility
    expectColour(centreColour("phongPhongBonus", spot(0.0f)), glm::vec3(0.2f, 0.2f, 0.4f));  // on the axis
    expectColour(centreColour("phongPhongBonus", spot(0.25f)), glm::vec3(0.2f, 0.2f, 0.4f)); // edge of the inner half cone
    // Half way the smooth step gives 0.5; the pixel centre sits a little off the axis.
    EXPECT_NEAR(centreColour("phongPhongBonus", spot(0.375f)).b, 0.3f, 0.02f);
    expectColour(centreColour("phongPhongBonus", spot(0.5f)), glm::vec3(0.2f));               // half the outer cone
}

TEST_F(LightSumTest, SingleLightProgramAddsTheDirectionalAndThePointLight)
{
    auto lights = [](Shader& program) {
        program.setUniform("dirL.color", glm::vec3(0.4f, 0, 0));
        program.setUniform("dirL.direction", glm::vec3(0, 0, -1));
        program.setUniform("pointL.color", glm::vec3(0, 0.8f, 0));
        program.setUniform("pointL.position", glm::vec3(0, 0, 2));
        // At distance 2 the green light is scaled by 0.5 and by diffuse 0.5, adding 0.2; the red
        // directional light adds 0.5 * 0.4 = 0.2.
        program.setUniform("pointL.attenuation", glm::vec3(1, 0, 0.25f)); // 1 / (1 + 4 * 0.25)
    };
    expectColour(centreColour("phongPhong", lights), glm::vec3(0.2f + 0.2f, 0.2f + 0.2f, 0.2f));
}

} // namespace
