#include "tests/tools/DecodedImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

// The sky is a cube map of the six faces in the order +X, -X, +Y, -Y, +Z, -Z. The lookup below is
// OpenGL's: the major axis picks the face, and the other two components give (sc, tc) by this table.

namespace {

const char* const kFaces[6] = {"right", "left", "top", "bottom", "front", "back"};

struct FaceAxes {
    int major;
    float majorSign;
    int sAxis;
    float sSign;
    int tAxis;
    float tSign;
};

// face      major     sc      tc
const FaceAxes kAxes[6] = {
    {0, 1.0f, 2, -1.0f, 1, -1.0f},   // +X: sc = -rz, tc = -ry
    {0, -1.0f, 2, 1.0f, 1, -1.0f},   // -X: sc = +rz, tc = -ry
    {1, 1.0f, 0, 1.0f, 2, 1.0f},     // +Y: sc = +rx, tc = +rz
    {1, -1.0f, 0, 1.0f, 2, -1.0f},   // -Y: sc = +rx, tc = -rz
    {2, 1.0f, 0, 1.0f, 1, -1.0f},    // +Z: sc = +rx, tc = -ry
    {2, -1.0f, 0, -1.0f, 1, -1.0f},  // -Z: sc = -rx, tc = -ry
};

struct Texel {
    int face;
    glm::vec2 st;  // 0..1, t = 0 at the first stored row
};

Texel lookup(glm::vec3 d)
{
    const glm::vec3 a = glm::abs(d);
    int major = a.x >= a.y && a.x >= a.z ? 0 : (a.y >= a.z ? 1 : 2);
    const int face = major * 2 + (d[major] < 0.0f ? 1 : 0);
    const FaceAxes& f = kAxes[face];
    const float m = a[major];
    return {face, {0.5f * (f.sSign * d[f.sAxis] / m + 1.0f), 0.5f * (f.tSign * d[f.tAxis] / m + 1.0f)}};
}

glm::vec3 direction(int face, glm::vec2 st)
{
    const FaceAxes& f = kAxes[face];
    glm::vec3 d(0.0f);
    d[f.major] = f.majorSign;
    d[f.sAxis] = f.sSign * (2.0f * st.x - 1.0f);
    d[f.tAxis] = f.tSign * (2.0f * st.y - 1.0f);
    return d;
}

class Skybox : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 6; ++i) {
            faces[i] = DecodedImage::fromFile(std::string("assets/textures/skybox/") + kFaces[i] + ".jpg");
            ASSERT_FALSE(faces[i].empty()) << kFaces[i];
        }
    }
    glm::vec3 colour(glm::vec3 d) const
    {
        const Texel t = lookup(d);
        return glm::vec3(faces[t.face].atClamped(t.st)) * 255.0f;
    }
    std::array<DecodedImage, 6> faces;
};

} // namespace

// Each border texel against the texel just across the edge on the neighbouring face. JPEG blurs
// a little, and the crowd in the stands is speckled cell by cell, so single pairs may differ where a
// cell boundary runs along the seam; a wrongly turned face would mismatch along the whole edge.
TEST_F(Skybox, FacesMeetWithoutSeams)
{
    const int n = faces[0].width();
    for (int face = 0; face < 6; ++face) {
        for (int edge = 0; edge < 4; ++edge) {
            SCOPED_TRACE(std::string(kFaces[face]) + " edge " + std::to_string(edge));
            std::vector<float> differences;
            for (int i = 0; i < n; ++i) {
                const float along = (float(i) + 0.5f) / float(n), inside = 0.5f / float(n), outside = -0.5f / float(n);
                glm::vec2 in, out;
                switch (edge) {
                case 0: in = {inside, along}; out = {outside, along}; break;                 // left
                case 1: in = {1.0f - inside, along}; out = {1.0f - outside, along}; break;   // right
                case 2: in = {along, inside}; out = {along, outside}; break;                 // top
                default: in = {along, 1.0f - inside}; out = {along, 1.0f - outside}; break;  // bottom
                }
                const Texel neighbour = lookup(direction(face, out));
                ASSERT_NE(neighbour.face, face);
                const glm::vec3 here(faces[face].atClamped(in)), across(faces[neighbour.face].atClamped(neighbour.st));
                differences.push_back(glm::length(here - across) * 255.0f);
            }
            std::sort(differences.begin(), differences.end());
            EXPECT_LT(differences[differences.size() / 2], 8.0f);
            EXPECT_LT(differences[differences.size() * 9 / 10], 30.0f);
        }
    }
}

// The directional light shines along (-1, -1, 1): the sun must stand in the opposite direction, the
// zenith be blue and the nadir dark.
TEST_F(Skybox, SkyIsUpAndTheSunIsWhereTheLightComesFrom)
{
    const glm::vec3 sun = colour(glm::normalize(glm::vec3(1, 1, -1)));
    EXPECT_GT(std::min({sun.r, sun.g, sun.b}), 235.0f);
    const glm::vec3 elsewhere = colour(glm::normalize(glm::vec3(-1, 1, 1)));
    EXPECT_LT(elsewhere.r, sun.r - 40.0f);
    const glm::vec3 zenith = colour({0, 1, 0});
    EXPECT_GT(zenith.b, zenith.r + 60.0f);
    const glm::vec3 nadir = colour({0, -1, 0});
    EXPECT_LT(std::max({nadir.r, nadir.g, nadir.b}), 40.0f);
}
