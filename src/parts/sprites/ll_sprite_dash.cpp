// CLLSprite: the pieces of a joined dash line, cut from the sprite engine's dash rendering.
#include <cstdint>

#include "iface/graph.h"
#include "parts/sprites/ll_sprite.h"
#include "parts/sprites/sprite_engine_port.h"

namespace partsengine {

/* The line is rendered lineWidths x width wide under a temporary number, and the piece from
 * column `from` copied into the handle's own new surface; the temporary number is always given
 * back. A line wider than an int32 can hold fails. */
bool CLLSprite::CreateDashPiece(int32_t width, int32_t height, int32_t lineWidths, int32_t from) {
  if (width <= 0 || height <= 0 || !m_engine) return false;
  const int64_t lineWidth = int64_t(width) * lineWidths;
  if (lineWidth > INT32_MAX) return false;
  if (!CreateFilled(width, height, 0, 0, 0, 0)) return false;
  const int32_t temporary = m_engine->GetFreeNumber();
  if (temporary < 1) return false;
  if (!m_engine->CreateDashTextSprite(temporary, int32_t(lineWidth), height)) {
    m_engine->DeleteSprite(temporary);
    return false;
  }
  IGraph* graph = m_graph.Get();
  EngineSprite* line = m_engine->AcquireSprite(temporary);
  ISurface* source = line ? m_engine->GetSurface(line) : nullptr;
  ISurface* target = GetWritableSurface();
  if (graph && source && target)
    graph->CopyPixelAlpha(target, 0, 0, source, from, 0, width, height);
  if (line) m_engine->ReleaseSprite(line);
  m_engine->DeleteSprite(temporary);
  return true;
}

bool CLLSprite::CreateDashStart(int32_t width, int32_t height) {
  return CreateDashPiece(width, height, 2, 0);
}

bool CLLSprite::CreateDashMiddle(int32_t width, int32_t height) {
  return CreateDashPiece(width, height, 3, width);
}

bool CLLSprite::CreateDashEnd(int32_t width, int32_t height) {
  return CreateDashPiece(width, height, 2, width);
}

}  // namespace partsengine
