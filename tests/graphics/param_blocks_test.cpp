// The 3-D parameter blocks: the defaults a fresh draw and render block report, and the shader
// variant the set-up works out from them and the render configuration.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "graphics/draw_param_block.h"
#include "graphics/graph_engine/graph_engine_shader_number.h"
#include "graphics/murl_shader_param.h"
#include "graphics/render_config.h"
#include "graphics/render_param_block.h"
#include "iface/graph_engine.h"

namespace {

// Reads the defaults of the draw and render blocks, then passes both with a render configuration
// to CShaderParam::Setup and checks the switches it settles on. The tests write the block fields
// directly and lend textures that live on the test's stack. Where a variant is expected, Setup's
// result is asserted before the getters are read, since they mean nothing after a refusal. The
// last test carries on from Setup to SetupShadowMap and from there to the shader numbers.
// IsIdentity compares floats exactly, which suits matrices that were set and not computed.
bool IsIdentity(const math::Matrix4& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (m.m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
  return true;
}

// A texture that answers only whether it has alpha.
class AlphaTexture : public ITexture {
 public:
  // The counts are constant and nothing here deletes the object, so a texture lives as long as the
  // test's own variable. It must therefore be declared before the blocks that point at it.
  explicit AlphaTexture(bool alpha) : m_alpha(alpha) {}
  int AddRef() override { return 1; }
  int Release() override { return 1; }
  bool Create(ISurface*, bool) override { return false; }
  void Destroy() override {}
  bool IsCreated() override { return true; }
  bool HasPixel() override { return true; }
  bool HasAlpha() override { return m_alpha; }
  int32_t GetWidth() override { return 1; }
  int32_t GetHeight() override { return 1; }
  int32_t GetTextureWidth() override { return 1; }
  int32_t GetTextureHeight() override { return 1; }
  // Reports success without binding anything, so no device is needed.
  bool SetToStage(int32_t, int32_t, int32_t, bool) override { return true; }
  bool m_alpha;
};

TEST(ParamBlocksTest, DrawBlockDefaults) {
  CDrawParam d;
  EXPECT_TRUE(IsIdentity(*d.GetWorldMatrix()));
  EXPECT_EQ(d.GetMatrixList(), nullptr);
  EXPECT_EQ(d.GetMatrixIndexList(), nullptr);
  EXPECT_TRUE(d.IsLighting());
  EXPECT_FALSE(d.IsSkinned() || d.IsShadowReceiver() || d.IsZMapPass() || d.IsSkyDome() ||
               d.IsBump() || d.IsEnvMapping() || d.IsSoftEdge() || d.IsEdge() || d.IsZOffset() ||
               d.IsGrayscale() || d.HasTexture());
  EXPECT_EQ(d.GetTexture(), nullptr);
  EXPECT_EQ(d.GetLightMapTexture(), nullptr);
  EXPECT_FALSE(d.IsTextureClamped());
  // The float getters by slot: 1.0 in 7-10, 0 in 11-14, 1.0 in 15, 0.1 in 33-34, 0 in 36-37,
  // 1.0 in 38-44, 0 in 45, 46 and 50.
  const std::vector<std::pair<int, float>> expected = {
      {7, d.GetMulRed()},         {8, d.GetMulGreen()},        {9, d.GetMulBlue()},
      {10, d.GetMulAlpha()},      {11, d.GetAddRed()},         {12, d.GetAddGreen()},
      {13, d.GetAddBlue()},       {14, d.GetAddAlpha()},       {15, d.GetAlpha()},
      {33, d.GetParallaxScale()}, {34, d.GetReliefScale()},    {36, d.GetUVScrollU()},
      {37, d.GetUVScrollV()},     {38, d.GetMaterialParam0()}, {39, d.GetMaterialParam1()},
      {40, d.GetLappingParam0()}, {41, d.GetLappingParam1()},  {42, d.GetSpecularRed()},
      {43, d.GetSpecularGreen()}, {44, d.GetSpecularBlue()},   {45, d.GetSpecularAlpha()},
      {46, d.GetSpecularPower()}, {50, d.GetGrayscale()}};
  // The expected value is worked out from the slot number: 1.0 unless one of the two tests below
  // replaces it. Slot 9 keeps 1.0, slot 12 becomes 0, slot 33 becomes 0.1. A slot added to the
  // list that doesn't fit these ranges needs its own case.
  for (auto [slot, value] : expected) {
    float want = 1.0f;
    // The open end, slot >= 45, covers 45, 46 and 50 in the list, so a later slot with another
    // default would wrongly be expected to be 0.
    if ((slot >= 11 && slot <= 14) || slot == 36 || slot == 37 || slot >= 45) want = 0.0f;
    if (slot == 33 || slot == 34) want = 0.1f;
    EXPECT_EQ(value, want) << "slot " << slot;
  }
  // Only a positive amount is grayscale.
  for (float amount : {-1.0f, 0.0f, 0.25f}) {
    // The same block is reused, so each amount overwrites the one before; -1 and 0 give false and
    // 0.25 gives true.
    d.m_grayscale = amount;
    EXPECT_EQ(d.IsGrayscale(), amount > 0) << amount;
  }
}

TEST(ParamBlocksTest, RenderBlockDefaultsAndLightParameters) {
  CRenderParam r;
  EXPECT_TRUE(IsIdentity(*r.GetViewMatrix()));
  EXPECT_TRUE(IsIdentity(*r.GetProjectionMatrix()));
  EXPECT_EQ(r.GetNearPlane(), 0.0f);
  EXPECT_EQ(r.GetFarPlane(), 0.0f);
  EXPECT_EQ(r.GetTextureFilter(), 1);
  EXPECT_EQ(r.GetLighting(), 1);
  EXPECT_EQ(r.GetRenderWidth(), 0);
  EXPECT_EQ(r.GetRenderHeight(), 0);
  EXPECT_EQ(r.GetZMapWidth(), 1);
  EXPECT_EQ(r.GetZMapHeight(), 1);
  EXPECT_EQ(r.GetShaderValue0(), 0.02f);
  EXPECT_EQ(r.GetShaderValue2(), 0.5f);
  EXPECT_EQ(r.GetFogMode() + r.GetLightMap() + r.GetSpecular() + r.GetSoftEdge() + r.GetDebugMode(),
            0);
  EXPECT_FALSE(r.IsShadow() || r.IsEdgePass());
  IRenderShadowParam* shadow = r.GetShadowLight();
  // Stops the test here if there is no entry, because the next lines go through the pointer. A
  // fresh render block thus already holds a shadow entry, which SetShadowParam can fill.
  ASSERT_NE(shadow, nullptr);
  EXPECT_TRUE(IsIdentity(*shadow->GetLightMatrix()));
  EXPECT_EQ(shadow->GetBias(), 0.0f);
  EXPECT_EQ(shadow->GetSplitStart(), 0.0f);

  math::Matrix4 light;
  // One element away from its default is enough to show that the matrix arrived; 7 stands out from
  // the 0 and 1 of an identity.
  light.m[3][0] = 7.0f;
  r.SetShadowParam(CRenderShadowParam(0.007f, light, {0, -1, 0}, 2.5f));
  // The entry is fetched again after the set-up call, so the test doesn't depend on the earlier
  // pointer still being the current one.
  EXPECT_EQ(r.GetShadowLight()->GetLightMatrix()->m[3][0], 7.0f);
  EXPECT_EQ(r.GetShadowLight()->GetBias(), 0.007f);
  EXPECT_EQ(r.GetShadowLight()->GetLightDirectionY(), -1.0f);
  // Takes away the default entry to reach the empty case. The pointer fetched above must not be
  // used past this point.
  r.m_shadowLights.clear();
  r.SetShadowParam(CRenderShadowParam());  // no entry: nothing to copy into
  EXPECT_EQ(r.GetShadowLight(), nullptr);

  EXPECT_EQ(r.GetLightParam(0), 0.0f);  // no set
  // 41 floats have the indices 0 to 40. Marking both ends with different values shows that the
  // first and last are reachable, while -1 and 41 just outside give 0. Index 2^30 is the far case:
  // times 4 bytes it is 2^32, which would wrap to offset 0 in 32 bits and return the 3.0 there.
  auto params = std::make_shared<std::vector<float>>(41, 0.0f);
  (*params)[0] = 3.0f;
  (*params)[40] = 4.0f;
  r.m_lightParams = params;
  for (auto [index, value] : std::vector<std::pair<int32_t, float>>{
           {-1, 0.0f}, {0, 3.0f}, {40, 4.0f}, {41, 0.0f}, {1 << 30, 0.0f}})
    EXPECT_EQ(r.GetLightParam(index), value) << index;
  params.reset();
  EXPECT_EQ(r.GetLightParam(40), 4.0f);  // the block keeps its own reference
}

TEST(ParamBlocksTest, SetupNeedsRenderLevelOneToThree) {
  CDrawParam d;
  CRenderParam r;
  CRenderConfig c;
  EXPECT_EQ(c.m_renderLevel, 0);
  EXPECT_EQ(c.m_bumpMode, 0);
  murlengine::CShaderParam fresh;
  EXPECT_EQ(fresh.GetShaderModel(), 0);
  EXPECT_FALSE(fresh.GetLighting());
  for (auto [level, works] : std::vector<std::pair<int32_t, bool>>{
           {0, false}, {1, true}, {2, true}, {3, true}, {4, false}}) {
    // Levels 0 and 4 lie just outside the accepted range 1 to 3. The draw and render blocks keep
    // their defaults, so the level alone decides the result, and a new CShaderParam per round
    // keeps one result from leaking into the next.
    c.m_renderLevel = level;
    murlengine::CShaderParam s;
    EXPECT_EQ(s.Setup(&d, &r, &c, true), works) << level;
    if (works) {
      EXPECT_EQ(s.GetShaderModel(), 20) << level;  // nothing here needs model 30
    }
  }
  murlengine::CShaderParam s;
  // A level that works with valid blocks, so each refusal below comes from the one null argument.
  c.m_renderLevel = 2;
  EXPECT_FALSE(s.Setup(nullptr, &r, &c, true));
  EXPECT_FALSE(s.Setup(&d, nullptr, &c, true));
  EXPECT_FALSE(s.Setup(&d, &r, nullptr, true));
}

TEST(ParamBlocksTest, SetupSelectsTheVariant) {
  // Both textures outlive the draws in the scopes below, which point at them.
  AlphaTexture opaque(false), withAlpha(true);
  CRenderConfig c;
  // The shared configuration permits the most these cases ask for: level 3 and bump mode 2. What a
  // case loses is then due to its own draw, its render block or the last argument of Setup.
  c.m_renderLevel = 3;
  c.m_bumpMode = 2;

  // The screen transitions' draw: no lighting, one clamped texture, model 20 forced.
  {
    CDrawParam d;
    CRenderParam r;
    d.m_lighting = false;
    d.m_textures[CDrawParam::kDiffuse] = &opaque;
    // Lighting is off in the draw as well as in the render block, whose default is 1.
    r.m_lighting = 0;
    murlengine::CShaderParam s;
    ASSERT_TRUE(s.Setup(&d, &r, &c, false));
    EXPECT_EQ(s.GetShaderModel(), 20);
    EXPECT_EQ(s.GetPass(), 0);
    EXPECT_TRUE(s.GetTexture());
    EXPECT_FALSE(s.GetLighting() || s.GetFog() || s.GetVertexOperation());
  }
  // Bump mode 2 with a normal map without alpha falls back to 1; model 20 turns it off.
  struct BumpCase {
    ITexture* normal;
    bool allow30;
    int32_t bump, model;
  };
  // The first case has a normal map without alpha, so mode 2 drops to 1 but still takes model 30.
  // The second keeps 2. The third refuses model 30 through the last argument, so bump ends at 0
  // with model 20.
  for (BumpCase k : {BumpCase{&opaque, true, 1, 30}, BumpCase{&withAlpha, true, 2, 30},
                     BumpCase{&opaque, false, 0, 20}}) {
    CDrawParam d;
    CRenderParam r;
    d.m_bump = true;
    d.m_textures[CDrawParam::kDiffuse] = &opaque;
    d.m_textures[CDrawParam::kNormal] = k.normal;
    murlengine::CShaderParam s;
    ASSERT_TRUE(s.Setup(&d, &r, &c, k.allow30));
    EXPECT_EQ(s.GetBumpMode(), k.bump) << k.allow30;
    EXPECT_EQ(s.GetShaderModel(), k.model) << k.allow30;
  }
  // Draw level 1 takes the basic programs even where model 30 is there and wanted.
  {
    // A copy, so that the level change doesn't reach the cases further down, which need level 3.
    CRenderConfig basic = c;
    basic.m_renderLevel = 1;
    CDrawParam d;
    CRenderParam r;
    d.m_bump = true;
    d.m_textures[CDrawParam::kDiffuse] = &opaque;
    d.m_textures[CDrawParam::kNormal] = &withAlpha;
    // Specular is asked for on both sides, a positive power in the draw and the switch in the
    // render block, so its absence below is the level's doing.
    d.m_specularPower = 8.0f;
    r.m_specular = 1;
    murlengine::CShaderParam s;
    ASSERT_TRUE(s.Setup(&d, &r, &basic, true));
    EXPECT_EQ(s.GetShaderModel(), 20);
    EXPECT_EQ(s.GetBumpMode(), 0);
    EXPECT_FALSE(s.GetSpecularMode() || s.GetSoftFogEdge());
  }
  // A sky dome, a Z-map draw and the debug modes turn switches off whatever else is set.
  auto everything = [&](CDrawParam& d, CRenderParam& r) {
    // Leaves out the sky dome, Z-map and debug fields, so each case below adds the one it is about
    // on top of the same crowded state.
    d.m_skinned = d.m_envMapping = d.m_edge = true;
    d.m_textures[CDrawParam::kDiffuse] = &opaque;
    d.m_textures[CDrawParam::kLightMap] = &opaque;
    d.m_textures[CDrawParam::kLapping] = &opaque;
    d.m_specularPower = 8.0f;
    r.m_fogMode = 1;
    r.m_lightMap = r.m_specular = 1;
    r.m_edgePass = true;
  };
  {
    CDrawParam d;
    CRenderParam r;
    everything(d, r);
    d.m_skyDome = true;
    murlengine::CShaderParam s;
    ASSERT_TRUE(s.Setup(&d, &r, &c, true));
    EXPECT_TRUE(s.GetSkyDome());
    EXPECT_FALSE(s.GetLighting() || s.GetTexture() || s.GetVertexOperation() || s.GetEnvMapping() ||
                 s.GetEdge() || s.GetFog() || s.GetLightMap());
  }
  {
    CDrawParam d;
    CRenderParam r;
    everything(d, r);
    // Edge drawing is taken back out of the draw, while the render block stays in its edge pass.
    d.m_edge = false;
    d.m_zMapPass = true;
    // Debug mode 2 is requested but GetDebug must give 0: the Z-map draw takes precedence over the
    // debug mode.
    r.m_debugMode = 2;
    murlengine::CShaderParam s;
    ASSERT_TRUE(s.Setup(&d, &r, &c, true));
    EXPECT_TRUE(s.GetZ());
    EXPECT_EQ(s.GetDebug(), 0);
    EXPECT_EQ(s.GetTextureLapping(), 0);
    EXPECT_FALSE(s.GetLighting() || s.GetTexture() || s.GetFog() || s.GetSpecularMode() ||
                 s.GetLightMap() || s.GetEnvMapping());
  }
  for (int32_t debug : {2, 3}) {
    CDrawParam d;
    CRenderParam r;
    everything(d, r);
    d.m_edge = false;
    r.m_debugMode = debug;
    murlengine::CShaderParam s;
    ASSERT_TRUE(s.Setup(&d, &r, &c, true));
    EXPECT_EQ(s.GetDebug(), debug);
    // Mode 3 keeps the diffuse and lapping textures and mode 2 drops them; lighting stays on in
    // both.
    EXPECT_EQ(s.GetTexture(), debug == 3) << debug;
    EXPECT_FALSE(s.GetFog()) << debug;
    EXPECT_EQ(s.GetLightMap(), false) << debug;
    EXPECT_TRUE(s.GetLighting()) << debug;
    EXPECT_EQ(s.GetTextureLapping(), debug == 3 ? 1 : 0) << debug;
    EXPECT_FALSE(s.GetEnvMapping() || s.GetSpecularMode() || s.GetEdge()) << debug;
  }
}

// The shadow-map variant forgets what an earlier model set-up chose and reaches the shadow-map
// programs: vertex 2, or 0x4002 when skinned, and pixel 6.
TEST(ParamBlocksTest, ShadowMapSetupClearsTheModelVariant) {
  CDrawParam d;
  CRenderParam r;
  CRenderConfig c;
  c.m_renderLevel = 2;
  // The draw stays skinned in both rounds, so the unskinned round shows that SetupShadowMap goes
  // by its argument and not by what Setup took from the draw.
  d.m_skinned = true;
  AlphaTexture texture(true);
  d.m_textures[CDrawParam::kDiffuse] = &texture;
  for (bool skinned : {false, true}) {
    murlengine::CShaderParam s;
    ASSERT_TRUE(s.Setup(&d, &r, &c, true));
    // Makes sure there is something to clear; otherwise the comparison below could pass without
    // any clearing.
    ASSERT_TRUE(s.GetTexture() && s.GetLighting());
    ASSERT_TRUE(s.SetupShadowMap(skinned));
    // Fields not assigned here keep their defaults, so a texture or lighting switch left over from
    // Setup makes the whole comparison fail.
    ShaderVariant want;
    want.shaderModel = 20;
    want.pass = 1;
    want.vertexOperation = skinned;
    EXPECT_EQ(ReadShaderVariant(s), want) << skinned;
    EXPECT_TRUE(s.IsShadowMapPass());
    // Skinning adds 0x4000 to the base number 2, while the pixel number is the same in both
    // rounds.
    EXPECT_EQ(graphengine::PassVertexShaderNumber(s), skinned ? 0x4002u : 2u);
    EXPECT_EQ(graphengine::PassPixelShaderNumber(s, false), 6u);
  }
}

}  // namespace
