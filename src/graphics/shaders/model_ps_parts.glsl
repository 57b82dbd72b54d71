// Pixel helpers of the model programs, appended after model_ps.glsl: normal mapping with its
// two height modes, the light sum and the shadow-map lookup.
uniform sampler2D tex2;
uniform sampler2D tex4;
uniform sampler2D tex5;
uniform sampler2D tex7;

// The surface frame: tangent along u, bitangent along v, normal out of the surface.
mat3 TangentFrame() {
  vec3 n = normalize(worldNormal);
  vec3 t = normalize(worldTangent - n * dot(n, worldTangent));
  return mat3(t, cross(n, t), n);
}

// Modes 2 and 3 move the coordinate by the height in the normal map's alpha: 2 by one step of
// the parallax scale (register 8 x), 3 by marching the view ray into a relief of depth register
// 8 y until it falls below the surface.
vec2 BumpCoordinate(vec2 coordinate, vec3 toEye) {
#if BUMP == 2 || BUMP == 3
  vec3 eye = toEye * TangentFrame();
  if (eye.z <= 0.0) return coordinate;
#endif
#if BUMP == 2
  float height = texture(tex2, coordinate).a;
  return coordinate + (height - 0.5) * pc[8].x * eye.xy / eye.z;
#elif BUMP == 3
  const int kSteps = 16;
  vec2 step = -eye.xy / eye.z * pc[8].y / float(kSteps);
  vec2 dx = dFdx(coordinate), dy = dFdy(coordinate);  // the loop's lookups are not uniform
  float depth = 0.0;
  for (int i = 0; i < kSteps; ++i) {
    if (depth >= 1.0 - textureGrad(tex2, coordinate, dx, dy).a) break;
    coordinate += step;
    depth += 1.0 / float(kSteps);
  }
  return coordinate;
#else
  return coordinate;
#endif
}

// The normal map's normal, with the lapping normal map's over it by its own alpha (over the
// surface's own normal without a normal map).
vec3 SurfaceNormal(vec2 coordinate) {
#if BUMP != 0 || LAPPING_NORMAL
#if BUMP != 0
  vec3 bump = texture(tex2, coordinate).rgb * 2.0 - 1.0;
#else
  vec3 bump = vec3(0.0, 0.0, 1.0);
#endif
#if LAPPING_NORMAL
  vec4 lapping = texture(tex4, lappingUv);
  bump = mix(bump, lapping.rgb * 2.0 - 1.0, lapping.a);
#endif
  vec3 normal = TangentFrame() * bump;
  float size = length(normal);
  return size > 0.0 ? normal / size : vec3(0.0);
#else
  float size = length(worldNormal);
  return size > 0.0 ? worldNormal / size : vec3(0.0);
#endif
}

// Sky (register 2) and ground (register 3) light blended by how far the normal faces up, and
// the sun (direction to it in register 0, colour in 1) on the lit side; a shadow only takes the
// sun's part.
vec3 Light(vec3 normal, float shadow) {
  vec3 light = mix(pc[3].rgb, pc[2].rgb, 0.5 + 0.5 * normal.y);
  return light + pc[1].rgb * max(dot(normal, pc[0].xyz), 0.0) * shadow;
}

// The sun's highlight on the lit side: the table's power curve (stage 7, u the cosine to the
// halfway vector, v the power / 32 of register 10 w) in the specular colour of register 10.
vec3 Specular(vec3 normal, vec3 toEye, float shadow) {
#if SPECULAR
  if (dot(normal, pc[0].xyz) <= 0.0) return vec3(0.0);
  vec3 halfway = normalize(pc[0].xyz + toEye);
  float power = texture(tex7, vec2(max(dot(normal, halfway), 0.0), pc[10].w)).r;
  return pc[10].rgb * pc[1].rgb * power * shadow;
#else
  return vec3(0.0);
#endif
}

// The shadow map (stage 5) holds the caster depth and its square, blurred; the chance that the
// pixel is lit follows from their mean and variance (the vertex program has taken the bias off
// the depth). Register 9 x is how dark full shadow is: 0 none, 1 black.
float ShadowFactor() {
#if SHADOWED
  vec3 coordinate = shadowCoord.xyz / shadowCoord.w;
  // The light's texture matrix, like the Z-map's, aims half a texel past the centres.
  vec2 moments = texture(tex5, coordinate.xy - 0.5 / vec2(textureSize(tex5, 0))).rg;
  float depth = coordinate.z;
  float lit = 1.0;
  if (depth > moments.x) {
    float variance = max(moments.y - moments.x * moments.x, 1e-4);
    float gap = depth - moments.x;
    lit = variance / (variance + gap * gap);
  }
  return 1.0 - pc[9].x * (1.0 - lit);
#else
  return 1.0;
#endif
}
