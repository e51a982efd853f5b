#version 430 core
// Each particle is one point sprite, a screen-facing square of its size in pixels. Sizing it
// here, with no geometry stage, keeps the foam's cost to one vertex a particle: a software
// rasteriser runs a geometry stage one primitive at a time, on the drawing thread.
//
// The particle's position record: world position, then seconds to live in w. The location
// is explicit because the program binds the name "position" to location 1 before linking.
layout(location = 0) in vec4 position;

uniform mat4 ModelViewMatrix;
uniform mat4 ProjectionMatrix;
uniform float ViewportHeight; // pixels of the view the foam is drawn in

out float fade;

const float kRadius = 0.2;            // world units: half the square's side
const float kMaxScreenRadius = 0.035; // in normalised device units: a cap for foam near the eye
const float kFadeTime = 1.5;          // seconds: particles fade out over their last ones

void main()
{
    vec4 eye = ModelViewMatrix * vec4(position.xyz, 1.0);
    // The model-view matrix scales w along with x, y and z: divide it out, so the sprite is
    // sized in world units.
    vec4 clip = ProjectionMatrix * (eye / eye.w);
    fade = clamp(position.w / kFadeTime, 0.0, 1.0);
    if (clip.w <= 0.0) {
        // Behind the eye: placed beyond the far plane, where clipping drops the point.
        gl_Position = vec4(0.0, 0.0, 2.0, 1.0);
        gl_PointSize = 1.0;
        return;
    }
    // Half the side in normalised device units (the projection keeps pixels square), capped.
    float radius = min(kRadius * ProjectionMatrix[1][1] / clip.w, kMaxScreenRadius);
    gl_Position = clip;
    gl_PointSize = radius * ViewportHeight;
}
