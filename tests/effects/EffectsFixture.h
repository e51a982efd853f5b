#pragma once

#include "tests/support/GlContext.h"
#include "tests/support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

// Lit pixels of a read-back frame, inclusive, x from the left and y from the bottom.
struct PixelBox {
    bool empty = true;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// A rendering test in its own assets/ tree, made the working directory, so the effects'
// fixed asset paths resolve to fixtures and never to the generated game assets.
class EffectsGlTest : public GlTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Copies a file of the repository (a path relative to its root) into the tree.
    void copyFromRepository(const std::string& relative, const std::string& target);
    void copyRepositoryShaders(const std::vector<std::string>& names);
    std::string write(const std::string& relative, const std::string& bytes);
    void writePng(const std::string& relative, int w, int h, const std::vector<unsigned char>& rgba);
    void writeJpg(const std::string& relative, int w, int h, const std::vector<unsigned char>& rgb);

    void clearFrame();
    // Pixels whose red channel exceeds the threshold.
    PixelBox litBox(int threshold = 0) const;
    int litPixelCount(int threshold = 0) const;

    std::string repositoryRoot;
    std::unique_ptr<TempDir> tree;

private:
    std::unique_ptr<ScopedWorkingDirectory> workingDirectory;
};
