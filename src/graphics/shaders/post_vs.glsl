// Post-effect vertices (codes 0, 4, 6): x and y in pixels of the target, mapped by the vertex
// constants (2 / width, -2 / height, -1, 1).
layout(location = 0) in vec4 position;
layout(location = 4) in vec4 color;
layout(location = 6) in vec2 texcoord;

layout(std140) uniform VSConstants { vec4 vc[1]; };

out vec2 uv;

void main() {
  uv = texcoord;
  gl_Position = OMR_CLIP(vec4(position.xy * vc[0].xy + vc[0].zw, position.z, 1.0));
}
