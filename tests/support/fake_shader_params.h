// Parameter blocks of the model and post-effect shaders for tests: every getter answers the
// value stored at its slot, so a test names the slot the constant layout names.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "graphics/draw_param.h"
#include "graphics/render_param.h"
#include "graphics/shader_param.h"

namespace omrtest {

// Slots 0-26 of IShaderParam; booleans read non-zero, slots 2-6 compare slot 1 (the pass).
class FakeShaderParam : public IShaderParam {
 public:
  // Starts zeroed, so each getter answers 0 or false until the test fills its slot. Setting v[1]
  // to 4, for example, makes GetPass answer 4 and IsSSAOPass true.
  std::array<int32_t, 27> v{};

  int32_t GetShaderModel() override { return v[0]; }
  int32_t GetPass() override { return v[1]; }
  // The five pass tests are derived from slot 1, so at most one of them holds at a time. Slots 2
  // to 6 are not read, and writing to them changes nothing.
  bool IsShadowMapPass() override { return v[1] == 1; }
  bool IsBlurPass() override { return v[1] == 2; }
  bool IsDOFPass() override { return v[1] == 3; }
  bool IsSSAOPass() override { return v[1] == 4; }
  bool IsBicubicPass() override { return v[1] == 5; }
  bool GetShadowMode() override { return v[7]; }
  int32_t GetBumpMode() override { return v[8]; }
  bool GetFog() override { return v[9]; }
  bool GetLightMap() override { return v[10]; }
  bool GetZ() override { return v[11]; }
  bool GetLighting() override { return v[12]; }
  bool GetSoftFogEdge() override { return v[13]; }
  int32_t GetTextureLapping() override { return v[14]; }
  bool GetTexture() override { return v[15]; }
  int32_t GetDebug() override { return v[16]; }
  bool GetVertexOperation() override { return v[17]; }
  bool GetEnvMapping() override { return v[18]; }
  bool GetSpecularMode() override { return v[19]; }
  bool GetSkyDome() override { return v[20]; }
  bool GetZOffset() override { return v[21]; }
  bool GetGrayscale() override { return v[22]; }
  bool GetEdge() override { return v[23]; }
  bool GetBlurG() override { return v[24]; }
  bool GetBlurW() override { return v[25]; }
  int32_t GetBlurTaps() override { return v[26]; }
};

class FakeMatrixList : public IMatrixList {
 public:
  // GetMatrix hands out addresses inside this vector. Fill it before use, because growing it can
  // move the matrices and leave earlier pointers dangling.
  std::vector<math::Matrix4> matrices;
  int32_t GetCount() override { return int32_t(matrices.size()); }
  const math::Matrix4* GetMatrix(int32_t i) override {
    // With two matrices, indices 0 and 1 are valid while -1 and 2 give null. The sign test has to
    // precede the cast, which would turn a negative index into a huge one.
    return i >= 0 && i < GetCount() ? &matrices[size_t(i)] : nullptr;
  }
};

class FakeMatrixIndexList : public IMatrixIndexList {
 public:
  std::vector<int32_t> indices;
  int32_t GetCount() override { return int32_t(indices.size()); }
  // An index outside the list answers 0, which looks the same as a stored 0; only GetCount tells
  // them apart.
  int32_t GetIndex(int32_t i) override { return i >= 0 && i < GetCount() ? indices[size_t(i)] : 0; }
};

// Float getters read f[slot], bool getters f[slot] != 0; the matrix and lists are fields.
class FakeDrawParam : public IDrawParam {
 public:
  // The identity leaves vertices where they are, so a test that does not care about placement need
  // not set a world matrix.
  FakeDrawParam() { math::MatrixIdentity(world); }
  math::Matrix4 world;
  // Neither list is owned. The test keeps them alive while the block is in use, and null stands
  // for no list.
  IMatrixList* matrixList = nullptr;
  IMatrixIndexList* indexList = nullptr;
  // The getters read slots 3 to 50, except 17 to 23, the places of the seven textures. Slots 0 to
  // 2 are the matrix and the two lists, held as fields above, so values written there have no
  // effect.
  std::array<float, 52> f{};

  const math::Matrix4* GetWorldMatrix() override { return &world; }
  IMatrixList* GetMatrixList() override { return matrixList; }
  IMatrixIndexList* GetMatrixIndexList() override { return indexList; }
  bool IsSkinned() override { return f[3] != 0; }
  bool IsLighting() override { return f[4] != 0; }
  bool IsShadowReceiver() override { return f[5] != 0; }
  bool IsZMapPass() override { return f[6] != 0; }
  float GetMulRed() override { return f[7]; }
  float GetMulGreen() override { return f[8]; }
  float GetMulBlue() override { return f[9]; }
  float GetMulAlpha() override { return f[10]; }
  float GetAddRed() override { return f[11]; }
  float GetAddGreen() override { return f[12]; }
  float GetAddBlue() override { return f[13]; }
  float GetAddAlpha() override { return f[14]; }
  float GetAlpha() override { return f[15]; }
  bool IsSkyDome() override { return f[16] != 0; }
  // The texture getters answer null whatever the slots hold. HasTexture reads slot 31 on its own,
  // so a test can select the textured path without supplying a texture.
  ITexture* GetTexture() override { return nullptr; }
  ITexture* GetLappingTexture() override { return nullptr; }
  ITexture* GetNormalTexture() override { return nullptr; }
  ITexture* GetLappingNormalTexture() override { return nullptr; }
  ITexture* GetReservedTexture1() override { return nullptr; }
  ITexture* GetReservedTexture2() override { return nullptr; }
  ITexture* GetLightMapTexture() override { return nullptr; }
  bool IsTextureClamped() override { return f[24] != 0; }
  bool IsLappingTextureClamped() override { return f[25] != 0; }
  bool IsNormalTextureClamped() override { return f[26] != 0; }
  bool IsLappingNormalTextureClamped() override { return f[27] != 0; }
  bool IsReservedTexture1Clamped() override { return f[28] != 0; }
  bool IsReservedTexture2Clamped() override { return f[29] != 0; }
  bool IsLightMapTextureClamped() override { return f[30] != 0; }
  bool HasTexture() override { return f[31] != 0; }
  bool IsBump() override { return f[32] != 0; }
  float GetParallaxScale() override { return f[33]; }
  float GetReliefScale() override { return f[34]; }
  bool IsEnvMapping() override { return f[35] != 0; }
  float GetUVScrollU() override { return f[36]; }
  float GetUVScrollV() override { return f[37]; }
  float GetMaterialParam0() override { return f[38]; }
  float GetMaterialParam1() override { return f[39]; }
  float GetLappingParam0() override { return f[40]; }
  float GetLappingParam1() override { return f[41]; }
  float GetSpecularRed() override { return f[42]; }
  float GetSpecularGreen() override { return f[43]; }
  float GetSpecularBlue() override { return f[44]; }
  float GetSpecularAlpha() override { return f[45]; }
  float GetSpecularPower() override { return f[46]; }
  bool IsSoftEdge() override { return f[47] != 0; }
  bool IsEdge() override { return f[48] != 0; }
  bool IsZOffset() override { return f[49] != 0; }
  float GetGrayscale() override { return f[50]; }
  // Shares slot 50 with GetGrayscale, so the amount is also the switch. Unlike the other flags it
  // needs a positive value: 0.5 turns it on, while 0 and -1 leave it off.
  bool IsGrayscale() override { return f[50] > 0; }
};

// A light whose matrix is the one thing a test can set; it starts as the identity, and bias,
// direction and split start stay 0.
class FakeShadowLight : public IRenderShadowParam {
 public:
  FakeShadowLight() { math::MatrixIdentity(matrix); }
  math::Matrix4 matrix;
  const math::Matrix4* GetLightMatrix() override { return &matrix; }
  float GetBias() override { return 0; }
  float GetLightDirectionX() override { return 0; }
  float GetLightDirectionY() override { return 0; }
  float GetLightDirectionZ() override { return 0; }
  float GetSplitStart() override { return 0; }
};

// Float and int getters read f[slot]; GetLightParam reads values (0 outside).
class FakeRenderParam : public IRenderParam {
 public:
  // With both matrices at identity, positions pass through the camera transform unchanged until a
  // test sets its own.
  FakeRenderParam() {
    math::MatrixIdentity(view);
    math::MatrixIdentity(projection);
  }
  // The getters return the addresses of these fields, so a later change is seen through a pointer
  // already handed out, and that pointer must not outlive this object.
  math::Matrix4 view, projection;
  // Not owned; null, the default, means that there is no shadow light.
  IRenderShadowParam* shadowLight = nullptr;
  // Slots 3, 6, 8, 12 and 26 are not read: the two matrices, the shadow light, the Z-map texture
  // and the light parameters are answered from elsewhere.
  std::array<float, 30> f{};
  std::vector<float> values;

  float GetCameraX() override { return f[0]; }
  float GetCameraY() override { return f[1]; }
  float GetCameraZ() override { return f[2]; }
  const math::Matrix4* GetViewMatrix() override { return &view; }
  float GetNearPlane() override { return f[4]; }
  float GetFarPlane() override { return f[5]; }
  const math::Matrix4* GetProjectionMatrix() override { return &projection; }
  // Integer settings are kept as floats and cut towards zero, so 2.9 reads as 2. Whole numbers are
  // exact up to 16777216.
  int32_t GetTextureFilter() override { return int32_t(f[7]); }
  IRenderShadowParam* GetShadowLight() override { return shadowLight; }
  int32_t GetFogMode() override { return int32_t(f[9]); }
  int32_t GetZMapWidth() override { return int32_t(f[10]); }
  int32_t GetZMapHeight() override { return int32_t(f[11]); }
  // Stays null even when slots 10 and 11 give the map a size.
  ITexture* GetZMapTexture() override { return nullptr; }
  int32_t GetLighting() override { return int32_t(f[13]); }
  int32_t GetLightMap() override { return int32_t(f[14]); }
  int32_t GetSpecular() override { return int32_t(f[15]); }
  int32_t GetSoftEdge() override { return int32_t(f[16]); }
  float GetSoftEdgeDistance() override { return f[17]; }
  bool IsEdgePass() override { return f[18] != 0; }
  float GetShaderValue0() override { return f[19]; }
  float GetShaderValue1() override { return f[20]; }
  float GetEdgeRed() override { return f[21]; }
  float GetEdgeGreen() override { return f[22]; }
  float GetEdgeBlue() override { return f[23]; }
  int32_t GetRenderWidth() override { return int32_t(f[24]); }
  int32_t GetRenderHeight() override { return int32_t(f[25]); }
  float GetLightParam(int32_t k) override {
    // With three values, k from 0 to 2 reads them, and -1 or 3 gives 0.0f, so a short list acts as
    // if padded with zeros.
    return k >= 0 && k < int32_t(values.size()) ? values[size_t(k)] : 0.0f;
  }
  bool IsShadow() override { return f[27] != 0; }
  float GetShaderValue2() override { return f[28]; }
  int32_t GetDebugMode() override { return int32_t(f[29]); }
};

}  // namespace omrtest
