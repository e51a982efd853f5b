#version 430 core
// One corner of a glyph quad: xy in the projection's units (window pixels), zw its texture coordinates.
layout(location = 0) in vec4 vertex;

uniform mat4 projection;

out vec2 glyphUv;

void main()
{
    gl_Position = projection * vec4(vertex.xy, 0.0, 1.0);
    glyphUv = vertex.zw;
}
