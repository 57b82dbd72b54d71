// Shadow-map caster vertices (numbers 2 and 0x4002, codes 1-10): W x light view x light
// projection in registers 0-3, the bone palette from register 4 when bit 14 skins. The depth
// goes on to the pixel program as z / w. The bone helper follows from model_vs_parts.glsl.
#define SKINNED ((SHADER_NUMBER & 0x4000) != 0)
#define BONE_BASE 4

layout(location = 1) in vec3 position;
layout(location = 6) in vec2 texcoord;
layout(location = 9) in uvec4 blendIndices;
layout(location = 10) in vec4 blendWeights;

layout(std140) uniform VSConstants { vec4 vc[260]; };

out vec2 uv;
out vec2 depth;  // z and w of the light's clip position

void SkinVertex(uvec4 bones, vec4 weights, inout vec3 p, inout vec3 n, inout vec3 t);

void main() {
  vec3 p = position, n = vec3(0.0), t = vec3(0.0);
#if SKINNED
  SkinVertex(blendIndices, blendWeights, p, n, t);
#endif
  vec4 clip = vec4(p, 1.0) * mat4(vc[0], vc[1], vc[2], vc[3]);
  gl_Position = OMR_CLIP(clip);
  depth = clip.zw;
  uv = texcoord;
}
