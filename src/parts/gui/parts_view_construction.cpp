// CGUIPartsView: the step lists of its construction sprites.
#include "parts/gui/parts_view.h"
#include "parts/sprites/construction_sprite.h"

namespace partsengine {

// Edits and reads the step list of the construction sprite in one state's slot. Each call first
// fetches the slot as a construction sprite, which replaces a look of another kind, so even the
// reader can change the part. The add calls then hand their arguments to the sprite, and clearing
// empties the list without building the picture again.
bool CGUIPartsView::ClearConstructionProcesses(int32_t state) {
  CConstructionSprite* sprite = m_parts.GetSpriteAs<CConstructionSprite>(state);
  if (!sprite) return false;
  sprite->m_steps.Clear();
  return true;
}

bool CGUIPartsView::AddConstructionRectProcess(int32_t x, int32_t y, int32_t width, int32_t height,
                                               int32_t r, int32_t g, int32_t b, int32_t state) {
  CConstructionSprite* sprite = m_parts.GetSpriteAs<CConstructionSprite>(state);
  return sprite && sprite->AddDrawRect(x, y, width, height, r, g, b);
}

// The slot is converted before the CG name is checked, so a call refused for a missing CG still
// leaves a construction sprite in the state.
bool CGUIPartsView::AddConstructionCGCopyProcess(const std::string& cgName, int32_t dx, int32_t dy,
                                                 int32_t dw, int32_t dh, int32_t sx, int32_t sy,
                                                 int32_t sw, int32_t sh, int32_t interpolation,
                                                 int32_t state) {
  CConstructionSprite* sprite = m_parts.GetSpriteAs<CConstructionSprite>(state);
  return sprite && sprite->AddCGPartCopy(cgName, dx, dy, dw, dh, sx, sy, sw, sh, interpolation);
}

bool CGUIPartsView::AddConstructionTextProcess(int32_t x, int32_t y, const std::string& text,
                                               const CCharSpriteProperty& style,
                                               int32_t charSpacing, int32_t lineSpacing,
                                               int32_t state) {
  CConstructionSprite* sprite = m_parts.GetSpriteAs<CConstructionSprite>(state);
  return sprite && sprite->AddText(x, y, text, style, charSpacing, lineSpacing);
}

// Takes the same arguments as AddConstructionTextProcess; only the sprite call differs, so keep
// the two in step.
bool CGUIPartsView::AddConstructionTextProcess2(int32_t x, int32_t y, const std::string& text,
                                                const CCharSpriteProperty& style,
                                                int32_t charSpacing, int32_t lineSpacing,
                                                int32_t state) {
  CConstructionSprite* sprite = m_parts.GetSpriteAs<CConstructionSprite>(state);
  return sprite && sprite->AddTextCopy(x, y, text, style, charSpacing, lineSpacing);
}

// True says only that the state was valid: an index past the list still answers true, with a
// default step in out. On false, out keeps what the caller had in it.
bool CGUIPartsView::GetConstructionProcess(int32_t index, CConstructionProcess& out,
                                           int32_t state) {
  CConstructionSprite* sprite = m_parts.GetSpriteAs<CConstructionSprite>(state);
  if (!sprite) return false;
  out = sprite->GetProcess(index);
  return true;
}

}  // namespace partsengine
