#pragma once

#include <GL/glew.h>

// A 256x256 RGBA8 texture (immutable storage, one level) of fractal Perlin noise: R holds
// one octave, G two, B three and A four, each octave twice the frequency of the previous.
// Needs a current GL context; the texture is left bound and is never deleted by the game.
GLuint createNoiseTexture();
