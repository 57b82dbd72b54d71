// Texture atlases: small surfaces packed into surfaces of one fixed size, each with the
// texture-coordinate scale and offset of its place, and the atlas pictures built from them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine3d/core/math3d.h"
#include "iface/graph.h"
#include "iface/surface.h"

namespace murlengine {

/* Packing: a surface takes a free cell that fits it, preferring a later fitting cell that is
   narrower or lower than the choice so far; while the surface fits in a quarter of its cell the
   cell is quartered, the top-left quarter kept and the other three appended to the free cells.
   A surface may take at most half the atlas in each direction. Cells touch: no border. */
class CCombineSurface {
 public:
  // A surface held with one reference, placed at the top-left of its cell.
  class CRegistedSurface {
   public:
    CRegistedSurface(ISurface* surface, const CRect& cell);
    virtual ~CRegistedSurface();
    CRegistedSurface(const CRegistedSurface&) = delete;
    CRegistedSurface& operator=(const CRegistedSurface&) = delete;

    ISurface* GetSurface() const { return m_surface; }
    const CRect& GetCell() const { return m_cell; }

   private:
    ISurface* m_surface;
    CRect m_cell;
  };

  CCombineSurface(int32_t width, int32_t height);
  virtual ~CCombineSurface() = default;
  CCombineSurface(const CCombineSurface&) = delete;
  CCombineSurface& operator=(const CCombineSurface&) = delete;

  // False for a surface of another kind than the first one, one already held, one smaller than
  // 1 × 1, or one no free cell takes.
  bool Add(ISurface* surface);
  // Shrinks the atlas to the powers of two that hold every used cell and drops the free cells.
  void Finish();
  // A coordinate (u, v) of the surface maps to (u × scaleU + offsetU, v × scaleV + offsetV).
  bool GetTexCoordTransform(ISurface* surface, float& scaleU, float& offsetU, float& scaleV,
                            float& offsetV) const;
  // A new surface of the atlas size and kind (one reference for the caller), zero-filled, with
  // every held surface copied to its cell; null when the factory gives none.
  ISurface* CreateSurface(ISurfaceFactory* factory, IGraph* graph) const;

  bool Contains(ISurface* surface) const { return FindRegisted(surface) != nullptr; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  size_t GetCount() const { return m_surfaces.size(); }
  const std::vector<CRect>& GetFreeCells() const { return m_freeCells; }
  const std::vector<std::unique_ptr<CRegistedSurface>>& GetSurfaces() const { return m_surfaces; }

 private:
  // The cell for a w × h surface, taken out of the free cells; false when none fits.
  bool Place(int32_t w, int32_t h, CRect& cell);
  const CRegistedSurface* FindRegisted(ISurface* surface) const;

  int32_t m_width;
  int32_t m_height;
  bool m_hasPixel = false;
  bool m_hasAlpha = false;
  std::vector<CRect> m_freeCells;
  std::vector<std::unique_ptr<CRegistedSurface>> m_surfaces;
};

// Atlases of one size in creation order.
class CCombineSurfaceList {
 public:
  CCombineSurfaceList(int32_t width, int32_t height) : m_width(width), m_height(height) {}
  virtual ~CCombineSurfaceList() = default;
  CCombineSurfaceList(const CCombineSurfaceList&) = delete;
  CCombineSurfaceList& operator=(const CCombineSurfaceList&) = delete;

  // The first atlas that takes the surface, else a new one kept only when it takes it.
  bool Add(ISurface* surface);
  bool Contains(ISurface* surface) const { return IndexOf(surface) >= 0; }
  // The atlas holding the surface; -1 when none does.
  int IndexOf(ISurface* surface) const;
  bool GetTexCoordTransform(ISurface* surface, float& scaleU, float& offsetU, float& scaleV,
                            float& offsetV) const;
  // Drops every atlas holding fewer than two surfaces (those draw on their own) and finishes the
  // rest, keeping their order.
  void Finish();

  size_t GetCount() const { return m_atlases.size(); }
  CCombineSurface& GetAt(size_t index) const { return *m_atlases[index]; }

 private:
  int32_t m_width;
  int32_t m_height;
  std::vector<std::unique_ptr<CCombineSurface>> m_atlases;
};

}  // namespace murlengine
