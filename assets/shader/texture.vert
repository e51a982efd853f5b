#version 430 core
// The scene program: every textured object, the floor and goals, and the heads-up overlay.

layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;

out VertexData {
    vec3 position_world;
    vec3 normal_world;
    vec2 uv;
    vec3 position_model; // the noise ball's pattern is fixed to the ball, so it rolls with it
} vert;

uniform mat4 modelMatrix;
uniform mat4 viewProjMatrix;
uniform mat3 normalMatrix;

void main()
{
    vert.position_world = (modelMatrix * vec4(position, 1.0)).xyz;
    vert.normal_world = normalMatrix * normal;
    vert.uv = uv;
    vert.position_model = position;
    gl_Position = viewProjMatrix * vec4(vert.position_world, 1.0);
}
