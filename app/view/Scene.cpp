#include "app/view/Scene.h"

#include "app/view/HudNumbers.h"

#include "app/view/HudLayout.h"
#include "arena/Arena.h"
#include "framework/NoiseTexture.h"
#include "framework/Shapes.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace {
constexpr float kQuarterTurn = 1.5707964f;  // 90 degrees
constexpr float kHalfTurn = 3.1415927f;     // 180 degrees
constexpr unsigned kParticleCapacity = 20000;

// The drawn arena: the pitch between the side walls and the goal lines, walls up to the roof,
// each end wall in two pieces beside its goal mouth and a lintel above it.
constexpr float kPitchWidth = 2.0f * arena::kPitchHalfWidth;
constexpr float kPitchLength = 2.0f * arena::kPitchHalfLength;
constexpr float kWallHeight = arena::kCeilingY;
constexpr float kMouthWidth = 2.0f * arena::kGoalHalfWidth;
constexpr float kEndPieceWidth = arena::kSideWallX - arena::kGoalHalfWidth;
constexpr float kEndPieceMiddleX = (arena::kSideWallX + arena::kGoalHalfWidth) / 2.0f;
constexpr float kLintelHeight = arena::kCeilingY - arena::kGoalMouthHeight;
constexpr float kLintelMiddleY = (arena::kCeilingY + arena::kGoalMouthHeight) / 2.0f;

const glm::vec3 kXAxis(1.0f, 0.0f, 0.0f);
const glm::vec3 kZAxis(0.0f, 0.0f, 1.0f);

glm::mat4 translate(float x, float y, float z)
{
    return glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z));
}

glm::mat4 rotateX(float radians)
{
    return glm::rotate(glm::mat4(1.0f), radians, kXAxis);
}

glm::mat4 rotateZ(float radians)
{
    return glm::rotate(glm::mat4(1.0f), radians, kZAxis);
}

std::shared_ptr<TextureMaterial> material(const std::shared_ptr<Shader>& program, glm::vec3 coefficients,
                                          float alpha, const std::shared_ptr<Texture>& texture)
{
    return std::make_shared<TextureMaterial>(program, coefficients, alpha, texture);
}

std::unique_ptr<Geometry> plane(float width, float depth, float uRepeat, float vRepeat,
                                const std::shared_ptr<TextureMaterial>& surface)
{
    return std::make_unique<Geometry>(glm::mat4(1.0f), createPlaneGeometry(width, depth, uRepeat, vRepeat), surface);
}

// The window-sized overlay plane (createPlaneGeometry(width, height, 1, 1)) cut down to the
// areas where its image shows anything: each area keeps the place and texture coordinates it
// has on the whole plane, so the picture is the same and transparent pixels cost nothing.
GeometryData overlayGeometry(int width, int height)
{
    const GeometryData whole = createPlaneGeometry(static_cast<float>(width), static_cast<float>(height), 1.0f, 1.0f);
    const glm::vec3 origin = whole.positions[0]; // texture coordinate (0, 0)
    const glm::vec3 across = whole.positions[1] - origin;
    const glm::vec3 down = whole.positions[3] - origin;
    GeometryData data;
    for (const OverlayArea& area : kOverlayAreas) {
        const auto base = static_cast<uint32_t>(data.positions.size());
        for (const glm::vec2& st : {glm::vec2(area.s0, area.t0), glm::vec2(area.s1, area.t0),
                                   glm::vec2(area.s1, area.t1), glm::vec2(area.s0, area.t1)}) {
            data.positions.push_back(origin + st.x * across + st.y * down);
            data.uvs.push_back(st);
            data.normals.push_back(whole.normals[0]);
        }
        for (const uint32_t corner : whole.indices)
            data.indices.push_back(base + corner);
    }
    data.boundingRadius = whole.boundingRadius;
    return data;
}
}

Scene::Scene(const GameSettings& gameSettings, const StageDone& stageDone)
    : settings(gameSettings)
    , width(gameSettings.width)
    , height(gameSettings.height)
{
    auto done = [&stageDone](const char* stage) {
        if (stageDone)
            stageDone(stage);
    };

    // 1. The foam programs; a missing or broken file is not fatal, the effect just shows nothing.
    particlePrograms = buildParticlePrograms();

    // 2. The four file programs; a failure here ends the game.
    textureProgram = std::make_shared<Shader>("texture.vert", "texture.frag");
    unlitProgram = std::make_shared<Shader>("texture.vert", "unlit.frag");
    textProgram = std::make_shared<Shader>("text.vert", "text.frag");
    skyboxProgram = std::make_shared<Shader>("skybox.vert", "skybox.frag");
    done("shader programs");

    // 3. Textures, in the order the files are listed.
    ballTexture = std::make_shared<Texture>("ball.dds");
    groundTexture = std::make_shared<Texture>("groundmap.dds");
    hexagonTexture = std::make_shared<Texture>("hexagon.dds");
    crateTexture = std::make_shared<Texture>("cratesmart.dds");
    goalBlueTexture = std::make_shared<Texture>("goalBlue.dds");
    goalRedTexture = std::make_shared<Texture>("goalRed.dds");
    crateRedTexture = std::make_shared<Texture>("cratesmartRed.dds");
    ringTexture = std::make_shared<Texture>("ring.dds");
    hudTexture = std::make_shared<Texture>("hud.dds");
    boostTexture = std::make_shared<Texture>("boost.dds");
    bottleTexture = std::make_shared<Texture>("Flasche3.dds");
    wheelsTexture = std::make_shared<Texture>("wheels.dds");
    done("textures");

    // 4. The text renderer leaves the unpack alignment at 1, which the sky and foam images rely on.
    textRenderer = std::make_unique<TextRenderer>(textProgram);
    shade = std::make_unique<ScreenShade>();
    done("font");

    // 5. Materials: ambient, diffuse, specular factors and the specular exponent. The unlit
    // surfaces keep theirs, though their program uses none.
    ballMaterial = material(textureProgram, {0.25f, 0.9f, 0.3f}, 5.0f, ballTexture);
    floorMaterial = material(unlitProgram, {0.8f, 0.3f, 0.1f}, 1.0f, groundTexture);
    wallMaterial = material(textureProgram, {0.8f, 0.5f, 0.3f}, 1.0f, hexagonTexture);
    blueCrateMaterial = material(textureProgram, {0.4f, 0.7f, 0.3f}, 8.0f, crateTexture);
    redCrateMaterial = material(textureProgram, {0.4f, 0.7f, 0.3f}, 8.0f, crateRedTexture);
    blueGoalMaterial = material(unlitProgram, {0.4f, 0.7f, 0.3f}, 8.0f, goalBlueTexture);
    redGoalMaterial = material(unlitProgram, {0.4f, 0.7f, 0.3f}, 8.0f, goalRedTexture);
    wheelsMaterial = material(textureProgram, {0.4f, 0.6f, 0.2f}, 8.0f, wheelsTexture);
    markerMaterial = material(textureProgram, {0.7f, 0.6f, 0.0f}, 8.0f, ringTexture);
    overlayMaterial = material(unlitProgram, {0.7f, 0.6f, 0.0f}, 8.0f, hudTexture);
    bottleMaterial = material(textureProgram, {0.7f, 0.6f, 0.0f}, 8.0f, bottleTexture);
    gaugeMaterial = material(unlitProgram, {0.7f, 0.6f, 0.0f}, 8.0f, boostTexture);

    // 6. The arena: a 150 x 250 floor, walls 150 high, each end with a 24 x 17 goal opening.
    // The mirrored width of one end piece and the lintels' two v repeats are part of the layout.
    floor = plane(kPitchWidth, kPitchLength, 1.0f, 1.0f, floorMaterial);
    sideWallNegativeX = plane(kPitchLength, kWallHeight, 1.0f, 1.0f, wallMaterial);
    sideWallPositiveX = plane(kPitchLength, kWallHeight, 1.0f, 1.0f, wallMaterial);
    endWallRedLeft = plane(kEndPieceWidth, kWallHeight, 0.4f, 1.0f, wallMaterial);
    endWallRedRight = plane(-kEndPieceWidth, kWallHeight, 0.4f, 1.0f, wallMaterial);
    lintelRed = plane(kMouthWidth, kLintelHeight, 0.23f, 0.86f, wallMaterial);
    endWallBlueRight = plane(kEndPieceWidth, kWallHeight, 0.4f, 1.0f, wallMaterial);
    endWallBlueLeft = plane(kEndPieceWidth, kWallHeight, 0.4f, 1.0f, wallMaterial);
    lintelBlue = plane(kMouthWidth, kLintelHeight, 0.23f, 0.83f, wallMaterial);
    makeHudGeometry();
    floor->isHudElement = true;
    done("materials, arena and heads-up geometry");

    // 7. Bottles, then the cars on their physics bodies.
    for (auto& bottle : bottles)
        bottle = std::make_unique<Model>("assets/models/jarracerbezaLow.obj", bottleMaterial);
    car1 = std::make_unique<Car>(blueCrateMaterial, wheelsMaterial);
    car2 = std::make_unique<Car>(redCrateMaterial, wheelsMaterial);

    // 8. The goals frame the mouths at both ends; drawn unlit like the floor.
    blueGoal = std::make_unique<Model>("assets/models/bierkisteGOAL.obj", blueGoalMaterial);
    blueGoal->transform(translate(0.0f, 8.0f, -133.5f) * rotateZ(kQuarterTurn) * rotateX(kQuarterTurn));
    blueGoal->setHudElement();
    redGoal = std::make_unique<Model>("assets/models/bierkisteGOAL.obj", redGoalMaterial);
    redGoal->transform(translate(0.0f, 8.0f, 133.5f) * rotateZ(-kQuarterTurn) * rotateX(-kQuarterTurn));
    redGoal->setHudElement();
    done("models");

    // 9. The sky, faces in cube-map order +X, -X, +Y, -Y, +Z, -Z.
    sky = std::make_unique<Skybox>(std::vector<std::string>{
        "assets/textures/skybox/right.jpg", "assets/textures/skybox/left.jpg", "assets/textures/skybox/top.jpg",
        "assets/textures/skybox/bottom.jpg", "assets/textures/skybox/front.jpg", "assets/textures/skybox/back.jpg"});
    done("sky images");

    // 10. Place the arena pieces, the overlay and the bottles.
    const float wallMiddle = kWallHeight / 2.0f;
    const float x = arena::kSideWallX, z = arena::kGoalLineZ;
    sideWallPositiveX->transform(translate(x, wallMiddle, 0.0f) * rotateX(kQuarterTurn) * rotateZ(kQuarterTurn));
    sideWallNegativeX->transform(translate(-x, wallMiddle, 0.0f) * rotateX(kQuarterTurn) * rotateZ(-kQuarterTurn));
    endWallRedLeft->transform(translate(-kEndPieceMiddleX, wallMiddle, z) * rotateX(-kQuarterTurn));
    endWallRedRight->transform(translate(kEndPieceMiddleX, wallMiddle, z) * rotateX(kQuarterTurn));
    lintelRed->transform(translate(0.0f, kLintelMiddleY, z) * rotateX(-kQuarterTurn));
    endWallBlueRight->transform(translate(kEndPieceMiddleX, wallMiddle, -z) * rotateX(kQuarterTurn));
    endWallBlueLeft->transform(translate(-kEndPieceMiddleX, wallMiddle, -z) * rotateX(kQuarterTurn));
    lintelBlue->transform(translate(0.0f, kLintelMiddleY, -z) * rotateX(kQuarterTurn));
    overlay->transform(overlayTransform(width, height));
    for (size_t k = 0; k < bottles.size(); ++k)
        bottles[k]->setTransformMatrix(
            glm::scale(glm::translate(glm::mat4(1.0f), arena::kBottleSpots[k]), glm::vec3(10.0f)));
    done("placement");

    // 11. The ball wears the procedural noise; "Slice" maps it into noise space once.
    ball = std::make_unique<Geometry>(glm::mat4(1.0f), createSphereGeometry(arena::kBallRadius, 64, 32), ballMaterial);
    ball->useNoiseTexture = true;
    ball->noiseTexture = createNoiseTexture();
    glUseProgram(textureProgram->handle);
    textureProgram->setUniform("Slice", translate(-0.1f, -0.5f, -0.3f) * rotateX(-1.2740903f) *
                                            glm::scale(glm::mat4(1.0f), glm::vec3(40.0f)));
    done("ball and noise image");

    // 12. The ring that marks the ball's ground point.
    ballMarker = std::make_unique<Geometry>(glm::mat4(1.0f), createRingGeometry(64, arena::kBallRadius, 0.45f), markerMaterial);

    // 13. One projection for both half-height views.
    camera1 = std::make_unique<Camera>(projection);
    camera2 = std::make_unique<Camera>(projection);
    useSplitProjections(settings);

    // 14. Lights.
    directionalLight = std::make_unique<DirectionalLight>(glm::vec3(0.5f), glm::vec3(-1.0f, -1.0f, 1.0f));
    pointLight = std::make_unique<PointLight>(glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 2.0f, 0.0f),
                                              glm::vec3(0.1f, 0.1f, 0.2f));
    done("ball marker, cameras and lights");

    // 15. The foam.
    particles = std::make_unique<ParticleSystem>(particlePrograms.renderProgram, particlePrograms.computeProgram,
                                                 kParticleCapacity);
    done("particle system");

    // 16. Heads-up space: y grows downwards and x is mirrored by the view; text in window pixels.
    useHudMatrices();
    done("heads-up matrices");
}

void Scene::makeHudGeometry()
{
    overlay = std::make_unique<Geometry>(glm::mat4(1.0f), overlayGeometry(width, height), overlayMaterial);
    // Each boost gauge a dial sized for the window, its texture running along the bar.
    const GaugeLayout dial = gaugeLayout(width, height);
    for (auto& gauge : gauges)
        gauge = std::make_unique<Geometry>(
            glm::mat4(1.0f), createArcGeometry(64, dial.outerRadius, dial.ringWidth, kGaugeStart, kGaugeSweep),
            gaugeMaterial);
}

void Scene::useHudMatrices()
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    hudProjection = glm::ortho(0.0f, w, h, 0.0f, settings.nearDistance, settings.farDistance);
    hudView = glm::lookAt(glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    textProjection = glm::ortho(0.0f, w, 0.0f, h);
    glUseProgram(textProgram->handle);
    textProgram->setUniform("projection", textProjection);
}

void Scene::resize(int newWidth, int newHeight)
{
    width = newWidth;
    height = newHeight;
    makeHudGeometry();
    overlay->transform(overlayTransform(width, height));
    useHudMatrices();
}

void Scene::useSplitProjections(const GameSettings& settings)
{
    const float fovY = settings.fovDegrees * kHalfTurn / 180.0f;
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(1, height / 2));
    projection = glm::perspective(fovY, aspect, settings.nearDistance, settings.farDistance);
    for (Camera* camera : {camera1.get(), camera2.get()}) {
        camera->projectionMatrix = projection;
        camera->setFrustumInternals(fovY, aspect, settings.nearDistance, settings.farDistance);
    }
}
