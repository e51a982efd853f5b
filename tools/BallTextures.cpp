#include "tools/AssetGenerators.h"
#include "tools/ImageFiles.h"
#include "tools/Paint.h"

#include <cmath>
#include <vector>

namespace {

// The ball's sphere maps u = longitude / 2pi and v = colatitude / pi, so its texture is an
// equirectangular image: 2 to 1. The game draws the ball in the procedural noise texture, which
// replaces this one on its texture unit, so a small image does; it saves start-up time (every
// texture is read and uploaded with its whole mip chain).
constexpr int kBallWidth = 256, kBallHeight = 128;
constexpr int kRingSize = 128;
constexpr float kPi = 3.1415927f;

struct Panel {
    glm::vec3 normal;
    float distance;  // of the face plane from the centre, for a truncated icosahedron of edge 1
    bool pentagon;
};

// The 32 faces of a truncated icosahedron: pentagons over the icosahedron's vertices, hexagons over
// its faces (the dodecahedron's vertices).
std::vector<Panel> ballPanels()
{
    const float g = 1.618034f, ig = 1.0f / g;
    std::vector<Panel> panels;
    auto add = [&](glm::vec3 v, bool pentagon) {
        panels.push_back({glm::normalize(v), pentagon ? 2.3274f : 2.2672f, pentagon});
    };
    for (float a : {-1.0f, 1.0f})
        for (float b : {-g, g}) {
            add({0, a, b}, true);
            add({a, b, 0}, true);
            add({b, 0, a}, true);
        }
    for (float a : {-1.0f, 1.0f})
        for (float b : {-1.0f, 1.0f}) {
            for (float c : {-1.0f, 1.0f})
                add({a, b, c}, false);
            add({0, a * g, b * ig}, false);
            add({a * ig, 0, b * g}, false);
            add({a * g, b * ig, 0}, false);
        }
    return panels;
}

glm::vec4 ballTexel(glm::vec2 st, const std::vector<Panel>& panels)
{
    const float phi = st.x * 2.0f * kPi, theta = st.y * kPi;
    const glm::vec3 d(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
    // The face a ray from the centre meets first is the one with the largest dot / distance; the gap
    // to the runner-up measures how far the point is from a seam.
    float best = -1.0f, second = -1.0f;
    bool pentagon = false;
    for (const Panel& p : panels) {
        const float v = glm::dot(d, p.normal) / p.distance;
        if (v > best) {
            second = best;
            best = v;
            pentagon = p.pentagon;
        } else if (v > second) {
            second = v;
        }
    }
    const float seam = (best - second) * 40.0f;  // about the angle in radians times a constant
    glm::vec3 c = pentagon ? rgb(25, 28, 40) : rgb(245, 245, 240);
    c *= 0.8f + 0.2f * glm::smoothstep(0.0f, 0.4f, seam);  // stitched panels bulge slightly
    c = over(c, rgb(90, 92, 100), coverage(seam - 0.06f, 0.05f));
    return opaque(c);
}

// The marker ring's texture coordinates depend only on the angle around it (both its circles map
// onto the circle of radius 0.5), so the texture is painted by angle alone: sixteen alternating
// segments, a pattern that repeats every half turn so that wrapping at the edges matches.
glm::vec4 ringTexel(glm::vec2 st)
{
    const glm::vec2 q = st - 0.5f;
    const float angle = std::atan2(q.y, q.x) / (2.0f * kPi) + 0.5f;  // 0..1
    const float segment = std::fmod(angle * 16.0f, 1.0f);
    const float edge = std::min(segment, 1.0f - segment) * 2.0f;  // 0 at a segment boundary
    const bool even = int(angle * 16.0f) % 2 == 0;
    glm::vec3 c = even ? rgb(255, 220, 40) : rgb(255, 140, 20);
    c *= 0.8f + 0.2f * glm::smoothstep(0.0f, 0.3f, edge);
    const float alpha = glm::smoothstep(0.2f, 0.35f, glm::length(q));
    return glm::vec4(c, alpha);
}

} // namespace

bool generateBallTextures(const std::string& root)
{
    const std::vector<Panel> panels = ballPanels();
    Canvas ball(kBallWidth, kBallHeight);
    ball.paint([&](glm::vec2 st) { return ballTexel(st, panels); });
    bool ok = writeDds(root + "/textures/ball.dds", ball, DdsFormat::Dxt1);

    Canvas ring(kRingSize, kRingSize);
    ring.paint(ringTexel);
    return writeDds(root + "/textures/ring.dds", ring, DdsFormat::Dxt5) && ok;
}
