#pragma once

#include <GL/glew.h>

// A 256x256 RGBA8 texture (immutable storage) of fractal Perlin noise: R holds one octave, G
// two, B three and A four, each octave twice the frequency of the previous. A full mip chain
// of 2x2 means below it, sampled trilinearly. Needs a current GL context; the texture is left
// bound and is never deleted by the game.
GLuint createNoiseTexture();
