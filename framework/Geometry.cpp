/*
 * Uploads a mesh into GL buffers recorded in one vertex array and draws it as a node of a
 * transform tree. The constructor creates one buffer per attribute plus an index buffer, and the
 * destructor deletes them all with the vertex array. draw composes the world matrix, sets
 * modelMatrix and may cull by bounding sphere against currentCamera. It then sets the normal
 * matrix, the material constants and the per-geometry flags, issues one indexed triangle draw and
 * recurses into the children.
 */
#include "framework/Geometry.h"

#include "framework/Camera.h"
#include "framework/Material.h"
#include "framework/Shader.h"

#include <iostream>

namespace {
template <typename T>
GLuint uploadAttribute(GLuint location, const std::vector<T>& values, GLint components)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // The byte size is the element count times sizeof(T); an empty vector uploads zero bytes.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(values.size() * sizeof(T)), values.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(location);
    // Stride 0 means tightly packed floats. The attribute records whichever buffer is bound to
    // GL_ARRAY_BUFFER at this call, so the bind must come first.
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, 0, nullptr);
    return buffer;
}
}

Geometry::Geometry(glm::mat4 model, const GeometryData& data, std::shared_ptr<Material> drawMaterial)
    : boundingRadius(data.boundingRadius)
    , indexCount(uint32_t(data.indices.size()))
    , material(std::move(drawMaterial))
    , modelMatrix(model)
{
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    positionBuffer = uploadAttribute(0, data.positions, 3);
    normalBuffer = uploadAttribute(1, data.normals, 3);
    uvBuffer = uploadAttribute(2, data.uvs, 2);

    glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    // The vertex array first, so that it keeps its index buffer.
    glBindVertexArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

Geometry::~Geometry()
{
    GLuint buffers[] = {positionBuffer, normalBuffer, uvBuffer, indexBuffer};
    glDeleteBuffers(4, buffers);
    glDeleteVertexArrays(1, &vao);
}

void Geometry::transform(const glm::mat4& matrix)
{
    modelMatrix = matrix * modelMatrix;
}

void Geometry::setTransformMatrix(const glm::mat4& matrix)
{
    transformMatrix = matrix;
}

void Geometry::draw(const glm::mat4& parentMatrix)
{
    // modelMatrix applies first, then transformMatrix, then the parent's matrix.
    glm::mat4 world = parentMatrix * transformMatrix * modelMatrix;
    Shader& shader = *material->shader;
    glUseProgram(shader.handle);
    // modelMatrix is set before the culling test, so even a culled geometry leaves its program
    // current with this matrix.
    shader.setUniform("modelMatrix", world);

    if (currentCamera && currentCamera->cullingEnabled) {
        // The sphere's centre is the mesh origin in world space, and its radius is not scaled.
        boundingCenter = glm::vec3(world * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
        if (currentCamera->sphereInFrustum(boundingCenter, boundingRadius) == FrustumTest::Outside) {
            std::cout << "Object culled" << std::endl;
            return;
        }
    }

    GLint normalLocation = shader.getUniformLocation("normalMatrix");
    if (normalLocation != -1) {
        // The inverse transpose keeps normals perpendicular under non-uniform scale. It is only
        // computed when the program declares normalMatrix.
        glm::mat3 normalMatrix(glm::transpose(glm::inverse(world)));
        glUniformMatrix3fv(normalLocation, 1, GL_FALSE, &normalMatrix[0][0]);
    }

    material->setUniforms();
    if (useNoiseTexture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, noiseTexture);
        shader.setUniform("diffuseTexture", 0);
        // Stays 1 for later draws of this view; the next view's per-frame uniforms reset it.
        shader.setUniform("noiseRendering", 1);
    }
    if (disableFaceCulling)
        glDisable(GL_CULL_FACE);
    if (isHudElement)
        shader.setUniform("hudRendering", 1);

    glBindVertexArray(vao);
    // indexCount counts 32-bit indices, matching the uploaded index type.
    glDrawElements(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);

    if (disableFaceCulling)
        glEnable(GL_CULL_FACE);
    if (isHudElement)
        shader.setUniform("hudRendering", 0);

    // Children inherit this node's whole world transform; a culled node has already returned, so
    // it skips them.
    for (auto& child : children)
        child->draw(world);
}
