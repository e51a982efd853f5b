#version 430 core
// The scene program: every textured object, the floor and goals, and the heads-up overlay.
// Phong lighting with one directional and one point light is worked out here, per vertex.
// On a software rasteriser every fragment runs every branch of the fragment stage, so light
// computed there would be paid by the unlit floor and overlay too (the largest surfaces);
// per vertex it costs next to nothing, and the models are fine enough to carry it.

layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;

out VertexData {
    vec2 uv;
    vec3 diffuseLight;  // ambient and diffuse light, times the surface colour
    vec3 specularLight; // added on top
} vert;

struct DirectionalLight { vec3 color; vec3 direction; };
struct PointLight { vec3 color; vec3 position; vec3 attenuation; };

uniform mat4 modelMatrix;
uniform mat4 viewProjMatrix;
uniform mat3 normalMatrix;
uniform int noiseRendering;
uniform DirectionalLight dirL;
uniform PointLight pointL;
uniform vec3 camera_world;
uniform vec3 materialCoefficients; // x ambient, y diffuse, z specular factor
uniform float specularAlpha;
uniform float ambientBrightness;   // scales the whole lit colour

// The noise ball samples a slice through its own model space: the pattern is fixed to the
// ball and rolls with it. The slice is tilted so that no model axis lines up with it, and
// its scale (0.01 texture widths, about 2.6 texels, per unit) gives the radius-4.5 ball a
// dozen coarse noise cells across.
const vec3 kSliceU = vec3(0.0094, 0.0, -0.0034);
const vec3 kSliceV = vec3(0.0012, 0.0094, 0.0033);

// l runs from the surface to the light, unnormalised. Adds the light's diffuse factor to
// diffuse and its highlight to specular.
void phong(vec3 n, vec3 l, vec3 v, vec3 lightColor, float attenuation, inout vec3 diffuse, inout vec3 specular)
{
    l = normalize(l);
    vec3 r = reflect(-l, n);
    diffuse += materialCoefficients.y * lightColor * max(0.0, dot(n, l)) * attenuation;
    specular += materialCoefficients.z * lightColor * pow(max(0.0, dot(r, v)), specularAlpha) * attenuation;
}

void main()
{
    vec3 positionWorld = (modelMatrix * vec4(position, 1.0)).xyz;
    vert.uv = noiseRendering == 1 ? vec2(dot(position, kSliceU), dot(position, kSliceV)) : uv;
    gl_Position = viewProjMatrix * vec4(positionWorld, 1.0);

    vec3 n = normalize(normalMatrix * normal);
    vec3 v = normalize(camera_world - positionWorld);
    vec3 diffuse = vec3(materialCoefficients.x);
    vec3 specular = vec3(0.0);
    phong(n, -dirL.direction, v, dirL.color, 1.0, diffuse, specular);
    vec3 toPoint = pointL.position - positionWorld;
    float d = length(toPoint);
    float attenuation = 1.0 / (pointL.attenuation.x + d * pointL.attenuation.y + d * d * pointL.attenuation.z);
    phong(n, toPoint, v, pointL.color, attenuation, diffuse, specular);
    vert.diffuseLight = diffuse * ambientBrightness;
    vert.specularLight = specular * ambientBrightness;
}
