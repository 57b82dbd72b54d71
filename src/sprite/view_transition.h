// The screen transition frame: the object that holds the two scene targets and runs one effect
// over them, the effect base class, and the pieces every effect shares (the transformed vertex,
// its vertex-buffer holder, the full-screen quad and the draw set-ups).
#pragma once

#include <array>
#include <cstdint>

#include "iface/graph_engine.h"
#include "platform/interface.h"

namespace viewtrans {

/*
 * Calling order per transition: Init, then Begin; each frame while IsRunning: the snapshot
 * target, the scene target, then Draw; SetProgress after each build; finally End. Init with an
 * unchanged size and option keeps the targets and a running effect.
 */
class IViewTransitionD3D9 : public IInterface {
 public:
  virtual bool Init(IGraphEngine* engine, int32_t width, int32_t height, int32_t option) = 0;
  virtual bool Begin(int32_t type) = 0;
  virtual bool End() = 0;
  virtual bool BeginSceneTarget(IGraphEngine* engine) = 0;
  virtual bool EndSceneTarget() = 0;
  virtual bool BeginSnapshotTarget(IGraphEngine* engine) = 0;
  virtual bool EndSnapshotTarget() = 0;
  virtual bool Draw(IGraphEngine* engine) = 0;
  virtual bool IsRunning() = 0;
  virtual void SetProgress(float progress) = 0;
};

// One effect: at progress 0 the picture is the old scene (snapshot), at 1 the new one (scene).
class CDXTransitionType {
 public:
  virtual ~CDXTransitionType() = default;
  virtual bool Create(IGraphEngine* engine, int32_t width, int32_t height) = 0;
  virtual bool Destroy() = 0;
  virtual bool Draw(IGraphEngine* engine, IRenderTexture* scene, IRenderTexture* snapshot,
                    float progress) = 0;
};

// The effect of a type number (defined with the type table); null for 53 and outside 1 to 60.
CDXTransitionType* CreateTransitionType(int32_t type);

/* ===== shared pieces ===== */

// The transformed vertex: screen position in pixels (z 0.5, rhw 1), colour bytes red, green,
// blue, alpha, texture coordinates.
struct TransformedVertex {
  float x, y, z, rhw;
  uint32_t colour;  // (alpha << 24) | (blue << 16) | (green << 8) | red
  float u, v;
};
static_assert(sizeof(TransformedVertex) == 28);
inline constexpr int32_t kTransformedCodes[] = {0, 4, 6};
inline constexpr uint32_t kWhite = 0xFFFFFFFF;

// An effect's vertex buffer with its vertex and primitive counts.
class CVertexBuffer {
 public:
  CVertexBuffer() = default;
  ~CVertexBuffer() { Release(); }
  CVertexBuffer(const CVertexBuffer&) = delete;
  CVertexBuffer& operator=(const CVertexBuffer&) = delete;

  // A new dynamic buffer of the transformed vertex; false when the engine gives none or the
  // creation fails (the holder is then empty).
  bool Create(IGraphEngine* engine, int32_t vertexCount);
  void Release();
  IVertexBuffer* Get() const { return m_buffer; }
  int32_t VertexCount() const { return m_vertexCount; }
  int32_t TriangleListCount() const { return m_listCount; }
  int32_t StripCount() const { return m_stripCount; }
  int32_t LineCount() const { return m_lineCount; }

 private:
  IVertexBuffer* m_buffer = nullptr;  // one reference
  int32_t m_vertexCount = 0, m_listCount = 0, m_stripCount = 0, m_lineCount = 0;
};

// The position shift of a draw: 0.5 when the engine needs the half-pixel offset, else 0.
float HalfPixelShift(IGraphEngine* engine);
// The white full-screen quad in strip order, its positions moved by the draw's shift (the effect
// asks the engine once per draw and passes the answer on).
std::array<TransformedVertex, 4> FullScreenQuad(float shift, int32_t width, int32_t height);
// Rewrites the 4-vertex buffer with the white full-screen quad in strip order; false when the
// buffer is missing or too small, the lock gives nothing or the unlock fails.
bool WriteFullScreenQuad(CVertexBuffer& buffer, float shift, int32_t width, int32_t height);
// The draw set-up of the 2-D effects: no depth, the transformed sprite shader, textured, with or
// without alpha blending.
bool SetUpEffectDraw(IGraphEngine* engine, bool alphaBlending);

/* ===== the transition object ===== */

class CDXTransition : public IViewTransitionD3D9 {
 public:
  CDXTransition() = default;
  CDXTransition(const CDXTransition&) = delete;
  CDXTransition& operator=(const CDXTransition&) = delete;

  int AddRef() override { return ++m_refCount; }
  int Release() override;
  bool Init(IGraphEngine* engine, int32_t width, int32_t height, int32_t option) override;
  bool Begin(int32_t type) override;
  bool End() override;
  bool BeginSceneTarget(IGraphEngine* engine) override;
  bool EndSceneTarget() override;
  bool BeginSnapshotTarget(IGraphEngine* engine) override;
  bool EndSnapshotTarget() override;
  bool Draw(IGraphEngine* engine) override;
  bool IsRunning() override { return m_active; }
  void SetProgress(float progress) override { m_progress = progress; }

  IRenderTexture* SceneTarget() const { return m_scene; }
  IRenderTexture* SnapshotTarget() const { return m_snapshot; }

 protected:
  ~CDXTransition() override;

 private:
  bool BeginTarget(IRenderTexture* target, IGraphEngine* engine);
  bool MakeTarget(IRenderTexture*& target, IGraphEngine* engine, int32_t width, int32_t height);

  int m_refCount = 1;
  bool m_prepared = false;
  int32_t m_option = 0;
  IRenderTexture* m_scene = nullptr;     // one reference
  IRenderTexture* m_snapshot = nullptr;  // one reference
  bool m_active = false;
  CDXTransitionType* m_effect = nullptr;  // owned
  float m_progress = 0.0f;
  int32_t m_width = 0, m_height = 0;
  IGraphEngine* m_engine = nullptr;  // one reference, the first Init's engine
};

}  // namespace viewtrans
