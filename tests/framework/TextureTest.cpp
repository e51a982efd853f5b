/*
 * Tests how Texture loads DDS files that the fixture helpers assemble. It covers DXT1, DXT3 and
 * DXT5 data, uploading stored mip levels versus generating a chain, rejecting malformed headers
 * and sizes, and deleting handles. load writes the bytes into a temporary assets/textures tree,
 * constructs a Texture there, and requires that nothing was printed and no GL error was raised.
 * expectCompleteTexture and the parameter helpers query whatever texture is bound to
 * GL_TEXTURE_2D, so they rely on the constructor leaving its texture bound. sampleLevel then draws
 * with that bound texture to prove the texture is complete.
 */
#include "framework/Shader.h"
#include "framework/Texture.h"
#include "tests/framework/DdsFixtures.h"
#include "tests/support/GlContext.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

class TextureTest : public GlTest {
protected:
    // Loads fileName from a fixture tree holding bytes as assets/textures/fileName, and
    // checks that loading printed nothing and left no GL error.
    std::unique_ptr<Texture> load(const std::string& bytes, const std::string& fileName = "fixture.dds")
    {
        // Texture is given the bare file name and looks under assets/textures/ relative to the
        // working directory.
        dir.write("assets/textures/" + fileName, bytes);
        // The working directory changes only for the duration of this load.
        ScopedWorkingDirectory cd(dir.path());
        testing::internal::CaptureStdout();
        auto texture = std::make_unique<Texture>(fileName);
        // Silence is required even when loading fails, so every rejected case in
        // UnusableFilesAreNotLoadedSilently must also print nothing.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return texture;
    }

    GLint levelParameter(GLint level, GLenum name)
    {
        GLint value = 0;
        // Reads from the texture currently bound to GL_TEXTURE_2D, not from a given handle.
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
        return value;
    }

    GLint parameter(GLenum name)
    {
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    }

    // Bound, in the given format, level 0 holding exactly levelZero, and a full chain of
    // generated levels down to 1x1 with trilinear, repeating sampling.
    void expectCompleteTexture(const Texture& texture, GLenum format, int width, int height,
                               const std::string& levelZero)
    {
        ASSERT_TRUE(texture.loaded);
        ASSERT_NE(texture.handle, 0u);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(GLuint(bound), texture.handle);
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_INTERNAL_FORMAT), GLint(format));
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), width);
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_HEIGHT), height);
        // An ASSERT because the readback buffer below is sized from levelZero; a different stored
        // size would overrun it.
        ASSERT_EQ(levelParameter(0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE), GLint(levelZero.size()));
        std::string stored(levelZero.size(), '\0');
        glGetCompressedTexImage(GL_TEXTURE_2D, 0, stored.data());
        EXPECT_EQ(stored, levelZero);

        // The last level of a full chain is floor(log2(max side)): for 130 x 66 that is 7, and 130
        // >> 7 = 1 and 66 >> 7 = 0, clamped to 1.
        int last = int(std::floor(std::log2(std::max(width, height))));
        EXPECT_EQ(levelParameter(last, GL_TEXTURE_WIDTH), 1);
        EXPECT_EQ(levelParameter(last, GL_TEXTURE_HEIGHT), 1);
        EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
        EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
        EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
    }

    // The bound texture sampled at one level of detail over the whole window; the colour at
    // the centre. An incomplete texture samples black.
    Rgba sampleLevel(float lod)
    {
        // The vertex shader builds a full-window triangle from gl_VertexID alone, at (-1,-1),
        // (3,-1) and (-1,3), so no vertex buffer is needed; an empty vertex array is still bound
        // for the draw call.
        Shader program(Shader::FromSource{},
                       "#version 430 core\n"
                       "void main() { vec2 p = vec2(gl_VertexID & 1, gl_VertexID >> 1) * 4.0 - 1.0;"
                       " gl_Position = vec4(p, 0.0, 1.0); }\n",
                       "#version 430 core\n"
                       "uniform sampler2D image; uniform float lod; out vec4 colour;\n"
                       "void main() { colour = textureLod(image, vec2(0.5), lod); }\n");
        GLuint vertexArray = 0;
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glUseProgram(program.handle);
        // The sampler reads texture unit 0, where the loaded texture was left bound.
        program.setUniform("image", 0);
        program.setUniform("lod", lod);
        // Grey is not among the level colours, so a missing draw cannot pass for any of them.
        glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDeleteVertexArrays(1, &vertexArray);
        return pixelAt(width / 2, height / 2);
    }

    TempDir dir;
};

TEST_F(TextureTest, OneByOneDxt1UploadsOneBlock)
{
    // Even a 1 x 1 image occupies one whole 4 x 4 DXT1 block of 8 bytes.
    std::string block = dxt1Block(kMagenta565);
    auto texture = load(ddsFile(kDxt1, 1, 1, 8, block));
    expectCompleteTexture(*texture, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 1, 1, block);
}

TEST_F(TextureTest, Dxt5WithPartialBlocksUploadsWholeBlocks)
{
    // ceil(130/4) = 33 by ceil(66/4) = 17 blocks; 561 DXT5 blocks of 16 bytes gives 8976, the
    // linear size written into the header.
    std::string data = patternBlocks(33 * 17 * 16, 5); // 130x66 rounds up to 33x17 blocks
    auto texture = load(ddsFile(kDxt5, 130, 66, 8976, data));
    expectCompleteTexture(*texture, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 130, 66, data);
}

TEST_F(TextureTest, Dxt3Loads)
{
    // 8 x 4 texels is 2 blocks of 16 bytes.
    std::string data = patternBlocks(2 * 16, 9);
    auto texture = load(ddsFile(kDxt3, 8, 4, 32, data));
    expectCompleteTexture(*texture, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 8, 4, data);
}

// A 565 colour paired with the 8-bit colour the GPU is expected to decode it to.
struct LevelColour {
    uint16_t rgb565;
    Rgba rgba;
};
const LevelColour kLevelColours[] = {
    {0xF800, {255, 0, 0, 255}}, {0x07E0, {0, 255, 0, 255}}, {0x001F, {0, 0, 255, 255}},
    {kWhite565, {255, 255, 255, 255}}, {kMagenta565, {255, 0, 255, 255}},
};

// A chain of solid DXT1 levels of a width x height texture, level i in colour i (mod 5).
std::string solidLevels(uint32_t width, uint32_t height, uint32_t levels)
{
    std::string data;
    for (uint32_t level = 0; level < levels; ++level) {
        // Each level halves but never drops below 1; block counts round up, so an 8 x 8 chain
        // takes 4, 1, 1 and 1 blocks.
        const uint32_t w = std::max(1u, width >> level), h = std::max(1u, height >> level);
        for (uint32_t block = 0; block < ((w + 3) / 4) * ((h + 3) / 4); ++block)
            data += dxt1Block(kLevelColours[level % 5].rgb565);
    }
    return data;
}

TEST_F(TextureTest, StoredMipLevelsAreUploadedAsStored)
{
    struct Case {
        const char* what;
        uint32_t width, height, storedLevels, claimedLevels;
    };
    // what                      width height stored claimed
    const Case cases[] = {
        {"full chain",             8,    8,    4,     4},
        {"non-square full chain",  130,  66,   8,     8},  // 130x66 down to 1x1 is 8 levels
        {"short chain",            16,   16,   2,     2},  // ends at 8x8: sampled there, not black
        {"count past 1x1",         8,    8,    4,     30}, // levels that cannot exist are not read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string data = solidLevels(c.width, c.height, c.storedLevels);
        // 8 bytes per DXT1 block; this is the linear size of level 0 only, not of the whole chain.
        const uint32_t levelZeroSize = ((c.width + 3) / 4) * ((c.height + 3) / 4) * 8;
        auto texture = load(withMipCount(ddsFile(kDxt1, c.width, c.height, levelZeroSize, data), c.claimedLevels));
        ASSERT_TRUE(texture->loaded);
        // MAX_LEVEL stops at the last stored level, so a short chain is still complete and
        // sampling it does not give black.
        EXPECT_EQ(parameter(GL_TEXTURE_MAX_LEVEL), GLint(c.storedLevels - 1));
        // Levels follow one another in the file, so offset advances by each level's size.
        size_t offset = 0;
        for (uint32_t level = 0; level < c.storedLevels; ++level) {
            SCOPED_TRACE(level);
            const GLint w = GLint(std::max(1u, c.width >> level)), h = GLint(std::max(1u, c.height >> level));
            EXPECT_EQ(levelParameter(GLint(level), GL_TEXTURE_WIDTH), w);
            EXPECT_EQ(levelParameter(GLint(level), GL_TEXTURE_HEIGHT), h);
            const GLint size = levelParameter(GLint(level), GL_TEXTURE_COMPRESSED_IMAGE_SIZE);
            ASSERT_EQ(size, GLint((w + 3) / 4 * ((h + 3) / 4) * 8));
            std::string stored(size_t(size), '\0');
            glGetCompressedTexImage(GL_TEXTURE_2D, GLint(level), stored.data());
            EXPECT_EQ(stored, data.substr(offset, size_t(size)));
            offset += size_t(size);
        }
        // The texture is complete: sampling its last stored level gives that level's colour.
        const Rgba last = sampleLevel(float(c.storedLevels - 1));
        const Rgba expected = kLevelColours[(c.storedLevels - 1) % 5].rgba;
        // Alpha is not compared, only the colour channels.
        EXPECT_TRUE(last.r == expected.r && last.g == expected.g && last.b == expected.b)
            << int(last.r) << ", " << int(last.g) << ", " << int(last.b);
    }
}

// Bytes after level 0 are not levels unless the header counts them: such a file gets the
// chain a file of level 0 alone gets.
TEST_F(TextureTest, UncountedLevelsAreIgnoredAndTheChainIsGenerated)
{
    // An 8 x 8 DXT5 image is 4 blocks, 64 bytes; the following 48 bytes would be the 4 x 4, 2 x 2
    // and 1 x 1 levels if counted.
    std::string levelZero = patternBlocks(4 * 16, 1); // 8x8 DXT5
    std::string storedMips = patternBlocks(16 + 16 + 16, 200);
    // The reference: the same level 0 with no extra bytes, whose level 1 is generated.
    auto plain = load(ddsFile(kDxt5, 8, 8, 64, levelZero), "plain.dds");
    std::vector<uint8_t> plainLevel1(16);
    glGetCompressedTexImage(GL_TEXTURE_2D, 1, plainLevel1.data());

    // A count of 0 or 1 both mean level 0 only, so the appended bytes must be ignored and level 1
    // must equal the generated one.
    for (uint32_t count : {0u, 1u}) {
        SCOPED_TRACE(count);
        auto withMips = load(withMipCount(ddsFile(kDxt5, 8, 8, 64, levelZero + storedMips), count), "mips.dds");
        expectCompleteTexture(*withMips, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 8, 8, levelZero);
        std::vector<uint8_t> level1(16);
        glGetCompressedTexImage(GL_TEXTURE_2D, 1, level1.data());
        EXPECT_EQ(level1, plainLevel1);
    }
    auto uncounted = load(ddsFile(kDxt5, 8, 8, 64, levelZero + storedMips), "uncounted.dds");
    expectCompleteTexture(*uncounted, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 8, 8, levelZero);
}

TEST_F(TextureTest, LinearSizeBeyondTheFileIsFineWhenLevelZeroIsThere)
{
    std::string block = dxt1Block(kWhite565);
    // The header claims 2^30 bytes, far beyond the file, but a 4 x 4 image needs only its single
    // 8-byte block, which is present.
    auto texture = load(ddsFile(kDxt1, 4, 4, 1u << 30, block));
    expectCompleteTexture(*texture, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 4, 4, block);
}

TEST_F(TextureTest, UnusableFilesAreNotLoadedSilently)
{
    const std::string block8 = dxt1Block(kWhite565);
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty file", ""},
        {"magic only", "DDS "},
        {"DDS followed by another byte", ddsFile(kDxt1, 4, 4, 8, block8, "DDS!")},
        {"truncated header", ddsFile(kDxt1, 4, 4, 8, block8).substr(0, 60)},
        {"unknown four-character code", ddsFile(0x32545844 /* DXT2 */, 4, 4, 8, block8)},
        {"uncompressed", ddsFile(0, 4, 4, 64, std::string(64, '\x7f'))},
        {"data shorter than the upload", ddsFile(kDxt1, 8, 8, 32, block8)},
        {"linear size shorter than the upload", ddsFile(kDxt1, 8, 8, 8, block8 + block8 + block8 + block8)},
        {"no data at all", ddsFile(kDxt5, 130, 66, 8976, "")},
        {"absurd dimensions", ddsFile(kDxt1, 65536, 65536, 0xFFFFFFFFu, block8)},
        {"largest dimensions", ddsFile(kDxt5, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, block8)},
        {"zero width and height", ddsFile(kDxt1, 0, 0, 0, "")},
        {"zero width", ddsFile(kDxt1, 0, 4, 8, block8)},
        {"data shorter than its levels", withMipCount(ddsFile(kDxt1, 8, 8, 32, solidLevels(8, 8, 3)), 4)},
    };
    // Every case must leave loaded false and handle 0, while load still requires no output and no
    // GL error.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto texture = load(c.bytes);
        EXPECT_FALSE(texture->loaded);
        EXPECT_EQ(texture->handle, 0u);
    }
}

TEST_F(TextureTest, MissingFileIsNotLoadedAndDeletesNothingOnDestruction)
{
    // A texture already bound at the start must survive a failed load and the destruction of that
    // Texture.
    GLuint existing = 0;
    glGenTextures(1, &existing);
    glBindTexture(GL_TEXTURE_2D, existing);
    {
        ScopedWorkingDirectory cd(dir.path());
        testing::internal::CaptureStdout();
        Texture missing("missing.dds");
        EXPECT_FALSE(missing.loaded);
        EXPECT_EQ(missing.handle, 0u);
    }
    // The capture ends only after the failed Texture's scope closes, so any output from its
    // destructor is checked too.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(glIsTexture(existing));
    glDeleteTextures(1, &existing);
}

TEST_F(TextureTest, DestructorDeletesTheTexture)
{
    GLuint handle = 0;
    {
        auto texture = load(ddsFile(kDxt1, 1, 1, 8, dxt1Block(kWhite565)));
        handle = texture->handle;
        EXPECT_TRUE(glIsTexture(handle));
    }
    // Once the Texture is gone its GL name no longer refers to a texture.
    EXPECT_FALSE(glIsTexture(handle));
}

} // namespace
