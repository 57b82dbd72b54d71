// The layout box: its model's setters and persistence, and the per-frame arrangement of its
// children.
#include "parts/gui/layout_box_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "parts/core/geometry.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_component_list.h"
#include "parts/core/gui_view.h"
#include "parts/core/parts_services.h"
#include "parts/gui/control_io.h"
#include "platform/codepage.h"
#include "platform/format_string.h"

namespace partsengine {

namespace {

using M = CGUILayoutBoxModel;

// Alignments 1 to 9 run row by row from the top left, three to a row: 1 is top left, 5 the centre,
// 9 bottom right. The middle column 2, 5, 8 is neither left nor right, the middle row 4, 5, 6
// neither top nor bottom, and a number outside 1 to 9 is none of the four.
bool IsLeft(int32_t a) { return a == 1 || a == 4 || a == 7; }
bool IsRight(int32_t a) { return a == 3 || a == 6 || a == 9; }
bool IsTop(int32_t a) { return a == 1 || a == 2 || a == 3; }
bool IsBottom(int32_t a) { return a == 7 || a == 8 || a == 9; }

int32_t OffsetX(int32_t mode, int32_t width) { return COriginPosMode(mode).GetOffsetX(width); }
int32_t OffsetY(int32_t mode, int32_t height) { return COriginPosMode(mode).GetOffsetY(height); }

// A child's state-1 size with its margins around it.
struct ChildExtent {
  float width = 0.0f, height = 0.0f;
};

// Margins of 5 on both sides of a child 100 wide give 110. A child without a view counts with its
// margins alone. The sums are made in float because margins from an image could overflow an int32.
// If the child is itself a layout box, GetWidth and GetHeight run its Measure, which is how
// measuring descends into nested boxes.
ChildExtent ExtentOf(CGUIComponent& child) {
  const CGUIModel& model = child.GetModel();
  CGUIView* view = child.GetView();
  const int32_t w = view ? view->GetWidth(1) : 0, h = view ? view->GetHeight(1) : 0;
  return {float(model.m_margins[M::kLeft]) + float(w) + float(model.m_margins[M::kRight]),
          float(model.m_margins[M::kTop]) + float(h) + float(model.m_margins[M::kBottom])};
}

/* Nested boxes measure each other: a box's size asks its children's sizes, and a free layout
 * also their places, which ask the sizes again. Within one outermost measure nothing moves, so
 * each box keeps its result for that pass and is measured once, not once per path to it. Nesting
 * deeper than any layout needs measures 0 x 0, so a chain of boxes read from an image cannot
 * exhaust the stack. */
constexpr int32_t kMaxNesting = 64;
// How many Measure calls are running, over all boxes together. This and the pass number are plain
// globals without a lock, so all measuring has to stay on one thread.
int32_t s_measureDepth = 0;
uint64_t s_measurePass = 0;

// Sets the child's changed mark without sending a notification. The comparison matters because the
// arrangement runs on every update: an unconditional store would mark the children changed each
// time even when nothing had moved.
template <typename T>
void StoreMarking(CGUIModel& model, T& field, const T& value) {
  if (field == value) return;
  field = value;
  model.m_changed = true;
}

}  // namespace

/* ===== model ===== */

void CGUILayoutBoxModel::SetWrap(bool wrap, float size) {
  // The flag and the size are compared and stored together, so that changing both notifies once.
  if (wrap == m_wrap && size == m_wrapSize) return;
  m_wrap = wrap, m_wrapSize = size;
  NotifyChanged();
}

void CGUILayoutBoxModel::SetPadding(int32_t top, int32_t bottom, int32_t left, int32_t right) {
  Store(m_padding, std::array<int32_t, 4>{top, bottom, left, right});
}

void CGUILayoutBoxModel::WriteBinary(fileimage::CFileImageMaker& out) const {
  // Writes the form LoadBinary reads from version 4 on: the wrap size as a float, followed by the
  // rate flag.
  out.WriteInt(m_type);
  out.WriteBool(m_wrap);
  out.WriteFloat(m_wrapSize);
  out.WriteBool(m_wrapSizeIsRate);
  out.WriteInt(m_alignment);
  for (int32_t padding : m_padding) out.WriteInt(padding);
}

bool CGUILayoutBoxModel::LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in) {
  int32_t type = 0;
  if (!in.ReadInt(type)) return false;
  SetLayoutType(type);
  bool wrap = false;
  if (!in.ReadBool(wrap)) return false;
  float size = 0.0f;
  // Up to version 3 the wrap size is an int32, so a stored 300 has to be read as a whole number
  // and then becomes 300.0. Reading its bytes as a float would give a wholly different size.
  if (version <= 3) {
    int32_t whole = 0;
    if (!in.ReadInt(whole)) return false;
    size = float(whole);
  } else if (!in.ReadFloat(size)) {
    return false;
  }
  SetWrap(wrap, size);
  // Older images hold no rate flag; the model then keeps the one it has.
  if (version >= 4) {
    bool rate = false;
    if (!in.ReadBool(rate)) return false;
    SetWrapSizeIsRate(rate);
  }
  int32_t alignment = 0;
  if (!in.ReadInt(alignment)) return false;
  SetAlignment(alignment);
  std::array<int32_t, 4> padding = {};
  // All four sides are read before any is stored, so a short image does not leave a half-changed
  // padding. The fields read earlier are already set by then.
  for (int32_t& value : padding)
    if (!in.ReadInt(value)) return false;
  SetPadding(padding[kTop], padding[kBottom], padding[kLeft], padding[kRight]);
  return true;
}

void CGUILayoutBoxModel::WriteText(const std::string& prefix, std::string& text) const {
  using platform::Sys;
  AppendDumpLine(prefix, Sys("レイアウトタイプ"), DumpInt(m_type), text);
  AppendDumpLine(prefix, Sys("折り返し許可"), DumpInt(m_wrap ? 1 : 0), text);
  AppendDumpLine(prefix, Sys("折り返し尺寸"), DumpFloat(m_wrapSize), text);
  AppendDumpLine(prefix, Sys("折り返し尺寸をレートとして認識する"),
                 DumpInt(m_wrapSizeIsRate ? 1 : 0), text);
  AppendDumpLine(prefix, Sys("配置"), DumpInt(m_alignment), text);
  AppendDumpLine(prefix, Sys("パディング"),
                 FormatString("[%d, %d, %d, %d]", m_padding[kTop], m_padding[kBottom],
                              m_padding[kLeft], m_padding[kRight]),
                 text);
}

void CGUILayoutBoxModel::LoadEX(IEXReader* reader, const std::string& prefix) {
  const CControlDefinitions keys(reader, prefix);
  SetLayoutType(keys.Int("レイアウトタイプ"));
  // Definitions have always put the rate key's value into the wrap flag, over "折り返し許可";
  // the rate flag itself is left as it is.
  SetWrap(keys.Flag("折り返し尺寸をレートとして認識する"), keys.Float("折り返し尺寸"));
  SetAlignment(keys.Int("配置"));
  SetPadding(keys.ArrayInt("パディング", 0), keys.ArrayInt("パディング", 1),
             keys.ArrayInt("パディング", 2), keys.ArrayInt("パディング", 3));
}

/* ===== view ===== */

CGUILayoutBoxView::CGUILayoutBoxView(CLLPartsFactory* factory, CGUIComponentList* list,
                                     CGUIComponent* component)
    : CGUIControlView({factory, list, component}, 8, 0) {
  FinishConstruction();
}

// Replaces alignments that a stack cannot follow with 1, top left. A vertical stack is not centred
// along its own axis, so 4, 5 and 6 become 1; with wrapping its columns need a side to start from,
// so 2 and 8 do too. For example, 8 stays 8 in a vertical box without wrapping and becomes 1 with
// it. Horizontal stacks follow the same rule with the axes exchanged.
int32_t CGUILayoutBoxView::GetEffectiveAlignment() const {
  const int32_t a = m_model.m_alignment;
  const bool wrap = m_model.m_wrap;
  switch (m_model.m_type) {
    case M::kVertical:
      if (a == 4 || a == 5 || a == 6 || (wrap && (a == 2 || a == 8))) return 1;
      return a;
    case M::kHorizontal:
      if (a == 2 || a == 5 || a == 8 || (wrap && (a == 4 || a == 6))) return 1;
      return a;
    default:
      return a;
  }
}

// The length at which a line breaks, in pixels. As a rate it is a share of the main view along the
// stacking axis, not of the owner: 0.5 in a vertical box with a view 600 high gives 300.
int32_t CGUILayoutBoxView::GetWrapLimit() const {
  if (!m_model.m_wrapSizeIsRate) return TruncateToInt(m_model.m_wrapSize);
  const int32_t screen =
      m_model.m_type == M::kHorizontal ? GetMainViewWidth() : GetMainViewHeight();
  return TruncateToInt(m_model.m_wrapSize * float(screen));
}

// Passes over numbers that are not positive, numbers the list does not know and the owner itself.
// The loop runs over the owner's own child list, so f must not add or remove children.
template <typename F>
void CGUILayoutBoxView::ForEachChild(F&& f) {
  CGUIComponent* owner = GetOwner();
  CGUIComponentList* list = GetList();
  if (!owner || !list) return;
  for (int32_t number : owner->GetModel().m_children) {
    CGUIComponent* child = number > 0 ? list->Find(number) : nullptr;
    if (child && child != owner) f(*child);
  }
}

void CGUILayoutBoxView::Update(int32_t /*elapsedMs*/, bool /*skipping*/, bool messageWindowShown) {
  // Kept because GetWidth and GetHeight can be called from outside this update and have no such
  // parameter, yet the visibility of the children depends on it.
  m_messageWindowShown = messageWindowShown;
  CGUIComponent* owner = GetOwner();
  // The children of a hidden box keep their last places. A box within an alpha clipper's tree is
  // arranged even when it is not visible.
  if (owner && (owner->IsVisible(messageWindowShown) || owner->IsAlphaClipperInTree())) {
    switch (m_model.m_type) {
      case M::kFree:
        LayoutFree();
        break;
      case M::kVertical:
        LayoutVertical();
        break;
      case M::kHorizontal:
        LayoutHorizontal();
        break;
      default:
        break;
    }
  }
  CGUIControlView::Update(0, false, messageWindowShown);  // the first update, once
}

/* ===== measures ===== */

void CGUILayoutBoxView::Measure(float& width, float& height) {
  width = height = 0.0f;
  // m_busy is set while this box is being measured or arranged. A box reached again through its
  // own descendants then reports 0 x 0, which ends the recursion. That result is not kept as the
  // box's measure.
  if (m_busy || s_measureDepth >= kMaxNesting) return;
  // A kept result counts only inside a running pass. At depth 0 children may have moved since, so
  // the box is measured afresh even if its numbers match.
  if (s_measureDepth > 0 && m_measuredPass == s_measurePass) {
    width = m_measuredWidth, height = m_measuredHeight;
    return;
  }
  // Raising the pass number at the outermost call makes the results kept by all boxes stale at
  // once, without visiting them.
  if (s_measureDepth == 0) ++s_measurePass;
  ++s_measureDepth;
  m_busy = true;
  switch (m_model.m_type) {
    case M::kFree:
      MeasureFree(width, height);
      break;
    case M::kVertical:
      MeasureVertical(width, height);
      break;
    case M::kHorizontal:
      MeasureHorizontal(width, height);
      break;
    default:
      break;
  }
  m_busy = false;
  --s_measureDepth;
  m_measuredPass = s_measurePass;
  m_measuredWidth = width, m_measuredHeight = height;
}

// The state is ignored, since the box has one size for all of them. The size is rounded up so that
// a fraction of a pixel is not cut off: 100.25 gives 101.
int32_t CGUILayoutBoxView::GetWidth(int32_t /*state*/) {
  float width = 0.0f, height = 0.0f;
  Measure(width, height);
  return TruncateToInt(std::ceil(width));
}

int32_t CGUILayoutBoxView::GetHeight(int32_t /*state*/) {
  float width = 0.0f, height = 0.0f;
  Measure(width, height);
  return TruncateToInt(std::ceil(height));
}

// The size reaches from the owner's absolute position to the farthest right and bottom edges of
// the visible children. With the owner at 100 and a child at screen x 150 that is 40 wide, the
// width is 190 - 100 = 90. Margins and padding do not count in a free layout.
void CGUILayoutBoxView::MeasureFree(float& width, float& height) {
  width = height = 0.0f;
  CGUIComponent* owner = GetOwner();
  if (!owner) return;
  bool any = false;
  float right = 0.0f, bottom = 0.0f;
  ForEachChild([&](CGUIComponent& child) {
    CGUIView* view = child.GetView();
    if (!view || !child.IsVisible(m_messageWindowShown)) return;
    // The child's own extra offset is this box's doing; measure without it.
    const float ox = child.GetLayoutOffsetX(), oy = child.GetLayoutOffsetY();
    child.SetLayoutOffset(0.0f, 0.0f);
    const float r = view->GetScreenX(1) + float(view->GetWidth(1));
    const float b = view->GetScreenY(1) + float(view->GetHeight(1));
    // The offset is put back at once, and the child is not marked changed, since measuring must
    // leave no trace.
    child.SetLayoutOffset(ox, oy);
    // The first child's edge is taken as it is. Comparing it with the initial 0 would be wrong for
    // a box whose children all lie at negative screen positions.
    right = any ? std::max(right, r) : r;
    bottom = any ? std::max(bottom, b) : b;
    any = true;
  });
  // Without a visible child the subtraction below would yield the negated owner position instead
  // of 0 x 0.
  if (!any) return;
  width = right - owner->GetAbsoluteX();
  height = bottom - owner->GetAbsoluteY();
}

void CGUILayoutBoxView::MeasureVertical(float& width, float& height) {
  MeasureStack(true, width, height);
}

void CGUILayoutBoxView::MeasureHorizontal(float& width, float& height) {
  MeasureStack(false, width, height);
}

// Along the stacking axis a line (column or row) grows by each child; across it the line is as
// thick as its thickest child, and finished lines add up.
void CGUILayoutBoxView::MeasureStack(bool vertical, float& width, float& height) {
  // Hidden children take no room. Horizontally, with wrapping, a limit of 100 and three children
  // of 40 x 20, the third would reach 120, so it starts a second line: the longest line is 80 and
  // the thicknesses add up to 40. The limit is compared without the padding.
  const float limit = float(GetWrapLimit());
  float along = 0.0f, across = 0.0f, finishedAcross = 0.0f, longest = 0.0f;
  ForEachChild([&](CGUIComponent& child) {
    if (!child.IsVisible(m_messageWindowShown)) return;
    const ChildExtent e = ExtentOf(child);
    const float step = vertical ? e.height : e.width, thick = vertical ? e.width : e.height;
    // A child that exceeds the limit by itself also gets here when its line is still empty. That
    // adds a thickness of 0, so no gap appears before it.
    if (m_model.m_wrap && step + along > limit) {
      finishedAcross += across;
      longest = std::max(along, longest);
      along = across = 0.0f;
    }
    across = std::max(across, thick);
    along += step;
  });
  const std::array<int32_t, 4>& p = m_model.m_padding;
  // The last line is still open when the loop ends and is counted in here.
  const float alongTotal = std::max(along, longest), acrossTotal = finishedAcross + across;
  // The padding is added even without children, so an empty stacked box measures exactly its
  // padding.
  width = float(p[M::kLeft]) + float(p[M::kRight]) + (vertical ? acrossTotal : alongTotal);
  height = float(p[M::kTop]) + float(p[M::kBottom]) + (vertical ? alongTotal : acrossTotal);
}

/* ===== arranging ===== */

void CGUILayoutBoxView::LayoutVertical() { LayoutStack(true); }

void CGUILayoutBoxView::LayoutHorizontal() { LayoutStack(false); }

void CGUILayoutBoxView::LayoutStack(bool vertical) {
  CGUIComponent* owner = GetOwner();
  if (!owner || m_busy) return;
  // The size has to be taken before m_busy is set below, because a busy box measures 0 x 0.
  const int32_t w = GetWidth(1), h = GetHeight(1);
  const int32_t a = GetEffectiveAlignment(), o = owner->GetModel().m_originMode;
  const std::array<int32_t, 4>& p = m_model.m_padding;
  // Negated as floats: a padding or margin read from an image may be INT32_MIN.
  const auto side = [](bool near, int32_t nearValue, bool far, int32_t farValue) {
    // The near side pushes inwards with a positive value, the far side with a negated one, and a
    // centred alignment gets no shift.
    return near ? float(nearValue) : far ? -float(farValue) : 0.0f;
  };
  // The starting point is the aligned corner or edge of the box, seen from the owner's origin.
  // When the owner's origin mode equals the alignment, the two offsets cancel and only the padding
  // remains. The difference is taken in 64 bits so that extreme sizes cannot overflow.
  const float x0 = float(int64_t(OffsetX(o, w)) - OffsetX(a, w)) +
                   side(IsLeft(a), p[M::kLeft], IsRight(a), p[M::kRight]);
  const float y0 = float(int64_t(OffsetY(o, h)) - OffsetY(a, h)) +
                   side(IsTop(a), p[M::kTop], IsBottom(a), p[M::kBottom]);
  // A right-aligned stack grows to the left and a bottom-aligned one upwards, so steps and line
  // breaks carry these signs.
  const float xSign = IsRight(a) ? -1.0f : 1.0f, ySign = IsBottom(a) ? -1.0f : 1.0f;
  const float limit = float(GetWrapLimit());
  float x = x0, y = y0, across = 0.0f;
  m_busy = true;
  ForEachChild([&](CGUIComponent& child) {
    CGUIModel& model = child.GetModel();
    const bool visible = child.IsVisible(m_messageWindowShown);
    // The child takes the alignment as its own origin mode, so the x and y stored below refer to
    // the same corner or edge the stack starts from. Hidden children get it too.
    StoreMarking(model, model.m_originMode, a);
    const ChildExtent e = ExtentOf(child);
    if (vertical) {
      // y - y0 is the signed length of the column so far. Going upwards with 80 used and a child
      // of 40, the sum is -120, and its absolute value exceeds a limit of 100. The test has to
      // agree with the one in MeasureStack, or the measured size would not fit the arrangement.
      if (visible && m_model.m_wrap && std::fabs(e.height * ySign + y - y0) > limit) {
        x += across * xSign, y = y0, across = 0.0f;
      }
    } else if (visible && m_model.m_wrap && std::fabs(e.width * xSign + x - x0) > limit) {
      y += across * ySign, x = x0, across = 0.0f;
    }
    const std::array<int32_t, 4>& m = model.m_margins;
    // Only the margin on the starting side shifts the child itself; the extent contains both
    // margins, so the step to the next child covers the other one.
    const float cx = x + side(IsLeft(a), m[M::kLeft], IsRight(a), m[M::kRight]);
    const float cy = y + side(IsTop(a), m[M::kTop], IsBottom(a), m[M::kBottom]);
    StoreMarking(model, model.m_x, cx);
    StoreMarking(model, model.m_y, cy);
    // A hidden child is placed at the current point but does not advance it, so the next child
    // starts at the same place.
    if (!visible) return;
    if (vertical)
      y += e.height * ySign, across = std::max(across, e.width);
    else
      x += e.width * xSign, across = std::max(across, e.height);
  });
  m_busy = false;
}

// Children keep their own x and y. All of them get the same extra offset, which moves the contents
// as a whole to suit the owner's origin mode. MeasureFree takes that offset out, so the size does
// not drift from one frame to the next.
void CGUILayoutBoxView::LayoutFree() {
  CGUIComponent* owner = GetOwner();
  if (!owner || m_busy) return;
  float w = 0.0f, h = 0.0f;
  // One call gives both sides; GetWidth and GetHeight would each start a pass of their own when
  // called from here.
  Measure(w, h);
  const int32_t o = owner->GetModel().m_originMode;
  const float ox = float(OffsetX(o, TruncateToInt(w))), oy = float(OffsetY(o, TruncateToInt(h)));
  // A changed offset moves the child's picture, so the child is marked changed with it.
  ForEachChild([&](CGUIComponent& child) {
    if (child.GetLayoutOffsetX() == ox && child.GetLayoutOffsetY() == oy) return;
    child.SetLayoutOffset(ox, oy);
    child.GetModel().m_changed = true;
  });
}

/* ===== persistence ===== */

bool CGUILayoutBoxView::WriteModelBinary(fileimage::CFileImageMaker& out) {
  m_model.WriteBinary(out);
  return true;
}

// False means the image ended early; the fields before that point have already been stored in the
// model.
bool CGUILayoutBoxView::LoadModelBinary(int32_t version, fileimage::CFileImageAnalyser& in, bool) {
  return m_model.LoadBinary(version, in);
}

bool CGUILayoutBoxView::WriteModelText(const std::string& prefix, std::string& text,
                                       const CGUIModel::NameOfNumber&) {
  m_model.WriteText(prefix, text);
  return true;
}

bool CGUILayoutBoxView::LoadModelEX(int32_t, IEXReader* reader, const std::string& prefix,
                                    const CGUIModel::NumberOfName&) {
  // Missing keys read as zeros, so loading a definition has no failure to report.
  m_model.LoadEX(reader, prefix);
  return true;
}

}  // namespace partsengine
