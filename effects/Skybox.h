#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

// The sky around the stadium: a cube of side 2 about the origin with a cube map of six
// images. Drawn first in each view, with the skybox program current and its uniforms set.
class Skybox {
public:
    static constexpr int kVertexCount = 36;

    // Paths in cube-map face order: +X, -X, +Y, -Y, +Z, -Z. A face that fails to load is
    // reported and stays empty, so the cube map samples black.
    explicit Skybox(const std::vector<std::string>& facePaths);
    ~Skybox();

    Skybox(const Skybox&) = delete;
    Skybox& operator=(const Skybox&) = delete;

    // Draws at GL_LEQUAL so the far-plane sky passes against a cleared depth buffer, then
    // leaves the depth function at GL_LESS. Depth writes, blending and culling are untouched.
    void draw();

    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint cubemapTexture = 0;

private:
    void loadCubemap(const std::vector<std::string>& facePaths);
};
