#include "effects/TextRenderer.h"
#include "tests/effects/EffectsFixture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

const char* const kFontSource = "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Bold.ttf";

// The pixels measureText says the string covers when drawn from (x, y).
PixelBox measuredPixels(const TextRenderer& renderer, const std::string& text, float x, float y, float scale)
{
    const TextBox box = renderer.measureText(text, scale);
    if (box.empty())
        return PixelBox{};
    // Pixel columns whose centres lie inside the quads.
    return PixelBox{false, static_cast<int>(std::lround(x + box.left)), static_cast<int>(std::lround(y + box.bottom)),
                    static_cast<int>(std::lround(x + box.right)) - 1, static_cast<int>(std::lround(y + box.top)) - 1};
}

void expectBoxNear(const PixelBox& got, const PixelBox& want, int tolerance)
{
    ASSERT_FALSE(got.empty);
    ASSERT_FALSE(want.empty);
    EXPECT_NEAR(got.minX, want.minX, tolerance);
    EXPECT_NEAR(got.maxX, want.maxX, tolerance);
    EXPECT_NEAR(got.minY, want.minY, tolerance);
    EXPECT_NEAR(got.maxY, want.maxY, tolerance);
}

class TextRendererTest : public EffectsGlTest {
protected:
    void SetUp() override
    {
        width = 320;
        height = 120;
        EffectsGlTest::SetUp();
        if (HasFatalFailure())
            return;
        copyRepositoryShaders({"text.vert", "text.frag"});
        textShader = std::make_shared<Shader>("text.vert", "text.frag");
        glUseProgram(textShader->handle);
        textShader->setUniform("projection", glm::ortho(0.0f, float(width), 0.0f, float(height)));
        // The game enables this blend for its whole run.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    void installFont()
    {
        std::ifstream in(kFontSource, std::ios::binary);
        ASSERT_TRUE(in) << "fonts-liberation is not installed";
        std::stringstream bytes;
        bytes << in.rdbuf();
        write("assets/fonts/impact.ttf", bytes.str());
    }

    PixelBox render(TextRenderer& renderer, const std::string& text, float x, float y, float scale)
    {
        clearFrame();
        renderer.renderText(*textShader, text, x, y, scale, glm::vec3(1.0f));
        return litBox();
    }

    std::shared_ptr<Shader> textShader;
};

TEST_F(TextRendererTest, LoadsTheAsciiGlyphsAndLeavesTightUnpacking)
{
    installFont();
    TextRenderer renderer(textShader);
    EXPECT_EQ(renderer.glyphs.size(), 128u);
    const Glyph& h = renderer.glyphs.at('H');
    EXPECT_GT(h.size.x, 0);
    EXPECT_GT(h.size.y, 20); // a capital at 48 pixels
    EXPECT_GT(h.advance, 0u);
    const Glyph& space = renderer.glyphs.at(' ');
    EXPECT_EQ(space.size, glm::ivec2(0));
    EXPECT_GT(space.advance >> 6, 0u);
    EXPECT_GT(renderer.glyphs.at('g').size.y, renderer.glyphs.at('g').bearing.y); // a descender
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 1); // the skybox and foam uploads follow with any row length
    EXPECT_EQ(textShader.use_count(), 2);
}

TEST_F(TextRendererTest, GlyphsLandWhereMeasureTextSays)
{
    installFont();
    TextRenderer renderer(textShader);
    struct Case {
        const char* text;
        float x, y, scale;
        int tolerance; // pixels: filtering at a fractional scale blurs the edges by one
    };
    // text        x      y      scale  tolerance
    const Case cases[] = {
        {"Hg",     10.f,  40.f,  1.0f,  1},  // the g's descender reaches below the baseline
        {"Hg",     10.f,  40.f,  0.5f,  1},  // quads and advance both halved
        {"A  gW",  4.f,   30.f,  0.75f, 1},  // spaces move the pen only
        {"Ovu",    200.f, 60.f,  1.0f,  1},
        {"\xC3H g", 10.f,  30.f,  2.5f,  1},  // a byte without a glyph keeps the pen; large scale
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        expectBoxNear(render(renderer, c.text, c.x, c.y, c.scale), measuredPixels(renderer, c.text, c.x, c.y, c.scale),
                      c.tolerance);
    }
    // The descender of g lies (size.y - bearing.y) pixels below the baseline at scale 1.
    const Glyph& g = renderer.glyphs.at('g');
    EXPECT_NEAR(render(renderer, "g", 10.f, 40.f, 1.0f).minY, 40 - (g.size.y - g.bearing.y), 1);
}

TEST_F(TextRendererTest, OutlinedTextHasARimOfTheOutlineColour)
{
    installFont();
    TextRenderer renderer(textShader);
    const PixelBox plain = render(renderer, "I", 40.f, 40.f, 1.0f);
    // The heads-up texts are drawn with depth testing on.
    glEnable(GL_DEPTH_TEST);
    clearFrame();
    renderer.renderOutlinedText(*textShader, "I", 40.f, 40.f, 1.0f, glm::vec3(1.0f), glm::vec3(1.0f, 0.0f, 0.0f), 3.0f);
    const PixelBox outlined = litBox();
    ASSERT_FALSE(outlined.empty);
    // The rim widens the text by the thickness on every side.
    EXPECT_NEAR(outlined.minX, plain.minX - 3, 1);
    EXPECT_NEAR(outlined.maxX, plain.maxX + 3, 1);
    EXPECT_NEAR(outlined.minY, plain.minY - 3, 1);
    EXPECT_NEAR(outlined.maxY, plain.maxY + 3, 1);
    // The stem keeps the text colour, two pixels beside it is the rim's.
    const int middle = (plain.minY + plain.maxY) / 2;
    const Rgba stem = pixelAt((plain.minX + plain.maxX) / 2, middle);
    EXPECT_EQ(stem.g, 255);
    const Rgba rim = pixelAt(plain.maxX + 2, middle);
    EXPECT_EQ(rim.r, 255);
    EXPECT_EQ(rim.g, 0);
}

TEST_F(TextRendererTest, DrawsInTheGivenColourWithCoverageAsAlpha)
{
    installFont();
    TextRenderer renderer(textShader);
    clearFrame();
    renderer.renderText(*textShader, "I", 20.f, 20.f, 1.0f, glm::vec3(1.0f, 0.5f, 0.0f));
    const Glyph& i = renderer.glyphs.at('I');
    // The middle of the I's stem is fully covered.
    const Rgba inside = pixelAt(20 + i.bearing.x + i.size.x / 2, 20 + i.bearing.y / 2);
    EXPECT_EQ(inside.r, 255);
    EXPECT_NEAR(inside.g, 128, 1);
    EXPECT_EQ(inside.b, 0);
}

TEST_F(TextRendererTest, SpaceAndUnknownBytesDrawNothing)
{
    installFont();
    TextRenderer renderer(textShader);
    const float spaceAdvance = float(renderer.glyphs.at(' ').advance >> 6);

    EXPECT_TRUE(render(renderer, " ", 10.f, 40.f, 1.0f).empty);
    const PixelBox plain = render(renderer, "H", 10.f, 40.f, 1.0f);
    const PixelBox shifted = render(renderer, " H", 10.f - spaceAdvance, 40.f, 1.0f);
    EXPECT_EQ(shifted.minX, plain.minX);
    EXPECT_EQ(shifted.maxX, plain.maxX);

    // A byte of 128 or more has no glyph: it gets an empty entry and keeps the pen.
    const std::string withHighByte = "\xC3\x80H";
    const PixelBox high = render(renderer, withHighByte, 10.f, 40.f, 1.0f);
    EXPECT_EQ(high.minX, plain.minX);
    EXPECT_EQ(high.maxX, plain.maxX);
    ASSERT_EQ(renderer.glyphs.count(static_cast<char>(0xC3)), 1u);
    const Glyph& empty = renderer.glyphs.at(static_cast<char>(0x80));
    EXPECT_EQ(empty.texture, 0u);
    EXPECT_EQ(empty.size, glm::ivec2(0));
    EXPECT_EQ(empty.advance, 0u);
    EXPECT_EQ(renderer.glyphs.size(), 130u);
}

TEST_F(TextRendererTest, EmptyStringDrawsNothingAndLeavesTheProgramCurrent)
{
    installFont();
    TextRenderer renderer(textShader);
    glUseProgram(0);
    EXPECT_TRUE(render(renderer, "", 10.f, 40.f, 1.0f).empty);
    GLint program = 0, vertexArray = -1, texture = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    EXPECT_EQ(GLuint(program), textShader->handle);
    EXPECT_EQ(vertexArray, 0);
    EXPECT_EQ(texture, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextRendererTest, MissingOrGarbageFontReportsEveryGlyphAndDrawsNothing)
{
    std::string expected = "ERROR::FREETYPE: Failed to load font\n";
    for (int code = 0; code < 128; ++code)
        expected += "ERROR::FREETYTPE: Failed to load Glyph\n";

    for (const bool garbage : {false, true}) {
        SCOPED_TRACE(garbage ? "garbage font file" : "missing font file");
        if (garbage)
            write("assets/fonts/impact.ttf", std::string(4096, '\x5a'));
        testing::internal::CaptureStdout();
        TextRenderer renderer(textShader);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
        EXPECT_TRUE(renderer.glyphs.empty());
        EXPECT_TRUE(render(renderer, "Hello", 10.f, 40.f, 1.0f).empty);
        EXPECT_EQ(renderer.glyphs.size(), 4u); // H, e, l, o: empty entries
    }
}

TEST(GlyphTexture, UploadsAnyRowPitchAndPixelMode)
{
    GLFWwindow* window = openTestWindow(16, 16);
    ASSERT_NE(window, nullptr);
    // 3 x 2 pixels of coverage, top row first.
    const std::vector<unsigned char> want = {10, 20, 30, 40, 50, 60};
    unsigned char padded[] = {10, 20, 30, 0xEE, 40, 50, 60, 0xEE};  // rows of 4 bytes
    unsigned char upward[] = {40, 50, 60, 0xEE, 10, 20, 30, 0xEE};  // bottom row stored first
    unsigned char mono[] = {0xA0, 0x00, 0x40, 0x00};                // 1 bit a pixel: X.X / .X.
    struct Case {
        const char* name;
        unsigned char* buffer;
        int pitch;
        unsigned char mode;
        std::vector<unsigned char> want;
    };
    // name       buffer   pitch  pixel mode              coverage
    const Case cases[] = {
        {"padded", padded, 4,     FT_PIXEL_MODE_GRAY, want},
        {"upward", upward, -4,    FT_PIXEL_MODE_GRAY, want},  // up flow: bottom row first in memory
        {"mono",   mono,   2,     FT_PIXEL_MODE_MONO, {255, 0, 255, 0, 255, 0}},
    };
    // Whatever alignment a caller left, the rows must not skew.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FT_Bitmap bitmap{};
        bitmap.width = 3;
        bitmap.rows = 2;
        bitmap.pitch = c.pitch;
        bitmap.buffer = c.buffer;
        bitmap.pixel_mode = c.mode;
        bitmap.num_grays = 256;
        GLuint texture = TextRenderer::createGlyphTexture(bitmap);
        std::vector<unsigned char> got(6, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, got.data());
        EXPECT_EQ(got, c.want);
        glDeleteTextures(1, &texture);
    }
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4);
    closeTestWindow(window);
}

} // namespace
