// Model vertices (codes 1-10), one program for every model number; SHADER_NUMBER's bits pick
// the parts. The vertex's colour 0 multiplies the multiply colour; the alpha of colour 1 weighs
// the lapping layer. Matrices sit one column per register, read as a column-major mat4 M and applied as
// v * M: W in 0-3, W x V in 4-7, W x V x P in 8-11, W x shadow light in 12-15, the Z-map
// projection in 26-29. The outputs the number does not need are cheap and left to the
// compiler. The bone and fog helpers follow from model_vs_parts.glsl.
#define ENV_MAPPING ((SHADER_NUMBER & 0x100) != 0)
#define FOG ((SHADER_NUMBER & 0x2000) != 0)
#define SKINNED ((SHADER_NUMBER & 0x4000) != 0)
#define SKY_DOME ((SHADER_NUMBER & 0x8000) != 0)
#define DEPTH_OFFSET ((SHADER_NUMBER & 0x80000) != 0)
#define EDGE ((SHADER_NUMBER & 0x800000) != 0)
#define BONE_BASE 31

layout(location = 1) in vec3 position;
layout(location = 2) in vec3 normal;
layout(location = 3) in vec3 tangent;
// The vertex's ARGB words: the device hands their bytes over as (b, g, r, a).
layout(location = 4) in vec4 color0;  // multiplies the colour and alpha
layout(location = 5) in vec4 color1;  // its alpha weighs the lapping layer
layout(location = 6) in vec2 texcoord;
layout(location = 7) in vec2 texcoord1;
layout(location = 8) in vec2 texcoord2;
layout(location = 9) in uvec4 blendIndices;
layout(location = 10) in vec4 blendWeights;

layout(std140) uniform VSConstants { vec4 vc[287]; };

out vec2 uv;
out vec2 lightMapUv;  // the second coordinate pair
out vec2 lappingUv;   // the third coordinate pair
out vec4 mulColor;
out vec4 addColor;
out float lappingWeight;
out vec3 worldPosition;
out vec3 worldNormal;
out vec3 worldTangent;
out float fogExtinction;  // the pixel's colour is scaled by this ...
out vec3 fogInscatter;    // ... and this is added: 1 and 0 without fog
out vec4 shadowCoord;     // projective shadow-map coordinate and light depth
out vec4 zMapCoord;       // projective Z-map coordinate
out float viewDepth;      // distance along the view axis

void SkinVertex(uvec4 bones, vec4 weights, inout vec3 p, inout vec3 n, inout vec3 t);
void Scatter(vec3 world, out float extinction, out vec3 inscatter);

// The depth offset pulls a vertex this far towards the camera in device depth (0 near, 1 far),
// so that billboards win the depth test against geometry at the same place.
const float kDepthOffset = 1.0 / 2048.0;

// Sphere-map coordinates: the view ray (camera at the view-space origin, looking along +z)
// reflected by the view-space normal; a reflection straight back at the camera reads the map's
// centre, one along +x its right edge.
vec2 SphereMapUv(vec4 v, vec3 n) {
  mat4 worldView = mat4(vc[4], vc[5], vc[6], vc[7]);
  vec3 eye = (v * worldView).xyz;
  vec3 facing = n * mat3(worldView);
  if (dot(eye, eye) == 0.0 || dot(facing, facing) == 0.0) return vec2(0.5);
  vec3 r = reflect(normalize(eye), normalize(facing));
  float m = 2.0 * length(vec3(r.xy, r.z - 1.0));
  return m > 0.0 ? vec2(r.x, -r.y) / m + 0.5 : vec2(0.5);
}

void main() {
  vec3 p = position, n = normal, t = tangent;
#if SKINNED
  SkinVertex(blendIndices, blendWeights, p, n, t);
#endif
#if EDGE
  // The outline is the model pushed out along its normals by shader value 0 (register 30 x);
  // the pass culls the front faces, so the rim of the back faces shows around the model.
  float normalSize = length(n);
  if (normalSize > 0.0) p += n / normalSize * vc[30].x;
#endif
  vec4 v = vec4(p, 1.0);
  mat4 world = mat4(vc[0], vc[1], vc[2], vc[3]);
  vec4 clip = v * mat4(vc[8], vc[9], vc[10], vc[11]);
#if SKY_DOME
  clip.z = clip.w;  // at the far plane, behind everything (the depth test passes on equal)
#endif
#if DEPTH_OFFSET
  clip.z -= kDepthOffset * clip.w;
#endif
  gl_Position = OMR_CLIP(clip);
  worldPosition = (v * world).xyz;
  worldNormal = n * mat3(world);
  worldTangent = t * mat3(world);
  uv = texcoord + vc[25].xy;  // texture-coordinate scroll
#if ENV_MAPPING
  uv = SphereMapUv(v, n);  // the texture is read as the environment
#endif
  lightMapUv = texcoord1;
  lappingUv = texcoord2;
  mulColor = vc[16] * color0.bgra;  // multiply colour (or the edge colour) and alpha
  lappingWeight = color1.a;
  addColor = vc[17];
  viewDepth = (v * mat4(vc[4], vc[5], vc[6], vc[7])).z;
  zMapCoord = v * mat4(vc[26], vc[27], vc[28], vc[29]);
  shadowCoord = v * mat4(vc[12], vc[13], vc[14], vc[15]);
  shadowCoord.z -= vc[30].x * shadowCoord.w;  // the shadow bias, in light depth
  fogExtinction = 1.0;
  fogInscatter = vec3(0.0);
#if FOG
  Scatter(worldPosition, fogExtinction, fogInscatter);
#endif
}
