// Model pixels, one program for every model number; SHADER_NUMBER's bits pick the parts. The
// colour is texture (with the lapping texture over it) x vertex colour x multiply colour, lit when bit 7 asks
// (model_ps_parts.glsl), plus the add colour, then turned grey by the amount of register 8 z and
// fogged by what the vertex program worked out (1 and 0 without fog). The debug modes show a
// term of that sum instead. Stages: 0 texture, 1 light map (on the second coordinate pair), 2
// normal map, 3 lapping texture and 4 lapping normal map (both on the third pair), 5 shadow map,
// 6 Z-map, 7 specular table.
#define TEXTURED ((SHADER_NUMBER & 0x10) != 0)
#define LAPPING ((SHADER_NUMBER >> 5) & 3)
#define LAPPING_TEXTURE (LAPPING == 1 || LAPPING == 2)
#define LAPPING_NORMAL (LAPPING == 2 || LAPPING == 3)
#define LIT ((SHADER_NUMBER & 0x80) != 0)
#define ZMAP ((SHADER_NUMBER & 0x200) != 0)
#define DEBUG_MODE ((SHADER_NUMBER >> 10) & 3)
#define LIGHT_MAP ((SHADER_NUMBER & 0x1000) != 0)
#define SOFT_EDGE ((SHADER_NUMBER & 0x10000) != 0)
#define BUMP ((SHADER_NUMBER >> 17) & 3)
#define SHADOWED ((SHADER_NUMBER & 0x100000) != 0)
#define GRAYSCALE ((SHADER_NUMBER & 0x200000) != 0)
#define SPECULAR ((SHADER_NUMBER & 0x400000) != 0)
#define ALPHA_TEST ((SHADER_NUMBER & 0x1000000) != 0)

layout(std140) uniform PSConstants { vec4 pc[12]; };
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform sampler2D tex3;
uniform sampler2D tex6;

in vec2 uv;
in vec2 lightMapUv;
in vec2 lappingUv;
in vec4 mulColor;
in vec4 addColor;
in float lappingWeight;
in vec3 worldPosition;
in vec3 worldNormal;
in vec3 worldTangent;
in float fogExtinction;
in vec3 fogInscatter;
in vec4 shadowCoord;
in vec4 zMapCoord;
in float viewDepth;
out vec4 fragColor;

vec2 BumpCoordinate(vec2 coordinate, vec3 toEye);
vec3 SurfaceNormal(vec2 coordinate);
vec3 Light(vec3 normal, float shadow);
vec3 Specular(vec3 normal, vec3 toEye, float shadow);
float ShadowFactor();

// The Z-map holds the view depth over the far plane (register 6 w); without a far plane, the
// depth itself.
float DepthScale() { return pc[6].w > 0.0 ? pc[6].w : 1.0; }

void main() {
#if ZMAP
  float depth = viewDepth / DepthScale();
  fragColor = vec4(depth, depth, depth, 1.0);
  return;
#endif
  vec3 toEye = normalize(pc[6].xyz - worldPosition);
  vec2 coordinate = BumpCoordinate(uv, toEye);
#if TEXTURED
  vec4 base = texture(tex0, coordinate);
#else
  vec4 base = vec4(1.0);
#endif
#if LAPPING_TEXTURE
  // The lapping texture lies over the texture by its own alpha times the vertex's weight.
  vec4 lapping = texture(tex3, lappingUv);
  base.rgb = mix(base.rgb, lapping.rgb, lapping.a * lappingWeight);
#endif
  vec3 color = base.rgb * mulColor.rgb;
  float alpha = base.a * mulColor.a;
#if LIGHT_MAP
  color *= texture(tex1, lightMapUv).rgb;
#endif
  // What the colour is lit by: the light sum when lit, else only the shadow.
#if LIT
  vec3 normal = SurfaceNormal(coordinate);
  float shadow = ShadowFactor();
  vec3 light = Light(normal, shadow);
  color = color * light + Specular(normal, toEye, shadow);
#else
  vec3 light = vec3(ShadowFactor());
  color *= light;
#endif
  color += addColor.rgb;
#if GRAYSCALE
  color = mix(color, vec3(dot(color, vec3(0.299, 0.587, 0.114))), clamp(pc[8].z, 0.0, 1.0));
#endif
  color = color * fogExtinction + fogInscatter;
#if SOFT_EDGE
  // Fades out where the scene behind comes within the distance of register 11 (x; y is 1 / x).
  vec2 texel = 0.5 / vec2(textureSize(tex6, 0));  // the projection aims at texel corners
  float scene = texture(tex6, zMapCoord.xy / zMapCoord.w - texel).r * DepthScale();
  alpha *= clamp((scene - viewDepth) * pc[11].y, 0.0, 1.0);
#endif
  // Debug display: 1 the surface normal (-1..1 as 0..1), 2 the light term the colour was
  // multiplied by, 3 the view depth over the far plane as grey. The alpha stays the draw's.
#if DEBUG_MODE == 1
  color = SurfaceNormal(coordinate) * 0.5 + 0.5;
#elif DEBUG_MODE == 2
  color = light;
#elif DEBUG_MODE == 3
  color = vec3(viewDepth / DepthScale());
#endif
  fragColor = vec4(color, alpha);
#if ALPHA_TEST
  if (fragColor.a < pc[8].w) discard;
#endif
}
