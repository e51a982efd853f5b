/*
 * Pushes per-view camera and light state into the scene and skybox programs. Shader::setUniform
 * writes to whichever program is current, so each block of uniforms starts with its own
 * glUseProgram.
 */
#include "framework/PerFrameUniforms.h"

#include "framework/Camera.h"
#include "framework/Lights.h"
#include "framework/Shader.h"

void setPerFrameUniforms(Shader& sceneProgram, const DirectionalLight& directionalLight,
                         const PointLight& pointLight, float ambientBrightness, Shader& skyboxProgram,
                         const Camera& camera)
{
    glUseProgram(sceneProgram.handle);
    sceneProgram.setUniform("viewProjMatrix", camera.viewProjectionMatrix);
    sceneProgram.setUniform("camera_world", camera.position);
    sceneProgram.setUniform("ambientBrightness", ambientBrightness);
    sceneProgram.setUniform("dirL.color", directionalLight.color);
    sceneProgram.setUniform("dirL.direction", directionalLight.direction);
    sceneProgram.setUniform("pointL.color", pointLight.color);
    sceneProgram.setUniform("pointL.position", pointLight.position);
    sceneProgram.setUniform("pointL.attenuation", pointLight.attenuation);
    // A mode left on by the previous view must not leak into this one.
    sceneProgram.setUniform("hudRendering", 0);
    sceneProgram.setUniform("noiseRendering", 0);

    // Rotation only: the sky stays centred on the eye.
    glUseProgram(skyboxProgram.handle);
    // Taking the upper 3x3 drops the view matrix's translation; the sky cube then turns with the
    // camera but never moves away from it.
    glm::mat4 rotationOnly = glm::mat4(glm::mat3(camera.viewMatrix));
    skyboxProgram.setUniform("viewProjection", camera.projectionMatrix * rotationOnly);
    // The skybox sampler reads texture unit 0.
    skyboxProgram.setUniform("skybox", 0);
}
