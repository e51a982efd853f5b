#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One point of a lathe profile: radius from the y axis and height, with whether the surface creases
// there (a sharp point gets separate normals for the segments on either side).
struct ProfilePoint {
    float radius;
    float height;
    bool sharp = true;
};

// Builds a triangle mesh with per-vertex position, normal and texture coordinate, and writes it as an
// OBJ file. Texture coordinates are given in image terms (s right, t down from the first stored row);
// the file stores (s, 1 - t) because the game's importer flips the second coordinate back.
class MeshBuilder {
public:
    std::uint32_t vertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv);
    // A triangle wound counter-clockwise as seen from the side its vertex normals point to.
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // A flat quad p0..p3 (in order around its edge) facing `normal`; uv0..uv3 match the corners.
    void quad(const glm::vec3 (&p)[4], glm::vec3 normal, const glm::vec2 (&uv)[4]);
    // An axis-aligned rectangle facing `normal`, mapped onto the image rectangle uvMin..uvMax: the
    // rectangle's image s runs along `right` and t downwards (against `up`), as seen from outside.
    void panel(glm::vec3 centre, glm::vec3 right, glm::vec3 up, glm::vec2 halfSize, glm::vec2 uvMin, glm::vec2 uvMax);

    // Revolves `profile` about the y axis in `segments` steps, offset by `centre`; faces point away
    // from the side the profile winds around (outwards for a profile running bottom to top at
    // positive radius). uvOf(angleFraction 0..1, segment, point) gives the uv of the vertex at one end
    // (point) of profile segment `segment` (from profile[segment] to profile[segment + 1]).
    using ProfileUv = std::function<glm::vec2(float, size_t, const ProfilePoint&)>;
    void revolve(const std::vector<ProfilePoint>& profile, int segments, glm::vec3 centre, const ProfileUv& uvOf);

    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const { return indices.size() / 3; }
    const std::vector<glm::vec3>& vertexPositions() const { return positions; }

    bool writeObj(const std::string& path, const std::string& objectName) const;

private:
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;
};
