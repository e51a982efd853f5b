#pragma once

#include <GL/glew.h>

#include <string>

// A 2D texture from a block-compressed DDS file (DXT1, DXT3 or DXT5) under
// assets/textures/, with the mip levels the file stores (the driver generates the chain
// only for a file of one level), trilinear filtering and repeat wrapping. Loading never prints: a file that cannot be used leaves it not loaded.
class Texture {
public:
    // fileName is relative to assets/textures/, e.g. "groundmap.dds".
    explicit Texture(const std::string& fileName);
    ~Texture();

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    GLuint handle = 0; // valid only while loaded
    bool loaded = false;
};
