// Model pixels for the plain variants: texture (bit 4) x multiply colour + add colour, alpha
// from the texture times the draw's alpha; the alpha test (bit 24) drops pixels whose alpha is
// below the reference in register 8 w.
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
#if (SHADER_NUMBER & 0x1000000) != 0
  if (fragColor.a < pc[8].w) discard;
#endif
}
