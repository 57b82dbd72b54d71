// Transformed sprite vertices (codes 0, 4, 6): x and y in pixels of the target, mapped by
// (2 / width, -2 / height, -1, 1) to clip space. Vertex shader 32.
layout(location = 0) in vec4 position;  // x, y, z, rhw
layout(location = 4) in vec4 color;
layout(location = 6) in vec2 texcoord;

layout(std140) uniform VSConstants { vec4 vc[1]; };

out vec2 uv;
out vec4 vertexColor;

void main() {
  uv = texcoord;
  vertexColor = color;
  gl_Position = OMR_CLIP(vec4(position.xy * vc[0].xy + vc[0].zw, position.z, 1.0));
}
