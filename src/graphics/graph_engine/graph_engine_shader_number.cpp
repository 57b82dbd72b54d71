// Shader numbers, the post-effect file list and the development source prefix.
#include "graphics/graph_engine/graph_engine_shader_number.h"

#include <cstdio>

namespace graphengine {

namespace {

// Gives the value 1 at place at, or 0, so the options below can be joined with |. Bit(true, 7) is
// 128. Field does no masking, so an int option must fit its places: a bump mode above 3 would run
// into bit 19.
uint32_t Bit(bool on, int at) { return on ? 1u << at : 0u; }
// Ints are placed unchanged, as the sources read them back by shifting.
uint32_t Field(int32_t value, int at) { return uint32_t(value) << at; }

// The position in this list is part of the pixel shader number, so moving an entry changes the
// number of its effect. Index 0 is kept empty to mean "not found", and PixelShaderSourceFiles
// reads the index back from four bits, so 15 is the highest index that can work.
const char* const kPostEffectFiles[] = {
    nullptr,
    "ps_bicubic.fx",
    "ps_ssao.fx",
    "ps_dof.fx",
    "ps_shadeoff3.fx",
    "ps_shadeoff3w.fx",
    "ps_shadeoff5.fx",
    "ps_shadeoff5g.fx",
    "ps_shadeoff5w.fx",
    "ps_shadeoff7.fx",
    "ps_shadeoff9.fx",
    "ps_shadeoff11.fx",
    "ps_shadeoff11w.fx",
    "ps_shadeoff15w.fx",
};
// Counts the empty first slot too: 14 slots, so the valid indexes are 1 to 13.
constexpr int32_t kPostEffectCount = int32_t(sizeof(kPostEffectFiles) / sizeof(*kPostEffectFiles));

// Index 2 gives 2 * 16 + 5 = 37. Index 0 must give 0 and not 5, because the low two bits of 5
// would still select the "Filter" folder, while those of 0 make PixelShaderSourceFiles return
// false.
uint32_t PostEffectPixelNumber(int32_t index) { return index ? uint32_t(index) * 16 + 5 : 0; }

}  // namespace

// Starts from kind 3 and adds one bit or field per option. With only texture and lighting on, the
// number is 3 + 16 + 128 = 147.
uint32_t VertexShaderNumber(IShaderParam& p) {
  return 3 | Bit(p.GetTexture(), 4) | Bit(p.GetLighting(), 7) | Bit(p.GetEnvMapping(), 8) |
         Bit(p.GetZ(), 9) | Bit(p.GetFog(), 13) | Bit(p.GetVertexOperation(), 14) |
         Bit(p.GetSkyDome(), 15) | Bit(p.GetSoftFogEdge(), 16) | Field(p.GetBumpMode(), 17) |
         Bit(p.GetZOffset(), 19) | Bit(p.GetShadowMode(), 20) | Bit(p.GetSpecularMode(), 22) |
         Bit(p.GetEdge(), 23);
}

// Leaves out the options that only the vertex program has, such as fog, sky dome and edge, so
// variants differing only in those share one pixel number. Alpha testing comes from the argument
// because the parameter set is not asked for it here.
uint32_t PixelShaderNumber(IShaderParam& p, bool alphaTest) {
  return 7 | Bit(p.GetTexture(), 4) | Field(p.GetTextureLapping(), 5) | Bit(p.GetLighting(), 7) |
         Bit(p.GetZ(), 9) | Field(p.GetDebug(), 10) | Bit(p.GetLightMap(), 12) |
         Bit(p.GetSoftFogEdge(), 16) | Field(p.GetBumpMode(), 17) | Bit(p.GetShadowMode(), 20) |
         Bit(p.GetGrayscale(), 21) | Bit(p.GetSpecularMode(), 22) | Bit(alphaTest, 24);
}

// Vertex operation is the one option that changes the shadow-map vertex program. Passes 2 to 5
// share number 1, and any other pass value falls through to the model number.
uint32_t PassVertexShaderNumber(IShaderParam& p) {
  int32_t pass = p.GetPass();
  if (pass == 1) return 2 | Bit(p.GetVertexOperation(), 14);
  if (pass >= 2 && pass <= 5) return 1;
  return VertexShaderNumber(p);
}

uint32_t PassPixelShaderNumber(IShaderParam& p, bool alphaTest) {
  switch (p.GetPass()) {
    case 1:
      return 6 | Bit(alphaTest, 24);
    case 2:
      // The name is built first and then looked up. 5 taps with g give "ps_shadeoff5g.fx", index
      // 7, number 117; 9 taps with w give a name that is not listed, hence index 0 and number 0.
      return PostEffectPixelNumber(
          PostEffectFileIndex(BlurFileName(p.GetBlurTaps(), p.GetBlurG(), p.GetBlurW())));
    case 3:
      return PostEffectPixelNumber(PostEffectFileIndex("ps_dof.fx"));
    case 4:
      return PostEffectPixelNumber(PostEffectFileIndex("ps_ssao.fx"));
    case 5:
      return PostEffectPixelNumber(PostEffectFileIndex("ps_bicubic.fx"));
    default:
      return PixelShaderNumber(p, alphaTest);
  }
}

// The range check is needed because the four-bit index taken from a number can also be 0, 14 or
// 15, which have no file.
const char* PostEffectFileName(int32_t index) {
  return index > 0 && index < kPostEffectCount ? kPostEffectFiles[index] : nullptr;
}

// The search starts at 1 because entry 0 is null and must not be compared with a string.
int32_t PostEffectFileIndex(const std::string& name) {
  for (int32_t i = 1; i < kPostEffectCount; ++i)
    if (name == kPostEffectFiles[i]) return i;
  return 0;
}

// When both flags are set, g wins and w is ignored.
std::string BlurFileName(int32_t taps, bool g, bool w) {
  char name[64];
  std::snprintf(name, sizeof name, "ps_shadeoff%d%s.fx", int(taps), g ? "g" : w ? "w" : "");
  return name;
}

std::string ShaderNumberPrefix(uint32_t n) {
  // Shifts the field down to bit 0 and masks it to its width: bits(17, 2) is (n >> 17) & 3, the
  // inverse of Field(value, 17) for values 0 to 3.
  auto bits = [n](int at, int width) { return int((n >> at) & ((1u << width) - 1)); };
  struct Line {
    const char* format;
    int value;
  };
  // One table serves vertex and pixel model numbers, since each option has the same place in both.
  // An option the kind does not use was never set in its number and is declared as 0.
  const Line lines[] = {
      {"static int nShadowMode\t\t= %d;\r\n", bits(20, 1)},
      {"static int nBumpMode\t\t= %d;\r\n", bits(17, 2)},
      {"static int nSpecularMode\t= %d;\r\n", bits(22, 1)},
      {"static int nFog\t\t\t\t= %d;\r\n", bits(13, 1)},
      {"static int nLightMap\t\t= %d;\r\n", bits(12, 1)},
      {"static int nZ\t\t\t\t= %d;\r\n", bits(9, 1)},
      {"static int nLighting\t\t= %d;\r\n", bits(7, 1)},
      {"static int nSoftFogEdge\t\t= %d;\r\n", bits(16, 1)},
      {"static int TextureLapping\t= %d;\r\n", bits(5, 2)},
      {"static int nTexture\t\t\t= %d;\r\n", bits(4, 1)},
      {"static int nDebug\t\t\t= %d;\r\n", bits(10, 2)},
      {"static int nVertexOperation\t= %d;\r\n", bits(14, 1)},
      {"static int nEnvMapping\t\t= %d;\r\n", bits(8, 1)},
      {"static int SkyDome\t\t\t= %d;\r\n", bits(15, 1)},
      {"static int ZOffset\t\t\t= %d;\r\n", bits(19, 1)},
      {"static int Grayscale\t\t\t= %d;\r\n", bits(21, 1)},
      {"static int Edge\t\t\t\t= %d;\r\n", bits(23, 1)},
  };
  std::string out;
  for (const Line& line : lines) {
    char text[64];
    std::snprintf(text, sizeof text, line.format, line.value);
    out += text;
  }
  // These two are added as macros so that the source can test them in the preprocessor. The soft
  // fog edge therefore appears twice, as a variable above and as a define here.
  if (n & kShaderBitAlphaTest) out += "\r\n#define ALPHATEST\r\n";
  if (n & kShaderBitSoftFogEdge) out += "\r\n#define SOFTFOGEDGE\r\n";
  return out;
}

// Two bits are enough because bit 2 only separates pixel kinds 5, 6 and 7 from vertex kinds 1, 2
// and 3. When the result is false, out is left untouched.
bool VertexShaderSourceFiles(uint32_t n, ShaderSourceFiles* out) {
  switch (n & 3) {
    case 1:
      *out = {"Filter", "vs.fx"};
      return true;
    case 2:
      *out = {"ShadowMap",
              (n & kShaderBitVertexOperation) ? "vs_shadowmap_blend.fx" : "vs_shadowmap.fx"};
      return true;
    case 3:
      *out = {"Renderer", "shader_vs.fx"};
      return true;
    default:
      return false;
  }
}

bool PixelShaderSourceFiles(uint32_t n, ShaderSourceFiles* out) {
  switch (n & 3) {
    case 1: {
      // Undoes index * 16 + 5: for 37, 37 >> 4 is 2, which is "ps_ssao.fx".
      const char* file = PostEffectFileName(int32_t((n >> 4) & 15));
      if (!file) return false;
      *out = {"Filter", file};
      return true;
    }
    case 2:
      *out = {"ShadowMap", "ps_shadowmap.fx"};
      return true;
    case 3:
      *out = {"Renderer", "shader_ps.fx"};
      return true;
    default:
      return false;
  }
}

}  // namespace graphengine
