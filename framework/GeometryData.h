#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

// A triangle mesh in main memory: parallel per-vertex arrays (one element per vertex in
// each), a triangle index list and the radius of a culling sphere around the origin.
struct GeometryData {
    std::vector<glm::vec3> positions;
    std::vector<uint32_t> indices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    float boundingRadius = 0.0f;
};
