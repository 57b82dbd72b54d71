// CGUIPartsView: the accessors of the CG, gauge, numeral, hit-area and text states.
#include "parts/core/geometry.h"
#include "parts/gui/parts_view.h"
#include "parts/sprites/cg_detection_sprite.h"
#include "parts/sprites/cg_sprite.h"
#include "parts/sprites/gauge_sprite.h"
#include "parts/sprites/numeral_sprite.h"
#include "parts/sprites/rectangle_detection_sprite.h"
#include "parts/sprites/text_sprite.h"

namespace partsengine {

// Reads and sets the kind-specific values of one state's look: CG names, the numeral's area, the
// hit rectangle and the text styles. Each call fetches the slot as the sprite kind it needs and
// works on that sprite, so asking for a kind the slot does not hold replaces the look there. A
// state such as 4 gives no sprite and ends the call early.
std::string CGUIPartsView::GetCGName(int32_t state) {
  auto* cg = m_parts.GetSpriteAs<CCGSprite>(state);
  return cg ? cg->GetCGName() : std::string();
}

// Horizontal and vertical gauges are separate slot kinds sharing the CGaugeSprite base, so asking
// here about a vertical gauge turns it into a horizontal one.
std::string CGUIPartsView::GetHGaugeCGName(int32_t state) {
  const CGaugeSprite* gauge = m_parts.GetSpriteAs<CHGaugeSprite>(state);
  return gauge ? gauge->GetCGName() : std::string();
}

std::string CGUIPartsView::GetVGaugeCGName(int32_t state) {
  const CGaugeSprite* gauge = m_parts.GetSpriteAs<CVGaugeSprite>(state);
  return gauge ? gauge->GetCGName() : std::string();
}

std::string CGUIPartsView::GetNumeralCGName(int32_t state) {
  const CNumeralSprite* numeral = m_parts.GetSpriteAs<CNumeralSprite>(state);
  return numeral ? numeral->GetCGName() : std::string();
}

std::string CGUIPartsView::GetCGDetectionCGName(int32_t state) {
  const CCGDetectionSprite* area = m_parts.GetSpriteAs<CCGDetectionSprite>(state);
  return area ? area->GetCGName() : std::string();
}

// True means the state was valid, not that the area changed.
bool CGUIPartsView::SetNumeralParams(int32_t x, int32_t y, int32_t width, int32_t height,
                                     int32_t state) {
  CNumeralSprite* numeral = m_parts.GetSpriteAs<CNumeralSprite>(state);
  if (!numeral) return false;
  numeral->SetSurfaceArea(x, y, width, height);
  return true;
}

// The array size in the parameter is not enforced, so the caller must provide eight elements, and
// should fill them beforehand since a bad state leaves them as they were. A corner at -2.7 comes
// out as -2, not -3.
void CGUIPartsView::GetRectangleDetectionArea(int32_t corners[8], int32_t state) {
  const CRectangleDetectionSprite* area = m_parts.GetSpriteAs<CRectangleDetectionSprite>(state);
  if (!area) return;
  for (int i = 0; i < 8; ++i) corners[i] = TruncateToInt(area->GetCorners()[i]);
}

bool CGUIPartsView::SetTextCharProperty(const CCharSpriteProperty& style, int32_t state) {
  CTextSprite* text = m_parts.GetSpriteAs<CTextSprite>(state);
  if (!text) return false;
  text->SetCharProperty(style);
  return true;
}

bool CGUIPartsView::SetTextRubyCharProperty(const CCharSpriteProperty& style, int32_t state) {
  CTextSprite* text = m_parts.GetSpriteAs<CTextSprite>(state);
  if (!text) return false;
  text->SetRubyCharProperty(style);
  return true;
}

// On false, style is left untouched, so the caller's earlier values remain in it.
bool CGUIPartsView::GetTextCharProperty(CCharSpriteProperty& style, int32_t state) {
  const CTextSprite* text = m_parts.GetSpriteAs<CTextSprite>(state);
  if (!text) return false;
  style = text->GetCharProperty();
  return true;
}

bool CGUIPartsView::GetTextRubyCharProperty(CCharSpriteProperty& style, int32_t state) {
  const CTextSprite* text = m_parts.GetSpriteAs<CTextSprite>(state);
  if (!text) return false;
  style = text->GetRubyCharProperty();
  return true;
}

}  // namespace partsengine
