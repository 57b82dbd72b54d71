// CRenderParam: the per-frame render parameters of a 3-D draw, with its shadow-light entries
// (CRenderShadowParam) and the scene's light parameter set. A plain record whose fields the
// producer writes directly.
#pragma once

#include <memory>
#include <vector>

#include "graphics/render_param.h"

// Stores the values of a frame and its shadow light in public fields and answers them through the
// read-only getters of the interfaces. The producer fills the fields directly, and readers such as
// the model shader set-up see the current contents at each call. The matrix and shadow getters
// return pointers into the record, so those pointers last no longer than the record itself.
class CRenderShadowParam : public IRenderShadowParam {
 public:
  // The identity matrix and zeros.
  CRenderShadowParam();
  CRenderShadowParam(float bias, const math::Matrix4& lightMatrix,
                     const math::Vector3& lightDirection, float splitStart);

  const math::Matrix4* GetLightMatrix() override { return &m_lightMatrix; }
  float GetBias() override { return m_bias; }
  float GetLightDirectionX() override { return m_lightDirection.x; }
  float GetLightDirectionY() override { return m_lightDirection.y; }
  float GetLightDirectionZ() override { return m_lightDirection.z; }
  float GetSplitStart() override { return m_splitStart; }

  math::Matrix4 m_lightMatrix;
  float m_bias = 0.0f;
  math::Vector3 m_lightDirection;
  float m_splitStart = 0.0f;
};

// Copying the block copies the shadow entries but shares the light parameter set and the borrowed
// Z-map texture.
class CRenderParam : public IRenderParam {
 public:
  CRenderParam();
  ~CRenderParam() override = default;

  // Copies every field of shadow into entry 0; nothing when there is no entry.
  void SetShadowParam(const CRenderShadowParam& shadow);

  float GetCameraX() override { return m_cameraPosition.x; }
  float GetCameraY() override { return m_cameraPosition.y; }
  float GetCameraZ() override { return m_cameraPosition.z; }
  const math::Matrix4* GetViewMatrix() override { return &m_viewMatrix; }
  float GetNearPlane() override { return m_nearPlane; }
  float GetFarPlane() override { return m_farPlane; }
  const math::Matrix4* GetProjectionMatrix() override { return &m_projectionMatrix; }
  int32_t GetTextureFilter() override { return m_textureFilter; }
  // Answers entry 0 alone, whatever the number of entries. The pointer goes stale when the vector
  // is resized or reassigned, so fetch it again after such a change; SetShadowParam overwrites the
  // entry in place and keeps it valid.
  IRenderShadowParam* GetShadowLight() override {
    return m_shadowLights.empty() ? nullptr : &m_shadowLights[0];
  }
  int32_t GetFogMode() override { return m_fogMode; }
  int32_t GetZMapWidth() override { return m_zMapWidth; }
  int32_t GetZMapHeight() override { return m_zMapHeight; }
  ITexture* GetZMapTexture() override { return m_zMapTexture; }
  int32_t GetLighting() override { return m_lighting; }
  int32_t GetLightMap() override { return m_lightMap; }
  int32_t GetSpecular() override { return m_specular; }
  int32_t GetSoftEdge() override { return m_softEdge; }
  float GetSoftEdgeDistance() override { return m_softEdgeDistance; }
  bool IsEdgePass() override { return m_edgePass; }
  float GetShaderValue0() override { return m_shaderValue0; }
  float GetShaderValue1() override { return m_shaderValue1; }
  // The getters expose the first three elements of the colour; the fourth has no getter.
  float GetEdgeRed() override { return m_edgeColor[0]; }
  float GetEdgeGreen() override { return m_edgeColor[1]; }
  float GetEdgeBlue() override { return m_edgeColor[2]; }
  int32_t GetRenderWidth() override { return m_renderWidth; }
  int32_t GetRenderHeight() override { return m_renderHeight; }
  float GetLightParam(int32_t index) override;
  bool IsShadow() override { return m_shadow; }
  float GetShaderValue2() override { return m_shaderValue2; }
  int32_t GetDebugMode() override { return m_debugMode; }

  math::Vector3 m_cameraPosition;
  math::Matrix4 m_viewMatrix;
  float m_nearPlane = 0.0f, m_farPlane = 0.0f;
  math::Matrix4 m_projectionMatrix;
  int32_t m_textureFilter = 1;  // 1 linear; 2, 3, 4 anisotropic with 4, 8, 16 samples
  std::vector<CRenderShadowParam> m_shadowLights;
  // The model shader set-up turns fog on for values above 0, and drops it again when the draw ends
  // up unlit.
  int32_t m_fogMode = 0;
  ITexture* m_zMapTexture = nullptr;  // borrowed
  int32_t m_zMapWidth = 1, m_zMapHeight = 1;
  // Lighting is the one effect switch that starts on; a draw must still ask for it itself.
  int32_t m_lighting = 1;
  // Takes effect when the draw also has a light map texture.
  int32_t m_lightMap = 0;
  int32_t m_specular = 0;
  int32_t m_softEdge = 0;
  // A distance of exactly 0 keeps the soft edge off even when m_softEdge is above 0, so both must
  // be set.
  float m_softEdgeDistance = 0.0f;
  // Edge drawing needs this flag and the draw's own; the shader set-up then removes lighting and
  // texture.
  bool m_edgePass = false;
  float m_shaderValue0 = 0.02f;
  float m_shaderValue1 = 0.0f;
  float m_edgeColor[4] = {};
  int32_t m_renderWidth = 0, m_renderHeight = 0;
  // The scene's light parameter set: one reference, dropped with the block or when replaced.
  std::shared_ptr<const std::vector<float>> m_lightParams;
  // Shadows are received when this is set and the draw is a shadow receiver.
  bool m_shadow = false;
  float m_shaderValue2 = 0.5f;
  // Copied unchanged into the shader variant, where 2 and 3 switch several effects off and a Z-map
  // pass resets it to 0.
  int32_t m_debugMode = 0;
};
