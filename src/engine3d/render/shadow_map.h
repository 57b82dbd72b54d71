// CShadowMap: one square shadow map: casters drawn as seen from the light into a two-channel
// float target, the light matrices that map the world into it, the blur that softens it (the
// result is the blur buffer's second target) and a 128 x 128 sprite that shows the raw map.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine3d/core/math3d.h"
#include "engine3d/render/blur_buffer.h"
#include "engine3d/render/screen_sprite.h"
#include "graphics/render_param_block.h"
#include "platform/matrix.h"

class CDrawParam;
class IGraphEngine;
class IIndexBuffer;
class IMatrixIndexList;
class IMatrixList;
class IRenderTexture;
class IVertexBuffer;

namespace murlengine {

class CSphereVolumeList;

// The eight corners (-1, 1, z), (1, 1, z), (1, -1, z), (-1, -1, z), first for z = depthBegin,
// then for z = depthEnd.
std::array<math::Vector3, 8> MakeDepthSliceCorners(float depthBegin, float depthEnd);
// Lowers minimum and raises maximum, component by component, over points, starting from what
// the two corners hold.
void ExpandBoundingBox(const std::array<math::Vector3, 8>& points, math::Vector3& minimum,
                       math::Vector3& maximum);

class CShadowMap {
 public:
  static constexpr int32_t kDiscSegments = 32;
  static constexpr int32_t kDiscVertices = kDiscSegments + 1;  // the rim, then the centre
  static constexpr int32_t kDiscIndices = kDiscSegments * 3;

  explicit CShadowMap(IGraphEngine* engine);
  virtual ~CShadowMap();
  CShadowMap(const CShadowMap&) = delete;
  CShadowMap& operator=(const CShadowMap&) = delete;

  // The map's size is 4096 >> (level & 31), at least 1.
  static int32_t SizeForLevel(int32_t level);

  bool Create(int32_t sizeLevel, int32_t ignored1 = 0, int32_t ignored2 = 0);
  void Release();
  // Writes the buffers that lost their contents again; a missing buffer is skipped.
  bool Restore(IGraphEngine* engine);

  // Opens the caster pass: clears to white and depth 1, depth test and write on. Refused while
  // a pass is open.
  bool Begin();
  /* Binds the caster program for one caster, which the caller then draws before EndCaster.
     draw, when given, carries the caster's diffuse texture (cut out below alpha 192); the
     world, bone lists and skinning are written into it. */
  bool DrawCaster(const math::Matrix4& world, bool skinned, IMatrixList* palette,
                  IMatrixIndexList* indices, CDrawParam* draw);
  // Ends the program; the alpha test goes off only when that succeeds.
  bool EndCaster();
  // Draws the unit disc in the x-z plane placed by world.
  bool DrawSphere(const math::Matrix4& world);
  // Closes the pass and blurs the map into the blur buffer's second target.
  bool Finish();

  // Stores v normalised; a zero vector is stored as it is.
  void SetLightDirection(const math::Vector3& v);
  // Mode 0: an orthographic light camera fitted to the casters' bounding spheres.
  void BuildSphereLightMatrix(const CSphereVolumeList& spheres);
  // Mode 1: a perspective light camera fitted to a depth slice of the camera frustum, given in
  // normalised device depth.
  void BuildFrustumLightMatrix(float depthBegin, float depthEnd);

  bool DrawDebugView(IGraphEngine* engine);

  // The camera state, copied in by the owner before each build.
  math::Vector3 m_cameraPosition;
  math::Vector3 m_cameraDirection;
  math::Matrix4 m_cameraView;
  CProjection m_cameraProjection;
  float m_nearOffset = 1.0f;

  const math::Vector3& GetLightDirection() const { return m_lightDirection; }
  const math::Matrix4& GetLightView() const { return m_lightView; }
  const math::Matrix4& GetLightProjection() const { return m_lightProjection; }
  const math::Matrix4& GetLightTexture() const { return m_lightTexture; }
  const math::Matrix4& GetBias() const { return m_bias; }
  IRenderTexture* GetTarget() const { return m_target; }
  CBlurBuffer& GetBlurBuffer() { return m_blur; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  int32_t GetSizeLevel() const { return m_sizeLevel; }
  bool IsCreated() const { return m_created; }
  bool IsPassOpen() const { return m_passOpen; }

 private:
  bool CreateTarget();
  bool CreateSphereBuffers();
  bool WriteSphereVertices();
  bool WriteSphereIndices();
  bool CreateDebugSprite();

  IGraphEngine* m_engine;  // not counted
  bool m_created = false;
  IRenderTexture* m_target = nullptr;  // one reference
  int32_t m_width = 1024;
  int32_t m_height = 1024;
  int32_t m_sizeLevel = 2;
  CBlurBuffer m_blur;
  math::Matrix4 m_bias;
  math::Vector3 m_lightDirection;
  math::Matrix4 m_lightView;
  math::Matrix4 m_lightProjection;
  math::Matrix4 m_lightTexture;
  bool m_passOpen = false;
  IVertexBuffer* m_discVertices = nullptr;  // one reference
  IIndexBuffer* m_discIndices = nullptr;    // one reference
  CSprite m_debugSprite;
  CRenderParam m_casterRender;  // made once: its light list would allocate per caster
};

}  // namespace murlengine
