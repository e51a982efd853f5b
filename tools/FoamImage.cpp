#include "tools/AssetGenerators.h"
#include "tools/ImageFiles.h"
#include "tools/Noise.h"
#include "tools/Paint.h"

#include <vector>

// One fleck of beer foam for the kick-off particles: a soft white blob made of a few bubbles, each
// with a bright rim and a thinner middle, fading out at the edge.

namespace {

constexpr int kSize = 64;
constexpr int kBubbles = 14;

struct Bubble {
    glm::vec2 centre;
    float radius;
};

} // namespace

bool generateFoamImage(const std::string& root)
{
    Random random(0x5ca1ab1eULL);
    std::vector<Bubble> bubbles;
    for (int i = 0; i < kBubbles; ++i) {
        const float radius = random.uniform(0.05f, 0.12f);
        const float reach = 0.36f - radius;
        bubbles.push_back({{random.uniform(-reach, reach), random.uniform(-reach, reach)}, radius});
    }

    Canvas image(kSize, kSize);
    const float pixel = 1.0f / kSize;
    image.paint([&](glm::vec2 st) {
        const glm::vec2 p = st - 0.5f;
        float alpha = 0.92f * glm::smoothstep(0.5f, 0.25f, glm::length(p));
        glm::vec3 colour = rgb(250, 248, 240);
        for (const Bubble& b : bubbles) {
            const float d = sdCircle(p - b.centre, b.radius);
            const float rim = coverage(std::abs(d) - 1.2f * pixel, pixel);
            const float inside = coverage(d, pixel);
            alpha = glm::max(alpha * (1.0f - 0.2f * inside), rim * 0.95f);
            colour = over(colour, rgb(228, 234, 242), inside * 0.4f);
            colour = over(colour, rgb(255, 255, 255), rim);
            // A glint in each bubble's upper left.
            const float glint = coverage(sdCircle(p - b.centre + b.radius * 0.45f, b.radius * 0.18f), pixel);
            colour = over(colour, rgb(255, 255, 255), glint);
            alpha = glm::max(alpha, glint);
        }
        alpha *= glm::smoothstep(0.5f, 0.38f, glm::length(p));
        return glm::vec4(colour, alpha);
    });
    return writePng(root + "/textures/schaumkugel.png", image);
}
