#version 430 core
// The scene program's unlit modes on their own (texture.vert before it): the floor, the goals'
// frames and nets, the overlay and the boost gauges show their texels as they are.
// hudRendering 1: fully transparent texels discarded;
// hudRendering 2: the same for a boost gauge, whose texture runs along its bar (u 0 empty to
//   1 full): beyond gaugeLevel the bar is shown as its empty track.
// A software renderer runs every branch of a program for every fragment; kept apart from the
// lit program, these surfaces (about half of each view) pay for one texture fetch only.

in VertexData {
    vec2 uv;
    vec3 diffuseLight;
    vec3 specularLight;
} vert;

out vec4 color;

uniform sampler2D diffuseTexture;
uniform int hudRendering;
uniform float gaugeLevel;

void main()
{
    vec4 texel = texture(diffuseTexture, vert.uv);
    if (texel.a == 0.0)
        discard;
    // The empty track: a plain grey that stands out from the grass and the walls behind it.
    if (hudRendering == 2 && vert.uv.x > gaugeLevel)
        texel = vec4(vec3(0.62 + 0.3 * dot(texel.rgb, vec3(0.299, 0.587, 0.114))), texel.a * 0.9);
    color = texel;
}
