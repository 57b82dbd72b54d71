// Shader numbers from parameter sets, the post-effect file list, the development prefix and
// source files, and the manager's variant record.
#include <gtest/gtest.h>

#include <string>

#include "graphics/graph_engine/graph_engine_shader_number.h"
#include "graphics/graph_engine/graph_engine_shader_param.h"
#include "support/fake_shader_params.h"

namespace {

using graphengine::PassPixelShaderNumber;
using graphengine::PassVertexShaderNumber;
using graphengine::PixelShaderNumber;
using graphengine::VertexShaderNumber;
using omrtest::FakeShaderParam;

// Each case sets one slot of an otherwise default parameter set and compares the whole number, so
// it proves that the option reaches its own bits and also that no other bit moves. A zero in a
// bits column means that number ignores the option: fog in slot 9 changes the vertex number but
// leaves the pixel number at 7.
TEST(ShaderNumberTest, ModelNumbersPlaceEachOptionAtItsBits) {
  FakeShaderParam none;
  // A model number with no option set keeps only its low bits, 3 for vertex and 7 for pixel. The
  // options start at bit 4, so they can be OR-ed on without touching these.
  EXPECT_EQ(VertexShaderNumber(none), 3u);
  EXPECT_EQ(PixelShaderNumber(none, false), 7u);

  // The slot is the index into the fake's value array, not a bit position. nBumpMode,
  // TextureLapping and nDebug are two bits wide, so their values are shifted in whole: bump mode 3
  // gives 3 << 17, which fills bits 17 and 18. The closing row guards the one-bit options: 5 << 7
  // unreduced would set bits 7 and 9, and bit 9 belongs to nZ.
  struct Case {
    int slot;
    int32_t value;
    uint32_t vertexBits;  // added to 3
    uint32_t pixelBits;   // added to 7
  } cases[] = {
      {7, 1, 1u << 20, 1u << 20},   // nShadowMode
      {8, 2, 2u << 17, 2u << 17},   // nBumpMode
      {8, 3, 3u << 17, 3u << 17},   //
      {9, 1, 1u << 13, 0},          // nFog: vertex only
      {10, 1, 0, 1u << 12},         // nLightMap: pixel only
      {11, 1, 1u << 9, 1u << 9},    // nZ
      {12, 1, 1u << 7, 1u << 7},    // nLighting
      {13, 1, 1u << 16, 1u << 16},  // nSoftFogEdge
      {14, 3, 0, 3u << 5},          // TextureLapping
      {15, 1, 1u << 4, 1u << 4},    // nTexture
      {16, 2, 0, 2u << 10},         // nDebug
      {17, 1, 1u << 14, 0},         // nVertexOperation
      {18, 1, 1u << 8, 0},          // nEnvMapping
      {19, 1, 1u << 22, 1u << 22},  // nSpecularMode
      {20, 1, 1u << 15, 0},         // SkyDome
      {21, 1, 1u << 19, 0},         // ZOffset
      {22, 1, 0, 1u << 21},         // Grayscale
      {23, 1, 1u << 23, 0},         // Edge
      {12, 5, 1u << 7, 1u << 7},    // any non-zero boolean counts as 1
  };
  for (const Case& c : cases) {
    FakeShaderParam p;
    p.v[size_t(c.slot)] = c.value;
    EXPECT_EQ(VertexShaderNumber(p), 3 | c.vertexBits) << "slot " << c.slot;
    EXPECT_EQ(PixelShaderNumber(p, false), 7 | c.pixelBits) << "slot " << c.slot;
  }
  // Alpha testing is an argument of the pixel number alone and sets bit 24, one above the highest
  // option bit, 23.
  EXPECT_EQ(PixelShaderNumber(none, true), 7u | 1u << 24);
}

// Slot 1 holds the pass and decides how the rest is read. Pass 1 gives the low bits 2 and 6, the
// post-effect passes 2 to 5 give vertex number 1, and pass 0 falls through to the model numbers.
TEST(ShaderNumberTest, PassNumbers) {
  FakeShaderParam shadow;
  shadow.v[1] = 1;
  EXPECT_EQ(PassVertexShaderNumber(shadow), 2u);
  EXPECT_EQ(PassPixelShaderNumber(shadow, false), 6u);
  // Slot 17 sets bit 14 of the vertex number, 0x4000 | 2, and leaves the pixel number alone; alpha
  // testing still adds bit 24 in this pass.
  shadow.v[17] = 1;
  EXPECT_EQ(PassVertexShaderNumber(shadow), 0x4002u);
  EXPECT_EQ(PassPixelShaderNumber(shadow, true), 6u | 1u << 24);

  // A post-effect pixel number is the file's index in the list shifted up four bits, with 5 in the
  // low bits: 0xD5 is index 13. A blur is looked up by taps and suffix, and a combination without
  // a file gives 0, which has no low bits and so names no program.
  struct Case {
    int32_t pass, taps;
    bool g, w;
    uint32_t pixel;
  } cases[] = {
      {5, 0, false, false, 0x15},  // bicubic
      {4, 0, false, false, 0x25},  // ambient occlusion
      {3, 0, false, false, 0x35},  // depth of field
      {2, 3, false, false, 0x45},  // ps_shadeoff3.fx
      {2, 5, true, false, 0x75},   // ps_shadeoff5g.fx
      {2, 5, true, true, 0x75},    // "g" wins over "w"
      {2, 15, false, true, 0xD5},  // ps_shadeoff15w.fx
      {2, 3, true, false, 0},      // ps_shadeoff3g.fx is not in the list
      {2, 15, false, false, 0},
  };
  for (const Case& c : cases) {
    FakeShaderParam p;
    p.v[1] = c.pass;
    p.v[24] = c.g;
    p.v[25] = c.w;
    p.v[26] = c.taps;
    EXPECT_EQ(PassVertexShaderNumber(p), 1u) << c.pass;
    // Alpha testing is passed as true here although the expected numbers lack bit 24: post-effect
    // passes ignore it.
    EXPECT_EQ(PassPixelShaderNumber(p, true), c.pixel) << c.pass << " " << c.taps;
  }
  FakeShaderParam model;
  model.v[15] = 1;
  EXPECT_EQ(PassVertexShaderNumber(model), 0x13u);
  EXPECT_EQ(PassPixelShaderNumber(model, true), 0x17u | 1u << 24);
}

// The prefix is compared byte for byte, tabs and line ends included. Its lines follow a fixed
// order rather than bit order, since nSpecularMode reads bit 22 yet stands third. The number's low
// bits do not show up in the text, and with bits 16 and 24 clear no define follows the last line.
TEST(ShaderNumberTest, PrefixReadsTheBitsAndEndsWithTheDefines) {
  const std::string shadowOnly =
      "static int nShadowMode\t\t= 1;\r\n"
      "static int nBumpMode\t\t= 0;\r\n"
      "static int nSpecularMode\t= 0;\r\n"
      "static int nFog\t\t\t\t= 0;\r\n"
      "static int nLightMap\t\t= 0;\r\n"
      "static int nZ\t\t\t\t= 0;\r\n"
      "static int nLighting\t\t= 0;\r\n"
      "static int nSoftFogEdge\t\t= 0;\r\n"
      "static int TextureLapping\t= 0;\r\n"
      "static int nTexture\t\t\t= 0;\r\n"
      "static int nDebug\t\t\t= 0;\r\n"
      "static int nVertexOperation\t= 0;\r\n"
      "static int nEnvMapping\t\t= 0;\r\n"
      "static int SkyDome\t\t\t= 0;\r\n"
      "static int ZOffset\t\t\t= 0;\r\n"
      "static int Grayscale\t\t\t= 0;\r\n"
      "static int Edge\t\t\t\t= 0;\r\n";
  EXPECT_EQ(graphengine::ShaderNumberPrefix(3 | 1u << 20), shadowOnly);

  // Every option set: each line reads its own field; both defines, ALPHATEST first.
  const std::string all = graphengine::ShaderNumberPrefix(0x1FFFFF7);
  // 0x1FFFFF7 has bits 4 to 24 set above the low bits 7, so one-bit options print 1 and the
  // two-bit ones print 3. A field read with too narrow a mask or a wrong shift would print another
  // value.
  for (const char* line :
       {"nShadowMode\t\t= 1;", "nBumpMode\t\t= 3;", "nSpecularMode\t= 1;", "nFog\t\t\t\t= 1;",
        "nLightMap\t\t= 1;", "nZ\t\t\t\t= 1;", "nLighting\t\t= 1;", "nSoftFogEdge\t\t= 1;",
        "TextureLapping\t= 3;", "nTexture\t\t\t= 1;", "nDebug\t\t\t= 3;", "nVertexOperation\t= 1;",
        "nEnvMapping\t\t= 1;", "SkyDome\t\t\t= 1;", "ZOffset\t\t\t= 1;", "Grayscale\t\t\t= 1;",
        "Edge\t\t\t\t= 1;"})
    EXPECT_NE(all.find(line), std::string::npos) << line;
  const std::string defines = "\r\n#define ALPHATEST\r\n\r\n#define SOFTFOGEDGE\r\n";
  EXPECT_EQ(all.substr(all.size() - defines.size()), defines);

  // Bit 16 alone does two things: it prints nSoftFogEdge as 1 and adds the define. ALPHATEST
  // depends on bit 24 only.
  const std::string soft = graphengine::ShaderNumberPrefix(3 | 1u << 16);
  const std::string softDefine = "\r\n#define SOFTFOGEDGE\r\n";
  EXPECT_EQ(soft.substr(soft.size() - softDefine.size()), softDefine);
  EXPECT_EQ(soft.find("ALPHATEST"), std::string::npos);
}

// The low four bits choose the folder: 1 and 5 Filter, 2 and 6 ShadowMap, 3 and 7 Renderer. Above
// them, a Filter pixel number carries the list index, and bit 14 turns the shadow vertex source
// into its blend variant.
TEST(ShaderNumberTest, DevelopmentSourceFilesByLowBits) {
  struct Case {
    uint32_t number;
    bool pixel;
    const char* folder;  // null: no rule
    const char* main;
  } cases[] = {
      {1, false, "Filter", "vs.fx"},
      {0xD5, true, "Filter", "ps_shadeoff15w.fx"},
      {0x15, true, "Filter", "ps_bicubic.fx"},
      {2, false, "ShadowMap", "vs_shadowmap.fx"},
      {0x4002, false, "ShadowMap", "vs_shadowmap_blend.fx"},
      {6, true, "ShadowMap", "ps_shadowmap.fx"},
      {3, false, "Renderer", "shader_vs.fx"},
      {7, true, "Renderer", "shader_ps.fx"},
      {0, true, nullptr, ""},  // the 3-tap "g" blur
      {0, false, nullptr, ""},
      {0xE5, true, nullptr, ""},  // index 14: past the list
      {4, false, nullptr, ""},
  };
  for (const Case& c : cases) {
    graphengine::ShaderSourceFiles files;
    const bool ok = c.pixel ? graphengine::PixelShaderSourceFiles(c.number, &files)
                            : graphengine::VertexShaderSourceFiles(c.number, &files);
    ASSERT_EQ(ok, c.folder != nullptr) << std::hex << c.number;
    // A refused number has no file names to compare, so the fields are read only after success.
    if (!ok) continue;
    EXPECT_STREQ(files.folder, c.folder);
    EXPECT_EQ(files.main, c.main);
  }
}

// The record tells whether a new draw wants the same variant as the last one. Alpha testing is not
// part of the parameter set, so it is passed and stored separately.
TEST(ShaderNumberTest, RecordComparesEveryValueAndTheAlphaTestByte) {
  FakeShaderParam incoming;
  incoming.v[0] = 20;
  incoming.v[8] = 2;
  incoming.v[23] = 1;
  incoming.v[26] = 7;
  graphengine::CShaderParam record;
  EXPECT_FALSE(record.Matches(incoming, false));
  record.SetFrom(incoming);
  EXPECT_FALSE(record.GetAlphaTest());
  EXPECT_TRUE(record.Matches(incoming, false));
  EXPECT_FALSE(record.Matches(incoming, true));
  record.SetAlphaTest(true);
  EXPECT_TRUE(record.Matches(incoming, true));

  graphengine::CShaderParam copy;
  copy.CopyFrom(record);
  // CopyFrom has to carry the alpha-test byte as well: the record holds true at this point, and
  // clearing it in the copy is enough to make the two differ.
  EXPECT_FALSE(copy.Differs(record));
  copy.SetAlphaTest(false);
  EXPECT_TRUE(copy.Differs(record));
  copy.Reset();
  EXPECT_FALSE(copy.Differs(graphengine::CShaderParam()));

  // Each slot alone makes a difference.
  for (size_t slot = 0; slot < incoming.v.size(); ++slot) {
    if (slot >= 2 && slot <= 6) continue;  // derived from the pass
    FakeShaderParam changed = incoming;
    // Swapping zero for 1 and non-zero for 0 guarantees a changed value whatever the slot held,
    // for example 20 to 0 in slot 0.
    changed.v[slot] = incoming.v[slot] == 0 ? 1 : 0;
    // The record's alpha test is true by now, so true is passed here; otherwise that byte alone
    // would cause the mismatch and the slot would go untested.
    EXPECT_FALSE(record.Matches(changed, true)) << slot;
  }
}

}  // namespace
