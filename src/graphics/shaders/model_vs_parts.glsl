// Vertex helpers of the model and shadow-map programs, appended after the main file, which
// declares vc and BONE_BASE.

// q v q* for a unit quaternion q.
vec3 Rotate(vec4 q, vec3 v) { return v + 2.0 * cross(q.xyz, cross(q.xyz, v) + q.w * v); }

// Dual-quaternion skinning by up to four bones: palette entry i holds the real part at register
// BONE_BASE + 2i and the dual part (half the translation times the real part) after it. Parts
// are flipped onto the first bone's hemisphere before blending, so that q and -q, the same
// rotation, do not cancel. A vertex without weight stays where it is.
void SkinVertex(uvec4 bones, vec4 weights, inout vec3 p, inout vec3 n, inout vec3 t) {
  ivec4 entry = BONE_BASE + 2 * min(ivec4(bones), ivec4(127));
  vec4 first = vc[entry.x];
  vec4 real = vec4(0.0), dual = vec4(0.0);
  for (int i = 0; i < 4; ++i) {
    vec4 r = vc[entry[i]];
    float w = dot(r, first) < 0.0 ? -weights[i] : weights[i];
    real += w * r;
    dual += w * vc[entry[i] + 1];
  }
  float size = length(real);
  if (size < 1e-6) return;
  real /= size;
  dual /= size;
  vec3 move = 2.0 * (real.w * dual.xyz - dual.w * real.xyz + cross(real.xyz, dual.xyz));
  p = Rotate(real, p) + move;
  n = Rotate(real, n);
  t = Rotate(real, t);
}

// Scattering fog between the camera (register 18) and a world point. The distance is scaled by
// register 21 w; the light is lost at exp(-(bR + bM) s) (register 24 holds 1 / (bR + bM) and
// -(bR + bM)) and gained from the sun (direction in 22, colour in 19, strength in 20) by the
// two phase terms of register 23: bR (1 + cos^2) and the forward lobe of bM, g from -2g and
// 1 + g^2, where cos is between the view ray and the way to the sun.
void Scatter(vec3 world, out float extinction, out vec3 inscatter) {
  vec3 ray = world - vc[18].xyz;
  float distance = length(ray);
  float cosine = distance > 0.0 ? dot(ray / distance, -vc[22].xyz) : 0.0;
  extinction = exp(vc[24].y * distance * vc[21].w);
  float rayleigh = vc[23].x * (1.0 + cosine * cosine);
  float mie = vc[23].w / pow(max(vc[23].z + vc[23].y * cosine, 1e-4), 1.5);
  inscatter = (rayleigh + mie) * vc[24].x * (1.0 - extinction) * vc[19].rgb * vc[20].rgb;
}
