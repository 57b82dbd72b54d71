// CGUIControlView: the looks of the control states (FLAT, CG or plain) and their labels.
#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "parts/core/gui_component.h"
#include "parts/core/ll_parts.h"
#include "parts/gui/control_frame.h"
#include "parts/gui/parts_view.h"
#include "parts/gui/plain_cg.h"
#include "parts/sprites/construction_sprite.h"
#include "parts/sprites/flat/flat_engine.h"
#include "parts/sprites/flat/flat_sprite.h"
#include "parts/sprites/sprite_engine_port.h"
#include "platform/name_hash.h"
#include "platform/text_util.h"

namespace partsengine {

namespace {

constexpr int32_t kLabelMargin = 3;

uint32_t Pack(const CColorRGBA& color) {
  return uint32_t(color.m_r & 0xFF) | uint32_t(color.m_g & 0xFF) << 8 |
         uint32_t(color.m_b & 0xFF) << 16 | 0xFF000000u;
}

/* The blocks of the plain looks built so far, by a keyed hash of their steps (labels come from
 * game files), so that identical looks share one block. Entries whose block nobody holds any
 * more are swept when the table has doubled since the last sweep. Main thread only. */
class CLookPool {
 public:
  using Steps = CConstructionProcessList::Steps;

  CConstructionProcessList Intern(const Steps& steps) {
    const uint64_t key = Hash(steps);
    auto [first, last] = m_blocks.equal_range(key);
    for (auto it = first; it != last;) {
      std::shared_ptr<Steps> block = it->second.lock();
      if (!block) {
        it = m_blocks.erase(it);
        continue;
      }
      if (*block == steps) return CConstructionProcessList::Over(std::move(block));
      ++it;
    }
    auto block = std::make_shared<Steps>(steps.begin(), steps.end());
    m_blocks.emplace(key, block);
    if (m_blocks.size() >= 2 * m_sweptSize + 64) Sweep();
    return CConstructionProcessList::Over(std::move(block));
  }

 private:
  static uint64_t Hash(const Steps& steps) {
    platform::CNameHash hash;
    for (const CConstructionProcess& step : steps) {
      const int32_t fields[] = {
          step.m_command,   step.m_destX,     step.m_destY,       step.m_destEndX,
          step.m_destEndY,  step.m_destWidth, step.m_destHeight,  step.m_color1[0],
          step.m_color1[1], step.m_color1[2], step.m_color1[3],   step.m_color2[0],
          step.m_color2[1], step.m_color2[2], step.m_font.m_size, int32_t(step.m_text.size())};
      hash.AddBytes(std::string_view(reinterpret_cast<const char*>(fields), sizeof(fields)));
      hash.AddBytes(step.m_text);
      hash.AddBytes(step.m_cgName);
    }
    return hash.Finish();
  }
  void Sweep() {
    std::erase_if(m_blocks, [](const auto& entry) { return entry.second.expired(); });
    m_sweptSize = m_blocks.size();
  }

  std::unordered_multimap<uint64_t, std::weak_ptr<Steps>> m_blocks;
  size_t m_sweptSize = 0;
};

CLookPool& SharedLooks() {
  static CLookPool s_pool;
  return s_pool;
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
  /* The steps are added one by one, into one scratch list that keeps its room: grown in place,
   * each list would leave blocks of 1, 2, 4, 8 and 16 steps behind and keep nearly twice the room
   * it needs. The sprite then holds the pool's block of the same steps, made at their exact size
   * the first time they are seen. */
  static CConstructionProcessList s_scratch;
  CConstructionProcessList& own = sprite->m_steps;
  s_scratch.Clear();
  own.Swap(s_scratch);
  sprite->AddCreatePixelSurface(width, height);
  look->AddProcesses(view->GetLLParts(), width, height, state);
  view->AddConstructionTextProcess(x, y, label.text, label.style, label.charSpacing,
                                   label.lineSpacing, state);
  own.Swap(s_scratch);
  own = SharedLooks().Intern(s_scratch.GetSteps());
  s_scratch.Clear();
  return sprite->Build();
}

}  // namespace partsengine
