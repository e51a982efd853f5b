#include "tests/support/TempDir.h"
#include "tests/tools/DecodedImage.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::set<std::string> kGeneratedFiles = {
    "textures/ball.dds", "textures/groundmap.dds", "textures/hexagon.dds", "textures/cratesmart.dds",
    "textures/goalBlue.dds", "textures/goalRed.dds", "textures/cratesmartRed.dds", "textures/ring.dds",
    "textures/hud.dds", "textures/boost.dds", "textures/Flasche3.dds", "textures/wheels.dds",
    "textures/skybox/right.jpg", "textures/skybox/left.jpg", "textures/skybox/top.jpg",
    "textures/skybox/bottom.jpg", "textures/skybox/front.jpg", "textures/skybox/back.jpg",
    "textures/schaumkugel.png", "models/bierkistesmart.obj", "models/wheels.obj", "models/bierkisteGOAL.obj",
    "models/jarracerbezaLow.obj", "fonts/impact.ttf", "icons/ovu-48.png", "icons/ovu-128.png",
    "icons/ovu-256.png",
    "sounds/engine.wav", "sounds/boost.wav", "sounds/jump.wav", "sounds/ballhit.wav", "sounds/wallhit.wav",
    "sounds/goal.wav", "sounds/beep.wav", "sounds/beepgo.wav", "sounds/pickup.wav",
};

int runGenerator(const std::string& root)
{
    const std::string command = std::string("\"") + OVU_ASSETGEN + "\" \"" + root + "\" > /dev/null";
    return std::system(command.c_str());
}

std::set<std::string> filesBelow(const std::string& root)
{
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files.insert(fs::relative(entry.path(), root).generic_string());
    return files;
}

std::uint32_t word(const std::string& bytes, size_t offset)
{
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

} // namespace

// The build generated assets/ already: one more run must write the same files, byte for byte.
TEST(AssetGenerator, WritesTheSameBytesAsTheBuild)
{
    TempDir dir;
    ASSERT_EQ(runGenerator(dir.path()), 0);
    ASSERT_EQ(filesBelow(dir.path()), kGeneratedFiles);
    for (const std::string& file : kGeneratedFiles)
        EXPECT_TRUE(readBytes(dir.path() + "/" + file) == readBytes("assets/" + file)) << file;
}

TEST(AssetGenerator, FailsWhenItCannotWriteItsFolder)
{
    TempDir dir;
    const std::string blocker = dir.write("assets", "a file where the folder should be");
    EXPECT_NE(runGenerator(blocker), 0);
}

struct DdsCase {
    const char* file;
    std::uint32_t width, height;
    const char* fourCc;
};

// file                 width  height  encoding
const DdsCase kTextures[] = {
    {"ball.dds",          256,   128,  "DXT1"},  // equirectangular, 2:1
    {"groundmap.dds",     1024,  1024, "DXT1"},  // the 150 x 250 pitch
    {"hexagon.dds",       1024,  1024, "DXT1"},
    {"cratesmart.dds",    1024,  1024, "DXT1"},
    {"goalBlue.dds",      1024,  1024, "DXT5"},  // net holes need alpha
    {"goalRed.dds",       1024,  1024, "DXT5"},
    {"cratesmartRed.dds", 1024,  1024, "DXT1"},
    {"ring.dds",          128,   128,  "DXT5"},
    {"hud.dds",           640,   640,  "DXT5"},
    {"boost.dds",         512,   64,   "DXT5"},  // along and across the gauge bar
    {"Flasche3.dds",      256,   256,  "DXT5"},
    {"wheels.dds",        512,   512,  "DXT1"},
};

// Each file carries its whole mip chain, level 0 down to 1 x 1, so that the game uploads the
// levels instead of building them at start-up.
TEST(DdsTextures, HeadersDescribeTheWholeMipChain)
{
    for (const DdsCase& c : kTextures) {
        SCOPED_TRACE(c.file);
        const std::string path = std::string("assets/textures/") + c.file;
        const std::string bytes = readBytes(path);
        ASSERT_GE(bytes.size(), 128u);
        EXPECT_EQ(bytes.substr(0, 4), "DDS ");
        EXPECT_EQ(word(bytes, 4), 124u);
        EXPECT_EQ(word(bytes, 8) & 0x20000u, 0x20000u);  // the mip count is valid
        EXPECT_EQ(word(bytes, 12), c.height);
        EXPECT_EQ(word(bytes, 16), c.width);
        const std::uint32_t blockBytes = std::string(c.fourCc) == "DXT1" ? 8 : 16;
        EXPECT_EQ(word(bytes, 20), (c.width / 4) * (c.height / 4) * blockBytes);  // linear size of level 0
        std::uint32_t levels = 0, dataSize = 0;
        for (std::uint32_t w = c.width, h = c.height;; w = std::max(1u, w / 2), h = std::max(1u, h / 2)) {
            dataSize += ((w + 3) / 4) * ((h + 3) / 4) * blockBytes;
            ++levels;
            if (w == 1 && h == 1)
                break;
        }
        EXPECT_EQ(word(bytes, 28), levels);
        EXPECT_EQ(bytes.size(), 128u + dataSize);
        EXPECT_EQ(word(bytes, 76), 32u);             // pixel format size
        EXPECT_EQ(word(bytes, 80) & 0x4u, 0x4u);     // with a four-character code
        EXPECT_EQ(bytes.substr(84, 4), c.fourCc);
        EXPECT_EQ(word(bytes, 108), 0x401008u);      // texture, complex, mip-mapped
        const DecodedImage last = DecodedImage::fromDds(path, int(levels) - 1);
        ASSERT_FALSE(last.empty());
        EXPECT_EQ(last.width(), 1);
        EXPECT_EQ(last.height(), 1);
    }
}

// Each level is the one above it made smaller, not another picture: its mean colour stays that
// of level 0, alpha-weighted so that clear texels lend no colour. (Levels under 8 texels drift
// more: their edge texels weigh more, and a block's few colours are coarse.)
TEST(DdsTextures, LevelsKeepTheImagesMeanColour)
{
    auto mean = [](const DecodedImage& image) {
        glm::vec4 sum(0.0f);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const glm::vec4 c = image.texel(x, y);
                sum += glm::vec4(glm::vec3(c) * c.a, c.a);
            }
        return glm::vec4(glm::vec3(sum) / std::max(sum.a, 1e-6f), sum.a / float(image.width() * image.height()));
    };
    for (const DdsCase& c : kTextures) {
        SCOPED_TRACE(c.file);
        const std::string path = std::string("assets/textures/") + c.file;
        const glm::vec4 top = mean(DecodedImage::fromDds(path));
        for (int level = 1;; ++level) {
            const DecodedImage image = DecodedImage::fromDds(path, level);
            if (image.empty() || std::min(image.width(), image.height()) < 8)
                break;
            const glm::vec4 m = mean(image);
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(m[k], top[k], 0.04f) << "level " << level << ", channel " << k;
        }
    }
}

// From afar the net is a veil: at the level where a mesh cell is four texels wide its coverage
// is even (a 2 x 2 box filter left a coarse checkerboard there), and the same as close up.
TEST(DdsTextures, GoalNetIsAnEvenVeilFromAfar)
{
    for (const char* file : {"goalBlue.dds", "goalRed.dds"}) {
        SCOPED_TRACE(file);
        const std::string path = std::string("assets/textures/") + file;
        auto alphaOverNet = [&](int level, float& mean, float& spread) {
            const DecodedImage image = DecodedImage::fromDds(path, level);
            ASSERT_FALSE(image.empty());
            // The net's rows, without the last three texels, which border the bars.
            const int rows = (512 >> level) - 3, columns = image.width();
            double sum = 0.0, squares = 0.0;
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < columns; ++x) {
                    const double a = image.texel(x, y).a;
                    sum += a;
                    squares += a * a;
                }
            const double n = double(rows) * columns;
            mean = float(sum / n);
            spread = float(std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n))));
        };
        float nearMean = 0.0f, nearSpread = 0.0f, farMean = 0.0f, farSpread = 0.0f;
        alphaOverNet(0, nearMean, nearSpread);
        alphaOverNet(4, farMean, farSpread);
        EXPECT_GT(nearSpread, 0.3f);  // close up: strands and holes
        EXPECT_LT(farSpread, 0.04f);
        EXPECT_NEAR(farMean, nearMean, 0.03f);
    }
}

// The game uploads rows in file order, so texture v = 0 (the floor's z = -125, the blue end) is the
// first stored row.
TEST(DdsTextures, PitchStartsAtTheBlueEndAndIsMarkedByWorldPosition)
{
    const DecodedImage pitch = DecodedImage::fromDds("assets/textures/groundmap.dds");
    ASSERT_FALSE(pitch.empty());
    auto at = [&](float x, float z) { return pitch.at({(x + 75.0f) / 150.0f, (z + 125.0f) / 250.0f}); };
    const glm::vec4 blueGoalArea = at(0.0f, -120.0f), redGoalArea = at(0.0f, 120.0f);
    EXPECT_GT(blueGoalArea.b - blueGoalArea.r, redGoalArea.b - redGoalArea.r + 0.1f);
    for (glm::vec2 line : {glm::vec2(30.0f, 0.0f), glm::vec2(-74.0f, 50.0f), glm::vec2(0.0f, 18.0f), glm::vec2(-40.0f, -110.0f)}) {
        const glm::vec4 c = at(line.x, line.y);
        EXPECT_GT(std::min({c.r, c.g, c.b}), 0.6f) << "no white line at " << line.x << ", " << line.y;
    }
    for (glm::vec2 grass : {glm::vec2(30.0f, 3.0f), glm::vec2(-60.0f, 60.0f), glm::vec2(0.0f, 9.0f)}) {
        const glm::vec4 c = at(grass.x, grass.y);
        EXPECT_GT(c.g, c.r + 0.1f) << grass.x << ", " << grass.y;
        EXPECT_GT(c.g, c.b + 0.1f) << grass.x << ", " << grass.y;
    }
}

TEST(Images, SkyboxFacesAreSquareColourJpegsOfOneSize)
{
    int firstSize = 0;
    for (const char* face : {"right", "left", "top", "bottom", "front", "back"}) {
        SCOPED_TRACE(face);
        const std::string path = std::string("assets/textures/skybox/") + face + ".jpg";
        EXPECT_EQ(readBytes(path).substr(0, 2), "\xFF\xD8");
        int w = 0, h = 0, channels = 0;
        ASSERT_TRUE(stbi_info(path.c_str(), &w, &h, &channels));
        EXPECT_EQ(w, h);
        EXPECT_EQ(channels, 3);
        if (firstSize == 0)
            firstSize = w;
        EXPECT_EQ(w, firstSize);
    }
    EXPECT_GE(firstSize, 256);
}

TEST(Images, FoamIsAWhiteBlobWithSoftClearEdges)
{
    const std::string path = "assets/textures/schaumkugel.png";
    int w = 0, h = 0, channels = 0;
    ASSERT_TRUE(stbi_info(path.c_str(), &w, &h, &channels));
    EXPECT_EQ(channels, 4);
    const DecodedImage foam = DecodedImage::fromFile(path);
    ASSERT_FALSE(foam.empty());
    EXPECT_GT(foam.at({0.5f, 0.5f}).a, 0.5f);
    for (glm::vec2 corner : {glm::vec2(0.0f), glm::vec2(0.99f, 0.0f), glm::vec2(0.0f, 0.99f), glm::vec2(0.99f)})
        EXPECT_EQ(foam.at(corner).a, 0.0f);
    int partial = 0;
    for (int y = 0; y < foam.height(); ++y) {
        for (int x = 0; x < foam.width(); ++x) {
            const glm::vec4 c = foam.texel(x, y);
            partial += c.a > 0.05f && c.a < 0.95f;
            if (c.a > 0.5f) {
                EXPECT_GT(std::min({c.r, c.g, c.b}), 0.8f);
            }
        }
    }
    EXPECT_GT(partial, foam.width() * foam.height() / 8);  // soft, not a cut-out
}

// The desktop icon at the sizes the icon theme installs: a square RGBA tile with see-through
// corners, the green pitch around two crates below the ball, at every size.
TEST(Images, IconIsAnOpaqueTileWithClearCornersAtEverySize)
{
    for (int size : {48, 128, 256}) {
        SCOPED_TRACE(size);
        const std::string path = "assets/icons/ovu-" + std::to_string(size) + ".png";
        int w = 0, h = 0, channels = 0;
        ASSERT_TRUE(stbi_info(path.c_str(), &w, &h, &channels));
        EXPECT_EQ(w, size);
        EXPECT_EQ(h, size);
        EXPECT_EQ(channels, 4);
        const DecodedImage icon = DecodedImage::fromFile(path);
        ASSERT_FALSE(icon.empty());
        for (glm::vec2 corner : {glm::vec2(0.0f), glm::vec2(0.99f, 0.0f), glm::vec2(0.0f, 0.99f), glm::vec2(0.99f)})
            EXPECT_EQ(icon.at(corner).a, 0.0f);
        // st: s right, t down
        const glm::vec4 grass = icon.at({0.1f, 0.5f}), ball = icon.at({0.55f, 0.3f});
        const glm::vec4 blue = icon.at({0.27f, 0.73f}), red = icon.at({0.73f, 0.73f});
        for (const glm::vec4& c : {grass, ball, blue, red})
            EXPECT_EQ(c.a, 1.0f);
        EXPECT_GT(grass.g, std::max(grass.r, grass.b) + 0.2f);
        EXPECT_GT(std::min({ball.r, ball.g, ball.b}), 0.6f);
        EXPECT_GT(blue.b, std::max(blue.r, blue.g) + 0.3f);
        EXPECT_GT(red.r, std::max(red.g, red.b) + 0.3f);
    }
}

TEST(Font, IsTheBoldCondensedFaceCopiedUnchanged)
{
    const std::string font = readBytes("assets/fonts/impact.ttf");
    ASSERT_GT(font.size(), 1000u);
    EXPECT_EQ(font.substr(0, 4), std::string("\0\1\0\0", 4));  // TrueType outlines
    EXPECT_TRUE(font == readBytes(OVU_FONT_SOURCE));
}
