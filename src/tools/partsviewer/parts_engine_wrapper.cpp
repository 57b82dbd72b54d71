/*
 * Answers the viewer's questions about one part by reading the live engine and giving back plain
 * numbers and strings. A query goes from the engine's controller stack to the component, checks
 * the kind its view reports for the state, and only then reaches the view or sprite that holds the
 * value. ViewOfKind and SpriteOfKind carry that path for the kind queries, which add just the kind
 * and the final read. No engine pointer is kept between calls, so each query repeats the whole
 * check and works in any order. The only stored state is the number list and its changed mark,
 * both set by Refresh.
 */
#include "tools/partsviewer/parts_engine_wrapper.h"

#include "parts/core/gui_component.h"
#include "parts/core/gui_controller.h"
#include "parts/core/gui_engine.h"
#include "parts/core/gui_scene.h"
#include "parts/core/gui_view.h"
#include "parts/core/ll_parts.h"
#include "parts/core/parts_component.h"
#include "parts/core/parts_controller.h"
#include "parts/gui/parts_view.h"
#include "parts/sprites/cg_sprite.h"
#include "parts/sprites/construction_sprite.h"
#include "parts/sprites/flat/flat_sprite.h"
#include "parts/sprites/flat/flat_view.h"
#include "parts/sprites/gauge_sprite.h"
#include "parts/sprites/loop_cg_sprite.h"
#include "parts/sprites/numeral_sprite.h"
#include "parts/sprites/text_markup.h"
#include "parts/sprites/text_sprite.h"
#include "vm/instruction_bodies.h"

namespace dpparts {

using namespace partsengine;

namespace {

// The GetViewType value that permits the cast to CGUIPartsView. A view of another type is treated
// as a control. The 10 in IsPlainParts is compared with a sprite type, not with this.
constexpr int32_t kPlainView = 10;

// Looked up afresh at each call, and null while no engine is registered.
CGUIControllerStack* Stack() {
  auto engine = Lookup<CGUIEngine>();
  return engine ? &engine->GetMainScene().GetStack() : nullptr;
}

// The existing component of a positive number; nothing is created.
CGUIComponent* Find(int32_t number) {
  CGUIControllerStack* stack = Stack();
  // Zero and negative numbers are turned away before the list is asked.
  return stack && number > 0 ? stack->GetList().Find(number) : nullptr;
}

// The kind of the state as the engine reports it; -1 without a part or view.
int32_t KindOf(CGUIComponent* component, int32_t state) {
  // A component may exist without a view, so both are tested. The -1 matches no kind a caller asks
  // for and also fails the comparison in IsPlainParts.
  CGUIView* view = component ? component->GetView() : nullptr;
  return view ? view->GetSpriteType(state) : -1;
}

// The guarded read: the sprite of the state when it already is of the kind; the creating
// accessors are reached only after the kind is proved, so they find everything in place.
CLLParts* PartsOfKind(int32_t number, int32_t state, int32_t kind) {
  // The order of the tests is the point. GetPartsView can create, so it comes after the state, the
  // component and the kind have been checked. Asking for the CG of a part whose state holds text
  // stops at the kind comparison and never reaches it. Stack() needs no test there, because Find
  // has already succeeded through it.
  if (!CLLParts::IsValidState(state)) return nullptr;
  CGUIComponent* component = Find(number);
  if (!component || KindOf(component, state) != kind) return nullptr;
  CGUIView* view = Stack()->GetPartsView(number);
  // The static_cast below is valid only for this view type.
  if (!view || view->GetViewType() != kPlainView) return nullptr;
  return &static_cast<CGUIPartsView*>(view)->GetLLParts();
}

// For values read through the view, such as names and sizes. PartsOfKind has proved that the view
// exists and has the right type, so fetching it again creates nothing and the cast holds.
CGUIPartsView* ViewOfKind(int32_t number, int32_t state, int32_t kind) {
  if (!PartsOfKind(number, state, kind)) return nullptr;
  return static_cast<CGUIPartsView*>(Stack()->GetPartsView(number));
}

// For values read from the sprite itself. The caller names the kind and the class separately; the
// dynamic_cast turns a pair that doesn't match into null, which callers treat like a part of
// another kind.
template <class Sprite>
Sprite* SpriteOfKind(int32_t number, int32_t state, int32_t kind) {
  CLLParts* parts = PartsOfKind(number, state, kind);
  return parts ? dynamic_cast<Sprite*>(parts->GetSpriteOfType(kind, state)) : nullptr;
}

// Horizontal and vertical gauges share one class, so the kind passed in is what tells them apart.
CGaugeSprite* Gauge(int32_t number, int32_t state, int32_t kind) {
  return SpriteOfKind<CGaugeSprite>(number, state, kind);
}

// Serves numerals and both sorts of hit area. A 0 can mean another kind as well as an empty width.
int32_t Width(int32_t number, int32_t state, int32_t kind) {
  CGUIPartsView* view = ViewOfKind(number, state, kind);
  return view ? view->GetWidth(state) : 0;
}

int32_t Height(int32_t number, int32_t state, int32_t kind) {
  CGUIPartsView* view = ViewOfKind(number, state, kind);
  return view ? view->GetHeight(state) : 0;
}

// Find's result is used untested because IsPlainParts has just passed: a missing part reports -1,
// which isn't above 10. The callers pass slot 2 for the cursor sound and 3 for the click sound.
std::string SoundName(int32_t number, int32_t slot) {
  if (!CPartsEngineWrapper::IsPlainParts(number)) return {};
  return Find(number)->GetSoundName(slot);
}

// Font, colours, weight and edge come from the decoration, the two spacings from the sprite. A
// run's style therefore shows its own font but the spacing of the whole text.
void FillStyle(const CTextDecoration& decoration, const CTextSprite& sprite, TextStyle& out) {
  const CCharSpriteProperty& style = decoration.m_style;
  out.fontType = style.m_type;
  out.fontSize = style.m_size;
  out.r = style.m_colour.m_r, out.g = style.m_colour.m_g, out.b = style.m_colour.m_b;
  out.weight = style.m_weight;
  out.edgeWidth = style.m_edge;
  out.edgeR = style.m_edgeColour.m_r, out.edgeG = style.m_edgeColour.m_g;
  out.edgeB = style.m_edgeColour.m_b;
  out.charSpacing = sprite.GetCharSpacing();
  out.lineSpacing = sprite.GetLineSpacing();
}

}  // namespace

// The list is cleared before the engine is looked up, so old numbers can't remain when it is gone.
// The changed mark is set even if the new list equals the old one.
void CPartsEngineWrapper::Refresh() {
  numbers.clear();
  if (CGUIControllerStack* stack = Stack()) stack->GetList().CollectNumbers(numbers);
  changed = true;
}

bool CPartsEngineWrapper::Exists(int32_t number) { return Find(number) != nullptr; }

int32_t CPartsEngineWrapper::GetPartsSpriteType(int32_t number, int32_t state) {
  return KindOf(Find(number), state);
}

// Kind 10 gives false and 11 gives true. A missing part or view gives -1 and so false.
bool CPartsEngineWrapper::IsPlainParts(int32_t number) { return KindOf(Find(number), 1) > 10; }

std::string CPartsEngineWrapper::GetOnCursorSoundName(int32_t number) {
  return SoundName(number, 2);
}

std::string CPartsEngineWrapper::GetClickSoundName(int32_t number) { return SoundName(number, 3); }

// Collects the full list and takes its first entry, in the order the engine delivered them.
int32_t CPartsEngineWrapper::GetFirstSurfaceNumber(int32_t number, int32_t state) {
  std::vector<int32_t> list;
  CollectSurfaceNumbers(number, state, list);
  return list.empty() ? 0 : list.front();
}

// Appends to the caller's list without clearing it, and duplicates stay. Gathering into a separate
// vector lets the filter at the end look at the new entries only: found values -1, 7, -1, 9 add 7
// and 9.
void CPartsEngineWrapper::CollectSurfaceNumbers(int32_t number, int32_t state,
                                                std::vector<int32_t>& list) {
  CGUIComponent* component = Find(number);
  CGUIView* view = component ? component->GetView() : nullptr;
  if (!view) return;
  std::vector<int32_t> found;
  if (view->GetViewType() == kPlainView) {
    // A plain view is asked for the given state alone. The control branch ignores the state
    // argument and takes 1 to 3.
    if (CLLParts::IsValidState(state)) component->CollectSurfaceNumbers(found, state);
  } else {
    // A control shows its parts controllers' sprites, of every pressable state.
    std::vector<CPartsController*> controllers;
    view->CollectControllers(controllers);
    for (CPartsController* controller : controllers) {
      CGUIComponent* inner = controller ? controller->GetComponent() : nullptr;
      // Controllers without a component, or whose component has no parts, are passed over.
      if (!inner || !inner->GetLLParts()) continue;
      for (int32_t s = 1; s <= 3; ++s) inner->CollectSurfaceNumbers(found, s);
    }
  }
  // A sprite without a picture reports -1, which names no surface.
  for (int32_t surface : found)
    if (surface >= 0) list.push_back(surface);
}

// Both outputs are zeroed first, so a missing part reads as (0, 0).
void CPartsEngineWrapper::GetPartsPosition(int32_t number, int32_t& x, int32_t& y) {
  x = y = 0;
  CGUIComponent* component = Find(number);
  if (!component) return;
  const CGUIModel& model = component->GetModel();
  // The shake is added before the conversion, and that changes the result: -0.5 with a shake of 1
  // gives 0.5 and then 0, whereas converting first would give 0 + 1 = 1.
  x = halm3vm::FloatToInt(model.m_x + float(model.m_shakeX));
  y = halm3vm::FloatToInt(model.m_y + float(model.m_shakeY));
}

std::string CPartsEngineWrapper::GetCGName(int32_t number, int32_t state) {
  CGUIPartsView* view = ViewOfKind(number, state, CLLParts::kCGSprite);
  return view ? view->GetCGName(state) : std::string();
}

// The sprite's variant; 0 is also the answer for a state that holds no CG.
int32_t CPartsEngineWrapper::GetCGTransformType(int32_t number, int32_t state) {
  CCGSprite* cg = SpriteOfKind<CCGSprite>(number, state, CLLParts::kCGSprite);
  return cg ? cg->GetVariant() : 0;
}

// With another kind the list is left as it came, so old names in it would remain.
void CPartsEngineWrapper::GetLoopCGNames(int32_t number, int32_t state,
                                         std::vector<std::string>& names) {
  if (CLoopCGSprite* loop = SpriteOfKind<CLoopCGSprite>(number, state, CLLParts::kLoopCGSprite))
    loop->GetCGNames(names);
}

int32_t CPartsEngineWrapper::GetLoopCGDisplayTime(int32_t number, int32_t state) {
  CLoopCGSprite* loop = SpriteOfKind<CLoopCGSprite>(number, state, CLLParts::kLoopCGSprite);
  return loop ? loop->GetDisplayMs() : 0;
}

// Reads the decoration of the sprite itself, where GetDecoratedText reads that of a run. On false
// the style is unchanged.
bool CPartsEngineWrapper::GetTextStyle(int32_t number, int32_t state, TextStyle& style) {
  CTextSprite* text = SpriteOfKind<CTextSprite>(number, state, CLLParts::kTextSprite);
  if (!text) return false;
  FillStyle(text->GetTextDecoration(), *text, style);
  return true;
}

bool CPartsEngineWrapper::GetDecoratedText(int32_t number, int32_t state, int32_t index,
                                           TextStyle& style, std::string& out) {
  CTextSprite* text = SpriteOfKind<CTextSprite>(number, state, CLLParts::kTextSprite);
  // A negative index is refused before the conversion to size_t, which would make it a huge
  // number. An index past the last run or an empty entry also gives false, and style and text then
  // keep their old values.
  if (!text || index < 0) return false;
  const std::vector<CDecoratedText*>& runs = text->GetDecoratedTexts();
  if (size_t(index) >= runs.size() || !runs[size_t(index)]) return false;
  FillStyle(runs[size_t(index)]->m_decoration, *text, style);
  out = runs[size_t(index)]->m_text;
  return true;
}

std::string CPartsEngineWrapper::GetHGaugeCGName(int32_t number, int32_t state) {
  CGUIPartsView* view = ViewOfKind(number, state, CLLParts::kHGaugeSprite);
  return view ? view->GetHGaugeCGName(state) : std::string();
}

// 0 stands both for a gauge at zero and for a state without such a gauge.
float CPartsEngineWrapper::GetHGaugeNumerator(int32_t number, int32_t state) {
  CGaugeSprite* gauge = Gauge(number, state, CLLParts::kHGaugeSprite);
  return gauge ? gauge->GetNumerator() : 0.0f;
}

// Can be 0 when there is no such gauge, so test it before dividing by it.
float CPartsEngineWrapper::GetHGaugeDenominator(int32_t number, int32_t state) {
  CGaugeSprite* gauge = Gauge(number, state, CLLParts::kHGaugeSprite);
  return gauge ? gauge->GetDenominator() : 0.0f;
}

std::string CPartsEngineWrapper::GetVGaugeCGName(int32_t number, int32_t state) {
  CGUIPartsView* view = ViewOfKind(number, state, CLLParts::kVGaugeSprite);
  return view ? view->GetVGaugeCGName(state) : std::string();
}

float CPartsEngineWrapper::GetVGaugeNumerator(int32_t number, int32_t state) {
  CGaugeSprite* gauge = Gauge(number, state, CLLParts::kVGaugeSprite);
  return gauge ? gauge->GetNumerator() : 0.0f;
}

float CPartsEngineWrapper::GetVGaugeDenominator(int32_t number, int32_t state) {
  CGaugeSprite* gauge = Gauge(number, state, CLLParts::kVGaugeSprite);
  return gauge ? gauge->GetDenominator() : 0.0f;
}

// A 0 may be the number shown or mean that the state holds no numeral; GetPartsSpriteType tells
// the two apart.
int32_t CPartsEngineWrapper::GetNumeralValue(int32_t number, int32_t state) {
  CNumeralSprite* numeral = SpriteOfKind<CNumeralSprite>(number, state, CLLParts::kNumeralSprite);
  return numeral ? numeral->GetValue() : 0;
}

int32_t CPartsEngineWrapper::GetNumeralCGType(int32_t number, int32_t state) {
  CNumeralSprite* numeral = SpriteOfKind<CNumeralSprite>(number, state, CLLParts::kNumeralSprite);
  return numeral ? numeral->GetDisplayType() : 0;
}

int32_t CPartsEngineWrapper::GetNumeralSpacing(int32_t number, int32_t state) {
  CNumeralSprite* numeral = SpriteOfKind<CNumeralSprite>(number, state, CLLParts::kNumeralSprite);
  return numeral ? numeral->GetCharSpacing() : 0;
}

int32_t CPartsEngineWrapper::GetNumeralWidth(int32_t number, int32_t state) {
  return Width(number, state, CLLParts::kNumeralSprite);
}

int32_t CPartsEngineWrapper::GetNumeralHeight(int32_t number, int32_t state) {
  return Height(number, state, CLLParts::kNumeralSprite);
}

std::string CPartsEngineWrapper::GetNumeralCGName(int32_t number, int32_t state) {
  CGUIPartsView* view = ViewOfKind(number, state, CLLParts::kNumeralSprite);
  return view ? view->GetNumeralCGName(state) : std::string();
}

// On false the caller's list keeps its contents instead of being emptied.
bool CPartsEngineWrapper::GetNumeralGlyphWidths(std::vector<int32_t>& widths, int32_t number,
                                                int32_t state) {
  CNumeralSprite* numeral = SpriteOfKind<CNumeralSprite>(number, state, CLLParts::kNumeralSprite);
  if (!numeral) return false;
  widths.assign(numeral->GetWidths().begin(), numeral->GetWidths().end());
  return true;
}

// Rectangle and CG hit areas are separate kinds, so this gives 0 for a CG hit area, and
// GetCGDetectionWidth gives 0 for a rectangle.
int32_t CPartsEngineWrapper::GetRectDetectionWidth(int32_t number, int32_t state) {
  return Width(number, state, CLLParts::kHitAreaSprite);
}

int32_t CPartsEngineWrapper::GetRectDetectionHeight(int32_t number, int32_t state) {
  return Height(number, state, CLLParts::kHitAreaSprite);
}

// 0 covers both a construction without steps and a state of another kind.
int32_t CPartsEngineWrapper::GetConstructionStepCount(int32_t number, int32_t state) {
  CConstructionSprite* sprite =
      SpriteOfKind<CConstructionSprite>(number, state, CLLParts::kConstructionSprite);
  return sprite ? int32_t(sprite->m_steps.GetCount()) : 0;
}

// True says that the state holds a construction, not that the index was in range: it goes to
// GetProcess as given. Keep it from 0 to below GetConstructionStepCount. On false the step is
// untouched.
bool CPartsEngineWrapper::GetConstructionStep(int32_t number, int32_t state, int32_t index,
                                              CConstructionProcess& step) {
  CConstructionSprite* sprite =
      SpriteOfKind<CConstructionSprite>(number, state, CLLParts::kConstructionSprite);
  if (!sprite) return false;
  step = sprite->GetProcess(index);
  return true;
}

// The CG that gives the hit area its shape is named by the view, and the result is empty for any
// other kind.
std::string CPartsEngineWrapper::GetCGDetectionCGName(int32_t number, int32_t state) {
  CGUIPartsView* view = ViewOfKind(number, state, CLLParts::kCGHitAreaSprite);
  return view ? view->GetCGDetectionCGName(state) : std::string();
}

int32_t CPartsEngineWrapper::GetCGDetectionWidth(int32_t number, int32_t state) {
  return Width(number, state, CLLParts::kCGHitAreaSprite);
}

int32_t CPartsEngineWrapper::GetCGDetectionHeight(int32_t number, int32_t state) {
  return Height(number, state, CLLParts::kCGHitAreaSprite);
}

std::string CPartsEngineWrapper::GetFlatName(int32_t number, int32_t state) {
  CGUIPartsView* view = ViewOfKind(number, state, CLLParts::kFlatSprite);
  return view ? view->GetFlatName(state) : std::string();
}

// 0 here means that the state holds no FLAT, which differs from the -1 for one without timeline
// data.
int32_t CPartsEngineWrapper::GetFlatEndFrame(int32_t number, int32_t state) {
  CFlatSprite* flat = SpriteOfKind<CFlatSprite>(number, state, CLLParts::kFlatSprite);
  return flat ? flat->GetPlayer().GetEndFrame() : 0;
}

int32_t CPartsEngineWrapper::GetFlatCurrentFrame(int32_t number, int32_t state) {
  CFlatSprite* flat = SpriteOfKind<CFlatSprite>(number, state, CLLParts::kFlatSprite);
  return flat ? flat->GetPlayer().GetFrame() : 0;
}

// False for a FLAT still short of its end and also for any other kind.
bool CPartsEngineWrapper::IsFlatAtEnd(int32_t number, int32_t state) {
  CFlatSprite* flat = SpriteOfKind<CFlatSprite>(number, state, CLLParts::kFlatSprite);
  return flat && flat->GetPlayer().IsAtEnd();
}

// Reads the player's pause flag, a separate matter from having reached the end, so neither answer
// can be derived from the other.
bool CPartsEngineWrapper::IsFlatStopped(int32_t number, int32_t state) {
  CFlatSprite* flat = SpriteOfKind<CFlatSprite>(number, state, CLLParts::kFlatSprite);
  return flat && flat->GetPlayer().m_paused;
}

}  // namespace dpparts
