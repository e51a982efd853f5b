#version 430 core
layout(location = 0) in vec3 position;

// Projection times the view without its translation: the sky never comes nearer.
uniform mat4 viewProjection;

out vec3 direction;

void main()
{
    direction = position;
    vec4 clip = viewProjection * vec4(position, 1.0);
    // Depth w / w = 1: the sky lies on the far plane, behind everything drawn after it.
    gl_Position = clip.xyww;
}
