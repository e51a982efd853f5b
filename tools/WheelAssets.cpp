#include "tools/AssetGenerators.h"
#include "tools/ImageFiles.h"
#include "tools/MeshBuilder.h"
#include "tools/Noise.h"
#include "tools/Paint.h"

#include <cmath>

// The wheel turns about its own y axis (the axle); the car lays that axis along its x axis. Radius
// 0.5: the wheel centres sit 1.5 below the body centre, which rests 2.0 above the drawn floor.

namespace {

constexpr float kRadius = 0.5f;
constexpr float kHalfWidth = 0.225f;
constexpr int kSegments = 24;

constexpr int kTextureSize = 512;
constexpr PixelRect kTread{0, 0, 512, 128};        // s around, t across from the inner to the outer side
constexpr PixelRect kOuterFace{0, 128, 384, 512};  // disc seen from +y: tyre wall, rim, spokes, hub
constexpr PixelRect kInnerFace{384, 128, 512, 256};

const glm::vec3 kRubber = rgb(30, 30, 33);

glm::vec2 uvIn(const PixelRect& r, glm::vec2 local)
{
    return r.uv(kTextureSize, local);
}

glm::vec3 silver(float shade)
{
    return glm::mix(rgb(90, 95, 105), rgb(235, 238, 245), glm::clamp(shade, 0.0f, 1.0f));
}

glm::vec3 tread(glm::vec2 st)
{
    // Chevron blocks, 16 around, with grooves; the shoulders (outer quarters) are smooth rubber.
    const float across = st.y * 2.0f - 1.0f;
    const float along = st.x * 16.0f + std::abs(across) * 0.6f;
    glm::vec3 c = kRubber * (0.9f + 0.2f * valueNoise(st * glm::vec2(200, 30), 41, 200));
    if (std::abs(across) < 0.68f) {
        const float groove = std::abs(std::fmod(along, 1.0f) - 0.5f);
        c *= groove > 0.38f ? 0.45f : 1.15f;
        if (std::abs(across) < 0.04f)
            c *= 0.5f;  // centre groove
    } else {
        c *= 0.85f;
    }
    return c;
}

glm::vec3 outerFace(glm::vec2 st)
{
    const glm::vec2 q = st * 2.0f - 1.0f;  // unit disc = wheel radius
    const float r = glm::length(q), angle = std::atan2(q.y, q.x);
    if (r > 0.68f) {
        glm::vec3 c = kRubber * (1.0f + 0.25f * glm::smoothstep(0.9f, 0.75f, r));
        return over(c, rgb(250, 200, 40), coverage(std::abs(r - 0.76f) - 0.012f, 0.006f));
    }
    if (r > 0.6f)
        return silver(0.9f - 2.0f * std::abs(r - 0.64f));  // polished lip
    // Five spokes over a dark dish; the hub cap carries five nuts.
    const float spokeAngle = std::fmod(angle + 6.2831853f, 6.2831853f / 5.0f) - 3.1415927f / 5.0f;
    const float spoke = std::abs(spokeAngle) * r - 0.07f;
    glm::vec3 c = over(rgb(18, 18, 22), silver(0.75f - 0.3f * r), coverage(spoke, 0.01f));
    c = over(c, silver(0.85f - r), coverage(r - 0.24f, 0.01f));
    for (int i = 0; i < 5; ++i) {
        const float a = float(i) * 6.2831853f / 5.0f + 0.6283185f;
        c = over(c, rgb(60, 62, 70), coverage(sdCircle(q - 0.15f * glm::vec2(std::cos(a), std::sin(a)), 0.03f), 0.01f));
    }
    return over(c, rgb(210, 40, 40), coverage(r - 0.06f, 0.01f));
}

glm::vec3 innerFace(glm::vec2 st)
{
    const float r = glm::length(st * 2.0f - 1.0f);
    return r > 0.68f ? kRubber * 0.9f : silver(0.35f - 0.2f * r);
}

void writeWheelTexture(Canvas& atlas)
{
    atlas.paint([](glm::vec2) { return opaque(kRubber); });
    atlas.paint(kTread, [](glm::vec2 st) { return opaque(tread(st)); });
    atlas.paint(kOuterFace, [](glm::vec2 st) { return opaque(outerFace(st)); });
    atlas.paint(kInnerFace, [](glm::vec2 st) { return opaque(innerFace(st)); });
}

MeshBuilder wheelMesh()
{
    // From the inner face's centre (-y) out over the tyre to the hub on the outer face (+y).
    const std::vector<ProfilePoint> profile = {
        {0.0f, -0.17f},          {0.30f, -0.17f},         {0.34f, -kHalfWidth},    {0.44f, -kHalfWidth, false},
        {0.49f, -0.19f, false},  {kRadius, -0.15f, false}, {kRadius, 0.15f, false}, {0.49f, 0.19f, false},
        {0.44f, kHalfWidth},     {0.34f, kHalfWidth},     {0.32f, 0.20f},          {0.30f, 0.14f},
        {0.14f, 0.12f},          {0.12f, 0.17f},          {0.08f, 0.20f, false},   {0.0f, 0.21f},
    };
    constexpr size_t kFirstTread = 3, kFirstOuter = 8;  // segments 0-2 inner face, 3-7 tyre, 8- outer face
    auto uvOf = [](float around, size_t segment, const ProfilePoint& p) {
        const float angle = around * 6.2831853f;
        const glm::vec2 disc(0.5f + 0.5f * p.radius / kRadius * std::cos(angle), 0.5f + 0.5f * p.radius / kRadius * std::sin(angle));
        if (segment < kFirstTread)
            return uvIn(kInnerFace, disc);
        if (segment < kFirstOuter)
            return uvIn(kTread, {around, (p.height + kHalfWidth) / (2.0f * kHalfWidth)});
        return uvIn(kOuterFace, disc);
    };
    MeshBuilder mesh;
    mesh.revolve(profile, kSegments, glm::vec3(0.0f), uvOf);
    return mesh;
}

} // namespace

bool generateWheelAssets(const std::string& root)
{
    Canvas atlas(kTextureSize, kTextureSize);
    writeWheelTexture(atlas);
    const bool ok = writeDds(root + "/textures/wheels.dds", atlas, DdsFormat::Dxt1);
    return wheelMesh().writeObj(root + "/models/wheels.obj", "wheel") && ok;
}
