// The PartsEngine handlers of vertical and horizontal scroll bars: one model, two orientations.
#include <string>

#include "parts/core/gui_controller.h"
#include "parts/gui/parts_view.h"
#include "parts/library/control_calls.h"
#include "parts/library/control_shapes.h"

namespace partsengine::partslib::calls {

namespace {

using namespace shapes;

// Looks up the vertical bar for the number in the first slot. The cast yields null both when the
// lookup finds nothing and when the view is of another class, so users have one case to test. The
// function is also passed as a template argument to the shared shapes, which is how a one-line
// handler gets its orientation.
CGUIScrollbarView* VBar(const intptr_t* a) {
  return dynamic_cast<CGUIScrollbarView*>(Stack().GetVScrollbarView(hll::Int(a, 0)));
}
// The lookup is what sets the two orientations apart: both end in the same view class and the same
// model, so the horizontal handlers can name the very same members of S.
CGUIScrollbarView* HBar(const intptr_t* a) {
  return dynamic_cast<CGUIScrollbarView*>(Stack().GetHScrollbarView(hll::Int(a, 0)));
}

using S = CGUIScrollbarModel;

}  // namespace

/* ===== vertical ===== */

// The vertical bar's width across and its length down; each field notifies on its own change.
bool SetVScrollbarSize(intptr_t* a, intptr_t*) {
  if (CGUIScrollbarView* view = VBar(a)) {
    // The script gives the horizontal extent first: (20, 300) makes a bar 20 wide and 300 long.
    // Without a view neither field is touched.
    view->GetModel().SetWidth(hll::Int(a, 1));
    view->GetModel().SetLength(hll::Int(a, 2));
  }
  return true;
}
bool SetVScrollbarPrevButtonSize(intptr_t* a, intptr_t* r) {
  // The setter rows name a method of the model, so its own checks and notifications run. The
  // getter rows name the field itself and read it without going through a method.
  return SetInt<VBar, &S::SetPrevButtonSize>(a, r);
}
bool SetVScrollbarNextButtonSize(intptr_t* a, intptr_t* r) {
  return SetInt<VBar, &S::SetNextButtonSize>(a, r);
}
bool GetVScrollbarPrevButtonSize(intptr_t* a, intptr_t* r) {
  return Get<VBar, &S::m_prevButtonSize>(a, r);
}
bool GetVScrollbarNextButtonSize(intptr_t* a, intptr_t* r) {
  return Get<VBar, &S::m_nextButtonSize>(a, r);
}
bool SetVScrollbarTotal(intptr_t* a, intptr_t* r) { return SetInt<VBar, &S::SetTotal>(a, r); }
bool SetVScrollbarShown(intptr_t* a, intptr_t* r) { return SetInt<VBar, &S::SetShown>(a, r); }
// Position and rate are two ways to place the bar, held in separate model fields. This one takes
// an int and SetVScrollbarRate a float; keeping the two in step is left to the model's setters.
bool SetVScrollbarPosition(intptr_t* a, intptr_t* r) {
  return SetInt<VBar, &S::SetScrollPosition>(a, r);
}
bool SetVScrollbarRate(intptr_t* a, intptr_t* r) { return SetFloat<VBar, &S::SetScrollRate>(a, r); }
bool SetVScrollbarClickStep(intptr_t* a, intptr_t* r) {
  return SetInt<VBar, &S::SetClickStep>(a, r);
}
bool GetVScrollbarTotal(intptr_t* a, intptr_t* r) { return Get<VBar, &S::m_total>(a, r); }
bool GetVScrollbarShown(intptr_t* a, intptr_t* r) { return Get<VBar, &S::m_shown>(a, r); }
bool GetVScrollbarPosition(intptr_t* a, intptr_t* r) { return Get<VBar, &S::m_position>(a, r); }
bool GetVScrollbarRate(intptr_t* a, intptr_t* r) { return Get<VBar, &S::m_rate>(a, r); }
bool GetVScrollbarClickStep(intptr_t* a, intptr_t* r) { return Get<VBar, &S::m_clickStep>(a, r); }
// Names need their own shapes, SetText and GetString, in place of SetInt and Get, because they are
// strings rather than numbers.
bool SetVScrollbarCG(intptr_t* a, intptr_t* r) { return SetText<VBar, &S::SetCGName>(a, r); }
bool GetVScrollbarCGName(intptr_t* a, intptr_t* r) { return GetString<VBar, &S::m_cgName>(a, r); }
bool SetVScrollbarFlat(intptr_t* a, intptr_t* r) { return SetText<VBar, &S::SetFlatName>(a, r); }
bool GetVScrollbarFlatName(intptr_t* a, intptr_t* r) {
  return GetString<VBar, &S::m_flatName>(a, r);
}
/* ===== horizontal ===== */

// The horizontal bar's length across and its width down.
bool SetHScrollbarSize(intptr_t* a, intptr_t*) {
  // The model calls are swapped against the vertical bar, because length now runs across: (300,
  // 20) makes a bar 300 long and 20 wide. Copying the vertical body here would turn the bar's
  // proportions round.
  if (CGUIScrollbarView* view = HBar(a)) {
    view->GetModel().SetLength(hll::Int(a, 1));
    view->GetModel().SetWidth(hll::Int(a, 2));
  }
  return true;
}
bool SetHScrollbarPrevButtonSize(intptr_t* a, intptr_t* r) {
  return SetInt<HBar, &S::SetPrevButtonSize>(a, r);
}
bool SetHScrollbarNextButtonSize(intptr_t* a, intptr_t* r) {
  return SetInt<HBar, &S::SetNextButtonSize>(a, r);
}
bool GetHScrollbarPrevButtonSize(intptr_t* a, intptr_t* r) {
  return Get<HBar, &S::m_prevButtonSize>(a, r);
}
bool GetHScrollbarNextButtonSize(intptr_t* a, intptr_t* r) {
  return Get<HBar, &S::m_nextButtonSize>(a, r);
}
bool SetHScrollbarTotal(intptr_t* a, intptr_t* r) { return SetInt<HBar, &S::SetTotal>(a, r); }
bool SetHScrollbarShown(intptr_t* a, intptr_t* r) { return SetInt<HBar, &S::SetShown>(a, r); }
// Same model setter as for the vertical bar; HBar alone decides which bar is moved. Passing VBar
// by mistake would still compile and would address the other set of bars.
bool SetHScrollbarPosition(intptr_t* a, intptr_t* r) {
  return SetInt<HBar, &S::SetScrollPosition>(a, r);
}
// The one horizontal setter that goes through SetFloat, since the rate is fractional; SetInt would
// not carry the fraction.
bool SetHScrollbarRate(intptr_t* a, intptr_t* r) { return SetFloat<HBar, &S::SetScrollRate>(a, r); }
bool SetHScrollbarClickStep(intptr_t* a, intptr_t* r) {
  return SetInt<HBar, &S::SetClickStep>(a, r);
}
bool GetHScrollbarTotal(intptr_t* a, intptr_t* r) { return Get<HBar, &S::m_total>(a, r); }
bool GetHScrollbarShown(intptr_t* a, intptr_t* r) { return Get<HBar, &S::m_shown>(a, r); }
bool GetHScrollbarPosition(intptr_t* a, intptr_t* r) { return Get<HBar, &S::m_position>(a, r); }
bool GetHScrollbarRate(intptr_t* a, intptr_t* r) { return Get<HBar, &S::m_rate>(a, r); }
bool GetHScrollbarClickStep(intptr_t* a, intptr_t* r) { return Get<HBar, &S::m_clickStep>(a, r); }
bool SetHScrollbarCG(intptr_t* a, intptr_t* r) { return SetText<HBar, &S::SetCGName>(a, r); }
bool GetHScrollbarCGName(intptr_t* a, intptr_t* r) { return GetString<HBar, &S::m_cgName>(a, r); }
// The flat name is kept in a model field apart from the CG name, so this call does not itself
// write m_cgName. Which of the two is shown is not decided here.
bool SetHScrollbarFlat(intptr_t* a, intptr_t* r) { return SetText<HBar, &S::SetFlatName>(a, r); }
bool GetHScrollbarFlatName(intptr_t* a, intptr_t* r) {
  return GetString<HBar, &S::m_flatName>(a, r);
}

}  // namespace partsengine::partslib::calls
