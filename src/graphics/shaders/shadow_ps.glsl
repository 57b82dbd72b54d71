// Shadow-map caster pixels (numbers 6 and 6 | 1 << 24): the light depth and its square, which
// the blur then averages into the mean and variance the model programs read. With the alpha
// test (bit 24) texels of the caster's texture (stage 0) below register 0 x are cut out.
layout(std140) uniform PSConstants { vec4 pc[1]; };
uniform sampler2D tex0;

in vec2 uv;
in vec2 depth;
out vec4 fragColor;

void main() {
#if (SHADER_NUMBER & 0x1000000) != 0
  if (texture(tex0, uv).a < pc[0].x) discard;
#endif
  float z = depth.x / depth.y;
  fragColor = vec4(z, z * z, 0.0, 1.0);
}
