#include "app/view/MatchView.h"

#include "app/view/Hud.h"
#include "app/loop/MainLoop.h"
#include "app/view/Scene.h"
#include "framework/PerFrameUniforms.h"

#include <GL/glew.h>

namespace {
// The stadium, the cars, the ball and (with `foam`) the kick-off's foam as `camera` sees them,
// into the viewport set.
void drawWorld(const Scene& scene, const Match& match, Camera& camera, bool foam)
{
    useViewUniforms(scene, camera);

    // The opaque scene first, then the sky on the far plane (GL_LEQUAL), which then shades only
    // the pixels still showing it; then the goals, whose nets blend over the sky as they always
    // did, and the ball, hidden behind a net's strands as before. Everything up to the sky is
    // opaque (lit, or unlit from opaque images): blending it would only cost a read of every
    // pixel it covers.
    glDisable(GL_BLEND);
    scene.car1->draw();
    scene.car2->draw();
    glUseProgram(scene.textureProgram->handle);
    for (size_t k = 0; k < scene.bottles.size(); ++k) {
        if (match.isBottleShown(static_cast<int>(k)))
            scene.bottles[k]->draw();
    }
    const glm::mat4 identity(1.0f);
    scene.floor->draw(identity);
    scene.ballMarker->draw(identity);
    scene.sideWallNegativeX->draw(identity);
    scene.sideWallPositiveX->draw(identity);
    scene.endWallRedLeft->draw(identity);
    scene.endWallRedRight->draw(identity);
    scene.endWallBlueRight->draw(identity);
    scene.endWallBlueLeft->draw(identity);
    scene.lintelRed->draw(identity);
    scene.lintelBlue->draw(identity);

    glUseProgram(scene.skyboxProgram->handle);
    scene.sky->draw();

    glEnable(GL_BLEND);
    scene.blueGoal->draw();
    scene.redGoal->draw();
    scene.ball->draw(identity);

    // The foam lives while the kick-off runs; its end (a match event) clears it.
    if (foam && match.state().kickoffActive)
        scene.particles->draw(camera);
}

void drawView(const Scene& scene, const Match& match, const LoopState& loop, int view)
{
    const int viewportHeight = scene.height / 2;
    const int viewportY = view == 0 ? static_cast<int>(scene.height * 0.5) : 0;
    if (loop.soleView >= 0)
        glViewport(0, 0, scene.width, scene.height);
    else
        glViewport(0, viewportY, scene.width, viewportHeight);
    drawWorld(scene, match, view == 0 ? *scene.camera1 : *scene.camera2, true);
    drawViewHud(scene, view, match, loop.soleView >= 0);
}
}

void useViewUniforms(const Scene& scene, Camera& camera)
{
    setPerFrameUniforms(*scene.textureProgram, *scene.directionalLight, *scene.pointLight,
                        scene.settings.brightness, *scene.skyboxProgram, camera);
    // The unlit program uses no light; the view's heads-up gauge left it in heads-up space.
    Shader& unlit = *scene.unlitProgram;
    glUseProgram(unlit.handle);
    unlit.setUniform("viewProjMatrix", camera.viewProjectionMatrix);
    unlit.setUniform("hudRendering", 0);
    currentCamera = &camera;
}

void updateCameras(Scene& scene, const Match& match, const ViewSwitches& switches)
{
    Camera* cameras[2] = {scene.camera1.get(), scene.camera2.get()};
    for (int view = 0; view < 2; ++view) {
        cameras[view]->cullingEnabled = switches.frustumCullingOn;
        cameras[view]->update(match.ball().pose.p, match.car(view).pose, {match.car(1 - view).pose});
    }
}

void drawMatch(const Scene& scene, const Match& match, const LoopState& loop, const ViewSwitches& switches)
{
    drawMatch(scene, match, match.state(), loop, switches);
}

void drawMatch(const Scene& scene, const Match& match, const GameState& rules, const LoopState& loop,
               const ViewSwitches& switches)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (int view = 0; view < 2; ++view) {
        if (loop.soleView < 0 || loop.soleView == view)
            drawView(scene, match, loop, view);
    }
    drawWindowHud(scene, loop, rules, switches);
}

void drawMatchFrom(const Scene& scene, const Match& match, Camera& camera, const LoopState& loop,
                   const ViewSwitches& switches)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(0, 0, scene.width, scene.height);
    drawWorld(scene, match, camera, false);
    drawWindowHud(scene, loop, match.state(), switches);
}

void drawBroadcast(const Scene& scene, const Match& match, Camera& camera)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(0, 0, scene.width, scene.height);
    drawWorld(scene, match, camera, true);
}
