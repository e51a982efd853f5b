#version 430 core
// Each particle becomes one screen-facing square, drawn as a point sprite of the square's size in
// pixels: one vertex to set up per particle instead of two triangles, the same pixels covered.
// Kept small: on a software rasteriser the foam's cost is the pixels it covers.
layout(points) in;
layout(points, max_vertices = 1) out;

uniform mat4 ProjectionMatrix;
uniform float ViewportHeight; // pixels of the view the foam is drawn in

in float timeToLive[];

out float fade;

const float kRadius = 0.2;            // world units: half the square's side
const float kMaxScreenRadius = 0.035; // in normalised device units: a cap for foam near the eye
const float kFadeTime = 1.5;          // seconds: particles fade out over their last ones

void main()
{
    vec4 clip = ProjectionMatrix * gl_in[0].gl_Position;
    if (clip.w <= 0.0)
        return; // behind the eye

    // Half the side in normalised device units (the projection keeps pixels square), capped.
    float radius = min(kRadius * ProjectionMatrix[1][1] / clip.w, kMaxScreenRadius);
    gl_Position = clip;
    gl_PointSize = radius * ViewportHeight;
    fade = clamp(timeToLive[0] / kFadeTime, 0.0, 1.0);
    EmitVertex();
    EndPrimitive();
}
