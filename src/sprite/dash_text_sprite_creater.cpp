// CDashTextSpriteCreater: the bar in the work image, then the text creators' dilation and
// composite.
#include "sprite/dash_text_sprite_creater.h"

#include <algorithm>
#include <cstring>

#include "graphics/picture_limits.h"
#include "sprite/text_composite.h"

void CDashTextSpriteCreater::SetServices(ISurfaceFactory* factory, IGraph* graph) {
  if (factory) factory->AddRef();
  if (m_factory) m_factory->Release();
  m_factory = factory;
  m_graph = graph;
}

void CDashTextSpriteCreater::Clear() {
  m_bold.Clear();
  m_edge.Clear();
  m_work.Destroy();
  SetServices(nullptr, nullptr);
}

ISurface* CDashTextSpriteCreater::Create(int32_t width, int32_t height,
                                         const CTextSpriteProperty& style) {
  constexpr int32_t K = textsprite::kFactor;
  // The bar's size comes from a text's run length: nothing larger than a picture is made.
  if (!m_factory || !m_graph || !decodecg::IsPictureSizeAllowed(width, height)) return nullptr;
  // Not limited by a text size: a radius beyond half the outer size leaves no room anyway.
  const int32_t limit = std::max(width, height);
  const int32_t b = textsprite::WholeRadius(style.m_bold, limit);
  const int32_t e = textsprite::WholeRadius(style.m_edge, limit);
  const int32_t m = std::max(b, e);
  const int32_t w = width - 2 * m;
  const int32_t h = height - 2 * m;
  if (w < 1 || h < 1 || int64_t(w) * K > INT32_MAX || int64_t(h) * K > INT32_MAX) return nullptr;
  if (!m_work.Create(K * w, K * h)) return nullptr;
  const int32_t thickness = std::max((K * h) / 12, 1);
  const int32_t inset = (K * h) / 16;
  const int32_t first = (K * h - thickness) / 2;
  const int32_t length = K * w - 2 * inset;
  for (int32_t y = first; y < first + thickness && length > 0; ++y)
    std::memset(m_work.Row(y) + inset, 0xFF, size_t(length));
  if (!m_bold.Size(w + 2 * b, h + 2 * b) || !m_edge.Size(w + 2 * e, h + 2 * e)) return nullptr;
  if (b >= 1) m_bold.Dilate(m_work, K * w, K * h, std::min(style.m_bold, float(b)));
  if (e >= 1) m_edge.Dilate(m_work, K * w, K * h, std::min(style.m_edge, float(e)));
  return textsprite::Compose(m_factory, m_graph, {&m_work, &m_bold, &m_edge, w, h, b, e}, style);
}
