#pragma once

#include <GL/glew.h>

// The foam's program as it was before its sprites were sized in the vertex stage: a geometry
// stage made each point sprite. A test draws the same particles through both (with
// ParticleSystem::setRenderProgram) and compares the pictures.
class EarlierFoamProgram {
public:
    EarlierFoamProgram();
    ~EarlierFoamProgram();
    EarlierFoamProgram(const EarlierFoamProgram&) = delete;
    EarlierFoamProgram& operator=(const EarlierFoamProgram&) = delete;

    GLuint handle = 0;
};
