#version 430 core
in vec2 glyphUv;

// Texture unit 0; the glyph's coverage is in the red channel.
uniform sampler2D glyphTexture;
uniform vec3 textColor;

out vec4 color;

void main()
{
    // Coverage as alpha: the game blends with source alpha for the whole run.
    color = vec4(textColor, texture(glyphTexture, glyphUv).r);
}
