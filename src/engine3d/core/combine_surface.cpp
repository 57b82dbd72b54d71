// Texture atlas packing, placement transforms and the atlas pictures.
#include "engine3d/core/combine_surface.h"

#include <algorithm>
#include <cstdint>

namespace murlengine {

namespace {

// Doubling in 64 bits lets the power pass INT32_MAX without overflow. 100 gives 128, a value below
// 1 gives 1, and anything above 2^30 is capped at INT32_MAX, which is no power of two.
int32_t PowerOfTwoAtLeast(int32_t value) {
  int64_t power = 1;
  while (power < value) power *= 2;
  return int32_t(std::min<int64_t>(power, INT32_MAX));
}

}  // namespace

/* ===== CRegistedSurface ===== */

CCombineSurface::CRegistedSurface::CRegistedSurface(ISurface* surface, const CRect& cell)
    : m_surface(surface), m_cell(cell) {
  // This reference keeps the pointer usable for copying and look-ups until the destructor gives it
  // back.
  m_surface->AddRef();
}

CCombineSurface::CRegistedSurface::~CRegistedSurface() { m_surface->Release(); }

/* ===== CCombineSurface ===== */

CCombineSurface::CCombineSurface(int32_t width, int32_t height) : m_width(width), m_height(height) {
  m_freeCells.emplace_back(0, 0, width, height);
}

// Compares pointers, so two surfaces with equal pictures count as different.
const CCombineSurface::CRegistedSurface* CCombineSurface::FindRegisted(ISurface* surface) const {
  for (const auto& registed : m_surfaces)
    if (registed->GetSurface() == surface) return registed.get();
  return nullptr;
}

bool CCombineSurface::Add(ISurface* surface) {
  if (!surface) return false;
  const bool hasPixel = surface->HasPixel(), hasAlpha = surface->HasAlpha();
  // The kind flags mean nothing until a surface is held, so the first one is not checked against
  // them.
  if (!m_surfaces.empty() && (hasPixel != m_hasPixel || hasAlpha != m_hasAlpha)) return false;
  if (Contains(surface)) return false;
  // A surface below 1 × 1 would fit every quarter of a cell, so the quartering would not end.
  const int32_t w = surface->GetWidth(), h = surface->GetHeight();
  if (w < 1 || h < 1) return false;
  CRect cell;
  // Place changes the free cells only when it succeeds, and the kind is recorded after it, so a
  // refused surface leaves the atlas as it was.
  if (!Place(w, h, cell)) return false;
  if (m_surfaces.empty()) {
    m_hasPixel = hasPixel;
    m_hasAlpha = hasAlpha;
  }
  m_surfaces.push_back(std::make_unique<CRegistedSurface>(surface, cell));
  return true;
}

bool CCombineSurface::Place(int32_t w, int32_t h, CRect& cell) {
  if (w > m_width / 2 || h > m_height / 2) return false;
  size_t choice = m_freeCells.size();
  for (size_t i = 0; i < m_freeCells.size(); ++i) {
    const CRect& c = m_freeCells[i];
    if (c.width < w || c.height < h) continue;
    // Cells come from repeated halving of one rectangle, so being smaller in one direction means a
    // deeper split. The scan therefore ends on the smallest fitting cell, the earliest among
    // equals.
    if (choice == m_freeCells.size() || c.width < m_freeCells[choice].width ||
        c.height < m_freeCells[choice].height)
      choice = i;
  }
  if (choice == m_freeCells.size()) return false;
  cell = m_freeCells[choice];
  m_freeCells.erase(m_freeCells.begin() + std::ptrdiff_t(choice));
  // In a 256 × 256 atlas a 60 × 30 surface halves the cell to 128 and then to 64, stopping because
  // 60 > 32. It gets 64 × 64 at (0, 0) and leaves three free cells of 128 and three of 64. Halving
  // an odd side drops the remainder.
  while (w <= cell.width / 2 && h <= cell.height / 2) {
    const int32_t cw = cell.width / 2, ch = cell.height / 2;
    m_freeCells.emplace_back(cell.x + cw, cell.y, cw, ch);
    m_freeCells.emplace_back(cell.x, cell.y + ch, cw, ch);
    m_freeCells.emplace_back(cell.x + cw, cell.y + ch, cw, ch);
    cell.width = cw;
    cell.height = ch;
  }
  return true;
}

void CCombineSurface::Finish() {
  if (m_surfaces.empty()) return;
  int32_t mx = 0, my = 0;
  for (const auto& registed : m_surfaces) {
    const CRect& c = registed->GetCell();
    mx = std::max(mx, c.x + c.width);
    my = std::max(my, c.y + c.height);
  }
  // The minimum stops an atlas whose own size is no power of two from growing: with 300 used of
  // 300, rounding gives 512 but the width stays 300.
  m_width = std::min(m_width, PowerOfTwoAtLeast(mx));
  m_height = std::min(m_height, PowerOfTwoAtLeast(my));
  // With no free cells left Place always fails, so nothing can be added outside the shrunken size.
  m_freeCells.clear();
}

bool CCombineSurface::GetTexCoordTransform(ISurface* surface, float& scaleU, float& offsetU,
                                           float& scaleV, float& offsetV) const {
  const CRegistedSurface* registed = FindRegisted(surface);
  if (!registed) return false;
  // Divides by the current size, so results taken before Finish go stale if it shrinks the atlas.
  // At width 256, a surface 64 wide at x = 128 gets scaleU 0.25 and offsetU 0.5.
  const float width = float(m_width), height = float(m_height);
  scaleU = float(surface->GetWidth()) / width;
  offsetU = float(registed->GetCell().x) / width;
  scaleV = float(surface->GetHeight()) / height;
  offsetV = float(registed->GetCell().y) / height;
  return true;
}

ISurface* CCombineSurface::CreateSurface(ISurfaceFactory* factory, IGraph* graph) const {
  if (!factory || !graph) return nullptr;
  ISurface* atlas = nullptr;
  if (m_hasPixel && m_hasAlpha)
    atlas = factory->CreateSurface(m_width, m_height, 32);
  else if (m_hasPixel)
    atlas = factory->CreatePixelSurface(m_width, m_height, 32);
  else if (m_hasAlpha)
    atlas = factory->CreateAlphaSurface(m_width, m_height);
  if (!atlas) return nullptr;
  // A surface may be smaller than its cell; the uncovered rest keeps this fill.
  graph->FillPixelAlpha(atlas, 0, 0, m_width, m_height, 0, 0, 0, 0);
  for (const auto& registed : m_surfaces) {
    ISurface* source = registed->GetSurface();
    const CRect& c = registed->GetCell();
    const int32_t w = source->GetWidth(), h = source->GetHeight();
    graph->CopyPixel(atlas, c.x, c.y, source, 0, 0, w, h);
    graph->CopyAlpha(atlas, c.x, c.y, source, 0, 0, w, h);
  }
  return atlas;
}

/* ===== CCombineSurfaceList ===== */

bool CCombineSurfaceList::Add(ISurface* surface) {
  for (const auto& atlas : m_atlases)
    if (atlas->Add(surface)) return true;
  auto atlas = std::make_unique<CCombineSurface>(m_width, m_height);
  // A surface that even an empty atlas refuses, such as one wider than half of it, leaves no empty
  // atlas behind.
  if (!atlas->Add(surface)) return false;
  m_atlases.push_back(std::move(atlas));
  return true;
}

int CCombineSurfaceList::IndexOf(ISurface* surface) const {
  for (size_t i = 0; i < m_atlases.size(); ++i)
    if (m_atlases[i]->Contains(surface)) return int(i);
  return -1;
}

bool CCombineSurfaceList::GetTexCoordTransform(ISurface* surface, float& scaleU, float& offsetU,
                                               float& scaleV, float& offsetV) const {
  const int index = IndexOf(surface);
  return index >= 0 &&
         m_atlases[size_t(index)]->GetTexCoordTransform(surface, scaleU, offsetU, scaleV, offsetV);
}

void CCombineSurfaceList::Finish() {
  // Erasing an atlas releases its surfaces and shifts later ones down, so an index from IndexOf is
  // stale after this.
  std::erase_if(m_atlases, [](const auto& atlas) { return atlas->GetCount() < 2; });
  for (const auto& atlas : m_atlases) atlas->Finish();
}

}  // namespace murlengine
