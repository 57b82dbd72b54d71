// Transformed sprite pixels, pixel shaders 0-31 = 16 x textured + 8 x flag B + 4 x alpha
// blending + 2 x flag D + (colour not white): texture x vertex colour x constant colour. Flags B
// and D only pick variants.
layout(std140) uniform PSConstants { vec4 pc[1]; };
uniform sampler2D tex0;

in vec2 uv;
in vec4 vertexColor;
out vec4 fragColor;

void main() {
#if (SHADER_NUMBER & 16) != 0
  fragColor = texture(tex0, uv) * vertexColor * pc[0];
#else
  fragColor = vertexColor * pc[0];
#endif
}
