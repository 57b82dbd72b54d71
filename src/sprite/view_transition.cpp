// The screen transition frame and the pieces its effects share.
#include "sprite/view_transition.h"

#include <iterator>

namespace viewtrans {

/* ===== shared pieces ===== */

bool CVertexBuffer::Create(IGraphEngine* engine, int32_t vertexCount) {
  // The old buffer goes first, so a failed call leaves this object empty and not holding its
  // former contents.
  Release();
  if (!engine || vertexCount < 1) return false;
  IVertexBuffer* buffer = engine->CreateVertexBuffer();
  if (!buffer) return false;
  if (!buffer->CreateDynamic(vertexCount, kTransformedCodes, int32_t(std::size(kTransformedCodes)),
                             1)) {
    buffer->Release();
    return false;
  }
  // Stored only once the buffer is fully created, so Get does not hand out a half-made one.
  m_buffer = buffer;
  m_vertexCount = vertexCount;
  // Primitive counts for the ways of reading the vertices: 12 of them make 4 listed triangles, 10
  // strip triangles or 6 lines.
  m_listCount = vertexCount / 3;
  m_stripCount = vertexCount - 2;
  m_lineCount = vertexCount / 2;
  return true;
}

void CVertexBuffer::Release() {
  if (m_buffer) m_buffer->Release();
  m_buffer = nullptr;
  m_vertexCount = m_listCount = m_stripCount = m_lineCount = 0;
}

// Subtracted from pixel positions on engines that ask for it, so that texels fall on pixel centres
// and an unscaled picture stays sharp. The engine must not be null.
float HalfPixelShift(IGraphEngine* engine) { return engine->NeedsHalfPixelOffset() ? 0.5f : 0.0f; }

std::array<TransformedVertex, 4> FullScreenQuad(float shift, int32_t width, int32_t height) {
  const float w = float(width), h = float(height);
  return {{
      {0 - shift, 0 - shift, 0.5f, 1.0f, kWhite, 0, 0},
      {w - shift, 0 - shift, 0.5f, 1.0f, kWhite, 1, 0},
      {0 - shift, h - shift, 0.5f, 1.0f, kWhite, 0, 1},
      {w - shift, h - shift, 0.5f, 1.0f, kWhite, 1, 1},
  }};
}

// Returns false without writing when the buffer was not created, holds fewer than four vertices or
// can't be locked.
bool WriteFullScreenQuad(CVertexBuffer& buffer, float shift, int32_t width, int32_t height) {
  if (!buffer.Get() || buffer.VertexCount() < 4) return false;
  const std::array<TransformedVertex, 4> quad = FullScreenQuad(shift, width, height);
  auto* out = static_cast<TransformedVertex*>(buffer.Get()->Lock());
  if (!out) return false;
  for (int i = 0; i < 4; ++i) out[i] = quad[i];
  return buffer.Get()->Unlock();
}

// Effects rely on drawing order alone for what covers what, so depth testing and writing are both
// off. The chain stops at the first setting that fails.
bool SetUpEffectDraw(IGraphEngine* engine, bool alphaBlending) {
  if (!engine) return false;
  return engine->SetDepthTest(false) && engine->SetDepthWrite(false) &&
         engine->SetTransformedSpriteShader(1, false, alphaBlending, false, 0, kWhite);
}

/* ===== CDXTransition ===== */

CDXTransition::~CDXTransition() {
  // The effect goes first and the engine reference last, so the engine is still held while
  // everything made from it is released.
  End();
  if (m_snapshot) m_snapshot->Release();
  if (m_scene) m_scene->Release();
  if (m_engine) m_engine->Release();
}

int CDXTransition::Release() {
  // The count is copied because the member can't be read once the object has deleted itself.
  int count = --m_refCount;
  if (count == 0) delete this;
  return count;
}

// Replaces the target in place. If its Create fails, the pointer still owns the new object, which
// the next call or the destructor releases.
bool CDXTransition::MakeTarget(IRenderTexture*& target, IGraphEngine* engine, int32_t width,
                               int32_t height) {
  if (target) target->Release();
  target = engine->CreateRenderTexture();
  if (!target) return false;
  return target->Create(width, height, 1, 1, engine->GetMultisampleLevel(), true);
}

bool CDXTransition::Init(IGraphEngine* engine, int32_t width, int32_t height, int32_t option) {
  // With nothing changed the targets are kept, and a running transition carries on undisturbed.
  if (m_prepared && width == m_width && height == m_height && option == m_option) return true;
  // A running effect was built for the old size, so it can't outlive the targets.
  End();
  // Cleared before anything can fail and set again only at the end, so after a failed Init the
  // same arguments don't take the early return.
  m_prepared = false;
  m_option = 0;
  if (!engine) return false;
  if (!m_engine) {
    m_engine = engine;
    m_engine->AddRef();
  }
  if (!MakeTarget(m_scene, engine, width, height)) return false;
  if (!MakeTarget(m_snapshot, engine, width, height)) return false;
  m_width = width;
  m_height = height;
  m_option = option;
  m_prepared = true;
  return true;
}

// One transition at a time: a second Begin fails until End has run. The effect is stored only
// after its Create succeeds, so a failure leaves the state as it was.
bool CDXTransition::Begin(int32_t type) {
  if (m_active || m_effect) return false;
  CDXTransitionType* effect = CreateTransitionType(type);
  if (!effect) return false;
  if (!effect->Create(m_engine, m_width, m_height)) {
    delete effect;
    return false;
  }
  m_effect = effect;
  m_active = true;
  return true;
}

// Returns false when nothing is running. The effect is deleted even if its Destroy reports
// failure, so Begin can be called again either way.
bool CDXTransition::End() {
  if (!m_active) return false;
  bool destroyed = m_effect ? m_effect->Destroy() : true;
  delete m_effect;
  m_effect = nullptr;
  m_active = false;
  return destroyed;
}

bool CDXTransition::BeginTarget(IRenderTexture* target, IGraphEngine* engine) {
  if (!m_active || !target || !engine) return false;
  // The target has to be bound before the clear, which would otherwise wipe whatever was bound
  // earlier. It starts out fully transparent, unlike the opaque black of Draw.
  if (!target->Begin()) return false;
  engine->ClearAll(0x00000000, 1.0f);
  return true;
}

bool CDXTransition::BeginSceneTarget(IGraphEngine* engine) { return BeginTarget(m_scene, engine); }

bool CDXTransition::EndSceneTarget() { return m_active && m_scene && m_scene->End(); }

bool CDXTransition::BeginSnapshotTarget(IGraphEngine* engine) {
  return BeginTarget(m_snapshot, engine);
}

bool CDXTransition::EndSnapshotTarget() { return m_active && m_snapshot && m_snapshot->End(); }

bool CDXTransition::Draw(IGraphEngine* engine) {
  if (!m_active || !m_effect || !engine) return false;
  // Effects that don't fill the view with an opaque quad, such as the wavy cross fade, blend over
  // this black.
  engine->ClearAll(0xFF000000, 1.0f);
  return m_effect->Draw(engine, m_scene, m_snapshot, m_progress);
}

}  // namespace viewtrans
