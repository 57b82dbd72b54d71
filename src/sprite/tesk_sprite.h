// The sprite model: numbered sprites with their draw state, the ordered sprite lists and the
// model that holds the current list, the transition snapshot and the screen offset.
#pragma once

#include <cstdint>
#include <map>

#include "iface/graph.h"
#include "iface/surface.h"
#include "platform/interface.h"
#include "sprite/draw_d3d_plugin.h"

namespace tarvolin {

struct CRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

struct CCorner {
  float x = 0, y = 0, z = 0, w = 1;
};

struct CTexel {
  float u = 0, v = 0;
};

struct CColour4 {
  int32_t r, g, b, a;
};

// One numbered sprite. Counted: the current list, the snapshot, the renderer's sprites and the
// parts engine each hold a reference. The parts engine writes the draw fields directly.
class CSprite {
 public:
  explicit CSprite(int32_t number) : m_number(number) {}
  ~CSprite();
  CSprite(const CSprite&) = delete;
  CSprite& operator=(const CSprite&) = delete;

  int AddRef() { return ++m_refCount; }
  int Release();

  // Every field but the count; the surface and the plug-in are shared.
  void CopyFrom(const CSprite& other);
  // Releases the old surface, references the new one and caches its size (0, 0 for null).
  void SetSurface(ISurface* surface);
  ISurface* GetSurface() const { return m_surface; }
  void SetPlugin(IDrawD3DPlugin* plugin);
  IDrawD3DPlugin* GetPlugin() const { return m_plugin; }

  int32_t m_number;
  float m_x = 0, m_y = 0;
  int32_t m_z = 0;
  int32_t m_width = 0, m_height = 0;
  int32_t m_alpha = 255;
  int32_t m_drawFilter = 0;  // 0 normal, 1 additive, 2 multiply, 3 screen
  int32_t m_clipSprite = -1;
  bool m_show = true;
  int32_t m_transformMode = 0;  // 1: the corners below make a projected quad
  CCorner m_corners[4];         // top-left, top-right, bottom-left, bottom-right
  int32_t m_projectionWidth = 0, m_projectionHeight = 0;
  CTexel m_cornerTexels[4];
  CColour4 m_multiplyColour{255, 255, 255, 255};
  CColour4 m_addColour{0, 0, 0, 0};
  int32_t m_textureFilter = 1;
  uint8_t m_shaderVariant = 0;
  uint8_t m_mipmap = 0;
  CRect m_surfaceArea;  // width and height 0: the whole surface

 private:
  int m_refCount = 1;
  ISurface* m_surface = nullptr;       // one reference
  IDrawD3DPlugin* m_plugin = nullptr;  // one reference
};

// Sprites by number, iterated in ascending number order; each entry holds one reference.
class CSpriteList {
 public:
  using Map = std::map<int32_t, CSprite*>;
  CSpriteList() = default;
  ~CSpriteList() { Clear(); }
  CSpriteList(const CSpriteList&) = delete;
  CSpriteList& operator=(const CSpriteList&) = delete;

  // Null when the number is missing.
  CSprite* Find(int32_t number) const;
  // Takes over one reference of the sprite, replacing (and releasing) an entry of its number.
  void Insert(CSprite* sprite);
  // Drops the entry's reference; nothing when missing.
  void Erase(int32_t number);
  void Clear();
  // The lowest free number counting up from 1.
  int32_t GetFreeNumber() const;
  // Clears this list and fills it with copies of the other's sprites sharing their surfaces and
  // plug-ins; false when memory runs out (a partial copy stays).
  bool CopyFrom(const CSpriteList& other);
  const Map& Entries() const { return m_entries; }

 private:
  Map m_entries;
  // Every number from 1 up to, not including, this one has an entry.
  mutable int32_t m_filledBelow = 1;
};

class CTeskModel {
 public:
  CTeskModel() = default;
  ~CTeskModel() { Reset(); }
  CTeskModel(const CTeskModel&) = delete;
  CTeskModel& operator=(const CTeskModel&) = delete;

  // Each takes its own reference on the factory; the graph object is not counted.
  void SetServices(ISurfaceFactory* factory, IGraph* graph);
  // Empties both lists and drops the services.
  void Reset();

  // The sprite of the number, created with default fields when missing; no reference added.
  CSprite* GetSprite(int32_t number);
  // The sprite's surface when only the sprite holds it, else a private copy set on the sprite;
  // null when the sprite, its surface or the copy is missing. No reference added.
  ISurface* GetWritableSurface(int32_t number);
  // A new surface of the same kind (colour and alpha, colour only or alpha only) as the model,
  // one reference for the caller; null for a surface with neither, or a size beyond a picture's.
  ISurface* CreateSurfaceLike(ISurface* model, int32_t width, int32_t height) const;

  ISurfaceFactory* Factory() const { return m_factory; }
  IGraph* Graph() const { return m_graph; }
  CSpriteList& Current() { return m_current; }
  CSpriteList& Snapshot() { return m_snapshot; }

  int32_t m_offsetX = 0, m_offsetY = 0;

 private:
  ISurfaceFactory* m_factory = nullptr;  // one reference
  IGraph* m_graph = nullptr;
  CSpriteList m_current;
  CSpriteList m_snapshot;
};

}  // namespace tarvolin
