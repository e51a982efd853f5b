#include "tools/AssetGenerators.h"
#include "tools/ImageFiles.h"
#include "tools/Paint.h"

#include <cmath>

// The desktop icon: the ball above two crate cars, blue and red, on a striped pitch tile. Each
// size is painted from the shapes themselves, so the small ones stay sharp rather than being
// scaled down from the large one.

namespace {

constexpr int kIconSizes[] = {48, 128, 256};
constexpr float kPi = 3.1415927f;

constexpr float kTileHalf = 0.92f, kTileRadius = 0.24f;
constexpr glm::vec2 kBallCentre{0.0f, 0.26f};
constexpr float kBallRadius = 0.40f;
constexpr glm::vec2 kCrateHalf{0.30f, 0.21f};
constexpr float kCrateY = -0.40f;
constexpr float kCrateX = 0.43f;

// Regular pentagon of circumradius r with a vertex pointing along `up` (a unit vector).
float sdPentagon(glm::vec2 p, float r, glm::vec2 up)
{
    // Into a frame with the vertex on +y, then fold into one edge's sector.
    p = glm::vec2(up.y * p.x - up.x * p.y, up.x * p.x + up.y * p.y);
    const float angle = std::atan2(p.x, p.y);
    const float sector = 2.0f * kPi / 5.0f;
    const float a = angle - sector * std::round(angle / sector) + sector * 0.5f;  // 0..sector from a vertex
    const float apothem = r * std::cos(kPi / 5.0f);
    // Distance to the edge line between the two vertices around this sector.
    return glm::length(p) * std::cos(a - sector * 0.5f) - apothem;
}

struct Layer {
    glm::vec3 colour;
    float alpha;
};

void paintOver(Layer& base, glm::vec3 colour, float alpha)
{
    base.colour = over(base.colour, colour, alpha);
}

void pitch(Layer& out, glm::vec2 p, float pixel)
{
    // Mown stripes across the tile, lighter towards the top, with the halfway line and the
    // centre circle behind the ball.
    const bool light = int(std::floor((p.x + 1.0f) * 4.0f)) % 2 == 0;
    glm::vec3 c = light ? rgb(70, 170, 60) : rgb(58, 150, 52);
    c *= 0.85f + 0.2f * (p.y * 0.5f + 0.5f);
    out.colour = c;
    const float line = 0.028f;
    paintOver(out, rgb(240, 245, 235), coverage(std::abs(p.y - 0.05f) - line, pixel));
    paintOver(out, rgb(240, 245, 235), coverage(std::abs(sdCircle(p - glm::vec2(0.0f, 0.05f), 0.62f)) - line, pixel));
}

void shadow(Layer& out, glm::vec2 p, glm::vec2 centre, glm::vec2 radii, float strength)
{
    const float d = glm::length((p - centre) / radii);
    paintOver(out, rgb(10, 40, 10), strength * glm::smoothstep(1.0f, 0.3f, d));
}

void ball(Layer& out, glm::vec2 p, float pixel)
{
    const glm::vec2 q = (p - kBallCentre) / kBallRadius;
    const float inside = coverage(sdCircle(p - kBallCentre, kBallRadius), pixel);
    if (inside <= 0.0f)
        return;

    // Panels on the sphere: a pentagon facing the viewer, five more towards the rim in its
    // vertex directions (squeezed by the curvature), seams from each vertex out to them.
    const float r = glm::min(glm::length(q), 1.0f);
    const glm::vec3 normal(q.x, q.y, std::sqrt(1.0f - r * r));
    const float panelPixel = pixel / kBallRadius;
    const float pentagonRadius = 0.34f;
    float dark = coverage(sdPentagon(q, pentagonRadius, {0.0f, 1.0f}), panelPixel);
    float seam = 0.0f;
    for (int i = 0; i < 5; ++i) {
        const float angle = float(i) * 2.0f * kPi / 5.0f;
        const glm::vec2 dir(std::sin(angle), std::cos(angle));
        // Radial squeeze: along dir the outer panel is foreshortened by the sphere.
        const glm::vec2 local = q - dir * 0.98f;
        const glm::vec2 squeezed(glm::dot(local, glm::vec2(dir.y, -dir.x)), glm::dot(local, dir) * 2.2f);
        dark = glm::max(dark, coverage(sdPentagon(squeezed, 0.36f, {0.0f, -1.0f}), panelPixel));
        const float s = sdSegment(q, dir * pentagonRadius, dir * 0.8f);
        seam = glm::max(seam, coverage(s - 0.035f, panelPixel));
    }

    glm::vec3 c = over(rgb(250, 250, 245), rgb(30, 32, 44), dark);
    c = over(c, rgb(110, 112, 120), seam * (1.0f - dark));
    const glm::vec3 light = glm::normalize(glm::vec3(-0.5f, 0.6f, 0.8f));
    const float diffuse = glm::max(glm::dot(normal, light), 0.0f);
    c *= 0.45f + 0.6f * diffuse;
    c += glm::vec3(0.5f) * std::pow(glm::max(glm::dot(normal, glm::normalize(light + glm::vec3(0, 0, 1))), 0.0f), 40.0f);
    // Dark rim so the white ball stands off the white lines.
    c = over(c, rgb(20, 30, 20), 1.0f - coverage(sdCircle(p - kBallCentre, kBallRadius) + 0.025f, pixel));
    paintOver(out, c, inside);
}

void crate(Layer& out, glm::vec2 p, float pixel, glm::vec2 centre, glm::vec3 plastic)
{
    const glm::vec2 local = p - centre;
    // Wheels first: black tyres showing below and beside the body.
    for (float side : {-1.0f, 1.0f}) {
        const float tyre = sdRoundBox(local - glm::vec2(side * (kCrateHalf.x - 0.07f), -kCrateHalf.y - 0.02f),
                                      {0.075f, 0.11f}, 0.05f);
        paintOver(out, rgb(25, 25, 28), coverage(tyre, pixel));
    }

    // The bottles it carries, their necks and caps standing over the rim.
    for (int i = 0; i < 4; ++i) {
        const float x = (float(i) - 1.5f) * 0.15f;
        const float neck = sdRoundBox(local - glm::vec2(x, kCrateHalf.y + 0.02f), {0.028f, 0.06f}, 0.02f);
        paintOver(out, rgb(120, 60, 20), coverage(neck, pixel));
        const float cap = sdRoundBox(local - glm::vec2(x, kCrateHalf.y + 0.085f), {0.036f, 0.02f}, 0.01f);
        paintOver(out, rgb(235, 190, 50), coverage(cap, pixel));
    }

    const float body = sdRoundBox(local, kCrateHalf, 0.05f);
    if (body > pixel)
        return;
    glm::vec3 c = plastic * (0.9f + 0.25f * (local.y / kCrateHalf.y * 0.5f + 0.5f));
    // The rim band along the top, a shade lighter, with a line under it.
    const float rimY = kCrateHalf.y - 0.085f;
    if (local.y > rimY)
        c *= 1.18f;
    c = over(c, plastic * 0.5f, coverage(std::abs(local.y - rimY) - 0.008f, pixel));
    // The handle cut-out: dark inside with a brown bottle glinting through.
    const float handle = sdRoundBox(local - glm::vec2(0.0f, rimY - 0.09f), {0.16f, 0.045f}, 0.045f);
    c = over(c, rgb(30, 16, 8), coverage(handle, pixel));
    // Two rear lights.
    for (float side : {-1.0f, 1.0f}) {
        const float lamp = sdRoundBox(local - glm::vec2(side * 0.2f, -0.1f), {0.045f, 0.03f}, 0.015f);
        c = over(c, rgb(255, 214, 90), coverage(lamp, pixel));
    }
    c = over(c, plastic * 0.35f, coverage(std::abs(body) - 0.012f, pixel));
    paintOver(out, c, coverage(body, pixel));
}

glm::vec4 iconTexel(glm::vec2 st, int size)
{
    const glm::vec2 p(st.x * 2.0f - 1.0f, 1.0f - st.y * 2.0f);  // y up
    const float pixel = 2.0f / float(size);

    const float tile = sdRoundBox(p, glm::vec2(kTileHalf), kTileRadius);
    Layer out{glm::vec3(0.0f), coverage(tile, pixel)};
    if (out.alpha <= 0.0f)
        return glm::vec4(0.0f);

    pitch(out, p, pixel);
    shadow(out, p, {0.02f, -0.05f}, {0.36f, 0.09f}, 0.45f);
    for (float side : {-1.0f, 1.0f})
        shadow(out, p, {side * kCrateX, kCrateY - kCrateHalf.y - 0.12f}, {0.38f, 0.07f}, 0.5f);
    ball(out, p, pixel);
    crate(out, p, pixel, {-kCrateX, kCrateY}, rgb(30, 80, 200));
    crate(out, p, pixel, {kCrateX, kCrateY}, rgb(200, 35, 35));

    // A thin dark border keeps the tile's edge on light and dark panels alike.
    paintOver(out, rgb(20, 60, 20), coverage(std::abs(tile) - 0.01f, pixel));
    return glm::vec4(glm::clamp(out.colour, 0.0f, 1.0f), out.alpha);
}

} // namespace

bool generateIconImages(const std::string& root)
{
    bool ok = true;
    for (int size : kIconSizes) {
        Canvas icon(size, size);
        icon.paint([size](glm::vec2 st) { return iconTexel(st, size); });
        ok = writePng(root + "/icons/ovu-" + std::to_string(size) + ".png", icon) && ok;
    }
    return ok;
}
