#version 430 core
// The scene program's fragments, in these modes:
// hudRendering 1: unlit, the texel as it is (the overlay, floor and goals), and fully
//   transparent texels discarded;
// hudRendering 2: the same for a boost gauge, whose texture runs along its bar (u 0 empty to
//   1 full): beyond gaugeLevel the bar is shown dimmed, as its empty track;
// noiseRendering 1: the ball, coloured from the noise texture on unit 0, lit;
// otherwise: the diffuse texture, lit.
// Software renderers run every branch for every fragment, so all modes share one texture
// fetch (the vertex stage picks the coordinates and works out the light).

in VertexData {
    vec2 uv;
    vec3 diffuseLight;
    vec3 specularLight;
} vert;

out vec4 color;

uniform sampler2D diffuseTexture;
uniform int noiseRendering;
uniform int hudRendering;
uniform float gaugeLevel;

// Noise texture: R one octave of Perlin noise, G two, B three, A four, each byte centred
// on 0.5. R swings about +-0.16 around it, the sums of more octaves a little more.
const vec3 kFoam = vec3(1.0, 0.96, 0.86);
const vec3 kCream = vec3(0.95, 0.80, 0.52);
const vec3 kAmber = vec3(0.78, 0.42, 0.08);

// Cream foam with amber marbling: coarse patches from one octave, thin veins where the
// two-octave sum crosses zero, a little grain from the finest octaves.
vec3 foamColor(vec4 noise)
{
    vec4 n = noise - 0.5;
    float vein = 1.0 - smoothstep(0.0, 0.02, abs(n.g));
    vec3 foam = mix(kFoam, kCream, smoothstep(-0.4, 0.9, n.r * 6.0));
    return mix(foam, kAmber, vein * 0.7) * (1.0 + (n.a - n.g) * 3.0);
}

void main()
{
    vec4 texel = texture(diffuseTexture, vert.uv);
    if (hudRendering != 0 && texel.a == 0.0)
        discard;
    if (hudRendering == 2 && vert.uv.x > gaugeLevel)
        texel = vec4(texel.rgb * 0.28, texel.a * 0.75);
    vec3 base = noiseRendering == 1 ? foamColor(texel) : texel.rgb;
    vec4 lit = vec4(base * vert.diffuseLight + vert.specularLight, 1.0);
    color = hudRendering != 0 ? texel : lit;
}
