// Model vertices (codes 1-10). This program covers the plain variants only: no lighting,
// skinning, fog or other option beyond the texture switch (bit 4); the shader manager refuses
// other numbers. Registers 8-11 hold W x V x P one column each, read as a column-major mat4 and
// applied as v * M.
layout(location = 1) in vec3 position;
layout(location = 6) in vec2 texcoord;

layout(std140) uniform VSConstants { vec4 vc[287]; };

out vec2 uv;
out vec4 mulColor;
out vec4 addColor;

void main() {
  mat4 wvp = mat4(vc[8], vc[9], vc[10], vc[11]);
  gl_Position = OMR_CLIP(vec4(position, 1.0) * wvp);
  uv = texcoord + vc[25].xy;  // texture-coordinate scroll
  mulColor = vc[16];          // multiply colour and alpha
  addColor = vc[17];
}
