// Post-effect pixels by the file index in bits 4-7 of the number: 1 bicubic, 4-13 blurs.
// Bicubic: Catmull-Rom over the 4 x 4 texel offsets of registers 2-17 around the texel left
// above the sample point, register 0 holding the source size. Blur: register k holds tap k's
// offset in x, y and its weight in z; plain blurs weigh their taps equally, "g" blurs by the
// binomial row, "w" blurs by the z weights normalised.
layout(std140) uniform PSConstants { vec4 pc[32]; };
uniform sampler2D tex0;

in vec2 uv;
out vec4 fragColor;

#define INDEX ((SHADER_NUMBER >> 4) & 15)

#if INDEX == 1
vec4 CatmullRom(float t) {
  return vec4(t * (-0.5 + t * (1.0 - 0.5 * t)), 1.0 + t * t * (-2.5 + 1.5 * t),
              t * (0.5 + t * (2.0 - 1.5 * t)), t * t * (-0.5 + 0.5 * t));
}

void main() {
  vec2 size = pc[0].xy;
  vec2 f = uv * size - 0.5;
  vec2 cell = floor(f);
  vec2 base = (cell + 0.5) / size;
  vec4 wx = CatmullRom(f.x - cell.x);
  vec4 wy = CatmullRom(f.y - cell.y);
  vec4 sum = vec4(0.0);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) sum += texture(tex0, base + pc[2 + 4 * r + c].xy) * wx[c] * wy[r];
  fragColor = sum;
}
#else
#if INDEX == 4 || INDEX == 5
#define TAPS 3
#elif INDEX >= 6 && INDEX <= 8
#define TAPS 5
#elif INDEX == 9
#define TAPS 7
#elif INDEX == 10
#define TAPS 9
#elif INDEX == 11 || INDEX == 12
#define TAPS 11
#else
#define TAPS 15
#endif
#define WEIGHTED (INDEX == 5 || INDEX == 8 || INDEX == 12 || INDEX == 13)
#define BINOMIAL (INDEX == 7)

void main() {
  vec4 sum = vec4(0.0);
  float total = 0.0;
  float binomial = 1.0;
  for (int k = 0; k < TAPS; ++k) {
#if WEIGHTED
    float w = pc[k].z;
#elif BINOMIAL
    float w = binomial;
    binomial = binomial * float(TAPS - 1 - k) / float(k + 1);
#else
    float w = 1.0;
#endif
    sum += texture(tex0, uv + pc[k].xy) * w;
    total += w;
  }
  fragColor = total > 0.0 ? sum / total : vec4(0.0);
}
#endif
