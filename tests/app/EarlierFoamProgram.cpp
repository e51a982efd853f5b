/*
 * Links a three-stage GL program for foam particles: a geometry stage turns each point into a
 * point sprite, and the fragment stage is read from particles.frag. The vertex stage moves
 * positions into eye space and passes their w component on as time to live.
 */
#include "tests/app/EarlierFoamProgram.h"

#include "effects/ParticlePrograms.h"

namespace {

const char* const kVertexStage = R"(#version 430 core
layout(location = 0) in vec4 position;
uniform mat4 ModelViewMatrix;
out float timeToLive;
void main()
{
    vec4 eye = ModelViewMatrix * vec4(position.xyz, 1.0);
    gl_Position = eye / eye.w;
    timeToLive = position.w;
}
)";

// Points at or behind the eye (clip.w <= 0) emit nothing. Sprite size shrinks with distance, is
// capped, and is scaled to pixels by the viewport height, while fade is full once time to live
// reaches 1.5.
const char* const kGeometryStage = R"(#version 430 core
layout(points) in;
layout(points, max_vertices = 1) out;
uniform mat4 ProjectionMatrix;
uniform float ViewportHeight;
in float timeToLive[];
out float fade;
void main()
{
    vec4 clip = ProjectionMatrix * gl_in[0].gl_Position;
    if (clip.w <= 0.0)
        return;
    float radius = min(0.2 * ProjectionMatrix[1][1] / clip.w, 0.035);
    gl_Position = clip;
    gl_PointSize = radius * ViewportHeight;
    fade = clamp(timeToLive[0] / 1.5, 0.0, 1.0);
    EmitVertex();
    EndPrimitive();
}
)";

} // namespace

EarlierFoamProgram::EarlierFoamProgram()
{
    handle = linkShaderProgram({compileShaderSource(GL_VERTEX_SHADER, kVertexStage),
                                compileShaderSource(GL_GEOMETRY_SHADER, kGeometryStage),
                                compileShaderSource(GL_FRAGMENT_SHADER, readTextFile("assets/shader/particles.frag"))});
}

// The program handle is deleted only here; copying is disabled so that no two objects delete the
// same handle.
EarlierFoamProgram::~EarlierFoamProgram()
{
    glDeleteProgram(handle);
}
