// CGUIControlView: construction, the change protocol, the frame and the view operations.
#include "parts/gui/control_frame.h"

#include <algorithm>

#include "parts/core/geometry.h"
#include "parts/core/gui_component.h"
#include "parts/core/ll_parts.h"
#include "parts/core/parts_input.h"
#include "parts/gui/parts_view.h"

namespace partsengine {

namespace {

constexpr uint32_t Bit(EventSlot slot) { return uint32_t(1) << slot; }

constexpr uint32_t kAllEvents = (uint32_t(1) << kEventSlotCount) - 1;

}  // namespace

uint32_t MutedEventsOf(int32_t controlType) {
  const uint32_t scroll = Bit(kEventScrollChanged), text = Bit(kEventTextChanged);
  const uint32_t check = Bit(kEventCheckChanged), selection = Bit(kEventSelectionChanged);
  switch (controlType) {
    case 0:  // button
    case 6:  // combo box
      return scroll | text | check | selection;
    case 1:  // check box
      return scroll | text | selection;
    case 2:  // scroll bars
    case 3:
      return text | check | selection;
    case 4:  // text boxes
    case 7:
      return scroll | check | selection;
    case 5:  // list box
      return scroll | text | check;
    case 8:  // layout box
      return kAllEvents & ~(Bit(kEventFirstUpdate) | Bit(kEventTextDecided));
    case 9:  // radio box
      return kAllEvents & ~(Bit(kEventFirstUpdate) | check | Bit(kEventTextDecided));
    default:
      return 0;
  }
}

/* ===== model ===== */

void CGUIControlModel::AttachChangeListener(IUpdateEvent* listener) {
  if (m_listener == listener) return;
  m_listener = listener;
  NotifyChanged();
}

/* ===== construction ===== */

CGUIControlView::CGUIControlView(const ControlViewRecord& record, int32_t type,
                                 size_t internalCount)
    : m_type(type),
      m_set(record.factory, record.list, record.owner),
      m_owner(record.owner),
      m_factory(record.factory),
      m_list(record.list) {
  m_set.SetCursorQuery([](int32_t& x, int32_t& y) {
    IPartsInput& input = GetPartsInput();
    return input.IsReady() && input.GetCursor(x, y);
  });
  m_internals.reserve(internalCount);
  for (size_t i = 0; i < internalCount; ++i) {
    CGUIComponent* internal = m_set.CreateComponent();
    internal->GetPartsView();
    m_internals.push_back(internal);
  }
}

// A released part gives back its alpha clipper's use; the internal parts never counted theirs.
CGUIControlView::~CGUIControlView() {
  for (CGUIComponent* internal : m_internals) internal->GetModel().m_alphaClipper = 0;
}

void CGUIControlView::FinishConstruction() {
  const uint32_t muted = MutedEventsOf(m_type);
  for (int slot = 0; slot < kEventSlotCount; ++slot)
    if (muted & (uint32_t(1) << slot)) GetSubject().SetMask(slot, 1);
  m_set.AddObserver(this);
  GetControlModel().AttachChangeListener(this);
  if (m_owner) AddObserver(m_owner);
}

int CGUIControlView::Release() {
  if (--m_refCount > 0) return m_refCount;
  delete this;
  return 0;
}

/* ===== change protocol ===== */

void CGUIControlView::OnUpdate() {
  m_updatePending = true;
  m_syncDue = kSyncAfterLook;
  if (!m_updateLock) Rebuild();
}

void CGUIControlView::BeginUpdate() {
  m_updateLock = true;
  m_updatePending = false;
}

// Pending stays set until the next BeginUpdate, so an unbracketed EndUpdate after a change
// rebuilds again.
void CGUIControlView::EndUpdate() {
  m_updateLock = false;
  if (!m_updatePending) return;
  if (IUpdateEvent* listener = GetControlModel().GetChangeListener()) listener->OnUpdate();
}

bool CGUIControlView::RunLoader(const std::function<bool()>& loader) {
  CGUIControlModel& model = GetControlModel();
  model.DetachChangeListener();
  const bool ok = loader();
  model.AttachChangeListener(this);
  return ok;
}

bool CGUIControlView::ReadBinary(int32_t version, fileimage::CFileImageAnalyser& in,
                                 bool dropReferences) {
  const bool ok = RunLoader([&] { return LoadModelBinary(version, in, dropReferences); });
  if (ok) AfterLoad();
  m_syncDue = kSyncAfterLook;
  return ok;
}

bool CGUIControlView::ReadEX(int32_t version, IEXReader* reader, const std::string& prefix,
                             const CGUIModel::NumberOfName& numberOf) {
  const bool ok = RunLoader([&] { return LoadModelEX(version, reader, prefix, numberOf); });
  if (ok) AfterLoad();
  m_syncDue = kSyncAfterLook;
  return ok;
}

bool CGUIControlView::WriteBinary(fileimage::CFileImageMaker& out) {
  WriteModelBinary(out);
  return true;
}

bool CGUIControlView::WriteText(const std::string& prefix, std::string& text, void* passThrough) {
  static const CGUIModel::NameOfNumber s_noNames;
  const auto* nameOf = static_cast<const CGUIModel::NameOfNumber*>(passThrough);
  WriteModelText(prefix, text, nameOf ? *nameOf : s_noNames);
  return true;
}

/* ===== frame ===== */

void CGUIControlView::Update(int32_t elapsedMs, bool skipping, bool messageWindowShown) {
  if (!m_internals.empty()) {
    m_set.UpdateHover();
    SyncChildren(messageWindowShown);
    // The set holds the internal parts alone: a control that adds parts of its own to it (the
    // list box's rows) has a frame of its own.
    m_set.UpdateComponents(elapsedMs, skipping, messageWindowShown);
  }
  if (!m_firstUpdateSent) {
    m_firstUpdateSent = true;
    GetSubject().NotifyFirstUpdate(nullptr);
  }
}

/* What the copy writes follows from the owner's drawing state and the looks alone. Every change
 * of the owner's or an ancestor's state marks that part's model changed for the frame (the plain
 * parts re-apply their own drawing state on the same marks); a look changes only in a rebuild or a
 * load, which make the copy due; visibility also follows check links and the message window, so
 * it is asked every frame. Until one of these moves, an idle control leaves its parts alone.
 * The copy runs once more on the frame after a rebuild and after any copy that still changed a
 * part: a look may settle its size during the parts' own update (a FLAT shows its picture then). */
void CGUIControlView::SyncChildren(bool messageWindowShown) {
  if (!m_owner) return;
  const bool shown = m_owner->IsVisible(messageWindowShown);
  if (m_syncDue == 0 && shown == m_syncedShown && !m_owner->IsChangedInTree()) return;
  m_measures.resize(m_internals.size());
  std::fill(m_measures.begin(), m_measures.end(), Measures());
  m_measuring = true;
  PlaceChildren(shown);
  m_measuring = false;
  m_syncedShown = shown;
  const bool wrote =
      std::any_of(m_internals.begin(), m_internals.end(),
                  [](CGUIComponent* internal) { return internal->GetModel().m_changed; });
  m_syncDue = std::max(m_syncDue - 1, wrote ? 1 : 0);
}

void CGUIControlView::PlaceChildren(bool shown) {
  CGUIModel& owner = m_owner->GetModel();
  const float x = GetScreenX(1), y = GetScreenY(1);
  const int32_t clipper = m_owner->GetEffectiveAlphaClipper();
  const int32_t alpha = std::clamp(m_owner->GetDrawAlpha(), 0, 255);
  int32_t add[3], multiply[3];
  for (int c = 0; c < 3; ++c)
    add[c] = int32_t(std::min<int64_t>(
        int64_t(owner.m_addColor[size_t(c)]) + (c == 0   ? m_owner->GetDrawAddR()
                                                : c == 1 ? m_owner->GetDrawAddG()
                                                         : m_owner->GetDrawAddB()),
        255));
  multiply[0] = m_owner->GetDrawMultiplyR();
  multiply[1] = m_owner->GetDrawMultiplyG();
  multiply[2] = m_owner->GetDrawMultiplyB();
  for (size_t i = 0; i < m_internals.size(); ++i) {
    CGUIModel& model = m_internals[i]->GetModel();
    const bool partShown = shown && ShowsInternal(i);
    Copy(model, model.m_show, partShown);
    if (!partShown) continue;
    float px = x, py = y;
    PlaceInternal(i, px, py);
    Copy(model, model.m_x, px);
    Copy(model, model.m_y, py);
    Copy(model, model.m_originMode, 1);
    Copy(model, model.m_messageWindowLink, owner.m_messageWindowLink);
    // Written past the setter: the use is the owner's, already counted (and saved) for it.
    Copy(model, model.m_alphaClipper, clipper);
    Copy(model, model.m_alpha, alpha);
    Copy(model, model.m_textureFiltering, owner.m_textureFiltering);
    Copy(model, model.m_mipmap, owner.m_mipmap);
    for (size_t c = 0; c < 3; ++c) {
      Copy(model, model.m_addColor[c], add[c]);
      Copy(model, model.m_multiplyColor[c], multiply[c]);
    }
    Copy(model, model.m_drawFilter, owner.m_drawFilter);
    Copy(model, model.m_skipRate, owner.m_skipRate);
    Copy(model, model.m_soundNames[2], owner.m_soundNames[2]);
    Copy(model, model.m_soundNames[3], owner.m_soundNames[3]);
    Copy(model, model.m_clickAllowed, true);
    Copy(model, model.m_pixelHit, owner.m_pixelHit);
    Copy(model, model.m_onCursorTransparent, owner.m_onCursorTransparent);
  }
}

void CGUIControlView::SyncOwnerDrawing(CGUIComponent& part, const int32_t (&multiply)[3],
                                       bool onCursorTransparent) {
  if (!m_owner) return;
  CGUIModel& model = part.GetModel();
  const CGUIModel& owner = m_owner->GetModel();
  Copy(model, model.m_messageWindowLink, owner.m_messageWindowLink);
  // Written past the setter: the use is the owner's, already counted for it.
  Copy(model, model.m_alphaClipper, m_owner->GetEffectiveAlphaClipper());
  Copy(model, model.m_alpha, std::clamp(m_owner->GetDrawAlpha(), 0, 255));
  Copy(model, model.m_textureFiltering, owner.m_textureFiltering);
  Copy(model, model.m_mipmap, owner.m_mipmap);
  const int32_t add[3] = {m_owner->GetDrawAddR(), m_owner->GetDrawAddG(), m_owner->GetDrawAddB()};
  for (size_t c = 0; c < 3; ++c) {
    Copy(model, model.m_addColor[c],
         int32_t(std::min<int64_t>(int64_t(owner.m_addColor[c]) + add[c], 255)));
    Copy(model, model.m_multiplyColor[c], multiply[c]);
  }
  Copy(model, model.m_drawFilter, owner.m_drawFilter);
  Copy(model, model.m_skipRate, owner.m_skipRate);
  Copy(model, model.m_onCursorTransparent, onCursorTransparent);
}

void CGUIControlView::SyncOwnerDrawing(CGUIComponent& part, bool onCursorTransparent) {
  if (!m_owner) return;
  const int32_t multiply[3] = {m_owner->GetDrawMultiplyR(), m_owner->GetDrawMultiplyG(),
                               m_owner->GetDrawMultiplyB()};
  SyncOwnerDrawing(part, multiply, onCursorTransparent);
}

void CGUIControlView::SyncDrawingState(CGUIComponent& part, bool onCursorTransparent) {
  if (!m_owner) return;
  SyncOwnerDrawing(part, onCursorTransparent);
  CGUIModel& model = part.GetModel();
  const CGUIModel& owner = m_owner->GetModel();
  Copy(model, model.m_soundNames[2], owner.m_soundNames[2]);
  Copy(model, model.m_soundNames[3], owner.m_soundNames[3]);
}

CTextSprite* CGUIControlView::GetInternalText(size_t internal) {
  CGUIPartsView* view = GetInternalView(internal);
  if (!view) return nullptr;
  CLLParts& parts = view->GetLLParts();
  const bool replace = parts.GetSpriteType(1) != CLLParts::kTextSprite;
  CTextSprite* text = parts.GetSpriteAs<CTextSprite>(1);
  if (replace) parts.SetChanged();
  return text;
}

/* ===== view operations ===== */

CGUIComponent* CGUIControlView::GetInternal(size_t index) const {
  return index < m_internals.size() ? m_internals[index] : nullptr;
}

CGUIPartsView* CGUIControlView::GetInternalView(size_t index) const {
  CGUIComponent* internal = GetInternal(index);
  return internal ? internal->GetPlainView() : nullptr;
}

bool CGUIControlView::IsFocused() {
  if (!m_set.MayHaveFocus()) return false;
  return std::any_of(m_internals.begin(), m_internals.end(), [](CGUIComponent* internal) {
    return internal->GetView() && internal->GetView()->IsFocused();
  });
}

void CGUIControlView::SetFocused(bool focused) {
  if (m_internals.empty()) return;
  if (focused) {
    m_set.SetFocused(m_internals.front());
    return;
  }
  for (CGUIComponent* internal : m_internals)
    if (CGUIView* view = internal->GetView()) view->SetFocused(false);
}

int32_t CGUIControlView::InternalExtent(size_t index, Extent extent) {
  const size_t axis = extent == Extent::kWidth ? 0 : 1;
  Measures* kept = m_measuring && index < m_measures.size() ? &m_measures[index] : nullptr;
  if (kept && kept->known[axis]) return kept->extent[axis];
  CGUIPartsView* view = GetInternalView(index);
  const int32_t value = !view ? 0 : axis == 0 ? view->GetWidth(1) : view->GetHeight(1);
  if (kept) kept->extent[axis] = value, kept->known[axis] = true;
  return value;
}

int32_t CGUIControlView::GetWidth(int32_t /*state*/) { return InternalWidth(0); }

int32_t CGUIControlView::GetHeight(int32_t /*state*/) { return InternalHeight(0); }

float CGUIControlView::GetScreenX(int32_t /*state*/) {
  if (!m_owner) return 0.0f;
  const COriginPosMode origin(m_owner->GetModel().m_originMode);
  return m_owner->GetAbsoluteX() + float(origin.GetOffsetX(GetWidth(1)));
}

float CGUIControlView::GetScreenY(int32_t /*state*/) {
  if (!m_owner) return 0.0f;
  const COriginPosMode origin(m_owner->GetModel().m_originMode);
  return m_owner->GetAbsoluteY() + float(origin.GetOffsetY(GetHeight(1)));
}

int32_t CGUIControlView::GetShownState() { return IsCursorOn() ? 2 : 1; }

bool CGUIControlView::IsCursorOn() { return m_set.IsAnyHovered(); }

void CGUIControlView::CollectControllers(std::vector<CPartsController*>& list) {
  for (CGUIComponent* internal : m_internals)
    if (CGUIView* view = internal->GetView()) view->CollectControllers(list);
}

void CGUIControlView::AssignZ(int32_t& counter) { m_set.AssignZ(counter); }

CGUIView::FrameEndNote CGUIControlView::GetFrameEndNote() {
  FrameEndNote note;
  note.clears = false;
  note.zKept = m_set.GetKeptZ(note.zStart, note.zSpan);
  return note;
}

bool CGUIControlView::HitTest(int32_t x, int32_t y, int32_t state) {
  return m_set.HitTest(x, y, state);
}

}  // namespace partsengine
