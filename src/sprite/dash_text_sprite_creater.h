// CDashTextSpriteCreater: a dash line (a horizontal bar) of a given outer size in the text
// style, bold and edge included.
#pragma once

#include <cstdint>

#include "iface/graph.h"
#include "iface/surface.h"
#include "sprite/surface_8bpp.h"
#include "sprite/text_bold_buf.h"
#include "sprite/text_sprite_property.h"

class CDashTextSpriteCreater {
 public:
  CDashTextSpriteCreater() = default;
  ~CDashTextSpriteCreater() { Clear(); }
  CDashTextSpriteCreater(const CDashTextSpriteCreater&) = delete;
  CDashTextSpriteCreater& operator=(const CDashTextSpriteCreater&) = delete;

  // The factory gets a reference of its own; the graph object is not counted.
  void SetServices(ISurfaceFactory* factory, IGraph* graph);
  // A new width × height surface (one reference, the caller's); null when the size leaves no
  // room inside the margins or a surface cannot be had.
  ISurface* Create(int32_t width, int32_t height, const CTextSpriteProperty& style);
  void Clear();

 private:
  ISurfaceFactory* m_factory = nullptr;
  IGraph* m_graph = nullptr;
  CSurface8bpp m_work;
  CTextBoldBuf m_bold;
  CTextBoldBuf m_edge;
};
