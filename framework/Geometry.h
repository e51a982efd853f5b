#pragma once

#include "framework/GeometryData.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <memory>
#include <vector>

class Material;

// A mesh on the GPU (one vertex array, separate position, normal, uv and index buffers at
// attribute locations 0, 1, 2), its placement, its shared material and its draw flags.
class Geometry {
public:
    // Uploads data once (static draw); data is only read.
    Geometry(glm::mat4 modelMatrix, const GeometryData& data, std::shared_ptr<Material> material);
    ~Geometry();

    Geometry(const Geometry&) = delete;
    Geometry& operator=(const Geometry&) = delete;

    // modelMatrix := matrix * modelMatrix, so the given transform happens last.
    void transform(const glm::mat4& matrix);
    void setTransformMatrix(const glm::mat4& matrix);

    // Draws with world = parentMatrix * transformMatrix * modelMatrix, then the children
    // under world. With culling on for currentCamera, a bounding sphere outside its frustum
    // prints "Object culled" and skips this geometry and its children. Leaves its program
    // current, face culling enabled if it had disabled it, and vertex array 0 bound.
    void draw(const glm::mat4& parentMatrix);

    GLuint vao = 0;
    GLuint positionBuffer = 0;
    GLuint normalBuffer = 0;
    GLuint uvBuffer = 0;
    GLuint indexBuffer = 0;
    glm::vec3 boundingCenter{0.0f}; // world space, from the last draw with culling on
    float boundingRadius = 0.0f;    // as given; world scaling does not change it
    uint32_t indexCount = 0;
    bool disableFaceCulling = false;
    bool useNoiseTexture = false;   // noiseTexture replaces the material's texture on unit 0
    bool isHudElement = false;      // drawn with "hudRendering" 1: unlit
    std::shared_ptr<Material> material;
    glm::mat4 modelMatrix;
    glm::mat4 transformMatrix{1.0f};
    std::vector<std::unique_ptr<Geometry>> children;
    GLuint noiseTexture = 0;        // not owned
};
