// The scroll bar: its model's clamping rules and persistence, its look, the per-frame placement
// and the input of its arrows, bar and track.
#include "parts/gui/scrollbar_view.h"

#include <algorithm>
#include <cmath>

#include "parts/core/gui_component.h"
#include "parts/core/ll_parts.h"
#include "parts/core/parts_input.h"
#include "parts/gui/button_view.h"
#include "parts/gui/control_io.h"
#include "parts/gui/parts_view.h"
#include "parts/sprites/construction_sprite.h"
#include "parts/sprites/flat/flat_data.h"
#include "parts/sprites/flat/flat_engine.h"
#include "parts/sprites/sprite_engine_port.h"
#include "platform/codepage.h"

namespace partsengine {

namespace {

// Maps a scroll position to a bar on a track between two buttons, and cursor movement back to a
// position. The model keeps position and rate within range and notifies on changes; Rebuild then
// derives the bar length and builds the faces of the four internal parts. Each Update copies the
// owner's visibility, colours and place to those parts and tells listeners of a scroll once per
// frame at most. The key handlers change only the model's position or rate, so the bar moves at
// the next visible frame. Placement and dragging both depend on m_barLength, which Rebuild must
// have set.
constexpr int32_t kLeftButton = 1;
// Indexed by state - 1. Entry 0 also names the picture that ComputeBarLength measures, so one
// length serves the three states.
constexpr const char* kBarStates[3] = {"／通常", "／オン", "／ダウン"};

// A rate clamped to 0..1, a NaN counting as 1.
float ClampRate(float rate) {
  // std::clamp would hand a NaN back, since its comparisons are false. One arises when a drag
  // divides 0 by 0 on a track the bar fills completely.
  if (std::isnan(rate)) return 1.0f;
  return std::clamp(rate, 0.0f, 1.0f);
}

// Converting a value outside int32 is undefined, hence the clamp first. It is done in double,
// which holds both limits exactly; float would round INT32_MAX up out of range.
int32_t ToInt(double value) {
  if (std::isnan(value)) return 0;
  return int32_t(std::clamp(value, double(INT32_MIN), double(INT32_MAX)));
}

// The state becomes a CG sprite showing the named CG.
void LoadCGState(CLLParts& parts, int32_t state, const std::string& cg) {
  if (auto* sprite = dynamic_cast<ISpriteCG*>(parts.GetSpriteOfType(CLLParts::kCGSprite, state)))
    sprite->LoadCG(cg, 0);
}

}  // namespace

/* ===== model ===== */

int32_t CGUIScrollbarModel::GetMaxPosition() const {
  // Total 100 with 30 shown gives 70. The difference is taken in 64 bits because a negative shown
  // amount can push it past int32. A result of 0 means there is nothing to scroll: the buttons are
  // disabled and the bar is hidden.
  return int32_t(std::clamp<int64_t>(int64_t(m_total) - m_shown, 0, INT32_MAX));
}

// May be negative when the buttons are longer than the bar's whole length: 10 with two buttons of
// 16 gives -22.
int64_t CGUIScrollbarModel::GetTrack() const {
  return int64_t(m_length) - m_prevButtonSize - m_nextButtonSize;
}

// Both fields are set before the notice, so a listener never sees a new position with the old
// rate.
void CGUIScrollbarModel::StorePosition(int32_t position, float rate) {
  if (position == m_position && rate == m_rate) return;
  m_position = position, m_rate = rate;
  NotifyChanged();
}

// The rate follows from the clamped position: with a maximum of 70, position 35 gives 0.5 and
// position 90 gives 70 and 1. A maximum of 0 gives position 0 and rate 1 without dividing.
void CGUIScrollbarModel::SetScrollPosition(int32_t position) {
  const int32_t r = GetMaxPosition();
  const int32_t p = std::max(std::min(position, r), 0);
  const float rate = r == 0 ? 1.0f : ClampRate(float(p) / float(r));
  StorePosition(p, rate);
}

// Keeps the rate as asked and truncates the position, so a drag moves the bar smoothly between
// positions: with a maximum of 10, rate 0.55 gives position 5 and stays 0.55. A later SetTotal or
// SetShown recomputes the rate from the position.
void CGUIScrollbarModel::SetScrollRate(float rate) {
  const float t = ClampRate(rate);
  const int32_t r = GetMaxPosition();
  const int32_t p = std::clamp(ToInt(std::trunc(double(r) * double(t))), 0, r);
  StorePosition(p, t);
}

// The position is fitted to the new maximum: with 30 shown and position 60, a total going from 100
// to 50 gives position 20 and rate 1. That step notifies only if position or rate moved, so the
// total needs its own notice; a listener may get two.
void CGUIScrollbarModel::SetTotal(int32_t total) {
  if (total == m_total) return;
  m_total = total;
  SetScrollPosition(m_position);
  NotifyChanged();
}

void CGUIScrollbarModel::SetShown(int32_t shown) {
  if (shown == m_shown) return;
  m_shown = shown;
  SetScrollPosition(m_position);
  NotifyChanged();
}

// The button pieces use the names SetOrientation chose, the other two do not depend on it. The
// bar's piece still gets a state suffix from kBarStates before it is looked up; the background's
// is used as it is.
void CGUIScrollbarModel::DerivePieces(const std::string& name,
                                      std::array<std::string, 4>& pieces) const {
  const std::string slash = platform::Sys("／");
  pieces[kFirstButton] = name + slash + m_firstButtonName;
  pieces[kSecondButton] = name + slash + m_secondButtonName;
  pieces[kBar] = name + platform::Sys("／バー");
  pieces[kBackground] = name + platform::Sys("／背景");
}

// The pieces must be derived before the notice, because the rebuild looks pictures up by them.
void CGUIScrollbarModel::SetCGName(const std::string& name) {
  if (name == m_cgName) return;
  m_cgName = name;
  DerivePieces(name, m_cgPieces);
  NotifyChanged();
}

void CGUIScrollbarModel::SetFlatName(const std::string& name) {
  if (name == m_flatName) return;
  m_flatName = name;
  DerivePieces(name, m_flatPieces);
  NotifyChanged();
}

// The order is the image format and must match LoadBinary. The pieces are left out, as the names
// give them again.
void CGUIScrollbarModel::WriteBinary(fileimage::CFileImageMaker& out) const {
  for (int32_t value :
       {m_length, m_width, m_prevButtonSize, m_nextButtonSize, m_total, m_shown, m_position})
    out.WriteInt(value);
  out.WriteFloat(m_rate);
  out.WriteInt(m_clickStep);
  out.WriteString(m_cgName);
  out.WriteString(m_flatName);
}

// Numbers go straight into the fields, which keeps the saved rate instead of recomputing it from
// the position. A short image fails with the fields read so far already changed.
bool CGUIScrollbarModel::LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in) {
  for (int32_t* field :
       {&m_length, &m_width, &m_prevButtonSize, &m_nextButtonSize, &m_total, &m_shown, &m_position})
    if (!in.ReadInt(*field)) return false;
  if (!in.ReadFloat(m_rate) || !in.ReadInt(m_clickStep)) return false;
  std::string name;
  if (!in.ReadString(name)) return false;
  SetCGName(name);
  // Images before version 2 hold no flat name; the model then keeps the one it had.
  if (version >= 2) {
    if (!in.ReadString(name)) return false;
    SetFlatName(name);
  }
  return true;
}

// The keys must stay the same as those LoadEX reads.
void CGUIScrollbarModel::WriteText(const std::string& prefix, std::string& text) const {
  using platform::Sys;
  AppendDumpLine(prefix, Sys("長さ"), DumpInt(m_length), text);
  AppendDumpLine(prefix, Sys("幅"), DumpInt(m_width), text);
  AppendDumpLine(prefix, Sys("前尺寸"), DumpInt(m_prevButtonSize), text);
  AppendDumpLine(prefix, Sys("次尺寸"), DumpInt(m_nextButtonSize), text);
  AppendDumpLine(prefix, Sys("全体スクロール量"), DumpInt(m_total), text);
  AppendDumpLine(prefix, Sys("表示量"), DumpInt(m_shown), text);
  AppendDumpLine(prefix, Sys("スクロール位置"), DumpInt(m_position), text);
  AppendDumpLine(prefix, Sys("スクロールレート"), DumpFloat(m_rate), text);
  AppendDumpLine(prefix, Sys("ボタンクリック移動量"), DumpInt(m_clickStep), text);
  AppendDumpLine(prefix, Sys("ＣＧ名"), DumpString(m_cgName), text);
  AppendDumpLine(prefix, Sys("フラット名"), DumpString(m_flatName), text);
}

void CGUIScrollbarModel::LoadEX(IEXReader* reader, const std::string& prefix) {
  const CControlDefinitions keys(reader, prefix);
  SetLength(keys.Int("長さ"));
  SetWidth(keys.Int("幅"));
  SetPrevButtonSize(keys.Int("前尺寸"));
  SetNextButtonSize(keys.Int("次尺寸"));
  // These four skip SetTotal, SetShown and SetScrollPosition, which would recompute position and
  // rate from half-loaded values and lose the rate that was read.
  Store(m_total, keys.Int("全体スクロール量"));
  Store(m_shown, keys.Int("表示量"));
  Store(m_position, keys.Int("スクロール位置"));
  Store(m_rate, keys.Float("スクロールレート"));
  SetClickStep(keys.Int("ボタンクリック移動量"));
  SetCGName(keys.String("ＣＧ名"));
  SetFlatName(keys.String("フラット名"));
}

/* ===== view: construction and orientation ===== */

CGUIScrollbarView::CGUIScrollbarView(CLLPartsFactory* factory, CGUIComponentList* list,
                                     CGUIComponent* component)
    : CGUIControlView({factory, list, component}, 2, 4) {
  // BuildButton casts the views of these two parts to CGUIButtonView and does nothing for a part
  // with another kind of view.
  GetInternal(kFirstButton)->GetButtonView();
  GetInternal(kSecondButton)->GetButtonView();
  for (CGUIPlainCG& look : m_looks) look.SetBaseColor(200, 200, 200);
  // Gives the looks their drawings before construction finishes; a look with none selected would
  // add no steps.
  SetVertical();
  FinishConstruction();
  for (size_t i = 0; i < GetInternalCount(); ++i) GetInternal(i)->AddObserver(&m_keySource);
}

// m_keySource goes away with this view, so no internal part may keep its address.
CGUIScrollbarView::~CGUIScrollbarView() {
  for (size_t i = 0; i < GetInternalCount(); ++i) GetInternal(i)->RemoveObserver(&m_keySource);
}

void CGUIScrollbarView::SetVertical() { SetOrientation(true); }

void CGUIScrollbarView::SetHorizontal() { SetOrientation(false); }

void CGUIScrollbarView::SetOrientation(bool vertical) {
  using P = CGUIPlainCG;
  // Entries 0 to 3 belong to the first button and 4 to 7 to the second, each as raised, lit,
  // pressed, disabled. BuildButton relies on this order through its firstLook of 0 or 4.
  static constexpr CGUIPlainCG::Drawing kVertical[8] = {
      &P::DrawUpArrowRaised,    &P::DrawUpArrowRaisedLit, &P::DrawUpArrowPressed,
      &P::DrawUpArrowDisabled,  &P::DrawDownArrowRaised,  &P::DrawDownArrowRaisedLit,
      &P::DrawDownArrowPressed, &P::DrawDownArrowDisabled};
  static constexpr CGUIPlainCG::Drawing kHorizontal[8] = {
      &P::DrawLeftArrowRaised,   &P::DrawLeftArrowRaisedLit, &P::DrawLeftArrowPressed,
      &P::DrawLeftArrowDisabled, &P::DrawRightArrowRaised,   &P::DrawRightArrowRaisedLit,
      &P::DrawRightArrowPressed, &P::DrawRightArrowDisabled};
  // Compared before m_vertical is overwritten, or a turn would go unnoticed.
  const bool turned = vertical != m_vertical;
  m_vertical = vertical;
  for (size_t i = 0; i < m_looks.size(); ++i)
    m_looks[i].SelectDrawing(vertical ? kVertical[i] : kHorizontal[i]);
  m_model.SetFirstButtonName(platform::Sys(vertical ? "上按钮" : "左按钮"));
  m_model.SetSecondButtonName(platform::Sys(vertical ? "下按钮" : "右按钮"));
  // Width and length swap places even when the names were already those of the orientation.
  if (turned) OnUpdate();
}

/* ===== view: the look ===== */

int32_t CGUIScrollbarView::ComputeBarLength() {
  // A flat picture sets the length first, then a CG, and only without either is it proportional. A
  // maximum of 0 gives no bar.
  const int32_t r = m_model.GetMaxPosition();
  if (r == 0) return 0;
  const std::string cg =
      m_model.m_cgPieces[CGUIScrollbarModel::kBar] + platform::Sys(kBarStates[0]);
  const std::string flat =
      m_model.m_flatPieces[CGUIScrollbarModel::kBar] + platform::Sys(kBarStates[0]);
  CLLPartsFactory* factory = GetFactory();
  if (factory && factory->m_flatEngine && factory->m_flatEngine->ExistsFlat(flat)) {
    // The length is copied out before Release, after which the data must not be touched.
    CFlatData* data = factory->m_flatEngine->Load(flat);
    if (!data) return 0;
    const int32_t length = m_vertical ? data->m_partsHeight : data->m_partsWidth;
    data->Release();
    return length;
  }
  if (factory && factory->ExistsCG(cg)) {
    int32_t width = 0, height = 0;
    if (IPartsSpriteEngine* engine = GetPartsSpriteEngine()) engine->GetCGSize(cg, width, height);
    return m_vertical ? height : width;
  }
  // A total of 0 or less with r > 0 (a negative shown amount) has no proportion: the bar then
  // takes the minimum length rather than an undefined conversion.
  if (m_model.m_total <= 0) return kMinBarLength;
  // Track 200, total 100 and 30 shown give 60. With a total of 10000 the share is 0.6, truncated
  // to 0, and the minimum length applies so that the bar can still be grabbed.
  const double share = std::trunc(
      double(float(m_model.GetTrack()) / float(m_model.m_total) * float(m_model.m_shown)));
  return std::max(ToInt(share), kMinBarLength);
}

void CGUIScrollbarView::Rebuild() {
  // Comes first because the length check, the faces, the placement and the drag all read it.
  m_barLength = ComputeBarLength();
  const int64_t needed = int64_t(m_model.m_prevButtonSize) + m_model.m_nextButtonSize + m_barLength;
  // The control grows rather than letting its parts overlap: buttons of 16 and a bar of 20 need
  // 52, so a length of 40 becomes 52. The sum is 64-bit and capped when stored.
  if (int64_t(m_model.m_length) < needed) {
    m_model.SetLength(int32_t(std::min<int64_t>(needed, INT32_MAX)));
    // The notice has run this rebuild again with the new length (not while a loader runs).
    if (m_model.GetChangeListener() == this) return;
  }
  BuildButton(kFirstButton, m_model.m_prevButtonSize, CGUIScrollbarModel::kFirstButton, 0);
  BuildButton(kSecondButton, m_model.m_nextButtonSize, CGUIScrollbarModel::kSecondButton, 4);
  BuildBar();
  BuildBackground();
}

// Size runs along the scroll axis and the control's width across it: width 16 and size 20 make 16
// x 20 when vertical, 20 x 16 when horizontal. A size of 0 leaves the button's own size alone,
// since SyncParts hides that button.
void CGUIScrollbarView::BuildButton(Internal internal, int32_t size, size_t piece,
                                    size_t firstLook) {
  CGUIComponent* component = GetInternal(internal);
  auto* button = component ? dynamic_cast<CGUIButtonView*>(component->GetView()) : nullptr;
  if (!button) return;
  CGUIButtonModel& model = button->GetModel();
  // The changes below rebuild the button's faces once rather than once each; a button held by
  // a script's own update bracket, or whose changes are not being followed, is left as it is.
  const bool bracket =
      !button->IsUpdateLocked() && model.GetChangeListener() == static_cast<IUpdateEvent*>(button);
  if (bracket) button->BeginUpdate();
  if (size != 0) {
    if (m_vertical)
      model.SetSize(m_model.m_width, size);
    else
      model.SetSize(size, m_model.m_width);
  }
  Copy(component->GetModel(), component->GetModel().m_drag, false);
  model.SetEnabled(m_model.GetMaxPosition() > 0);
  model.SetCGName(m_model.m_cgPieces[piece]);
  model.SetFlatName(m_model.m_flatPieces[piece]);
  bool lookChanged = false;
  for (size_t i = 0; i < 4; ++i) {
    // Read before the faces are rebuilt, because AddProcesses clears the flag. The object's
    // address stays the same after a turn, so only this flag tells of the new drawing.
    lookChanged = lookChanged || m_looks[firstLook + i].IsChanged();
    model.SetLookObject(CGUIButtonModel::Look(i), &m_looks[firstLook + i]);
  }
  // The same look objects with another drawing selected: the button builds its faces again.
  if (lookChanged) button->OnUpdate();
  // Must pair with BeginUpdate above; do not add a return between the two.
  if (bracket) button->EndUpdate();
}

void CGUIScrollbarView::BuildBar() {
  PrepareBuild(kBar);
  if (m_barLength > 0) {
    for (int32_t state = 1; state <= 3; ++state) BuildBarState(state);
  } else if (CGUIComponent* bar = GetInternal(kBar)) {
    Copy(bar->GetModel(), bar->GetModel().m_show, false);
  }
}

// State must be 1 to 3, as it indexes kBarStates and kDrawings at state - 1.
void CGUIScrollbarView::BuildBarState(int32_t state) {
  if (m_barLength < 1) return;
  CGUIPartsView* view = GetInternalView(kBar);
  if (!view) return;
  const std::string suffix = platform::Sys(kBarStates[state - 1]);
  const std::string flat = m_model.m_flatPieces[CGUIScrollbarModel::kBar] + suffix;
  const std::string cg = m_model.m_cgPieces[CGUIScrollbarModel::kBar] + suffix;
  CLLParts& parts = view->GetLLParts();
  switch (ChooseLook(flat, cg)) {
    case StateLook::kFlat:
      ShowFlatState(kBar, state, flat);
      return;
    case StateLook::kCG:
      LoadCGState(parts, state, cg);
      return;
    case StateLook::kPlain:
      break;
  }
  static constexpr CGUIPlainCG::Drawing kDrawings[3] = {
      &CGUIPlainCG::DrawRaised, &CGUIPlainCG::DrawRaisedLit, &CGUIPlainCG::DrawPressed};
  // A local look is enough, since it runs at once and leaves only steps behind. Base 150 makes the
  // bar darker than the buttons' 200: the raised face runs from 160 to 140.
  CGUIPlainCG look(150, 150, 150);
  look.SelectDrawing(kDrawings[state - 1]);
  const int32_t w = m_vertical ? m_model.m_width : m_barLength;
  const int32_t h = m_vertical ? m_barLength : m_model.m_width;
  // The order is fixed: clear the old steps, add the surface, let the look draw on it, then build.
  view->ClearConstructionProcesses(state);
  CConstructionSprite* sprite = parts.GetSpriteAs<CConstructionSprite>(state);
  if (!sprite) return;
  sprite->AddCreatePixelSurface(w, h);
  look.AddProcesses(parts, w, h, state);
  sprite->Build();
}

void CGUIScrollbarView::BuildBackground() {
  CGUIPartsView* view = PrepareBuild(kBackground);
  if (!view) return;
  const std::string& flat = m_model.m_flatPieces[CGUIScrollbarModel::kBackground];
  const std::string& cg = m_model.m_cgPieces[CGUIScrollbarModel::kBackground];
  CLLParts& parts = view->GetLLParts();
  switch (ChooseLook(flat, cg)) {
    case StateLook::kFlat:
      ShowFlatState(kBackground, 1, flat);
      break;
    case StateLook::kCG:
      LoadCGState(parts, 1, cg);
      break;
    case StateLook::kPlain: {
      // The track is 64-bit and may lie outside int32, so it is clamped before it becomes a
      // surface side.
      const int32_t track = int32_t(std::clamp<int64_t>(m_model.GetTrack(), INT32_MIN, INT32_MAX));
      const int32_t w = m_vertical ? m_model.m_width : track;
      const int32_t h = m_vertical ? track : m_model.m_width;
      view->ClearConstructionProcesses(1);
      if (CConstructionSprite* sprite = parts.GetSpriteAs<CConstructionSprite>(1)) {
        sprite->AddCreatePixelSurface(w, h);
        sprite->AddBlendFill(0, 0, w, h, 200, 200, 200, 255);
        sprite->Build();
      }
      break;
    }
  }
  // The track has to accept clicks, because OnPartKeyDown makes the bar jump to a press on it.
  if (CGUIComponent* background = GetInternal(kBackground))
    Copy(background->GetModel(), background->GetModel().m_clickAllowed, true);
}

/* ===== view: the frame ===== */

void CGUIScrollbarView::Update(int32_t elapsedMs, bool skipping, bool messageWindowShown) {
  // The parts are synced before their own Update, so they run with this frame's place, colours and
  // visibility. Their changed flags are cleared after it.
  GetSet().UpdateHover();
  SyncParts(messageWindowShown);
  for (size_t i = 0; i < GetInternalCount(); ++i) {
    CGUIComponent* internal = GetInternal(i);
    internal->Update(elapsedMs, skipping, messageWindowShown);
    internal->GetModel().m_changed = false;
    if (CGUIView* view = internal->GetView()) view->ClearChanged();
  }
  if (!m_firstUpdateSent) {
    m_firstUpdateSent = true;
    GetSubject().NotifyFirstUpdate(nullptr);
  }
}

// The bar travels over the track less its own length: length 232 with buttons of 16 has a track of
// 200, so a bar of 60 at rate 0.5 travels 70 and sits 86 from the start, with the second button at
// 216. A negative travel, from a bar longer than the track, counts as 0. The rows follow the order
// of the internal parts.
void CGUIScrollbarView::PlaceParts() {
  const double travelRaw =
      std::trunc(double(float(m_model.GetTrack() - m_barLength) * m_model.m_rate));
  const float travel = travelRaw < 1.0 ? 0.0f : float(travelRaw);
  const float x = GetScreenX(1), y = GetScreenY(1);
  const float prev = float(m_model.m_prevButtonSize);
  const float secondAt = float(int64_t(m_model.m_length) - m_model.m_nextButtonSize);
  const float places[4][2] = {
      {m_vertical ? x : x + prev, m_vertical ? y + prev : y},                    // background
      {x, y},                                                                    // first button
      {m_vertical ? x : x + secondAt, m_vertical ? y + secondAt : y},            // second button
      {m_vertical ? x : x + prev + travel, m_vertical ? y + prev + travel : y},  // bar
  };
  for (size_t i = 0; i < 4; ++i) {
    CGUIComponent* internal = GetInternal(i);
    if (!internal) continue;
    CGUIModel& model = internal->GetModel();
    Copy(model, model.m_x, places[i][0]);
    Copy(model, model.m_y, places[i][1]);
  }
}

void CGUIScrollbarView::SyncParts(bool messageWindowShown) {
  CGUIComponent* owner = GetOwner();
  if (!owner) return;
  const bool vis = owner->IsVisible(messageWindowShown);
  const int32_t r = m_model.GetMaxPosition();
  // Same order as in PlaceParts: background, first button, second button, bar.
  const bool shown[4] = {vis, vis && m_model.m_prevButtonSize != 0,
                         vis && m_model.m_nextButtonSize != 0, vis && r > 0};
  for (size_t i = 0; i < 4; ++i)
    if (CGUIComponent* internal = GetInternal(i))
      Copy(internal->GetModel(), internal->GetModel().m_show, shown[i]);
  // A hidden control also skips the scroll notice below. The last told values stay as they are, so
  // the change is reported once it is visible again.
  if (!vis) return;
  PlaceParts();

  CGUIModel& from = owner->GetModel();
  const int32_t clipper = owner->GetEffectiveAlphaClipper();
  const int32_t alpha = std::clamp(owner->GetDrawAlpha(), 0, 255);
  const int32_t ancestorsAdd[3] = {owner->GetDrawAddR(), owner->GetDrawAddG(),
                                   owner->GetDrawAddB()};
  const int32_t multiply[3] = {owner->GetDrawMultiplyR(), owner->GetDrawMultiplyG(),
                               owner->GetDrawMultiplyB()};
  GetSet().ForEach([&](CGUIComponent& internal) {
    CGUIModel& model = internal.GetModel();
    Copy(model, model.m_messageWindowLink, from.m_messageWindowLink);
    // Written past the setter: the use is the owner's, already counted for it.
    Copy(model, model.m_alphaClipper, clipper);
    Copy(model, model.m_alpha, alpha);
    Copy(model, model.m_textureFiltering, from.m_textureFiltering);
    Copy(model, model.m_mipmap, from.m_mipmap);
    for (size_t c = 0; c < 3; ++c) {
      // Only the upper side is capped: 200 and 100 give 255, while a negative sum passes through.
      // The addition is 64-bit to avoid overflow.
      const int32_t add =
          int32_t(std::min<int64_t>(int64_t(from.m_addColor[c]) + ancestorsAdd[c], 255));
      Copy(model, model.m_addColor[c], add);
      Copy(model, model.m_multiplyColor[c], multiply[c]);
    }
    Copy(model, model.m_drawFilter, from.m_drawFilter);
    Copy(model, model.m_skipRate, from.m_skipRate);
    Copy(model, model.m_soundNames[2], from.m_soundNames[2]);
    Copy(model, model.m_onCursorTransparent, from.m_onCursorTransparent);
  });
  for (Internal button : {kFirstButton, kSecondButton})
    if (CGUIComponent* internal = GetInternal(button))
      Copy(internal->GetModel(), internal->GetModel().m_soundNames[3], from.m_soundNames[3]);

  // Several changes within a frame give one notice. The rate is compared too, because a drag can
  // move it while the truncated position stays: with a maximum of 10, 0.51 and 0.55 are both
  // position 5.
  if (m_model.m_position != m_lastPosition || m_model.m_rate != m_lastRate) {
    GetSubject().NotifyScrollChanged(m_model.m_position, r, this);
    m_lastPosition = m_model.m_position;
    m_lastRate = m_model.m_rate;
  }
}

/* ===== view: input ===== */

bool CGUIScrollbarView::IsSender(IEventSender* sender, Internal internal) const {
  CGUIComponent* component = GetInternal(internal);
  return component && sender == static_cast<IEventSender*>(component);
}

bool CGUIScrollbarView::IsDragSender(IEventSender* sender) const {
  return IsSender(sender, kBar) || IsSender(sender, kBackground);
}

int32_t CGUIScrollbarView::CursorAlongAxis() const {
  IPartsInput& input = GetPartsInput();
  int32_t x = 0, y = 0;
  if (!input.IsReady() || !input.GetCursor(x, y)) return 0;
  return m_vertical ? y : x;
}

// The reverse of PlaceParts, pixels to rate: on a track of 200 with a bar of 60, 35 pixels are
// 0.25. When the bar fills the track the division gives an infinity or NaN, which SetScrollRate's
// clamp turns into 0 or 1.
float CGUIScrollbarView::TrackQuotient(float offset) const {
  return offset / float(m_model.GetTrack() - m_barLength);
}

void CGUIScrollbarView::OnPartKeyDown(IEventSender* sender, int32_t key) {
  if (m_model.GetMaxPosition() <= 0 || key != kLeftButton || !IsDragSender(sender)) return;
  CGUIComponent* bar = GetInternal(kBar);
  if (CGUIView* view = bar->GetView()) view->SetState(3);
  // Holds the bar in its pressed state during the drag, even when the press was on the track;
  // OnPartKeyUp releases it.
  Copy(bar->GetModel(), bar->GetModel().m_stateLock, true);
  m_pressCursor = CursorAlongAxis();
  if (IsSender(sender, kBackground)) {
    // Centres the bar on the cursor, measured from the track's shaken place: cursor 130, track at
    // 16 and a bar of 60 give 84 of 140 free pixels, a rate of 0.6.
    const CGUIModel& background = GetInternal(kBackground)->GetModel();
    const float at = m_vertical ? background.m_y + float(background.m_shakeY)
                                : background.m_x + float(background.m_shakeX);
    m_model.SetScrollRate(TrackQuotient(float(m_pressCursor) - at - float(m_barLength / 2)));
  }
  // Taken after the jump, so that a drag begun on the track goes on from the new place.
  m_pressRate = m_model.m_rate;
}

void CGUIScrollbarView::OnPartKeyHeld(IEventSender* sender, int32_t key) {
  if (m_model.GetMaxPosition() <= 0 || key != kLeftButton || !IsDragSender(sender)) return;
  // Measured from the press, not from the last frame, so rounding does not add up, and a cursor
  // that overshoots the end and returns meets the bar where it held it. Pressed at 0.25, 35 pixels
  // of 140 give 0.5.
  m_model.SetScrollRate(TrackQuotient(float(CursorAlongAxis() - m_pressCursor)) + m_pressRate);
}

void CGUIScrollbarView::OnPartKeyRepeat(IEventSender* sender, int32_t key) {
  if (key != kLeftButton) return;
  // In 64 bits, since position and step may together pass int32. SetScrollPosition then limits the
  // result to the range: position 5 less a step of 10 becomes 0.
  const int64_t step = m_model.m_clickStep;
  const auto clamped = [](int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  if (IsSender(sender, kFirstButton))
    m_model.SetScrollPosition(clamped(m_model.m_position - step));
  else if (IsSender(sender, kSecondButton))
    m_model.SetScrollPosition(clamped(m_model.m_position + step));
}

// Unlike the press, this does not ask for a maximum above 0: the content may have shrunk during
// the drag, and the lock must still come off.
void CGUIScrollbarView::OnPartKeyUp(IEventSender* sender, int32_t key) {
  if (key != kLeftButton || !IsDragSender(sender)) return;
  CGUIComponent* bar = GetInternal(kBar);
  Copy(bar->GetModel(), bar->GetModel().m_stateLock, false);
}

/* ===== persistence ===== */

bool CGUIScrollbarView::WriteModelBinary(fileimage::CFileImageMaker& out) {
  m_model.WriteBinary(out);
  return true;
}

// The flag for dropping references is ignored, as the model holds no part numbers.
bool CGUIScrollbarView::LoadModelBinary(int32_t version, fileimage::CFileImageAnalyser& in, bool) {
  return m_model.LoadBinary(version, in);
}

bool CGUIScrollbarView::WriteModelText(const std::string& prefix, std::string& text,
                                       const CGUIModel::NameOfNumber&) {
  m_model.WriteText(prefix, text);
  return true;
}

bool CGUIScrollbarView::LoadModelEX(int32_t, IEXReader* reader, const std::string& prefix,
                                    const CGUIModel::NumberOfName&) {
  m_model.LoadEX(reader, prefix);
  return true;
}

}  // namespace partsengine
