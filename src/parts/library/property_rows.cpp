// PartsEngine rows of part properties: activation, type, placement, display state, colours,
// scale and rotation, margins, links, filtering and the skip rate.
#include <algorithm>
#include <array>

#include "parts/core/gui_component.h"
#include "parts/core/gui_controller.h"
#include "parts/core/gui_view.h"
#include "parts/library/parts_engine_library.h"
#include "parts/library/property_access.h"

namespace partsengine::partslib {

namespace {

using M = CGUIModel;

// Resolves the part number in the first slot to the part's view. Null stands for two cases that
// callers do not tell apart: no part (a number of 0 or below) and a part without a view. As the
// lookup may create the part, even a getter that comes through here can bring a new part into
// being.
CGUIView* ViewOf(intptr_t* a) {
  CGUIComponent* part = GetParts(hll::Int(a, 0));
  return part ? part->GetView() : nullptr;
}

// Every view of both roots' trees of the part's controller is deactivated, then the part's own
// view is activated; a part under no controller root stays as it is.
void Activate(CGUIComponent& part) {
  // The controller is reached through the root of the tree the part hangs in. The early return
  // comes before anything is deactivated, so a call on a detached part leaves the present focus
  // where it was.
  CGUIComponent* root = part.GetControllerRoot();
  CGUIController* controller = root ? root->GetController() : nullptr;
  if (!controller) return;
  // Clearing has to come before the focus is set: the part normally sits in one of these two
  // trees, so in the opposite order its own view would be deactivated again. Either root may be
  // null and is then skipped.
  for (CGUIComponent* each : {controller->GetInputRoot(), controller->GetMainRoot()})
    if (each) each->DeactivateTree();
  // A part without a view still gets this far, so activating it leaves both trees with no focused
  // view.
  if (CGUIView* view = part.GetView()) view->SetFocused(true);
}

// Answers through eight float references in slots 1 to 8 instead of the result slot. With no part
// it returns before touching them, so the script's variables keep their earlier values rather than
// turning to 0.
void GetScreenQuad(intptr_t* a) {
  CGUIComponent* part = GetParts(hll::Int(a, 0));
  if (!part) return;
  // Zeroed first, so a corner value that the query does not fill in reaches the script as 0 and
  // not as stack garbage.
  float corners[8] = {};
  // The state comes last in the row's signature, behind the part number and the eight references,
  // hence slot 9.
  part->GetScreenQuad(hll::Int(a, 9), corners);
  // Value i belongs to slot 1 + i: corners[0] goes to slot 1 and corners[7] to slot 8. A null
  // reference is skipped and the rest are still written.
  for (int i = 0; i < 8; ++i)
    if (float* out = hll::FloatRef(a, 1 + i)) *out = corners[i];
}

// A view query of the state in the second slot (the first state without one).
template <class V, V (CGUIView::*Query)(int32_t), bool kStateSlot>
bool AskView(intptr_t* a, intptr_t* r) {
  // The query and the slot choice are template arguments, so one body serves several rows.
  // GetWidth is built with false and asks for state 1; GetPartsWidth is built with true, so a call
  // with part 5 and state 2 asks for state 2. Without a view the answer is the type's zero. The
  // state is passed on unchecked, so the range is the view's concern.
  CGUIView* view = ViewOf(a);
  WriteResult(r, view ? (view->*Query)(kStateSlot ? hll::Int(a, 1) : 1) : V{});
  return true;
}

// The counterpart of AskView for values the component works out itself, such as absolute
// coordinates, where no state is involved and a part without a view can still answer. V has to be
// a type that WriteResult accepts: int32_t, float or bool.
template <class V, V (CGUIComponent::*Query)()>
bool AskPart(intptr_t* a, intptr_t* r) {
  CGUIComponent* part = GetParts(hll::Int(a, 0));
  WriteResult(r, part ? (part->*Query)() : V{});
  return true;
}

// Numbers 74-150.
constexpr hll::Function kRows[] = {
    {"ActivateParts", T::kVoid, {T::kInt},
     [](intptr_t* a, intptr_t*) {
       if (CGUIComponent* part = GetParts(hll::Int(a, 0))) Activate(*part);
       // True is returned even when no part was found, as in the rest of the table. A script can
       // notice a missing part only through the value a getter writes.
       return true;
     }},
    {"GetActiveFlag", T::kBool, {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       CGUIView* view = ViewOf(a);
       // Reads back the focus that Activate sets. A missing part or view counts as not active.
       hll::SetBool(r, view && view->IsFocused());
       return true;
     }},
    {"SetSaveFlag", T::kVoid, {T::kInt, T::kBool},
     [](intptr_t* a, intptr_t*) {
       // Written straight to the model, unlike the SetField rows: the changed mark is left alone,
       // so setting this flag does not count as a change of the model.
       if (CGUIComponent* part = GetParts(hll::Int(a, 0)))
         part->GetModel().m_saveFlag = hll::Bool(a, 1);
       return true;
     }},
    {"GetSaveFlag", T::kBool, {T::kInt}, GetField<&M::m_saveFlag>},
    {"SetPartsType", T::kVoid, {T::kInt, T::kInt, T::kInt},
     [](intptr_t* a, intptr_t*) {
       // Goes through the component rather than to a model field, so any change check or mark is
       // up to SetPartsType itself.
       if (CGUIComponent* part = GetParts(hll::Int(a, 0)))
         part->SetPartsType(hll::Int(a, 1), hll::Int(a, 2));
       return true;
     }},
    {"GetPartsSpriteType", T::kInt, {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       CGUIView* view = ViewOf(a);
       // A missing view gives -1 here, where the shared AskView would give 0. Replacing this
       // handler with AskView would change what scripts get.
       hll::SetInt(r, view ? view->GetSpriteType(hll::Int(a, 1)) : -1);
       return true;
     }},
    {"SetPosition", T::kVoid, {T::kInt, T::kFloat, T::kFloat},
     [](intptr_t* a, intptr_t*) {
       CGUIComponent* part = GetParts(hll::Int(a, 0));
       if (!part) return true;
       // Both coordinates are compared and stored as a pair, so one call marks the model at most
       // once. From (10, 20), a call with (10, 20) returns early, while (10, 25) stores both and
       // marks the change. The comparison is exact, so even the smallest difference counts.
       CGUIModel& model = part->GetModel();
       const float x = hll::Float(a, 1), y = hll::Float(a, 2);
       if (model.m_x == x && model.m_y == y) return true;
       model.m_x = x, model.m_y = y;
       model.m_changed = true;
       return true;
     }},
    {"SetZ", T::kVoid, {T::kInt, T::kInt}, SetField<&M::m_z>},
    {"GetPartsX", T::kFloat, {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       CGUIComponent* part = GetParts(hll::Int(a, 0));
       // The answer includes the current shake, which SetPosition does not take off again. With
       // m_x at 100 and m_shakeX at 3 the script reads 103; handing that back to SetPosition would
       // make 103 the stored position. This is also why the row cannot use GetField on m_x.
       hll::SetFloat(r, part ? part->GetModel().m_x + float(part->GetModel().m_shakeX) : 0.0f);
       return true;
     }},
    {"GetPartsY", T::kFloat, {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       CGUIComponent* part = GetParts(hll::Int(a, 0));
       // The vertical shake is added in the same way, and the zero for a missing part has no shake
       // in it.
       hll::SetFloat(r, part ? part->GetModel().m_y + float(part->GetModel().m_shakeY) : 0.0f);
       return true;
     }},
    {"GetZ", T::kInt, {T::kInt}, GetField<&M::m_z>},
    {"GetAbsoluteX", T::kFloat, {T::kInt}, AskPart<float, &CGUIComponent::GetAbsoluteX>},
    {"GetAbsoluteY", T::kFloat, {T::kInt}, AskPart<float, &CGUIComponent::GetAbsoluteY>},
    {"GetAbsoluteZ", T::kInt, {T::kInt}, AskPart<int32_t, &CGUIComponent::GetAbsoluteZ>},
    {"GetMaxZ", T::kInt, {T::kInt}, AskPart<int32_t, &CGUIComponent::GetMaxAbsoluteZInTree>},
    {"GetScreenQuad",
     T::kVoid,
     {T::kInt, T::kRefFloat, T::kRefFloat, T::kRefFloat, T::kRefFloat, T::kRefFloat,
      T::kRefFloat, T::kRefFloat, T::kRefFloat, T::kInt},
     [](intptr_t* a, intptr_t*) {
       GetScreenQuad(a);
       return true;
     }},
    {"GetScreenX", T::kFloat, {T::kInt, T::kInt}, AskView<float, &CGUIView::GetScreenX, true>},
    {"GetScreenY", T::kFloat, {T::kInt, T::kInt}, AskView<float, &CGUIView::GetScreenY, true>},
    {"SetState", T::kVoid, {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t*) {
       // The state number is handed on as it came, and a part without a view ignores the call.
       if (CGUIView* view = ViewOf(a)) view->SetState(hll::Int(a, 1));
       return true;
     }},
    {"GetShownState", T::kInt, {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       CGUIView* view = ViewOf(a);
       // 0 means that there was no view to ask.
       hll::SetInt(r, view ? view->GetShownState() : 0);
       return true;
     }},
    {"SetStateLock", T::kVoid, {T::kInt, T::kBool},
     [](intptr_t* a, intptr_t*) {
       // Like the save flag, the lock is stored without marking the model changed. Moving this row
       // to SetField would add that mark.
       if (CGUIComponent* part = GetParts(hll::Int(a, 0)))
         part->GetModel().m_stateLock = hll::Bool(a, 1);
       return true;
     }},
    {"GetStateLock", T::kBool, {T::kInt}, GetField<&M::m_stateLock>},
    {"SetOriginMode", T::kVoid, {T::kInt, T::kInt}, SetField<&M::m_originMode>},
    {"GetOriginMode", T::kInt, {T::kInt}, GetField<&M::m_originMode>},
    {"GetWidth", T::kInt, {T::kInt}, AskView<int32_t, &CGUIView::GetWidth, false>},
    {"GetHeight", T::kInt, {T::kInt}, AskView<int32_t, &CGUIView::GetHeight, false>},
    {"GetPartsWidth", T::kInt, {T::kInt, T::kInt}, AskView<int32_t, &CGUIView::GetWidth, true>},
    {"GetPartsHeight", T::kInt, {T::kInt, T::kInt}, AskView<int32_t, &CGUIView::GetHeight, true>},
    {"SetShow", T::kVoid, {T::kInt, T::kBool}, SetField<&M::m_show>},
    {"GetShow", T::kBool, {T::kInt}, GetField<&M::m_show>},
    {"SetMessageWindowLink", T::kVoid, {T::kInt, T::kBool}, SetField<&M::m_messageWindowLink>},
    {"GetMessageWindowLink", T::kBool, {T::kInt}, GetField<&M::m_messageWindowLink>},
    {"SetAlpha", T::kVoid, {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t*) {
       // The clamp happens before the comparison, so out-of-range input is judged by its final
       // value: 300 becomes 255 and -5 becomes 0, and sending 300 to a part already at 255 changes
       // nothing and sets no mark.
       if (CGUIComponent* part = GetParts(hll::Int(a, 0)))
         StoreChanged(part->GetModel(), part->GetModel().m_alpha,
                      std::clamp<int32_t>(hll::Int(a, 1), 0, 255));
       return true;
     }},
    {"GetAlpha", T::kInt, {T::kInt}, GetField<&M::m_alpha>},
    {"SetAddColor", T::kVoid, {T::kInt, T::kInt, T::kInt, T::kInt},
     [](intptr_t* a, intptr_t*) {
       // The three components travel together to the model's own setter, while the getter rows
       // below read them one at a time as elements 0, 1 and 2 of the stored colour.
       if (CGUIComponent* part = GetParts(hll::Int(a, 0)))
         part->GetModel().SetAddColor(hll::Int(a, 1), hll::Int(a, 2), hll::Int(a, 3));
       return true;
     }},
    {"GetAddColorR", T::kInt, {T::kInt}, GetElement<&M::m_addColor, 0>},
    {"GetAddColorG", T::kInt, {T::kInt}, GetElement<&M::m_addColor, 1>},
    {"GetAddColorB", T::kInt, {T::kInt}, GetElement<&M::m_addColor, 2>},
    {"SetMultiplyColor", T::kVoid, {T::kInt, T::kInt, T::kInt, T::kInt},
     [](intptr_t* a, intptr_t*) {
       // Same path as the add colour: one call for all three components, with any limiting or
       // change check left to the model.
       if (CGUIComponent* part = GetParts(hll::Int(a, 0)))
         part->GetModel().SetMultiplyColor(hll::Int(a, 1), hll::Int(a, 2), hll::Int(a, 3));
       return true;
     }},
    {"GetMultiplyColorR", T::kInt, {T::kInt}, GetElement<&M::m_multiplyColor, 0>},
    {"GetMultiplyColorG", T::kInt, {T::kInt}, GetElement<&M::m_multiplyColor, 1>},
    {"GetMultiplyColorB", T::kInt, {T::kInt}, GetElement<&M::m_multiplyColor, 2>},
    {"SetDrawFilter", T::kVoid, {T::kInt, T::kInt}, SetField<&M::m_drawFilter>},
    {"GetDrawFilter", T::kInt, {T::kInt}, GetField<&M::m_drawFilter>},
    {"SetScaleX", T::kVoid, {T::kInt, T::kFloat}, SetField<&M::m_scaleX>},
    {"SetScaleY", T::kVoid, {T::kInt, T::kFloat}, SetField<&M::m_scaleY>},
    {"GetScaleX", T::kFloat, {T::kInt}, GetField<&M::m_scaleX>},
    {"GetScaleY", T::kFloat, {T::kInt}, GetField<&M::m_scaleY>},
    {"SetRotationX", T::kVoid, {T::kInt, T::kFloat}, SetElement<&M::m_rotation, 0>},
    {"SetRotationY", T::kVoid, {T::kInt, T::kFloat}, SetElement<&M::m_rotation, 1>},
    {"SetRotationZ", T::kVoid, {T::kInt, T::kFloat}, SetElement<&M::m_rotation, 2>},
    {"GetRotationX", T::kFloat, {T::kInt}, GetElement<&M::m_rotation, 0>},
    {"GetRotationY", T::kFloat, {T::kInt}, GetElement<&M::m_rotation, 1>},
    {"GetRotationZ", T::kFloat, {T::kInt}, GetElement<&M::m_rotation, 2>},
    {"SetMargin", T::kVoid, {T::kInt, T::kInt, T::kInt, T::kInt, T::kInt},
     [](intptr_t* a, intptr_t*) {
       if (CGUIComponent* part = GetParts(hll::Int(a, 0))) {
         // The order is that of the script's arguments and must match the getter rows below:
         // element 0 is top, 1 bottom, 2 left and 3 right. Reordering here without changing those
         // indices would make scripts read back the wrong side.
         const std::array<int32_t, 4> margins = {hll::Int(a, 1), hll::Int(a, 2), hll::Int(a, 3),
                                                 hll::Int(a, 4)};
         // The array is compared as a whole, so four new margins give one changed mark, and
         // repeating the same four gives none.
         StoreChanged(part->GetModel(), part->GetModel().m_margins, margins);
       }
       return true;
     }},
    {"GetMarginTop", T::kInt, {T::kInt}, GetElement<&M::m_margins, 0>},
    {"GetMarginBottom", T::kInt, {T::kInt}, GetElement<&M::m_margins, 1>},
    {"GetMarginLeft", T::kInt, {T::kInt}, GetElement<&M::m_margins, 2>},
    {"GetMarginRight", T::kInt, {T::kInt}, GetElement<&M::m_margins, 3>},
    {"SetAlphaClipper", T::kVoid, {T::kInt, T::kInt}, SetThrough<&CGUIComponent::SetAlphaClipper>},
    {"GetAlphaClipper", T::kInt, {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       CGUIComponent* part = GetParts(hll::Int(a, 0));
       // A missing part answers -1, not the 0 that GetField would give, which is why this row has
       // its own handler while the other link getters use GetField.
       hll::SetInt(r, part ? part->GetModel().m_alphaClipper : -1);
       return true;
     }},
    {"SetOnCursorShowLink", T::kVoid, {T::kInt, T::kInt},
     SetThrough<&CGUIComponent::SetOnCursorShowLink>},
    {"GetOnCursorShowLink", T::kInt, {T::kInt}, GetField<&M::m_onCursorShowLink>},
    {"SetScrollXLink", T::kVoid, {T::kInt, T::kInt}, SetThrough<&CGUIComponent::SetHScrollLink>},
    {"SetScrollYLink", T::kVoid, {T::kInt, T::kInt}, SetThrough<&CGUIComponent::SetVScrollLink>},
    {"GetScrollXLink", T::kInt, {T::kInt}, GetField<&M::m_scrollXLink>},
    {"GetScrollYLink", T::kInt, {T::kInt}, GetField<&M::m_scrollYLink>},
    {"SetScrollAlphaLink", T::kVoid, {T::kInt, T::kInt},
     SetThrough<&CGUIComponent::SetScrollAlphaLink>},
    {"GetScrollAlphaLink", T::kInt, {T::kInt}, GetField<&M::m_scrollAlphaLink>},
    {"SetCheckBoxShowLink", T::kVoid, {T::kInt, T::kInt}, SetThrough<&CGUIComponent::SetCheckLink>},
    {"GetCheckBoxShowLink", T::kInt, {T::kInt}, GetField<&M::m_checkBoxShowLink>},
    {"SetTextureFiltering", T::kVoid, {T::kInt, T::kInt}, SetField<&M::m_textureFiltering>},
    {"GetTextureFiltering", T::kInt, {T::kInt}, GetField<&M::m_textureFiltering>},
    {"SetMipmap", T::kVoid, {T::kInt, T::kBool}, SetField<&M::m_mipmap>},
    {"GetMipmap", T::kBool, {T::kInt}, GetField<&M::m_mipmap>},
    {"SetSkipRate", T::kVoid, {T::kInt, T::kInt}, SetField<&M::m_skipRate>},
    {"GetSkipRate", T::kInt, {T::kInt}, GetField<&M::m_skipRate>},
};

}  // namespace

// The span refers to a table with static storage, so it stays valid for the whole run and callers
// own nothing. The rows hold no numbers of their own: the 77 entries match 74 to 150 by position,
// with ActivateParts first and GetSkipRate last, so inserting, removing or moving a row shifts the
// numbers of those around it.
std::span<const hll::Function> PropertyRows() { return kRows; }

}  // namespace partsengine::partslib
