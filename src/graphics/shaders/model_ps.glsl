// Model pixels for the plain variants: texture (bit 4) x multiply colour + add colour, alpha
// from the texture times the draw's alpha.
layout(std140) uniform PSConstants { vec4 pc[12]; };
uniform sampler2D tex0;

in vec2 uv;
in vec4 mulColor;
in vec4 addColor;
out vec4 fragColor;

void main() {
#if (SHADER_NUMBER & 16) != 0
  vec4 t = texture(tex0, uv);
#else
  vec4 t = vec4(1.0);
#endif
  fragColor = vec4(t.rgb * mulColor.rgb + addColor.rgb, t.a * mulColor.a);
}
