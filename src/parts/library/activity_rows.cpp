// PartsEngine rows of activities: each names its activity by its exact name; a missing activity
// answers false, 0 or nothing, and leaves every out-argument as it was.
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "parts/core/activity.h"
#include "parts/core/gui_engine.h"
#include "parts/library/parts_engine_library.h"

namespace partsengine::partslib {

namespace {

// Answers VM calls about activities through a table of rows, each pairing a name, a return type
// and argument types with a handler that reads its arguments from the slots in a and puts the
// answer in r. The handlers keep no state of their own: the list is fetched from the main scene
// anew and the activity looked up by name in each call. Creating, loading, saving and deleting go
// to that list as a whole, while most other rows go through Find and touch the activity only when
// it was found. ActivityRows hands the finished table out.
CActivityDataList& Activities() { return MainScene().GetActivities(); }

// The slot of the name differs by row: 0 in most, but 1 or 2 where an out-string or an index comes
// first. Null means there is no such activity, so a caller tests before use.
CActivityData* Find(intptr_t* a, int i) { return Activities().Find(hll::Text(a, i)); }

// A null string in the slot skips the write. The text passes as a C string, so it would end at an
// embedded zero character.
void WriteText(intptr_t* a, int i, const std::string& text) {
  if (IString* out = hll::String(a, i)) out->Set(text.c_str());
}

// The activity's parts are deleted (a controller root stays), their tags collected, -1 for a
// number without a part.
bool DeleteActivity(const std::string& name, IVMArray* tags) {
  // The tags gather in a local list first, so when Remove fails the caller's array is never
  // touched.
  std::vector<int32_t> collected;
  if (!Activities().Remove(name, MainScene(), collected)) return false;
  WriteInts(collected, tags);
  return true;
}

bool GetActivityText(intptr_t* a) {
  // The name sits in slot 1 because slot 0 is the out-string.
  CActivityData* activity = Find(a, 1);
  std::string text;
  // The text is built in a local string, so a failure halfway leaves the caller's string as it
  // was. The null test must stand first in the condition.
  if (!activity || !activity->WriteText(text, &List())) return false;
  WriteText(a, 0, text);
  return true;
}

bool GetPartsByIndex(intptr_t* a) {
  CActivityData* activity = Find(a, 1);
  std::string name;
  int32_t number = 0;
  // The index from slot 0 is passed on untested; GetEntry answers false when it has no entry to
  // give, and then neither out-argument is written.
  if (!activity || !activity->GetEntry(hll::Int(a, 0), name, number)) return false;
  WriteText(a, 2, name);
  if (int32_t* out = hll::IntRef(a, 3)) *out = number;
  return true;
}

void GetListItem(intptr_t* a) {
  CActivityData* activity = Find(a, 2);
  // A missing activity and a missing list both end as a null list, so one test below covers the
  // two cases.
  const CIntentData* list = activity ? activity->FindIntent(hll::Text(a, 3)) : nullptr;
  const int32_t index = hll::Int(a, 1);
  // The sign is tested before the cast, since -1 would become a huge unsigned number. With 3
  // targets the indexes 0 to 2 write the string, and 3 leaves it alone.
  if (list && index >= 0 && size_t(index) < list->m_targets.size())
    WriteText(a, 0, list->m_targets[size_t(index)]);
}

// The set holds its keys sorted and without duplicates, so the index counts in ascending order,
// not in the order of adding. With keys 13 and 27, index 0 gives 13, index 1 gives 27 and index 2
// gives 0. Adding or removing a key can shift the others.
int32_t GetEndKey(CActivityData* activity, int32_t index) {
  if (!activity || index < 0) return 0;
  const std::set<int32_t>& keys = activity->GetEndKeys();
  // This bound has to come before std::next, because stepping past the end of a set is undefined.
  if (size_t(index) >= keys.size()) return 0;
  return *std::next(keys.begin(), index);
}

// Numbers 29-60.
constexpr hll::Function kRows[] = {
    {"ActivityExists",
     T::kBool,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       hll::SetBool(r, Activities().Exists(hll::Text(a, 0)));
       // The return value is separate from the answer: the handlers here return true even when r
       // receives false or 0.
       return true;
     }},
    {"CreateActivity",
     T::kBool,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       hll::SetBool(r, Activities().Create(hll::Text(a, 0)));
       return true;
     }},
    {"DeleteActivity",
     T::kBool,
     {T::kString, T::kArrayInt},
     [](intptr_t* a, intptr_t* r) {
       hll::SetBool(r, DeleteActivity(hll::Text(a, 0), hll::Array(a, 1)));
       return true;
     }},
    {"GetActivityText",
     T::kBool,
     {T::kRefString, T::kString},
     [](intptr_t* a, intptr_t* r) {
       hll::SetBool(r, GetActivityText(a));
       return true;
     }},
    {"CreateActivityFromText",
     T::kBool,
     {T::kString, T::kString},
     [](intptr_t* a, intptr_t* r) {
       hll::SetBool(r, Activities().LoadText(hll::Text(a, 0), hll::Text(a, 1), MainScene()));
       return true;
     }},
    {"LoadActivity",
     T::kBool,
     {T::kString, T::kString},
     [](intptr_t* a, intptr_t* r) {
       hll::SetBool(r, Activities().LoadFile(hll::Text(a, 0), hll::Text(a, 1), MainScene()));
       return true;
     }},
    {"SaveActivity",
     T::kBool,
     {T::kString, T::kString},
     [](intptr_t* a, intptr_t* r) {
       hll::SetBool(r, Activities().Save(hll::Text(a, 0), hll::Text(a, 1), MainScene()));
       return true;
     }},
    {"ActivityFileExists",
     T::kBool,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       // This asks the activity engine instead of the scene's list, so it does not matter whether
       // an activity of that name is loaded.
       hll::SetBool(r, Engine().GetActivityEngine().FileExists(hll::Text(a, 0)));
       return true;
     }},
    {"AddActivityParts",
     T::kBool,
     {T::kString, T::kString, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       // The list takes the activity's name and finds it itself, whereas the removal in the next
       // row goes through Find.
       hll::SetBool(r, Activities().AddParts(hll::Text(a, 0), hll::Text(a, 1), hll::Int(a, 2)));
       return true;
     }},
    {"RemoveActivityParts",
     T::kBool,
     {T::kString, T::kString},
     [](intptr_t* a, intptr_t* r) {
       CActivityData* activity = Find(a, 0);
       if (activity) activity->Remove(hll::Text(a, 1));
       // The answer says only that the activity exists; a name that was not among its parts still
       // gives true.
       hll::SetBool(r, activity != nullptr);
       return true;
     }},
    {"ClearActivityParts",
     T::kBool,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       CActivityData* activity = Find(a, 0);
       if (activity) activity->ClearParts();
       hll::SetBool(r, activity != nullptr);
       return true;
     }},
    {"GetActivityPartsCount",
     T::kInt,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       CActivityData* activity = Find(a, 0);
       hll::SetInt(r, activity ? activity->GetCount() : 0);
       return true;
     }},
    {"GetActivityPartsByIndex",
     T::kBool,
     {T::kInt, T::kString, T::kRefString, T::kRefInt},
     [](intptr_t* a, intptr_t* r) {
       hll::SetBool(r, GetPartsByIndex(a));
       return true;
     }},
    {"ActivityPartsNameExists",
     T::kBool,
     {T::kString, T::kString},
     [](intptr_t* a, intptr_t* r) {
       CActivityData* activity = Find(a, 0);
       hll::SetBool(r, activity && activity->HasName(hll::Text(a, 1)));
       return true;
     }},
    {"ActivityPartsNumberExists",
     T::kBool,
     {T::kString, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       CActivityData* activity = Find(a, 0);
       hll::SetBool(r, activity && activity->HasNumber(hll::Int(a, 1)));
       return true;
     }},
    {"GetActivityPartsNumber",
     T::kInt,
     {T::kString, T::kString},
     [](intptr_t* a, intptr_t* r) {
       CActivityData* activity = Find(a, 0);
       hll::SetInt(r, activity ? activity->GetNumber(hll::Text(a, 1)) : 0);
       return true;
     }},
    {"GetActivityPartsName",
     T::kVoid,
     {T::kRefString, T::kString, T::kInt},
     [](intptr_t* a, intptr_t*) {
       // Once the activity is found the string is always written, with whatever GetName gives for
       // the number.
       if (CActivityData* activity = Find(a, 1)) WriteText(a, 0, activity->GetName(hll::Int(a, 2)));
       return true;
     }},
    {"AddActivityName",
     T::kVoid,
     {T::kString, T::kString},
     [](intptr_t* a, intptr_t*) {
       // The four rows from here on work on the closed names, which have their own calls, apart
       // from the names of parts.
       if (CActivityData* activity = Find(a, 0)) activity->AddClosed(hll::Text(a, 1));
       return true;
     }},
    {"RemoveActivityName",
     T::kVoid,
     {T::kString, T::kString},
     [](intptr_t* a, intptr_t*) {
       if (CActivityData* activity = Find(a, 0)) activity->RemoveClosed(hll::Text(a, 1));
       return true;
     }},
    {"ClearActivityNames",
     T::kVoid,
     {T::kString},
     [](intptr_t* a, intptr_t*) {
       if (CActivityData* activity = Find(a, 0)) activity->ClearClosed();
       return true;
     }},
    {"ActivityNameExists",
     T::kBool,
     {T::kString, T::kString},
     [](intptr_t* a, intptr_t* r) {
       CActivityData* activity = Find(a, 0);
       hll::SetBool(r, activity && activity->IsClosed(hll::Text(a, 1)));
       return true;
     }},
    {"SetActivityList",
     T::kVoid,
     {T::kString, T::kString, T::kString, T::kInt},
     [](intptr_t* a, intptr_t*) {
       if (CActivityData* activity = Find(a, 0)) {
         // The list is made when missing, so this row works on a new name as well as on an
         // existing one.
         CIntentData& list = activity->GetOrMakeIntent(hll::Text(a, 1));
         // This replaces all former targets by one: a list of three becomes a list of one.
         list.m_targets.assign(1, hll::Text(a, 2));
         list.m_method = hll::Int(a, 3);
       }
       return true;
     }},
    {"AddActivityListItem",
     T::kVoid,
     {T::kString, T::kString, T::kString},
     [](intptr_t* a, intptr_t*) {
       // A missing list is made here too. The item goes to the end, duplicates stay, and the
       // list's value is not set.
       if (CActivityData* activity = Find(a, 0))
         activity->GetOrMakeIntent(hll::Text(a, 1)).m_targets.push_back(hll::Text(a, 2));
       return true;
     }},
    {"ActivityListExists",
     T::kBool,
     {T::kString, T::kString},
     [](intptr_t* a, intptr_t* r) {
       CActivityData* activity = Find(a, 0);
       hll::SetBool(r, activity && activity->HasIntent(hll::Text(a, 1)));
       return true;
     }},
    {"GetActivityListCount",
     T::kInt,
     {T::kString, T::kString},
     [](intptr_t* a, intptr_t* r) {
       CActivityData* activity = Find(a, 0);
       const CIntentData* list = activity ? activity->FindIntent(hll::Text(a, 1)) : nullptr;
       // 0 stands for an empty list as well as for a missing one; ActivityListExists tells them
       // apart.
       hll::SetInt(r, list ? int32_t(list->m_targets.size()) : 0);
       return true;
     }},
    {"GetActivityListItem",
     T::kVoid,
     {T::kRefString, T::kInt, T::kString, T::kString},
     [](intptr_t* a, intptr_t*) {
       GetListItem(a);
       return true;
     }},
    {"GetActivityListValue",
     T::kInt,
     {T::kString, T::kString},
     [](intptr_t* a, intptr_t* r) {
       CActivityData* activity = Find(a, 0);
       const CIntentData* list = activity ? activity->FindIntent(hll::Text(a, 1)) : nullptr;
       hll::SetInt(r, list ? list->m_method : 0);
       return true;
     }},
    {"AddActivityEndKey",
     T::kVoid,
     {T::kString, T::kInt},
     [](intptr_t* a, intptr_t*) {
       if (CActivityData* activity = Find(a, 0)) activity->AddEndKey(hll::Int(a, 1));
       return true;
     }},
    {"RemoveActivityEndKey",
     T::kVoid,
     {T::kString, T::kInt},
     [](intptr_t* a, intptr_t*) {
       if (CActivityData* activity = Find(a, 0)) activity->RemoveEndKey(hll::Int(a, 1));
       return true;
     }},
    {"ActivityEndKeyExists",
     T::kBool,
     {T::kString, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       CActivityData* activity = Find(a, 0);
       hll::SetBool(r, activity && activity->GetEndKeys().count(hll::Int(a, 1)) != 0);
       return true;
     }},
    {"GetActivityEndKeyCount",
     T::kInt,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       CActivityData* activity = Find(a, 0);
       // This is the upper bound for GetActivityEndKey, whose indexes run from 0 to one less.
       hll::SetInt(r, activity ? int32_t(activity->GetEndKeys().size()) : 0);
       return true;
     }},
    {"GetActivityEndKey",
     T::kInt,
     {T::kString, T::kInt},
     [](intptr_t* a, intptr_t* r) {
       // Find may give null here; GetEndKey tests for it.
       hll::SetInt(r, GetEndKey(Find(a, 0), hll::Int(a, 1)));
       return true;
     }},
};

}  // namespace

// The span views a constant array with static lifetime, so it stays valid. A row's place gives its
// number, so a row put in the middle would renumber those after it.
std::span<const hll::Function> ActivityRows() { return kRows; }

}  // namespace partsengine::partslib
