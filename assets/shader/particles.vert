#version 430 core
// The particle's position record: world position, then seconds to live in w. The location
// is explicit because the program binds the name "position" to location 1 before linking.
layout(location = 0) in vec4 position;

uniform mat4 ModelViewMatrix;

out float timeToLive;

void main()
{
    vec4 eye = ModelViewMatrix * vec4(position.xyz, 1.0);
    // The model-view matrix scales w along with x, y and z: divide it out, so the geometry
    // stage sizes its sprites in world units.
    gl_Position = eye / eye.w;
    timeToLive = position.w;
}
