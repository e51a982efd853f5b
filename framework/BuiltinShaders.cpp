/*
 * Builds the GLSL source of a fixed set of shader programs and keeps them in one map from a
 * program name to its vertex and fragment source. Each stage is the version line followed by
 * shared pieces joined in the order GLSL needs: structs before the uniforms of that type, material
 * uniforms before the functions reading them, phong() before lightColor(). Single-light programs
 * use dirL and pointL, while the multi-light ones loop over uniform arrays and pass an extra
 * specular colour. Gouraud programs light each vertex by substituting a call into a placeholder;
 * the others light each fragment.
 */
#include "framework/BuiltinShaders.h"

#include <string_view>

namespace {
// The stages are put together from the pieces below; every entry keeps its own copy.

const char* const kVersion = "#version 430 core\n";

// Only vertex stages include this piece; normalMatrix is applied to normals, modelMatrix to
// positions.
const char* const kTransformUniforms = R"(
uniform mat4 modelMatrix;
uniform mat4 viewProjMatrix;
uniform mat3 normalMatrix;
)";

// Must come before kSingleLight, kLightArrays and the Cook-Torrance stage, which declare uniforms
// of these types.
const char* const kLightStructs = R"(
struct DirectionalLight { vec3 color; vec3 direction; };
struct PointLight { vec3 color; vec3 position; vec3 attenuation; };
struct SpotLight { vec3 color; vec3 position; vec3 direction; vec3 attenuation; float outerCone; float innerCone; };
)";

// Precedes the light pieces and kFragmentMainStart, which read materialCoefficients, specularAlpha
// and camera_world; the Cook-Torrance stage leaves it out because it declares its own camera_world
// and materialCoefficients.
const char* const kPhongMaterial = R"(
uniform vec3 camera_world;
uniform vec3 materialCoefficients; // x ambient, y diffuse, z specular factor
uniform float specularAlpha;
)";

// l runs from the surface to the light, unnormalised; attenuation is constant, linear, quadratic.
const char* const kPhongTerm = R"(
vec3 phong(vec3 n, vec3 l, vec3 v, vec3 diffuseC, float diffuseF, vec3 specularC, float specularF,
           float alpha, bool attenuate, vec3 attenuation)
{
    float d = length(l);
    l = l / d;
    float att = 1.0;
    if (attenuate)
        att = 1.0 / (attenuation.x + d * attenuation.y + d * d * attenuation.z);
    vec3 r = reflect(-l, n);
    return (diffuseF * diffuseC * max(0.0, dot(n, l)) + specularF * specularC * pow(max(0.0, dot(r, v)), alpha)) * att;
}
)";

// The ambient term uses the base colour only; the directional light is never attenuated, while the
// point light is, e.g. attenuation (1, 0.1, 0.01) at distance 10 gives 1 / (1 + 1 + 1) = 1/3.
const char* const kSingleLight = R"(
uniform DirectionalLight dirL;
uniform PointLight pointL;

vec3 lightColor(vec3 base, vec3 n, vec3 v, vec3 p)
{
    float kd = materialCoefficients.y;
    float ks = materialCoefficients.z;
    vec3 c = base * materialCoefficients.x;
    c += phong(n, -dirL.direction, v, dirL.color * base, kd, dirL.color, ks, specularAlpha, false, vec3(0.0));
    c += phong(n, pointL.position - p, v, pointL.color * base, kd, pointL.color, ks, specularAlpha, true,
               pointL.attenuation);
    return c;
}
)";

const char* const kLightArrays = R"(
#define MAX_LIGHTS 10
uniform int numDirectionalLights;
uniform int numPointLights;
uniform int numSpotLights;
uniform DirectionalLight dLights[MAX_LIGHTS];
uniform PointLight pLights[MAX_LIGHTS];
uniform SpotLight spLights[MAX_LIGHTS];

// 1 inside half the inner cone, 0 outside half the outer cone (both full angles, radians).
float spotVisibility(SpotLight light, vec3 p)
{
    vec3 ls = normalize(p - light.position);
    float angle = acos(dot(ls, light.direction));
    float outerHalf = light.outerCone / 2.0;
    float innerHalf = light.innerCone / 2.0;
    float t = clamp((outerHalf - angle) / (outerHalf - innerHalf), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}
)";

// specColor scales every light's specular colour (a specular map, an environment).
const char* const kMultiLight = R"(
vec3 lightColor(vec3 base, vec3 n, vec3 v, vec3 p, vec3 specColor)
{
    float kd = materialCoefficients.y;
    float ks = materialCoefficients.z;
    vec3 c = base * materialCoefficients.x;
    for (int i = 0; i < MAX_LIGHTS; i++) {
        if (i < numDirectionalLights)
            c += phong(n, -dLights[i].direction, v, dLights[i].color * base, kd, dLights[i].color * specColor, ks,
                       specularAlpha, false, vec3(0.0));
        if (i < numPointLights)
            c += phong(n, pLights[i].position - p, v, pLights[i].color * base, kd, pLights[i].color * specColor, ks,
                       specularAlpha, true, pLights[i].attenuation);
        if (i < numSpotLights) {
            vec3 spot = spotVisibility(spLights[i], p) * spLights[i].color;
            c += phong(n, spLights[i].position - p, v, spot * base, kd, spot * specColor, ks, specularAlpha, true,
                       spLights[i].attenuation);
        }
    }
    return c;
}
)";

// The VertexData block matches kColorFragment's so the two stages link; only diffuseColor reaches
// the colour.
const char* const kColorVertex = R"(
layout(location = 0) in vec3 position;
out VertexData { vec3 position_world; } vert;
uniform mat4 modelMatrix;
uniform mat4 viewProjMatrix;
void main() { gl_Position = viewProjMatrix * modelMatrix * vec4(position, 1.0); }
)";

// A flat colour with no lighting, so this program needs no light or material uniforms.
const char* const kColorFragment = R"(
in VertexData { vec3 position_world; } vert;
uniform vec3 diffuseColor;
out vec4 color;
void main() { color = vec4(diffuseColor, 1.0); }
)";

// Kept apart from the main so the block comes after the light pieces and before main(), which
// writes vert.
const char* const kGouraudBlock = "out VertexData { vec3 position_world; vec3 normal_world; vec4 color; } vert;\n";

// LIGHT_COLOR is a placeholder that gouraudVertex replaces with the chosen lightColor call, so one
// main serves both light models.
const char* const kGouraudVertexMain = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform vec3 diffuseColor;
void main()
{
    vert.normal_world = normalMatrix * normal;
    vert.position_world = (modelMatrix * vec4(position, 1.0)).xyz;
    gl_Position = viewProjMatrix * vec4(vert.position_world, 1.0);
    vec3 n = normalize(vert.normal_world);
    vec3 v = normalize(camera_world - vert.position_world);
    vert.color = vec4(LIGHT_COLOR, 1.0);
}
)";

// Only passes on the colour lit in the vertex stage, interpolated across the triangle.
const char* const kGouraudFragment = R"(
in VertexData { vec3 position_world; vec3 normal_world; vec4 color; } vert;
out vec4 color;
void main() { color = vert.color; }
)";

// Shared by the per-pixel Phong programs and Cook-Torrance; fragments receive world position and
// unnormalised normal.
const char* const kPhongVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
out VertexData { vec3 position_world; vec3 normal_world; } vert;
void main()
{
    vert.normal_world = normalMatrix * normal;
    vert.position_world = (modelMatrix * vec4(position, 1.0)).xyz;
    gl_Position = viewProjMatrix * vec4(vert.position_world, 1.0);
}
)";

// Adds uv at attribute location 2 to the Phong vertex outputs, for all four textured programs.
const char* const kTextureVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
out VertexData { vec3 position_world; vec3 normal_world; vec2 uv; } vert;
void main()
{
    vert.normal_world = normalMatrix * normal;
    vert.position_world = (modelMatrix * vec4(position, 1.0)).xyz;
    vert.uv = uv;
    gl_Position = viewProjMatrix * vec4(vert.position_world, 1.0);
}
)";

// Fragment heads: the interface block, n and v, and the base colour.
const char* const kPhongFragmentHead = R"(
in VertexData { vec3 position_world; vec3 normal_world; } vert;
out vec4 color;
uniform vec3 diffuseColor;
)";

// Specular and environment heads append one more sampler to this piece.
const char* const kTextureFragmentHead = R"(
in VertexData { vec3 position_world; vec3 normal_world; vec2 uv; } vert;
out vec4 color;
uniform sampler2D diffuseTexture;
)";

// Left open: the body piece and a closing brace from phongFragment finish main(), using n, v and
// the head's inputs.
const char* const kFragmentMainStart = R"(
void main()
{
    vec3 n = normalize(vert.normal_world);
    vec3 v = normalize(camera_world - vert.position_world);
)";

// Needs kLightStructs and kLightArrays joined before it, for the light types, MAX_LIGHTS, the
// arrays and spotVisibility. The ambient term is diffuseColor * alpha, and each light adds its
// colour times diffuseColor times the Cook-Torrance factor.
const char* const kCookTorranceFragment = R"(
in VertexData { vec3 position_world; vec3 normal_world; } vert;
out vec4 color;
uniform vec3 camera_world;
uniform vec3 diffuseColor;
uniform vec3 materialCoefficients; // x roughness m, y reflectance at normal incidence F0, z diffuse reflectivity k
uniform float alpha;               // ambient factor

float cookTorrance(vec3 n, vec3 l, vec3 v, bool attenuate, vec3 attenuation)
{
    float m = materialCoefficients.x;
    float F0 = materialCoefficients.y;
    float k = materialCoefficients.z;
    float d = length(l);
    l = l / d;
    float att = 1.0;
    if (attenuate)
        att = 1.0 / (attenuation.x + d * attenuation.y + d * d * attenuation.z);
    float NdotL = max(dot(n, l), 0.0);
    float rs = 0.0;
    if (NdotL > 0.0) {
        vec3 h = normalize(l + v);
        float NdotH = max(dot(n, h), 0.0);
        float NdotV = max(dot(n, v), 0.0);
        float VdotH = max(dot(v, h), 0.0);
        float G = min(1.0, min(2.0 * NdotH * NdotV / VdotH, 2.0 * NdotH * NdotL / VdotH));
        float m2 = m * m;
        float NdotH2 = NdotH * NdotH;
        float D = exp((NdotH2 - 1.0) / (m2 * NdotH2)) / (4.0 * m2 * NdotH2 * NdotH2);
        float F = pow(1.0 - VdotH, 5.0) * (1.0 - F0) + F0;
        rs = F * G * D / (NdotV * NdotL * 3.14);
    }
    return NdotL * (k + (1.0 - k) * rs) * att;
}

void main()
{
    vec3 n = normalize(vert.normal_world);
    vec3 v = normalize(camera_world - vert.position_world);
    vec3 p = vert.position_world;
    vec3 c = diffuseColor * alpha;
    for (int i = 0; i < MAX_LIGHTS; i++) {
        if (i < numDirectionalLights)
            c += dLights[i].color * diffuseColor * cookTorrance(n, -normalize(dLights[i].direction), v, false, vec3(0.0));
        if (i < numPointLights)
            c += pLights[i].color * diffuseColor * cookTorrance(n, pLights[i].position - p, v, true, pLights[i].attenuation);
        if (i < numSpotLights)
            c += spotVisibility(spLights[i], p) * spLights[i].color * diffuseColor
                 * cookTorrance(n, spLights[i].position - p, v, true, spLights[i].attenuation);
    }
    color = vec4(c, 1.0);
}
)";

// Concatenates the pieces in the order given; each const char* or std::string converts to a
// string_view.
std::string join(std::initializer_list<std::string_view> pieces)
{
    // Starts empty, so an empty list gives an empty source.
    std::string text;
    for (std::string_view piece : pieces)
        text += piece;
    return text;
}

// Builds the per-vertex lighting stage for either light model, with lightCall as the expression
// giving the vertex colour.
std::string gouraudVertex(std::string_view lights, std::string_view lightCall)
{
    // Light pieces come after kPhongTerm because lightColor calls phong().
    std::string text = join({kVersion, kTransformUniforms, kLightStructs, kPhongMaterial, kPhongTerm, lights,
                             kGouraudBlock, kGouraudVertexMain});
    // Appears once, in kGouraudVertexMain, so find locates it.
    const std::string placeholder = "LIGHT_COLOR";
    // E.g. the single-light variant turns vec4(LIGHT_COLOR, 1.0) into
    // vec4(lightColor(diffuseColor, n, v, vert.position_world), 1.0).
    return text.replace(text.find(placeholder), placeholder.size(), lightCall);
}

// A per-pixel Phong fragment stage: head, lights, then the lines that finish main().
std::string phongFragment(std::string_view head, std::string_view lights, std::string_view body)
{
    // The head precedes kPhongTerm and the lights so its inputs and samplers are declared before
    // main uses them.
    return join({kVersion, kLightStructs, kPhongMaterial, head, kPhongTerm, lights, kFragmentMainStart, body, "}\n"});
}

// Returns ten programs; every pair is (vertex source, fragment source).
std::unordered_map<std::string, std::pair<std::string, std::string>> makeBuiltinShaders()
{
    // kLightArrays must precede kMultiLight, which uses MAX_LIGHTS, the arrays and spotVisibility.
    const std::string multiLight = join({kLightArrays, kMultiLight});
    const std::string phongVertex = join({kVersion, kTransformUniforms, kPhongVertex});
    const std::string textureVertex = join({kVersion, kTransformUniforms, kTextureVertex});
    const std::string gouraudFragment = join({kVersion, kGouraudFragment});
    // The specular texture supplies the specColor passed to the multi-light lightColor.
    const std::string specularMapHead = join({kTextureFragmentHead, "uniform sampler2D specularTexture;\n"});
    // The cube map is sampled along the reflected view direction and the result scales the
    // specular colour.
    const std::string environmentMapHead = join({kTextureFragmentHead, "uniform samplerCube cubeMap;\n"});

    // Every textured body starts by taking the base colour from diffuseTexture instead of
    // diffuseColor.
    const std::string_view textureBase = "    vec3 base = texture(diffuseTexture, vert.uv).rgb;\n";
    const std::string textureBody =
        join({textureBase, "    color = vec4(lightColor(base, n, v, vert.position_world), 1.0);\n"});
    // vec3(1.0) as specColor leaves each light's specular colour as it is.
    const std::string textureBonusBody =
        join({textureBase, "    color = vec4(lightColor(base, n, v, vert.position_world, vec3(1.0)), 1.0);\n"});
    const std::string specularMapBody =
        join({textureBase, "    vec3 specColor = texture(specularTexture, vert.uv).rgb;\n",
              "    color = vec4(lightColor(base, n, v, vert.position_world, specColor), 1.0);\n"});
    const std::string environmentMapBody =
        join({textureBase, "    vec3 envColor = texture(cubeMap, normalize(reflect(-v, n))).rgb;\n",
              "    color = vec4(lightColor(base, n, v, vert.position_world, envColor), 1.0);\n"});

    // Variants named Bonus use the light arrays and the five-argument lightColor; the others use
    // one directional and one point light.
    return {
        {"color", {join({kVersion, kColorVertex}), join({kVersion, kColorFragment})}},
        {"phongGouraud",
         {gouraudVertex(kSingleLight, "lightColor(diffuseColor, n, v, vert.position_world)"), gouraudFragment}},
        {"phongGouraudBonus",
         {gouraudVertex(multiLight, "lightColor(diffuseColor, n, v, vert.position_world, vec3(1.0))"),
          gouraudFragment}},
        {"phongPhong",
         {phongVertex, phongFragment(kPhongFragmentHead, kSingleLight,
                                     "    color = vec4(lightColor(diffuseColor, n, v, vert.position_world), 1.0);\n")}},
        {"phongPhongBonus",
         {phongVertex,
          phongFragment(kPhongFragmentHead, multiLight,
                        "    color = vec4(lightColor(diffuseColor, n, v, vert.position_world, vec3(1.0)), 1.0);\n")}},
        {"texture", {textureVertex, phongFragment(kTextureFragmentHead, kSingleLight, textureBody)}},
        {"textureBonus", {textureVertex, phongFragment(kTextureFragmentHead, multiLight, textureBonusBody)}},
        {"specularMap", {textureVertex, phongFragment(specularMapHead, multiLight, specularMapBody)}},
        {"environmentMap", {textureVertex, phongFragment(environmentMapHead, multiLight, environmentMapBody)}},
        {"cookTorrance", {phongVertex, join({kVersion, kLightStructs, kLightArrays, kCookTorranceFragment})}},
    };
}
}

// Built once during static initialisation; lookups afterwards read the stored strings.
const std::unordered_map<std::string, std::pair<std::string, std::string>> builtinShaders = makeBuiltinShaders();
