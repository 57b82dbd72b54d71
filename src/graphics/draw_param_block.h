// CDrawParam: the per-draw parameter block a model draw fills on the stack and hands to the
// model shader set-up; a plain record whose fields producers write directly.
#pragma once

#include "graphics/draw_param.h"

// Holds the parameters of one draw as public fields and answers the IDrawParam getters from them.
// A producer constructs the block, overwrites the fields that differ from the defaults, and passes
// it on as an IDrawParam. The getters do no checking and mostly return a field as it is;
// HasTexture and IsGrayscale derive their answer instead. Fields are independent of one another,
// so setting a pointer does not switch on the flag that belongs with it.
class CDrawParam : public IDrawParam {
 public:
  // The texture slots, in getter order.
  enum TextureSlot {
    // The values index both m_textures and m_clamp, so a texture and its clamp flag share one slot
    // number.
    kDiffuse,
    kLapping,
    kNormal,
    kLappingNormal,
    kReserved1,
    kReserved2,
    kLightMap,
    // Not a slot but the number of slots, 7, which sizes both arrays. A new slot has to go before
    // it.
    kTextureSlots
  };

  // Sets m_world to the identity, since that field has no initializer below; the others have
  // theirs in the class.
  CDrawParam();
  ~CDrawParam() override = default;

  void SetWorldMatrix(const math::Matrix4& world) { math::MatrixCopy(m_world, world); }

  // Points into the block itself, so the pointer must not be kept after the block is gone, which
  // for a stack block is the end of its scope.
  const math::Matrix4* GetWorldMatrix() override { return &m_world; }
  IMatrixList* GetMatrixList() override { return m_matrixList; }
  IMatrixIndexList* GetMatrixIndexList() override { return m_matrixIndexList; }
  bool IsSkinned() override { return m_skinned; }
  bool IsLighting() override { return m_lighting; }
  bool IsShadowReceiver() override { return m_shadowReceiver; }
  bool IsZMapPass() override { return m_zMapPass; }
  float GetMulRed() override { return m_mulColor[0]; }
  float GetMulGreen() override { return m_mulColor[1]; }
  float GetMulBlue() override { return m_mulColor[2]; }
  float GetMulAlpha() override { return m_mulColor[3]; }
  float GetAddRed() override { return m_addColor[0]; }
  float GetAddGreen() override { return m_addColor[1]; }
  float GetAddBlue() override { return m_addColor[2]; }
  float GetAddAlpha() override { return m_addColor[3]; }
  float GetAlpha() override { return m_alpha; }
  bool IsSkyDome() override { return m_skyDome; }
  ITexture* GetTexture() override { return m_textures[kDiffuse]; }
  ITexture* GetLappingTexture() override { return m_textures[kLapping]; }
  ITexture* GetNormalTexture() override { return m_textures[kNormal]; }
  ITexture* GetLappingNormalTexture() override { return m_textures[kLappingNormal]; }
  ITexture* GetReservedTexture1() override { return m_textures[kReserved1]; }
  ITexture* GetReservedTexture2() override { return m_textures[kReserved2]; }
  ITexture* GetLightMapTexture() override { return m_textures[kLightMap]; }
  bool IsTextureClamped() override { return m_clamp[kDiffuse]; }
  bool IsLappingTextureClamped() override { return m_clamp[kLapping]; }
  bool IsNormalTextureClamped() override { return m_clamp[kNormal]; }
  bool IsLappingNormalTextureClamped() override { return m_clamp[kLappingNormal]; }
  bool IsReservedTexture1Clamped() override { return m_clamp[kReserved1]; }
  bool IsReservedTexture2Clamped() override { return m_clamp[kReserved2]; }
  bool IsLightMapTextureClamped() override { return m_clamp[kLightMap]; }
  // Looks at the kDiffuse slot alone: a block with just a light map answers false.
  bool HasTexture() override { return m_textures[kDiffuse] != nullptr; }
  bool IsBump() override { return m_bump; }
  float GetParallaxScale() override { return m_parallaxScale; }
  float GetReliefScale() override { return m_reliefScale; }
  bool IsEnvMapping() override { return m_envMapping; }
  float GetUVScrollU() override { return m_uvScroll[0]; }
  float GetUVScrollV() override { return m_uvScroll[1]; }
  float GetMaterialParam0() override { return m_materialParam[0]; }
  float GetMaterialParam1() override { return m_materialParam[1]; }
  float GetLappingParam0() override { return m_lappingParam[0]; }
  float GetLappingParam1() override { return m_lappingParam[1]; }
  float GetSpecularRed() override { return m_specularColor[0]; }
  float GetSpecularGreen() override { return m_specularColor[1]; }
  float GetSpecularBlue() override { return m_specularColor[2]; }
  float GetSpecularAlpha() override { return m_specularColor[3]; }
  float GetSpecularPower() override { return m_specularPower; }
  bool IsSoftEdge() override { return m_softEdge; }
  bool IsEdge() override { return m_edge; }
  bool IsZOffset() override { return m_zOffset; }
  float GetGrayscale() override { return m_grayscale; }
  // Derived from the amount, so there is no separate flag to keep in step: 0.5 gives true, 0 or a
  // negative value gives false.
  bool IsGrayscale() override { return m_grayscale > 0; }

  // Borrowed pointers: the block owns nothing.
  math::Matrix4 m_world;
  // Neither list is copied or reference-counted here, so both must outlive the draw that reads
  // them.
  IMatrixList* m_matrixList = nullptr;
  IMatrixIndexList* m_matrixIndexList = nullptr;
  // IsSkinned returns this flag without looking at the lists; a producer that sets the lists has
  // to set it too.
  bool m_skinned = false;
  bool m_lighting = true;
  bool m_shadowReceiver = false;
  bool m_zMapPass = false;
  // Red, green, blue, alpha, the order in which the getters index all the four-element colours.
  float m_mulColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float m_addColor[4] = {};
  float m_alpha = 1.0f;
  bool m_skyDome = false;
  // Null means no texture in that slot, and all slots start out null.
  ITexture* m_textures[kTextureSlots] = {};
  bool m_clamp[kTextureSlots] = {};  // true clamps at the edge, false repeats
  bool m_bump = false;
  float m_parallaxScale = 0.1f;
  float m_reliefScale = 0.1f;
  bool m_envMapping = false;
  float m_uvScroll[2] = {};
  float m_materialParam[2] = {1.0f, 1.0f};
  float m_lappingParam[2] = {1.0f, 1.0f};
  // Unlike m_mulColor, the fourth component starts at 0.
  float m_specularColor[4] = {1.0f, 1.0f, 1.0f, 0.0f};
  float m_specularPower = 0.0f;  // 0: no specular
  bool m_softEdge = false;
  bool m_edge = false;
  bool m_zOffset = false;
  float m_grayscale = 0.0f;
};
