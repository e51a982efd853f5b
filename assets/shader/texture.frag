#version 430 core
// Per-pixel Phong with one directional and one point light, in three modes:
// hudRendering 1: unlit, the texel as it is (the overlay, gauges, floor and goals);
// noiseRendering 1: the ball, coloured from the noise texture on unit 0;
// otherwise: the diffuse texture, lit. The frame is fill-bound on software renderers,
// so the heads-up mode leaves as early as it can.

in VertexData {
    vec3 position_world;
    vec3 normal_world;
    vec2 uv;
} vert;

out vec4 color;

struct DirectionalLight { vec3 color; vec3 direction; };
struct PointLight { vec3 color; vec3 position; vec3 attenuation; };

uniform DirectionalLight dirL;
uniform PointLight pointL;
uniform vec3 camera_world;
uniform vec3 materialCoefficients; // x ambient, y diffuse, z specular factor
uniform float specularAlpha;
uniform float ambientBrightness;   // scales the whole lit colour
uniform sampler2D diffuseTexture;
uniform int noiseRendering;
uniform int hudRendering;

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

// l runs from the surface to the light, unnormalised.
vec3 phong(vec3 n, vec3 l, vec3 v, vec3 lightColor, vec3 base, float attenuation)
{
    l = normalize(l);
    vec3 r = reflect(-l, n);
    vec3 diffuse = materialCoefficients.y * lightColor * base * max(0.0, dot(n, l));
    vec3 specular = materialCoefficients.z * lightColor * pow(max(0.0, dot(r, v)), specularAlpha);
    return (diffuse + specular) * attenuation;
}

// Software renderers run every branch for every fragment, so all modes share one texture
// fetch (the vertex stage picks the coordinates) and the lighting stays plain.
void main()
{
    vec4 texel = texture(diffuseTexture, vert.uv);
    if (hudRendering == 1) {
        if (texel.a == 0.0)
            discard;
        color = texel;
        return;
    }

    vec3 base = noiseRendering == 1 ? foamColor(texel) : texel.rgb;
    vec3 n = normalize(vert.normal_world);
    vec3 v = normalize(camera_world - vert.position_world);

    vec3 lit = base * materialCoefficients.x;
    lit += phong(n, -dirL.direction, v, dirL.color, base, 1.0);
    vec3 toPoint = pointL.position - vert.position_world;
    float d = length(toPoint);
    float attenuation = 1.0 / (pointL.attenuation.x + d * pointL.attenuation.y + d * d * pointL.attenuation.z);
    lit += phong(n, toPoint, v, pointL.color, base, attenuation);
    color = vec4(lit * ambientBrightness, 1.0);
}
