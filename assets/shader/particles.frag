#version 430 core
in float fade;

// Texture unit 0: the foam bubble image.
uniform sampler2D foamImage;

out vec4 color;

const vec3 kFoamTint = vec3(1.0, 0.98, 0.92); // beer foam is a warm white

void main()
{
    // The sprite's coordinates run from its lower-left corner (the draw sets that origin).
    vec2 foamUv = gl_PointCoord;
    vec4 foam = texture(foamImage, foamUv);
    float alpha = foam.a * fade;
    if (alpha < 0.02)
        discard;
    // Each bubble a little darker underneath, as if lit from above: the cloud keeps some depth.
    float shade = mix(0.8, 1.0, foamUv.y);
    color = vec4(foam.rgb * kFoamTint * shade, alpha);
}
