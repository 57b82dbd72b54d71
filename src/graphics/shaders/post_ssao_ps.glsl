// Ambient occlusion from the Z-map (stage 0, red = view depth / far; 0 where nothing is drawn).
// Registers: 0 the strength s, 1 / (r1 − r0) and the far range r1; 1 near and far; 2 the
// tangent t of half the horizontal field of view, t × h / w and their inverses; 3-26 the 24
// sample offsets in view units. Each offset is read on both sides of the pixel: the pixel is
// occluded by the pair when it lies behind their mean depth by Δ (a plane, tilted or not, gives
// Δ = 0), fully up to Δ = r0 and fading to nothing at r1. The output is white with the occlusion
// as alpha, so a blend over the scene keeps the fraction 1 − alpha of it.
layout(std140) uniform PSConstants { vec4 pc[32]; };
uniform sampler2D tex0;

in vec2 uv;
out vec4 fragColor;

// Differences below the 16-bit Z-map's own precision are noise, not geometry.
const float kPrecision = 1.0 / 1024.0;

float Depth(vec2 at) { return texture(tex0, at).r * pc[1].y; }
bool Drawn(float depth) { return depth > 0.0 && depth >= pc[1].x; }

void main() {
  float depth = Depth(uv);
  float occlusion = 0.0;
  if (Drawn(depth)) {
    // View units at this depth to texture units: 1 / (t × d) per half screen width, across and
    // (w / (t × h)) / d down, texture v running against view y.
    vec2 scale = vec2(pc[2].z, -pc[2].w) * (0.5 / depth);
    for (int i = 0; i < 24; ++i) {
      vec2 offset = pc[3 + i].xy * scale;
      float a = Depth(uv + offset), b = Depth(uv - offset);
      if (!Drawn(a) || !Drawn(b)) continue;
      float behind = depth - 0.5 * (a + b);
      if (behind <= depth * kPrecision) continue;
      // Equal ranges (1 / (r1 − r0) written as 0) cut off sharply at r1.
      occlusion += pc[0].y != 0.0 ? clamp((pc[0].z - behind) * pc[0].y, 0.0, 1.0)
                                  : float(behind <= pc[0].z);
    }
    occlusion = clamp(occlusion * pc[0].x / 24.0, 0.0, 1.0);
  }
  fragColor = vec4(1.0, 1.0, 1.0, occlusion);
}
