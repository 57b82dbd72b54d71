// PartsEngine rows of the part tree, per-part key frames, input flags, state sounds and view
// updates.
#include <climits>
#include <string>
#include <vector>

#include "parts/core/gui_component.h"
#include "parts/core/gui_view.h"
#include "parts/library/parts_engine_library.h"
#include "parts/library/property_access.h"

namespace partsengine::partslib {

namespace {

using M = CGUIModel;

// Appending is inserting past the end.
constexpr int32_t kAppend = INT32_MAX;

// The child joins the parent's list at the index (the end for one not below the length); a
// child number of 0 or below is shown in the VM's error box, a controller root or a cycle is
// refused by the tree unit.
void Attach(int32_t parentNumber, int32_t childNumber, int32_t index) {
  // Only the parent is looked up here. The child stays a number and is judged by the tree unit.
  CGUIComponent* parent = GetParts(parentNumber);
  // The tree unit goes first because it can refuse. After a refusal, or without a parent, the
  // model's child list is not touched by the next step.
  if (!parent || !parent->GetTreeUnit().AddChild(childNumber)) return;
  // For a parent whose list is {5, 6, 8}, index 1 puts the child between 5 and 6, while index 3 or
  // kAppend puts it after 8.
  parent->GetModel().InsertChild(index, childNumber);
}

void SetParent(int32_t childNumber, int32_t parentNumber) {
  // A parent number of 0 means no parent and leads to the detaching below. Any other number is an
  // ordinary attach at the end of the list. Note the swapped order: this function takes the child
  // first, Attach the parent.
  if (parentNumber != 0) return Attach(parentNumber, childNumber, kAppend);
  if (CGUIComponent* child = GetGuardedParts(childNumber)) child->GetTreeUnit().DetachToRoot();
}

// 0 is the answer for a missing parent and for an index outside the list, so a script can count up
// from 0 until it gets 0.
int32_t GetChildNumber(int32_t parentNumber, int32_t index) {
  CGUIComponent* parent = GetParts(parentNumber);
  // Negative indexes leave here, so the casts to size_t below see only values they can represent
  // unchanged.
  if (!parent || index < 0) return 0;
  const CChildNumbers& children = parent->GetModel().m_children;
  // With children {7, 9}, index 1 gives 9 and index 2, equal to the size, gives 0.
  return size_t(index) < children.size() ? children[size_t(index)] : 0;
}

// The pointer leads into the component and is not owned by the caller. Handlers fetch it anew on
// each call and do not keep it, so they hold no pointer to a part that may be gone by the next
// call.
CGUIModel* ModelOf(intptr_t* a) {
  CGUIComponent* part = GetParts(hll::Int(a, 0));
  return part ? &part->GetModel() : nullptr;
}

// Returns a string by value; as a temporary it lives until the end of the key call it is passed
// to.
std::string Curve(intptr_t* a, int i) { return hll::Text(a, i); }

// A float key of one list: number, begin, end, begin time, end time, curve.
template <void (CGUIModel::*Add)(float, float, int32_t, int32_t, const std::string&)>
bool AddFloatKey(intptr_t* a, intptr_t*) {
  // The model method is a template argument, so one body serves both scale axes and each row still
  // gets a plain function. Without a part, no argument beyond the number is read.
  if (CGUIModel* model = ModelOf(a))
    (model->*Add)(hll::Float(a, 1), hll::Float(a, 2), hll::Int(a, 3), hll::Int(a, 4), Curve(a, 5));
  return true;
}

// The axis is fixed by the row, not by the script: 0, 1 and 2 for the X, Y and Z functions.
template <int kAxis>
bool AddRotationKey(intptr_t* a, intptr_t*) {
  if (CGUIModel* model = ModelOf(a))
    model->AddRotationKeyFrame(kAxis, hll::Float(a, 1), hll::Float(a, 2), hll::Int(a, 3),
                               hll::Int(a, 4), Curve(a, 5));
  return true;
}

// Keys of two lists (position, gauges): number, the two begin values, the two end values,
// times, curve.
template <void (CGUIModel::*Add)(float, float, float, float, int32_t, int32_t, const std::string&)>
bool AddPairKey(intptr_t* a, intptr_t*) {
  // The begin pair comes before the end pair, so the values are not grouped by axis. Arguments 10,
  // 20, 110, 220 of a position key mean from (10, 20) to (110, 220), not 10 to 20 and 110 to 220.
  if (CGUIModel* model = ModelOf(a))
    (model->*Add)(hll::Float(a, 1), hll::Float(a, 2), hll::Float(a, 3), hll::Float(a, 4),
                  hll::Int(a, 5), hll::Int(a, 6), Curve(a, 7));
  return true;
}

// Colour keys: number, begin r, g, b, end r, g, b, times, curve.
template <void (CGUIModel::*Add)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                 int32_t, const std::string&)>
bool AddColorKey(intptr_t* a, intptr_t*) {
  // Six colour parts and two times make eight integers, which leaves the curve at 9. The add and
  // multiply colour rows must keep that argument list, since both are read here.
  if (CGUIModel* model = ModelOf(a))
    (model->*Add)(hll::Int(a, 1), hll::Int(a, 2), hll::Int(a, 3), hll::Int(a, 4), hll::Int(a, 5),
                  hll::Int(a, 6), hll::Int(a, 7), hll::Int(a, 8), Curve(a, 9));
  return true;
}

// Asks the component where the other key functions use the model. The result is false both for a
// missing part and when the component reports failure.
bool AddCGNameKey(intptr_t* a) {
  CGUIComponent* part = GetParts(hll::Int(a, 0));
  return part && part->AddCGAnimationKeyFrames(hll::Text(a, 1), hll::Int(a, 2), hll::Int(a, 3),
                                               hll::Int(a, 4), hll::Int(a, 5), Curve(a, 6));
}

// The per-state values of states 0-3; other states are ignored.
bool IsState(int32_t state) { return state >= 0 && state < 4; }

void SetTimeReset(intptr_t* a) {
  // The state is the last argument, after the value. SetSoundName has the same layout.
  CGUIModel* model = ModelOf(a);
  const int32_t state = hll::Int(a, 2);
  // The range test must come before the element is taken, because the state is used directly as
  // the array index. With four entries, 3 is the last state that gets through.
  if (model && IsState(state))
    StoreChanged(*model, model->m_timeReset[size_t(state)], hll::Bool(a, 1) ? 1 : 0);
}

void SetSoundName(intptr_t* a) {
  CGUIModel* model = ModelOf(a);
  const int32_t state = hll::Int(a, 2);
  // The same guard as in SetTimeReset: a missing part or a state such as 4 or -1 leaves the names
  // alone.
  if (model && IsState(state))
    StoreChanged(*model, model->m_soundNames[size_t(state)], std::string(hll::Text(a, 1)));
}

// A part can be there while its view pointer is null, so callers test the result and not the part.
CGUIView* ViewOf(intptr_t* a) {
  CGUIComponent* part = GetParts(hll::Int(a, 0));
  return part ? part->GetView() : nullptr;
}

// Numbers 151-192.
constexpr hll::Function kRows[] = {
    {"SetParent", T::kVoid, {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t*) {
       // The script gives the child first here, whereas AddChild and InsertChild begin with the
       // parent.
       SetParent(hll::Int(a, 0), hll::Int(a, 1));
       return true;
     }},
    {"GetParent", T::kInt, {T::kInt}, GetField<&M::m_parent>},
    {"IsChild", T::kBool, {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       CGUIComponent* parent = GetParts(hll::Int(a, 0));
       // The first child has index 0, so the test must be >= 0; a plain truth test would miss it.
       hll::SetBool(r, parent && parent->GetChildIndex(hll::Int(a, 1)) >= 0);
       return true;
     }},
    {"ClearChildren", T::kVoid, {T::kInt},
     [](intptr_t* a, intptr_t*) {
       // Goes through the tree unit instead of emptying the model's list directly.
       if (CGUIComponent* part = GetParts(hll::Int(a, 0))) part->GetTreeUnit().RemoveAllChildren();
       return true;
     }},
    {"AddChild", T::kVoid, {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t*) {
       Attach(hll::Int(a, 0), hll::Int(a, 1), kAppend);
       return true;
     }},
    {"InsertChild", T::kVoid, {T::kInt, T::kInt, T::kInt},
     [](intptr_t* a, intptr_t*) {
       // The script's order is parent, index, child, while Attach wants parent, child, index; that
       // is why argument 2 is read before argument 1.
       Attach(hll::Int(a, 0), hll::Int(a, 2), hll::Int(a, 1));
       return true;
     }},
    {"RemoveChild", T::kVoid, {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t*) {
       // Removal, like clearing, is left to the tree unit of the parent.
       if (CGUIComponent* parent = GetParts(hll::Int(a, 0)))
         parent->GetTreeUnit().RemoveChild(hll::Int(a, 1));
       return true;
     }},
    {"GetChildCount", T::kInt, {T::kInt},
     [](intptr_t* a, intptr_t* r) {
       CGUIModel* model = ModelOf(a);
       // A missing part counts as having no children.
       hll::SetInt(r, model ? int32_t(model->m_children.size()) : 0);
       return true;
     }},
    {"GetChildIndex", T::kInt, {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       CGUIComponent* parent = GetParts(hll::Int(a, 0));
       // For a missing parent this gives 0, which is also the index of a first child. IsChild
       // tells the two apart, as it answers false without a parent.
       hll::SetInt(r, parent ? parent->GetChildIndex(hll::Int(a, 1)) : 0);
       return true;
     }},
    {"GetChildNumber", T::kInt, {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       hll::SetInt(r, GetChildNumber(hll::Int(a, 0), hll::Int(a, 1)));
       return true;
     }},
    {"AddPositionKey", T::kVoid,
     {T::kInt, T::kFloat, T::kFloat, T::kFloat, T::kFloat, T::kInt, T::kInt, T::kString},
     AddPairKey<&CGUIModel::AddMoveKeyFrame>},
    {"AddAlphaKey", T::kVoid, {T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kString},
     [](intptr_t* a, intptr_t*) {
       // Alpha values are integers, so this key cannot use AddFloatKey although its arguments have
       // the same layout.
       if (CGUIModel* model = ModelOf(a))
         model->AddAlphaKeyFrame(hll::Int(a, 1), hll::Int(a, 2), hll::Int(a, 3), hll::Int(a, 4),
                                 Curve(a, 5));
       return true;
     }},
    {"AddAddColorKey", T::kVoid,
     {T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt,
      T::kString},
     AddColorKey<&CGUIModel::AddAddColorKeyFrame>},
    {"AddMultiplyColorKey", T::kVoid,
     {T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kInt,
      T::kString},
     AddColorKey<&CGUIModel::AddMultiplyColorKeyFrame>},
    {"AddCGNameKey", T::kBool,
     {T::kInt, T::kString, T::kInt, T::kInt, T::kInt, T::kInt, T::kString},
     [](intptr_t* a, intptr_t* r) {
       hll::SetBool(r, AddCGNameKey(a));
       return true;
     }},
    {"AddCGClearKey", T::kBool, {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       CGUIModel* model = ModelOf(a);
       // The clearing key needs only one number besides the part. The result reports that the part
       // was found, since the call itself gives nothing back that is used.
       if (model) model->AddCGAnimationEndKeyFrame(hll::Int(a, 1));
       hll::SetBool(r, model != nullptr);
       return true;
     }},
    {"AddHGaugeKey", T::kVoid,
     {T::kInt, T::kFloat, T::kFloat, T::kFloat, T::kFloat, T::kInt, T::kInt, T::kString},
     AddPairKey<&CGUIModel::AddHGaugeKeyFrame>},
    {"AddVGaugeKey", T::kVoid,
     {T::kInt, T::kFloat, T::kFloat, T::kFloat, T::kFloat, T::kInt, T::kInt, T::kString},
     AddPairKey<&CGUIModel::AddVGaugeKeyFrame>},
    {"AddNumeralKey", T::kVoid, {T::kInt, T::kInt, T::kInt, T::kInt, T::kInt, T::kString},
     [](intptr_t* a, intptr_t*) {
       // Integer values again, in the same argument layout as the alpha key.
       if (CGUIModel* model = ModelOf(a))
         model->AddNumeralKeyFrame(hll::Int(a, 1), hll::Int(a, 2), hll::Int(a, 3), hll::Int(a, 4),
                                   Curve(a, 5));
       return true;
     }},
    {"AddScaleXKey", T::kVoid, {T::kInt, T::kFloat, T::kFloat, T::kInt, T::kInt, T::kString},
     AddFloatKey<&CGUIModel::AddScaleXKeyFrame>},
    {"AddScaleYKey", T::kVoid, {T::kInt, T::kFloat, T::kFloat, T::kInt, T::kInt, T::kString},
     AddFloatKey<&CGUIModel::AddScaleYKeyFrame>},
    {"AddRotationXKey", T::kVoid, {T::kInt, T::kFloat, T::kFloat, T::kInt, T::kInt, T::kString},
     AddRotationKey<0>},
    {"AddRotationYKey", T::kVoid, {T::kInt, T::kFloat, T::kFloat, T::kInt, T::kInt, T::kString},
     AddRotationKey<1>},
    {"AddRotationZKey", T::kVoid, {T::kInt, T::kFloat, T::kFloat, T::kInt, T::kInt, T::kString},
     AddRotationKey<2>},
    {"AddShakeKey", T::kVoid, {T::kInt, T::kInt, T::kInt, T::kInt, T::kInt},
     [](intptr_t* a, intptr_t*) {
       // The only key function here without a curve: all four arguments after the number are
       // integers.
       if (CGUIModel* model = ModelOf(a))
         model->AddShakeKeyFrame(hll::Int(a, 1), hll::Int(a, 2), hll::Int(a, 3), hll::Int(a, 4));
       return true;
     }},
    {"SetOnCursorTransparent", T::kVoid, {T::kInt, T::kBool},
     SetField<&M::m_onCursorTransparent>},
    {"GetOnCursorTransparent", T::kBool, {T::kInt}, GetField<&M::m_onCursorTransparent>},
    {"SetClickAllowed", T::kVoid, {T::kInt, T::kBool}, SetField<&M::m_clickAllowed>},
    {"GetClickAllowed", T::kBool, {T::kInt}, GetField<&M::m_clickAllowed>},
    {"SetTimeResetAllowed", T::kVoid, {T::kInt, T::kBool, T::kInt},
     [](intptr_t* a, intptr_t*) {
       SetTimeReset(a);
       return true;
     }},
    {"GetTimeResetAllowed", T::kBool, {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       CGUIModel* model = ModelOf(a);
       const int32_t state = hll::Int(a, 1);
       // The range test guards the array access, as in SetTimeReset, so a missing part or a state
       // outside 0 to 3 answers false. Only a stored 1 counts as true.
       hll::SetBool(r, model && IsState(state) && model->m_timeReset[size_t(state)] == 1);
       return true;
     }},
    {"SetDrag", T::kVoid, {T::kInt, T::kBool}, SetField<&M::m_drag>},
    {"GetDrag", T::kBool, {T::kInt}, GetField<&M::m_drag>},
    {"SetSoundName", T::kVoid, {T::kInt, T::kString, T::kInt},
     [](intptr_t* a, intptr_t*) {
       SetSoundName(a);
       return true;
     }},
    {"GetPartsSoundName", T::kVoid, {T::kInt, T::kRefString, T::kInt},
     [](intptr_t* a, intptr_t*) {
       CGUIComponent* part = GetParts(hll::Int(a, 0));
       // The name comes from the component, while SetSoundName writes to the model. The local
       // string keeps the text alive until it has been handed over below.
       const std::string name = part ? part->GetSoundName(hll::Int(a, 2)) : std::string();
       // Written even when there is no part: the output then becomes "". Only a missing output
       // cell skips the step.
       if (IString* out = hll::String(a, 1)) out->Set(name.c_str());
       return true;
     }},
    {"SetPixelHitTest", T::kVoid, {T::kInt, T::kBool}, SetField<&M::m_pixelHit>},
    {"GetPixelHitTest", T::kBool, {T::kInt}, GetField<&M::m_pixelHit>},
    {"SetRateCoordinates", T::kVoid, {T::kInt, T::kBool}, SetField<&M::m_positionAsRate>},
    {"GetRateCoordinates", T::kBool, {T::kInt}, GetField<&M::m_positionAsRate>},
    {"BeginViewUpdate", T::kVoid, {T::kInt},
     [](intptr_t* a, intptr_t*) {
       // EndViewUpdate makes the matching call on the same part's view.
       if (CGUIView* view = ViewOf(a)) view->BeginUpdate();
       return true;
     }},
    {"SetPartsTypeAndBeginUpdate", T::kVoid, {T::kInt, T::kInt},
     [](intptr_t* a, intptr_t*) {
       CGUIComponent* part = GetParts(hll::Int(a, 0));
       if (!part) return true;
       // The type is set before the view is fetched, so the update begins on the view the part has
       // after the change. A view pointer taken earlier could belong to the old type.
       part->SetPartsType(hll::Int(a, 1), 1);
       if (CGUIView* view = part->GetView()) view->BeginUpdate();
       return true;
     }},
    {"EndViewUpdate", T::kVoid, {T::kInt},
     [](intptr_t* a, intptr_t*) {
       // Also closes an update begun by SetPartsTypeAndBeginUpdate, which has no closing function
       // of its own in this table.
       if (CGUIView* view = ViewOf(a)) view->EndUpdate();
       return true;
     }},
};

}  // namespace

// As the rows carry no numbers, their order is what ties them to 151-192: SetParent is 151,
// AddPositionKey, the eleventh, is 161, and EndViewUpdate, the last of 42, is 192. The table is
// static, so the span stays valid.
std::span<const hll::Function> TreeAndKeyFrameRows() { return kRows; }

}  // namespace partsengine::partslib
