// Sprite vertices (codes 1, 6, 7): the position arrives in clip space and w in the second
// coordinate pair. Vertex shaders 256-259 = 256 + 2 x clip + quad mode; both modes share this
// program. The clip variants hand the fragment its view pixel, from the top left:
// (x / w, y / w) x (width / 2, -height / 2) + (width / 2, height / 2).
layout(location = 1) in vec3 position;
layout(location = 6) in vec2 texcoord;
layout(location = 7) in vec2 second;  // w, 0

layout(std140) uniform VSConstants { vec4 vc[1]; };

out vec2 uv;
noperspective out vec2 viewPixel;

void main() {
  vec4 p = vec4(position, second.x);
  uv = texcoord;
#if (SHADER_NUMBER & 2) != 0
  viewPixel = p.xy / p.w * vc[0].xy + vc[0].zw;
#else
  viewPixel = vec2(0.0);
#endif
  gl_Position = OMR_CLIP(p);
}
