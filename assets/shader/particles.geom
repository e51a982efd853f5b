#version 430 core
// Each particle becomes a small screen-facing quad. Kept small: on a software rasteriser
// the foam's cost is the pixels it covers.
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

uniform mat4 ProjectionMatrix;

in float timeToLive[];

out vec2 foamUv;
out float fade;

const float kRadius = 0.2;            // world units: half the quad's side
const float kMaxScreenRadius = 0.035; // in normalised device units: a cap for foam near the eye
const float kFadeTime = 1.5;          // seconds: particles fade out over their last ones

void main()
{
    vec4 clip = ProjectionMatrix * gl_in[0].gl_Position;
    if (clip.w <= 0.0)
        return; // behind the eye

    vec2 radius = kRadius * vec2(ProjectionMatrix[0][0], ProjectionMatrix[1][1]) / clip.w;
    radius *= min(1.0, kMaxScreenRadius / radius.y);
    float alpha = clamp(timeToLive[0] / kFadeTime, 0.0, 1.0);

    const vec2 corners[4] = vec2[4](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, 1.0));
    for (int i = 0; i < 4; ++i) {
        gl_Position = clip + vec4(corners[i] * radius * clip.w, 0.0, 0.0);
        foamUv = corners[i] * 0.5 + 0.5;
        fade = alpha;
        EmitVertex();
    }
    EndPrimitive();
}
