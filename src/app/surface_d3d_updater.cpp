// The presentation's GPU objects and the direct and scaled frames.
#include "app/surface_d3d_updater.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "platform/message_box.h"

namespace halm0 {

namespace {

// Owns the GPU objects that bring a frame to the back buffer and draws it in one of two ways.
// Create takes a reference on the engine, works out the sizes, builds the render texture and
// viewport if asked, and fills a four-vertex quad. DrawDirect lets the listeners draw straight to
// the back buffer, while DrawScaled has them draw into the render texture and then stretches that
// over the quad, so it needs a Create with the render texture. Release empties the object again
// and also serves Create and the destructor.
template <typename T>
void ReleaseObject(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

// Copied byte for byte into the vertex buffer, so the order and size of the fields must match the
// buffer's vertex format.
struct QuadVertex {
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(QuadVertex) == CSurfaceD3DUpdater::kVertexBytes);

}  // namespace

// Largest size with the view's proportions that fits the client. A 640 x 480 view in 1920 x 1080
// would need height 1440 at full width, so the height limits it and the result is 1440 x 1080; in
// 800 x 900 the width limits it, giving 800 x 600. The products are 64-bit so that they cannot
// overflow.
Size FitSize(Size view, Size client) {
  if (view.width <= 0 || view.height <= 0) return client;
  const int64_t vw = view.width, vh = view.height, cw = client.width, ch = client.height;
  if (ch < vh * cw / vw) return {int32_t(vw * ch / vh), client.height};
  return {client.width, int32_t(vh * cw / vw)};
}

// 640 gives 1024 and 512 stays 512; zero and negative values give 1. The loop stops at 2^30, since
// another shift would overflow int32_t.
int32_t PowerOfTwoAtLeast(int32_t value) {
  int32_t p = 1;
  while (p < value && p < (1 << 30)) p <<= 1;
  return p;
}

CSurfaceD3DUpdater::~CSurfaceD3DUpdater() { Release(); }

void CSurfaceD3DUpdater::Release() {
  ReleaseObject(m_vertexBuffer);
  ReleaseObject(m_viewport);
  ReleaseObject(m_renderTexture);
  m_view = m_texture = m_client = m_fitted = {};
  m_scaling = false;
  // Released last, after the objects it created.
  ReleaseObject(m_engine);
}

bool CSurfaceD3DUpdater::CreateRenderTarget() {
  m_renderTexture = m_engine->CreateRenderTexture();
  if (!m_renderTexture || !m_renderTexture->Create(m_texture.width, m_texture.height, 1, 1,
                                                   m_engine->GetMultisampleLevel(), false)) {
    return ErrorBox(platform::Sys("レンダリングターゲットの作成に失敗しました\n(%d x %d)"),
                    m_texture.width, m_texture.height);
  }
  m_viewport = m_engine->CreateViewport();
  if (!m_viewport) return false;
  // Covers the view only, not the whole power-of-two texture, so the picture fills the top left
  // part that WriteQuad's texture coordinates select.
  m_viewport->Set(0, 0, m_view.width, m_view.height, 0.0f, 1.0f);
  return true;
}

bool CSurfaceD3DUpdater::Create(Size view, bool useRenderTexture, Size client, IGraphEngine* engine,
                                int32_t filter) {
  Release();
  if (!engine) return false;
  engine->AddRef();
  m_engine = engine;
  m_view = view;
  m_client = client;
  m_texture = {PowerOfTwoAtLeast(view.width), PowerOfTwoAtLeast(view.height)};
  m_fitted = FitSize(view, client);
  // The sizes and this flag must be set before WriteQuad, which computes the quad from them.
  m_scaling = !(client == view);
  if (useRenderTexture && !CreateRenderTarget()) return false;
  m_vertexBuffer = m_engine->CreateVertexBuffer();
  static constexpr int32_t kElements[] = {0, 4, 6};
  if (!m_vertexBuffer || !m_vertexBuffer->CreateDynamic(4, kElements, 3, 0)) return false;
  if (!WriteQuad()) return false;
  m_filter = filter;
  return true;
}

bool CSurfaceD3DUpdater::WriteQuad() {
  if (!m_vertexBuffer || !m_engine) return false;
  const Size quad = m_scaling ? m_fitted : m_view;
  // Centres the picture: a 1440 wide picture in a 1920 wide client starts at x = 240, leaving
  // equal bars on both sides.
  float x0 = float(std::max(0, (m_client.width - m_fitted.width) / 2));
  float y0 = float(std::max(0, (m_client.height - m_fitted.height) / 2));
  // Where the engine asks for it, half a pixel lines texel centres up with pixel centres. The far
  // corner is derived from the shifted one, so the size stays the same.
  if (m_engine->NeedsHalfPixelOffset()) {
    x0 -= 0.5f;
    y0 -= 0.5f;
  }
  const float x1 = x0 + float(quad.width), y1 = y0 + float(quad.height);
  // The used share of the texture: a 640 x 480 view in a 1024 x 512 texture gives 0.625 and
  // 0.9375.
  const float u1 = float(m_view.width) / float(m_texture.width);
  const float v1 = float(m_view.height) / float(m_texture.height);
  // Top left, top right, bottom left, bottom right: the order in which a triangle strip forms two
  // triangles covering the rectangle.
  const QuadVertex vertices[4] = {{x0, y0, 0.5f, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f},
                                  {x1, y0, 0.5f, 1.0f, 0xFFFFFFFFu, u1, 0.0f},
                                  {x0, y1, 0.5f, 1.0f, 0xFFFFFFFFu, 0.0f, v1},
                                  {x1, y1, 0.5f, 1.0f, 0xFFFFFFFFu, u1, v1}};
  void* target = m_vertexBuffer->Lock();
  if (!target) return false;
  std::memcpy(target, vertices, sizeof vertices);
  return m_vertexBuffer->Unlock();
}

bool CSurfaceD3DUpdater::DrawDirect() {
  IGraphEngine* e = m_engine;
  if (!e || !e->BeginFrame()) return false;
  e->ResetRenderState();
  if (!e->SetBackBufferTarget()) return false;
  // A listener's failure still closes and presents the frame that was begun, but is reported as
  // false.
  if (!e->DrawListeners()) {
    e->EndFrame();
    e->Present();
    return false;
  }
  if (!e->EndFrame()) return false;
  return e->Present();
}

bool CSurfaceD3DUpdater::DrawScaled() {
  IGraphEngine* e = m_engine;
  if (!e || !m_renderTexture || !m_viewport || !m_vertexBuffer) return false;
  if (!e->BeginFrame()) return false;
  e->ResetRenderState();
  if (!e->Clear(0) || !e->SetBackBufferTarget() || !m_renderTexture->Begin() ||
      !m_viewport->Begin())
    return false;
  if (!e->DrawListeners()) {
    m_renderTexture->End();
    e->EndFrame();
    e->Present();
    return false;
  }
  // Ended in the reverse order of their begins, and before the texture is sampled below: it cannot
  // be drawn to and read from at once.
  if (!m_viewport->End() || !m_renderTexture->End()) return false;
  // Without bicubic support (the engine's render level 3) the frame is drawn as bilinear.
  const bool bicubic = m_filter == kFilterBicubic && e->SupportsRenderLevel3();
  if (bicubic) {
    if (!e->BeginBicubicShader(m_view.width, m_view.height, m_texture.width, m_texture.height))
      return false;
  } else if (!e->SetTransformedSpriteShader(1, false, false, false, 1, 0xFFFFFFFFu)) {
    return false;
  }
  // Listeners may have changed these states; with depth testing left on, the quad at depth 0.5
  // could be rejected.
  if (!e->SetDepthTest(false) || !e->SetDepthWrite(false) || !e->SetBlendMode(0)) return false;
  // Bilinear samples linearly; the bicubic shader interpolates from point samples.
  if (!m_renderTexture->SetToStage(0, bicubic ? 0 : 1, 0, true)) return false;
  if (!m_vertexBuffer->Bind() || !m_vertexBuffer->DrawTriangleStrip()) return false;
  // Only the bicubic branch began a shader that has to be ended.
  if (bicubic && !e->EndShader()) return false;
  if (!e->EndFrame()) return false;
  return e->Present();
}

}  // namespace halm0
