#pragma once

#include "app/settings/GameSettings.h"
#include "framework/Camera.h"
#include "framework/Geometry.h"
#include "framework/Lights.h"
#include "framework/Shader.h"
#include "framework/Texture.h"
#include "framework/TextureMaterial.h"
#include "effects/Model.h"
#include "effects/ParticlePrograms.h"
#include "effects/ParticleSystem.h"
#include "effects/Skybox.h"
#include "effects/TextRenderer.h"
#include "app/view/Car.h"
#include "app/view/ScreenShade.h"
#include "sim/MatchEvent.h"

#include <glm/glm.hpp>

#include <array>
#include <functional>
#include <memory>

// Everything drawn in a match, created once before the first frame in a fixed order and
// destroyed in the reverse order (members are declared in creation order).
class Scene {
public:
    // Told the name of each stage of the construction as it is done ("shader programs",
    // "textures", ...); the start-up benchmark times the stages with it.
    using StageDone = std::function<void(const char* stage)>;

    explicit Scene(const GameSettings& settings, const StageDone& stageDone = {});

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Both cameras see a half-height view with the settings' field of view and distances.
    void useSplitProjections(const GameSettings& settings);

    // The window's framebuffer is now width x height pixels: the heads-up geometry and the
    // heads-up and text matrices are made for it. The cameras' projections are the caller's
    // (useSplitProjections, useSoleViewProjection), which know the settings in use.
    void resize(int newWidth, int newHeight);

    GameSettings settings;
    int width;
    int height;

    // The foam's raw GL programs, deleted after everything else.
    ParticlePrograms particlePrograms;

    std::shared_ptr<Shader> textureProgram; // lit: walls, cars, bottles, the ball and its marker
    std::shared_ptr<Shader> unlitProgram;   // texels as they are: floor, goals, overlay, gauges
    std::shared_ptr<Shader> textProgram;
    std::shared_ptr<Shader> skyboxProgram;

    std::shared_ptr<Texture> ballTexture, groundTexture, hexagonTexture, crateTexture, goalBlueTexture,
        goalRedTexture, crateRedTexture, ringTexture, hudTexture, boostTexture, bottleTexture, wheelsTexture;

    std::unique_ptr<TextRenderer> textRenderer;
    std::unique_ptr<ScreenShade> shade; // the heads-up signs' backgrounds

    std::shared_ptr<TextureMaterial> ballMaterial, floorMaterial, wallMaterial, blueCrateMaterial, redCrateMaterial,
        blueGoalMaterial, redGoalMaterial, wheelsMaterial, markerMaterial, overlayMaterial, bottleMaterial,
        gaugeMaterial;

    std::unique_ptr<Geometry> floor;
    std::unique_ptr<Geometry> sideWallPositiveX;  // x = +75
    std::unique_ptr<Geometry> sideWallNegativeX;  // x = -75
    std::unique_ptr<Geometry> endWallRedLeft;     // z = +125, x < 0
    std::unique_ptr<Geometry> endWallRedRight;    // z = +125, x > 0
    std::unique_ptr<Geometry> lintelRed;          // above the goal at z = +125
    std::unique_ptr<Geometry> endWallBlueRight;   // z = -125, x > 0
    std::unique_ptr<Geometry> endWallBlueLeft;    // z = -125, x < 0
    std::unique_ptr<Geometry> lintelBlue;         // above the goal at z = -125
    std::unique_ptr<Geometry> overlay;
    std::array<std::unique_ptr<Geometry>, 2> gauges; // 0 blue car, 1 red car

    std::array<std::unique_ptr<Model>, 4> bottles;   // bottle k stands on pick-up k
    std::unique_ptr<Car> car1;                       // blue
    std::unique_ptr<Car> car2;                       // red
    std::unique_ptr<Model> blueGoal;
    std::unique_ptr<Model> redGoal;
    std::unique_ptr<Skybox> sky;
    std::unique_ptr<Geometry> ball;
    std::unique_ptr<Geometry> ballMarker;

    glm::mat4 projection{1.0f};
    std::unique_ptr<Camera> camera1;
    std::unique_ptr<Camera> camera2;

    std::unique_ptr<DirectionalLight> directionalLight;
    std::unique_ptr<PointLight> pointLight;

    std::unique_ptr<ParticleSystem> particles;
    Team lastScorer = Team::Blue; // whose goal the banner of a goal's kick-off shows

    glm::mat4 hudProjection{1.0f};
    glm::mat4 hudView{1.0f};
    glm::mat4 textProjection{1.0f};

private:
    // The overlay (not yet placed) and the gauges for the window's size.
    void makeHudGeometry();
    // Heads-up and text matrices for the window's size; the text program's projection set.
    void useHudMatrices();
};
