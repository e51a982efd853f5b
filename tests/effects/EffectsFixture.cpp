/*
 * Gives each effects rendering test a fresh temporary tree as its working directory. SetUp runs
 * the GL fixture, records the repository root from the starting directory, then makes the tree and
 * enters it; TearDown undoes these steps in reverse order. The copy and write helpers place shader
 * files and images at relative paths inside the tree. litBox and litPixelCount scan the read-back
 * frame by its red channel.
 */
#include "tests/effects/EffectsFixture.h"

#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

void EffectsGlTest::SetUp()
{
    // When the GL context could not be set up, no directory is made or entered.
    GlTest::SetUp();
    if (HasFatalFailure())
        return;
    // Tests run from the repository root; the fixtures copy its shader files from there.
    repositoryRoot = fs::current_path().string();
    tree = std::make_unique<TempDir>();
    // The root must be recorded before this switch; from here on, relative paths resolve inside
    // the tree.
    workingDirectory = std::make_unique<ScopedWorkingDirectory>(tree->path());
}

void EffectsGlTest::TearDown()
{
    // The old working directory is restored before the tree is deleted, so the process never
    // stands in a removed directory.
    workingDirectory.reset();
    tree.reset();
    GlTest::TearDown();
}

void EffectsGlTest::copyFromRepository(const std::string& relative, const std::string& target)
{
    std::ifstream in(fs::path(repositoryRoot) / relative, std::ios::binary);
    // A fatal assertion here returns only from this helper; the calling test keeps running unless
    // it checks HasFatalFailure.
    ASSERT_TRUE(in) << "missing repository file " << relative;
    std::stringstream bytes;
    bytes << in.rdbuf();
    write(target, bytes.str());
}

void EffectsGlTest::copyRepositoryShaders(const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        copyFromRepository("assets/shader/" + name, "assets/shader/" + name);
}

std::string EffectsGlTest::write(const std::string& relative, const std::string& bytes)
{
    return tree->write(relative, bytes);
}

void EffectsGlTest::writePng(const std::string& relative, int w, int h, const std::vector<unsigned char>& rgba)
{
    // The image writer does not create folders, so the parent directories under the working
    // directory, the tree, are made first.
    fs::create_directories(fs::path(relative).parent_path());
    // The row stride is w * 4 bytes, so rgba must hold w * h * 4 packed bytes.
    ASSERT_NE(stbi_write_png(relative.c_str(), w, h, 4, rgba.data(), w * 4), 0);
}

void EffectsGlTest::writeJpg(const std::string& relative, int w, int h, const std::vector<unsigned char>& rgb)
{
    fs::create_directories(fs::path(relative).parent_path());
    // Three channels at quality 100; rgb must hold w * h * 3 bytes.
    ASSERT_NE(stbi_write_jpg(relative.c_str(), w, h, 3, rgb.data(), 100), 0);
}

void EffectsGlTest::clearFrame()
{
    // Opaque black with the farthest depth, so the lit-pixel scans count only what is drawn
    // afterwards.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

PixelBox EffectsGlTest::litBox(int threshold) const
{
    const std::vector<uint8_t> pixels = readPixels();
    PixelBox box;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Each pixel is four bytes with red first. A pixel is lit only when red exceeds the
            // threshold, so with the default 0 any non-zero red counts.
            if (pixels[(static_cast<size_t>(y) * width + x) * 4] <= threshold)
                continue;
            // The first lit pixel opens the box on itself and later ones only widen it, so a frame
            // with none returns the empty box.
            if (box.empty) {
                box = PixelBox{false, x, y, x, y};
                continue;
            }
            box.minX = std::min(box.minX, x);
            box.maxX = std::max(box.maxX, x);
            box.minY = std::min(box.minY, y);
            box.maxY = std::max(box.maxY, y);
        }
    }
    return box;
}

int EffectsGlTest::litPixelCount(int threshold) const
{
    const std::vector<uint8_t> pixels = readPixels();
    int lit = 0;
    // Steps over whole pixels and reads only their red byte.
    for (size_t i = 0; i < pixels.size(); i += 4)
        lit += pixels[i] > threshold ? 1 : 0;
    return lit;
}
