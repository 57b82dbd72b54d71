// CGUIControlView: the looks of the control states (FLAT, CG or plain) and their labels.
#include <algorithm>

#include "parts/core/gui_component.h"
#include "parts/core/ll_parts.h"
#include "parts/gui/control_frame.h"
#include "parts/gui/parts_view.h"
#include "parts/gui/plain_cg.h"
#include "parts/sprites/construction_sprite.h"
#include "parts/sprites/flat/flat_engine.h"
#include "parts/sprites/flat/flat_sprite.h"
#include "parts/sprites/sprite_engine_port.h"
#include "platform/text_util.h"

namespace partsengine {

namespace {

constexpr int32_t kLabelMargin = 3;

uint32_t Pack(const CColorRGBA& color) {
  return uint32_t(color.m_r & 0xFF) | uint32_t(color.m_g & 0xFF) << 8 |
         uint32_t(color.m_b & 0xFF) << 16 | 0xFF000000u;
}

}  // namespace

/* ===== labels ===== */

void CGUIControlView::MeasureLabel(const std::string& text, const CCharSpriteProperty& style,
                                   int32_t charSpacing, int32_t lineSpacing, int32_t& width,
                                   int32_t& height) {
  width = 0, height = 0;
  if (text.empty()) return;
  IPartsSpriteEngine* engine = GetPartsSpriteEngine();
  if (engine) {
    TextProperty property;
    property.type = style.m_type;
    property.size = style.m_size;
    property.colour = Pack(style.m_colour);
    property.weight = style.m_weight;
    property.edge = style.m_edge;
    property.edgeColour = Pack(style.m_edgeColour);
    engine->SetTextProperty(property);
  }
  const int64_t cell = style.GetCellSize();
  // Sums in 64 bits: spacings and widths come from outside data.
  int64_t widest = 0, high = cell, line = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t length = CharLength(text, i);
    if (text[i] == '\n') {
      high += lineSpacing + cell;
      widest = std::max(widest, line);
      line = 0;
    } else {
      const int32_t glyph = engine ? engine->GetTextWidth(text.substr(i, length)) : 0;
      line += int64_t(charSpacing) + glyph;
    }
    i += length;
  }
  width = ClampToInt(std::max(widest, line) - charSpacing);
  height = ClampToInt(high - lineSpacing);
}

void CGUIControlView::PlaceLabel(int32_t width, int32_t height, int32_t labelWidth,
                                 int32_t labelHeight, int32_t position, int32_t& x, int32_t& y) {
  x = 0, y = 0;
  if (position < 1 || position > 9) return;
  const int64_t column = (position - 1) % 3, row = (position - 1) / 3;
  const int64_t freeX = int64_t(width) - labelWidth, freeY = int64_t(height) - labelHeight;
  const int64_t left = column == 0   ? kLabelMargin
                       : column == 1 ? (freeX - 2 * kLabelMargin) / 2 + kLabelMargin
                                     : freeX - kLabelMargin;
  const int64_t top = row == 0   ? kLabelMargin
                      : row == 1 ? (freeY - 2 * kLabelMargin) / 2 + kLabelMargin
                                 : freeY - kLabelMargin;
  x = ClampToInt(left);
  y = ClampToInt(top);
}

/* ===== state looks ===== */

CGUIControlView::StateLook CGUIControlView::ChooseLook(const std::string& flatName,
                                                       const std::string& cgName) const {
  if (m_factory && m_factory->m_flatEngine && m_factory->m_flatEngine->ExistsFlat(flatName))
    return StateLook::kFlat;
  if (m_factory && m_factory->ExistsCG(cgName)) return StateLook::kCG;
  return StateLook::kPlain;
}

// The fresh flag marks a part whose look was never built: its first build re-applies its
// drawing state whatever the sprites report.
CGUIPartsView* CGUIControlView::PrepareBuild(size_t internal) {
  CGUIPartsView* view = GetInternalView(internal);
  if (view && view->IsFresh()) {
    view->ClearFresh();
    view->GetLLParts().SetChanged();
  }
  return view;
}

bool CGUIControlView::ShowFlatState(size_t internal, int32_t state, const std::string& flatName) {
  CGUIPartsView* view = PrepareBuild(internal);
  CFlatSprite* sprite = view ? view->GetLLParts().GetSpriteAs<CFlatSprite>(state) : nullptr;
  return sprite && sprite->SetFlatName(flatName);
}

bool CGUIControlView::BuildCGState(size_t internal, int32_t state, const std::string& cgName,
                                   const ControlLabel& label) {
  CGUIPartsView* view = PrepareBuild(internal);
  CConstructionSprite* sprite =
      view ? view->GetLLParts().GetSpriteAs<CConstructionSprite>(state) : nullptr;
  if (!sprite) return false;
  int32_t width = 0, height = 0;
  if (IPartsSpriteEngine* engine = GetPartsSpriteEngine()) engine->GetCGSize(cgName, width, height);
  int32_t labelWidth = 0, labelHeight = 0, x = 0, y = 0;
  MeasureLabel(label.text, label.style, label.charSpacing, label.lineSpacing, labelWidth,
               labelHeight);
  PlaceLabel(width, height, labelWidth, labelHeight, label.position, x, y);
  const bool ok = sprite->AddCreateCGSurface(cgName);
  view->AddConstructionTextProcess(x, y, label.text, label.style, label.charSpacing,
                                   label.lineSpacing, state);
  return sprite->Build() && ok;
}

bool CGUIControlView::BuildPlainState(size_t internal, int32_t state, int32_t width, int32_t height,
                                      IAddConstructionPartsProcess* look, const ControlLabel& label,
                                      bool pressOffset) {
  if (!look || width <= 0 || height <= 0) return false;
  CGUIPartsView* view = PrepareBuild(internal);
  CConstructionSprite* sprite =
      view ? view->GetLLParts().GetSpriteAs<CConstructionSprite>(state) : nullptr;
  if (!sprite) return false;
  int32_t labelWidth = 0, labelHeight = 0, x = 0, y = 0;
  MeasureLabel(label.text, label.style, label.charSpacing, label.lineSpacing, labelWidth,
               labelHeight);
  PlaceLabel(width, height, labelWidth, labelHeight, label.position, x, y);
  if (state == 3 && pressOffset) x = ClampToInt(int64_t(x) + 1), y = ClampToInt(int64_t(y) + 1);
  /* The steps are added one by one: grown in place, each list would leave blocks of 1, 2, 4, 8
   * and 16 steps behind and keep nearly twice the room it needs, and thousands of controls made
   * at once would leave the heap a maze of freed blocks that every later allocation searches.
   * So the steps are gathered in one shared scratch list and copied into the sprite's own list
   * in one allocation of the exact size (none when it already has the room, as in a rebuild). */
  static std::vector<CConstructionProcess> s_scratch;
  std::vector<CConstructionProcess>& own = sprite->m_steps.m_steps;
  s_scratch.clear();
  s_scratch.swap(own);
  sprite->AddCreatePixelSurface(width, height);
  look->AddProcesses(view->GetLLParts(), width, height, state);
  view->AddConstructionTextProcess(x, y, label.text, label.style, label.charSpacing,
                                   label.lineSpacing, state);
  s_scratch.swap(own);
  own.assign(s_scratch.begin(), s_scratch.end());
  s_scratch.clear();
  return sprite->Build();
}

}  // namespace partsengine
