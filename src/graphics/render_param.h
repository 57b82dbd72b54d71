// IRenderParam: the per-frame render parameters of the 3-D scene that the graph engine's model
// shader reads, with its shadow light. The 3-D engine implements them; the getters keep their
// slot order (a comment gives the slot of some).
#pragma once

#include <cstdint>

#include "platform/matrix.h"

class ITexture;

class IRenderShadowParam {
 public:
  virtual const math::Matrix4* GetLightMatrix() = 0;
  virtual float GetBias() = 0;
  virtual float GetLightDirectionX() = 0;
  virtual float GetLightDirectionY() = 0;
  virtual float GetLightDirectionZ() = 0;
  virtual float GetSplitStart() = 0;
  virtual ~IRenderShadowParam() = default;
};

class IRenderParam {
 public:
  virtual float GetCameraX() = 0;  // 0
  virtual float GetCameraY() = 0;
  virtual float GetCameraZ() = 0;
  virtual const math::Matrix4* GetViewMatrix() = 0;  // 3
  virtual float GetNearPlane() = 0;
  virtual float GetFarPlane() = 0;
  virtual const math::Matrix4* GetProjectionMatrix() = 0;  // 6
  virtual int32_t GetTextureFilter() = 0;
  virtual IRenderShadowParam* GetShadowLight() = 0;  // 8: null without one
  virtual int32_t GetFogMode() = 0;
  virtual int32_t GetZMapWidth() = 0;  // 10
  virtual int32_t GetZMapHeight() = 0;
  virtual ITexture* GetZMapTexture() = 0;
  virtual int32_t GetLighting() = 0;  // 13
  virtual int32_t GetLightMap() = 0;
  virtual int32_t GetSpecular() = 0;
  virtual int32_t GetSoftEdge() = 0;
  virtual float GetSoftEdgeDistance() = 0;  // 17
  virtual bool IsEdgePass() = 0;
  virtual float GetShaderValue0() = 0;  // 19
  virtual float GetShaderValue1() = 0;
  virtual float GetEdgeRed() = 0;  // 21
  virtual float GetEdgeGreen() = 0;
  virtual float GetEdgeBlue() = 0;
  virtual int32_t GetRenderWidth() = 0;  // 24
  virtual int32_t GetRenderHeight() = 0;
  // 26: value index of the scene's light parameter set; 0 without a set or outside it.
  virtual float GetLightParam(int32_t index) = 0;
  virtual bool IsShadow() = 0;
  virtual float GetShaderValue2() = 0;  // 28
  virtual int32_t GetDebugMode() = 0;
  virtual ~IRenderParam() = default;
};
