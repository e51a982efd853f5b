// Fuzzes model import as the game uses it: a file through Assimp into Model, each mesh
// through createMeshGeometry and uploaded as a Geometry in a real GL context. The oracle
// reads the uploaded buffers back: every geometry must have one position, normal and uv
// per vertex, whole triangles only, and no index outside its vertices; no GL error.
#include "effects/Model.h"
#include "fuzz/FuzzSupport.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
GLint64 bufferSize(GLenum target, GLuint buffer)
{
    glBindBuffer(target, buffer);
    GLint64 size = 0;
    glGetBufferParameteri64v(target, GL_BUFFER_SIZE, &size);
    return size;
}

void checkGeometry(const Geometry& geometry)
{
    GLint64 positions = bufferSize(GL_ARRAY_BUFFER, geometry.positionBuffer);
    check(positions % 12 == 0);
    GLint64 vertices = positions / 12;
    check(bufferSize(GL_ARRAY_BUFFER, geometry.normalBuffer) == vertices * 12);
    check(bufferSize(GL_ARRAY_BUFFER, geometry.uvBuffer) == vertices * 8);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    check(geometry.indexCount % 3 == 0);
    glBindVertexArray(0);
    GLint64 indexBytes = bufferSize(GL_ELEMENT_ARRAY_BUFFER, geometry.indexBuffer);
    check(indexBytes == GLint64(geometry.indexCount) * 4);
    std::vector<uint32_t> indices(geometry.indexCount);
    if (!indices.empty())
        glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, indexBytes, indices.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    check(std::all_of(indices.begin(), indices.end(), [&](uint32_t i) { return GLint64(i) < vertices; }));
    check(geometry.boundingRadius >= 0.0f || geometry.boundingRadius != geometry.boundingRadius);
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    openHiddenGlContext();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = writeScratchFile("fuzz.obj", data, size);
    Model model(path, nullptr);
    for (const auto& geometry : model.geometries)
        checkGeometry(*geometry);
    check(glGetError() == GL_NO_ERROR);
    return 0;
}
