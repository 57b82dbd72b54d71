// Depth of field over three textures: the sharp scene (stage 0), its blurred copy (stage 1, the
// 11-tap paired blur: a box 21 texels wide) and the Z-map (stage 2, red = view depth / far).
// Register 0 holds the far distance, the focus distance a and k = c² / (a × b) × width / 0.036,
// so a thin lens's circle of confusion for a point at depth d is k × |d − a| / d pixels. The
// picture goes from sharp to blurred as that circle grows to the blur's width.
layout(std140) uniform PSConstants { vec4 pc[32]; };
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform sampler2D tex2;

in vec2 uv;
out vec4 fragColor;

const float kBlurWidth = 21.0;

void main() {
  float depth = texture(tex2, uv).r * pc[0].x;
  // A depth of 0 (nothing drawn, or no far distance) is out of focus for any lens.
  float circle = pc[0].z * abs(depth - pc[0].y) / max(depth, 1e-6);
  fragColor = mix(texture(tex0, uv), texture(tex1, uv), clamp(circle / kBlurWidth, 0.0, 1.0));
}
