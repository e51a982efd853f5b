#version 430 core
// The scene program: every textured object, the floor and goals, and the heads-up overlay.

layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;

out VertexData {
    vec3 position_world;
    vec3 normal_world;
    vec2 uv;
} vert;

uniform mat4 modelMatrix;
uniform mat4 viewProjMatrix;
uniform mat3 normalMatrix;
uniform int noiseRendering;

// The noise ball samples a slice through its own model space: the pattern is fixed to the
// ball and rolls with it. The slice is tilted so that no model axis lines up with it, and
// its scale (0.01 texture widths, about 2.6 texels, per unit) gives the radius-4.5 ball a
// dozen coarse noise cells across.
const vec3 kSliceU = vec3(0.0094, 0.0, -0.0034);
const vec3 kSliceV = vec3(0.0012, 0.0094, 0.0033);

void main()
{
    vert.position_world = (modelMatrix * vec4(position, 1.0)).xyz;
    vert.normal_world = normalMatrix * normal;
    vert.uv = noiseRendering == 1 ? vec2(dot(position, kSliceU), dot(position, kSliceV)) : uv;
    gl_Position = viewProjMatrix * vec4(vert.position_world, 1.0);
}
