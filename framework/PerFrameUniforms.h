#pragma once

class Camera;
class Shader;
struct DirectionalLight;
struct PointLight;

// Once per view, before anything of that view is drawn: camera and lights to the scene
// program (and both render modes back to 0), the camera's rotation-only view-projection
// to the skybox program. The skybox program is current afterwards.
void setPerFrameUniforms(Shader& sceneProgram, const DirectionalLight& directionalLight,
                         const PointLight& pointLight, float ambientBrightness, Shader& skyboxProgram,
                         const Camera& camera);
