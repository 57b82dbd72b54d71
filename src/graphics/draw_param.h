// IDrawParam: the per-draw parameters a model draw hands to the graph engine's model shader,
// with the bone palette lists it points to. The 3-D engine implements them; the getters keep
// their slot order (a comment gives the first slot of each group).
#pragma once

#include <cstdint>

#include "platform/matrix.h"

class ITexture;

// The bone matrices of a skinned object.
class IMatrixList {
 public:
  virtual int32_t GetCount() = 0;
  // Null when index is outside the list.
  virtual const math::Matrix4* GetMatrix(int32_t index) = 0;
  virtual ~IMatrixList() = default;
};

// The bone index of each palette slot of a face pack.
class IMatrixIndexList {
 public:
  virtual int32_t GetCount() = 0;
  // 0 when slot is outside the list.
  virtual int32_t GetIndex(int32_t slot) = 0;
  virtual ~IMatrixIndexList() = default;
};

class IDrawParam {
 public:
  virtual const math::Matrix4* GetWorldMatrix() = 0;  // 0
  virtual IMatrixList* GetMatrixList() = 0;
  virtual IMatrixIndexList* GetMatrixIndexList() = 0;
  virtual bool IsSkinned() = 0;
  virtual bool IsLighting() = 0;
  virtual bool IsShadowReceiver() = 0;
  virtual bool IsZMapPass() = 0;
  virtual float GetMulRed() = 0;  // 7
  virtual float GetMulGreen() = 0;
  virtual float GetMulBlue() = 0;
  virtual float GetMulAlpha() = 0;
  virtual float GetAddRed() = 0;  // 11
  virtual float GetAddGreen() = 0;
  virtual float GetAddBlue() = 0;
  virtual float GetAddAlpha() = 0;
  virtual float GetAlpha() = 0;  // 15
  virtual bool IsSkyDome() = 0;
  virtual ITexture* GetTexture() = 0;  // 17
  virtual ITexture* GetLappingTexture() = 0;
  virtual ITexture* GetNormalTexture() = 0;
  virtual ITexture* GetLappingNormalTexture() = 0;
  virtual ITexture* GetReservedTexture1() = 0;
  virtual ITexture* GetReservedTexture2() = 0;
  virtual ITexture* GetLightMapTexture() = 0;
  virtual bool IsTextureClamped() = 0;  // 24
  virtual bool IsLappingTextureClamped() = 0;
  virtual bool IsNormalTextureClamped() = 0;
  virtual bool IsLappingNormalTextureClamped() = 0;
  virtual bool IsReservedTexture1Clamped() = 0;
  virtual bool IsReservedTexture2Clamped() = 0;
  virtual bool IsLightMapTextureClamped() = 0;
  virtual bool HasTexture() = 0;  // 31
  virtual bool IsBump() = 0;
  virtual float GetParallaxScale() = 0;  // 33
  virtual float GetReliefScale() = 0;
  virtual bool IsEnvMapping() = 0;
  virtual float GetUVScrollU() = 0;  // 36
  virtual float GetUVScrollV() = 0;
  virtual float GetMaterialParam0() = 0;  // 38
  virtual float GetMaterialParam1() = 0;
  virtual float GetLappingParam0() = 0;  // 40
  virtual float GetLappingParam1() = 0;
  virtual float GetSpecularRed() = 0;  // 42
  virtual float GetSpecularGreen() = 0;
  virtual float GetSpecularBlue() = 0;
  virtual float GetSpecularAlpha() = 0;
  virtual float GetSpecularPower() = 0;  // 46
  virtual bool IsSoftEdge() = 0;
  virtual bool IsEdge() = 0;
  virtual bool IsZOffset() = 0;
  virtual float GetGrayscale() = 0;  // 50
  virtual bool IsGrayscale() = 0;
  virtual ~IDrawParam() = default;
};
