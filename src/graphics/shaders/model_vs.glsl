// Model vertices (codes 1-10), one program for every model number; SHADER_NUMBER's bits pick
// the parts. Matrices sit one column per register, read as a column-major mat4 M and applied as
// v * M: W in 0-3, W x V in 4-7, W x V x P in 8-11, W x shadow light in 12-15, the Z-map
// projection in 26-29. The outputs the number does not need are cheap and left to the
// compiler. The bone and fog helpers follow from model_vs_parts.glsl.
#define FOG ((SHADER_NUMBER & 0x2000) != 0)
#define SKINNED ((SHADER_NUMBER & 0x4000) != 0)
#define BONE_BASE 31

layout(location = 1) in vec3 position;
layout(location = 2) in vec3 normal;
layout(location = 3) in vec3 tangent;
layout(location = 6) in vec2 texcoord;
layout(location = 7) in vec2 texcoord1;
layout(location = 9) in uvec4 blendIndices;
layout(location = 10) in vec4 blendWeights;

layout(std140) uniform VSConstants { vec4 vc[287]; };

out vec2 uv;
out vec2 lightMapUv;  // the second coordinate pair
out vec4 mulColor;
out vec4 addColor;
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

void main() {
  vec3 p = position, n = normal, t = tangent;
#if SKINNED
  SkinVertex(blendIndices, blendWeights, p, n, t);
#endif
  vec4 v = vec4(p, 1.0);
  mat4 world = mat4(vc[0], vc[1], vc[2], vc[3]);
  gl_Position = OMR_CLIP(v * mat4(vc[8], vc[9], vc[10], vc[11]));
  worldPosition = (v * world).xyz;
  worldNormal = n * mat3(world);
  worldTangent = t * mat3(world);
  uv = texcoord + vc[25].xy;  // texture-coordinate scroll
  lightMapUv = texcoord1;
  mulColor = vc[16];          // multiply colour (or the edge colour) and alpha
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
