#pragma once

#include <GL/glew.h>

// Linear filtering without mip-maps and edges clamped on every axis, for the texture bound
// to `target`: images that are shown whole (the sky's faces, the foam blob), never tiled.
void setLinearClampSampling(GLenum target);
