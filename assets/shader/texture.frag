#version 430 core
// The scene program's fragments, in these modes:
// hudRendering 1: unlit, the texel as it is (the overlay, floor and goals), and fully
//   transparent texels discarded;
// hudRendering 2: the same for a boost gauge, whose texture runs along its bar (u 0 empty to
//   1 full): beyond gaugeLevel the bar is shown as its empty track, a plain grey that stands
//   out from the grass and the walls behind it;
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

// Shares of the image that the veins and the cream patches cover (means over its texels): what
// a pixel shows once it covers many texels. The noise itself averages out in the smaller mip
// levels, where the veins (drawn where it is near zero) would otherwise flood the whole ball.
const float kVeinShare = 0.14;
const float kCreamShare = 0.28;

// Cream foam with amber marbling: coarse patches from one octave, thin veins where the
// two-octave sum crosses zero, a little grain from the finest octaves. With detail 0 (a
// distant ball) the features give way to their shares, so it keeps its colour, smaller.
vec3 foamColor(vec4 noise, float detail)
{
    vec4 n = noise - 0.5;
    float vein = mix(kVeinShare, 1.0 - smoothstep(0.0, 0.02, abs(n.g)), detail);
    float cream = mix(kCreamShare, smoothstep(-0.4, 0.9, n.r * 6.0), detail);
    vec3 foam = mix(kFoam, kCream, cream);
    return mix(foam, kAmber, vein * 0.7) * (1.0 + (n.a - n.g) * 3.0 * detail);
}

void main()
{
    vec4 texel = texture(diffuseTexture, vert.uv);
    if (hudRendering != 0 && texel.a == 0.0)
        discard;
    if (hudRendering == 2 && vert.uv.x > gaugeLevel)
        texel = vec4(vec3(0.62 + 0.3 * dot(texel.rgb, vec3(0.299, 0.587, 0.114))), texel.a * 0.9);
    // 1 while a texel covers two pixels or more, 0 once a pixel spans one and a half texels:
    // features thinner than a pixel would only flicker.
    vec2 texels = vert.uv * vec2(textureSize(diffuseTexture, 0));
    float span = max(length(dFdx(texels)), length(dFdy(texels)));
    float detail = 1.0 - smoothstep(0.5, 1.5, span);
    vec3 base = noiseRendering == 1 ? foamColor(texel, detail) : texel.rgb;
    vec4 lit = vec4(base * vert.diffuseLight + vert.specularLight, 1.0);
    color = hudRendering != 0 ? texel : lit;
}
