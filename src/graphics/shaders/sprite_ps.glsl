// Sprite pixels, pixel shaders 0-255 keyed by the draw state:
//   bits 0-1 draw filter, 3 surface has alpha, 6 clip, 7 Y'CbCr samples (bits 2, 4 and 5 only
//   tell that the colours are not neutral; the arithmetic below covers them all).
// c = tex.rgb x mul.rgb + add.rgb; a = (has alpha ? tex.a : 1) x mul.a x clip, clip being the
// clip texture's alpha at this view pixel inside the clip rectangle and 0 outside. Multiply
// outputs mix(1, c, a) for a destination-times-source blend, screen c x a.
layout(std140) uniform PSConstants {
  vec4 pc[4];  // multiply; add; clip left, top, right, bottom; 1 / clip texture size
};
uniform sampler2D tex0;
uniform sampler2D tex1;

in vec2 uv;
noperspective in vec2 viewPixel;
out vec4 fragColor;

#define DRAW_FILTER (SHADER_NUMBER & 3)

// BT.601, limited range: Y 16-235, Cb and Cr 16-240.
vec3 FromYCbCr(vec3 s) {
  float y = 1.164384 * (s.x - 16.0 / 255.0);
  float cb = s.y - 128.0 / 255.0;
  float cr = s.z - 128.0 / 255.0;
  return clamp(vec3(y + 1.596027 * cr, y - 0.391762 * cb - 0.812968 * cr, y + 2.017232 * cb),
               0.0, 1.0);
}

void main() {
  vec4 t = texture(tex0, uv);
#if (SHADER_NUMBER & 128) != 0
  t.rgb = FromYCbCr(t.rgb);
#endif
  vec3 c = t.rgb * pc[0].rgb + pc[1].rgb;
#if (SHADER_NUMBER & 8) != 0
  float a = t.a * pc[0].a;
#else
  float a = pc[0].a;
#endif
#if (SHADER_NUMBER & 64) != 0
  bool inside = viewPixel.x >= pc[2].x && viewPixel.y >= pc[2].y && viewPixel.x < pc[2].z &&
                viewPixel.y < pc[2].w;
  a *= inside ? texture(tex1, (viewPixel - pc[2].xy) * pc[3].xy).a : 0.0;
#endif
#if DRAW_FILTER == 2
  fragColor = vec4(mix(vec3(1.0), c, a), a);
#elif DRAW_FILTER == 3
  fragColor = vec4(c * a, a);
#else
  fragColor = vec4(c, a);
#endif
}
