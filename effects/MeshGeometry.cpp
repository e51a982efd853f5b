#include "effects/MeshGeometry.h"

#include <assimp/mesh.h>

#include <algorithm>

namespace {
const glm::vec3 kFallbackNormal(0.0f, 1.0f, 0.0f); // for vertices of no or only degenerate triangles

glm::vec3 toVec3(const aiVector3D& v)
{
    return glm::vec3(v.x, v.y, v.z);
}

// Each vertex gets the sum of its triangles' normals, weighted by their areas.
std::vector<glm::vec3> faceNormals(const GeometryData& data)
{
    std::vector<glm::vec3> sums(data.positions.size(), glm::vec3(0.0f));
    for (size_t t = 0; t + 2 < data.indices.size(); t += 3) {
        uint32_t a = data.indices[t], b = data.indices[t + 1], c = data.indices[t + 2];
        glm::vec3 areaNormal = glm::cross(data.positions[b] - data.positions[a], data.positions[c] - data.positions[a]);
        sums[a] += areaNormal;
        sums[b] += areaNormal;
        sums[c] += areaNormal;
    }
    for (glm::vec3& normal : sums) {
        float length = glm::length(normal);
        normal = length > 0.0f ? normal / length : kFallbackNormal;
    }
    return sums;
}
}

GeometryData createMeshGeometry(const aiMesh* mesh)
{
    GeometryData data;
    const unsigned vertexCount = mesh->mVertices ? mesh->mNumVertices : 0;
    const aiVector3D* uvSet = mesh->mTextureCoords[0];
    data.positions.reserve(vertexCount);
    data.uvs.reserve(vertexCount);
    for (unsigned v = 0; v < vertexCount; ++v) {
        glm::vec3 position = toVec3(mesh->mVertices[v]);
        data.positions.push_back(position);
        data.boundingRadius = std::max(data.boundingRadius, glm::length(position));
        if (mesh->mNormals)
            data.normals.push_back(toVec3(mesh->mNormals[v]));
        // Flipped: the files store v upwards, the textures are uploaded top row first.
        data.uvs.push_back(uvSet ? glm::vec2(uvSet[v].x, 1.0f - uvSet[v].y) : glm::vec2(0.0f));
    }

    // Triangles only, and only those that stay inside the vertex arrays: points and lines
    // that sorting by primitive type left in the mesh are dropped with faulty faces.
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        const aiFace& face = mesh->mFaces[f];
        if (face.mNumIndices != 3)
            continue;
        if (std::any_of(face.mIndices, face.mIndices + 3, [&](unsigned i) { return i >= vertexCount; }))
            continue;
        data.indices.insert(data.indices.end(), face.mIndices, face.mIndices + 3);
    }

    if (!mesh->mNormals)
        data.normals = faceNormals(data);
    return data;
}
