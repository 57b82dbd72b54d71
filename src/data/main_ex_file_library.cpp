// The MainEXFile library's table. Every entry works on the global main EX file and answers false
// while it does not exist.
#include "data/libraries.h"
#include "data/main_ex_file.h"
#include "iface/library_slots.h"

namespace mainex {

namespace {

using hll::Int;
using hll::Text;
using T = hll::Type;

// The guarded reads: a null out-argument or a failed existence test answers false and leaves
// the out-argument untouched; otherwise the value goes out and the answer is true.
template <class Exists, class Read>
void Guarded(intptr_t* result, bool hasOut, Exists exists, Read read) {
  // The out-argument test comes first and short-circuits, so without a place for the value the
  // main EX file isn't queried at all. The existence test must come before the read, because a
  // script tells a missing name from a stored 0 or an empty text only by this answer.
  if (!hasOut || !exists()) {
    // The answer goes into the result slot, not into a return value: a missing name is an ordinary
    // false for the script, and the handler around it still reports the call as done.
    hll::SetBool(result, false);
    return;
  }
  // The read runs at most once and only after both tests have passed, so the read callbacks below
  // may write through their out pointer without testing it again.
  read();
  hll::SetBool(result, true);
}

// The number in out is the slot of the out-argument, which comes right after the inputs: 1 for a
// plain value (name, out), 2 for an array element (name, index, out) and 3 for a table cell (name,
// row, column, out). It must match the position of the kRef type in the entry's parameter list.
// The two callables are templates by way of auto, so each handler can pass its own lambdas, which
// capture the name and indexes it has already read from the slots.
void IntOut(intptr_t* a, intptr_t* r, int out, auto exists, auto get) {
  int32_t* p = hll::IntRef(a, out);
  // The pointer test is passed as a plain bool, and the write is wrapped in a lambda so that get()
  // isn't evaluated until Guarded has accepted the call. Capturing by reference is enough because
  // Guarded runs the lambda before it returns. For GetArrayInt with index 5, IsExistArray(name, 5)
  // runs first, and only on true does GetArrayInt(name, 5) go into the script's variable.
  Guarded(r, p != nullptr, exists, [&] { *p = get(); });
}
// The same path as IntOut with a float target. The slot is fetched with FloatRef, so an entry that
// uses this helper must declare its out-argument as kRefFloat.
void FloatOut(intptr_t* a, intptr_t* r, int out, auto exists, auto get) {
  float* p = hll::FloatRef(a, out);
  Guarded(r, p != nullptr, exists, [&] { *p = get(); });
}
// Strings differ from the numeric helpers: get returns nothing and receives the string object
// itself, which the EX file's own method then fills. This is why the handlers pass a lambda taking
// IString* here.
void StringOut(intptr_t* a, intptr_t* r, int out, auto exists, auto get) {
  IString* p = hll::String(a, out);
  // With a null string object neither callable runs, so the EX file's string getters are never
  // handed a null target from this path. The two tree-name entries don't come through here: they
  // test the object themselves and then answer with the bool of the query, with no separate
  // existence test.
  Guarded(r, p != nullptr, exists, [&] { get(p); });
}

// Runs the body on the main EX file; false while there is none.
template <class Body>
bool On(Body body) {
  // The instance is looked up afresh on each call and not kept, since it can be released or
  // replaced between two script calls by ReleaseMainEXFile or CreateMainEXFile. No reference is
  // added, so the pointer is good only for the length of the body.
  CMainEXFile* ex = GetMainEXFile();
  // Without an instance the body is skipped, so the result slot isn't written. This false is the
  // handler's own return value and differs from a false placed in the slot.
  if (!ex) return false;
  body(*ex);
  // True means that the body ran, whatever it answered: an IsExist that finds nothing puts false
  // into the slot and still gets here.
  return true;
}

// Builds a handler from a braced body that may use the names a (argument slots), r (result slot)
// and ex (the main EX file). It has to be variadic because braces don't protect commas from the
// preprocessor: a body with "row = Int(a, 1), column = Int(a, 2)" would otherwise split into two
// macro arguments. The outer lambda captures nothing, so it can convert to a plain function
// pointer; the inner one captures a and r by reference, which is fine because On calls it at once.
#define OMR_EX_HANDLER(...) \
  [](intptr_t* a, intptr_t* r) { return On([&](CMainEXFile & ex) __VA_ARGS__); }

// Each handler reads every slot as its own declared type: the int key of 27 to 29 and the
// int row of 33 to 35 are values, never text objects.
constexpr hll::Function kFunctions[] = {
    {"Reload", T::kBool, {}, OMR_EX_HANDLER({
       (void)a;
       hll::SetBool(r, ex.Reload());
     })},
    {"AddFileToFront", T::kBool, {T::kString}, OMR_EX_HANDLER({
       hll::SetBool(r, ex.AddFileToFront(Text(a, 0)));
     })},
    {"GetNumofRow", T::kInt, {T::kString}, OMR_EX_HANDLER({
       hll::SetInt(r, ex.GetNumofRow(Text(a, 0)));
     })},
    {"GetNumofColumn", T::kInt, {T::kString}, OMR_EX_HANDLER({
       hll::SetInt(r, ex.GetNumofColumn(Text(a, 0)));
     })},
    {"GetType", T::kInt, {T::kString}, OMR_EX_HANDLER({ hll::SetInt(r, ex.GetType(Text(a, 0))); })},
    {"GetArrayType", T::kInt, {T::kString, T::kInt}, OMR_EX_HANDLER({
       hll::SetInt(r, ex.GetArrayType(Text(a, 0), Int(a, 1)));
     })},
    {"GetTableType", T::kInt, {T::kString, T::kInt, T::kInt}, OMR_EX_HANDLER({
       hll::SetInt(r, ex.GetTableType(Text(a, 0), Int(a, 1), Int(a, 2)));
     })},
    {"GetTableTypeByKey", T::kInt, {T::kString, T::kInt, T::kString}, OMR_EX_HANDLER({
       hll::SetInt(r, ex.GetTableTypeByKey(Text(a, 0), Int(a, 1), Text(a, 2)));
     })},
    {"GetTableTypeByStringKey", T::kInt, {T::kString, T::kString, T::kString}, OMR_EX_HANDLER({
       hll::SetInt(r, ex.GetTableTypeByKey(Text(a, 0), Text(a, 1), Text(a, 2)));
     })},
    {"GetTableTypeByColumnName", T::kInt, {T::kString, T::kInt, T::kString}, OMR_EX_HANDLER({
       hll::SetInt(r, ex.GetTableTypeByColumnName(Text(a, 0), Int(a, 1), Text(a, 2)));
     })},
    {"IsExist", T::kBool, {T::kString}, OMR_EX_HANDLER({
       hll::SetBool(r, ex.IsExist(Text(a, 0)));
     })},
    {"IsExistArray", T::kBool, {T::kString, T::kInt}, OMR_EX_HANDLER({
       hll::SetBool(r, ex.IsExistArray(Text(a, 0), Int(a, 1)));
     })},
    {"IsExistTable", T::kBool, {T::kString, T::kInt, T::kInt}, OMR_EX_HANDLER({
       hll::SetBool(r, ex.IsExistTable(Text(a, 0), Int(a, 1), Int(a, 2)));
     })},
    {"IsExistTableByKey", T::kBool, {T::kString, T::kInt, T::kString}, OMR_EX_HANDLER({
       hll::SetBool(r, ex.IsExistTableByKey(Text(a, 0), Int(a, 1), Text(a, 2)));
     })},
    {"IsExistTableByStringKey", T::kBool, {T::kString, T::kString, T::kString}, OMR_EX_HANDLER({
       hll::SetBool(r, ex.IsExistTableByKey(Text(a, 0), Text(a, 1), Text(a, 2)));
     })},
    {"IsExistTableByColumnName", T::kBool, {T::kString, T::kInt, T::kString}, OMR_EX_HANDLER({
       hll::SetBool(r, ex.IsExistTableByColumnName(Text(a, 0), Int(a, 1), Text(a, 2)));
     })},
    // 16 to 24: the guarded reads of values, arrays and tables.
    {"GetInt", T::kBool, {T::kString, T::kRefInt}, OMR_EX_HANDLER({
       const char* name = Text(a, 0);
       IntOut(
           a, r, 1, [&] { return ex.IsExist(name); }, [&] { return ex.GetInt(name); });
     })},
    {"GetFloat", T::kBool, {T::kString, T::kRefFloat}, OMR_EX_HANDLER({
       const char* name = Text(a, 0);
       FloatOut(
           a, r, 1, [&] { return ex.IsExist(name); }, [&] { return ex.GetFloat(name); });
     })},
    {"GetString", T::kBool, {T::kString, T::kRefString}, OMR_EX_HANDLER({
       const char* name = Text(a, 0);
       StringOut(
           a, r, 1, [&] { return ex.IsExist(name); },
           [&](IString* out) { ex.GetString(name, out); });
     })},
    {"GetArrayInt", T::kBool, {T::kString, T::kInt, T::kRefInt}, OMR_EX_HANDLER({
       const char* name = Text(a, 0);
       const int32_t index = Int(a, 1);
       IntOut(
           a, r, 2, [&] { return ex.IsExistArray(name, index); },
           [&] { return ex.GetArrayInt(name, index); });
     })},
    {"GetArrayFloat", T::kBool, {T::kString, T::kInt, T::kRefFloat}, OMR_EX_HANDLER({
       const char* name = Text(a, 0);
       const int32_t index = Int(a, 1);
       FloatOut(
           a, r, 2, [&] { return ex.IsExistArray(name, index); },
           [&] { return ex.GetArrayFloat(name, index); });
     })},
    {"GetArrayString", T::kBool, {T::kString, T::kInt, T::kRefString}, OMR_EX_HANDLER({
       const char* name = Text(a, 0);
       const int32_t index = Int(a, 1);
       StringOut(
           a, r, 2, [&] { return ex.IsExistArray(name, index); },
           [&](IString* out) { ex.GetArrayString(name, index, out); });
     })},
    {"GetTableInt", T::kBool, {T::kString, T::kInt, T::kInt, T::kRefInt}, OMR_EX_HANDLER({
       const char* name = Text(a, 0);
       const int32_t row = Int(a, 1), column = Int(a, 2);
       IntOut(
           a, r, 3, [&] { return ex.IsExistTable(name, row, column); },
           [&] { return ex.GetTableInt(name, row, column); });
     })},
    {"GetTableFloat", T::kBool, {T::kString, T::kInt, T::kInt, T::kRefFloat}, OMR_EX_HANDLER({
       const char* name = Text(a, 0);
       const int32_t row = Int(a, 1), column = Int(a, 2);
       FloatOut(
           a, r, 3, [&] { return ex.IsExistTable(name, row, column); },
           [&] { return ex.GetTableFloat(name, row, column); });
     })},
    {"GetTableString", T::kBool, {T::kString, T::kInt, T::kInt, T::kRefString}, OMR_EX_HANDLER({
       const char* name = Text(a, 0);
       const int32_t row = Int(a, 1), column = Int(a, 2);
       StringOut(
           a, r, 3, [&] { return ex.IsExistTable(name, row, column); },
           [&](IString* out) { ex.GetTableString(name, row, column, out); });
     })},
    {"FindRow", T::kInt, {T::kString, T::kInt}, OMR_EX_HANDLER({
       hll::SetInt(r, ex.FindRow(Text(a, 0), Int(a, 1)));
     })},
    {"FindRowByString", T::kInt, {T::kString, T::kString}, OMR_EX_HANDLER({
       hll::SetInt(r, ex.FindRow(Text(a, 0), Text(a, 1)));
     })},
    // 27 to 35: the keyed and column-named table reads.
    {"GetTableIntByKey", T::kBool, {T::kString, T::kInt, T::kString, T::kRefInt}, OMR_EX_HANDLER({
       const char* name = Text(a, 0);
       const int32_t key = Int(a, 1);
       const char* column = Text(a, 2);
       IntOut(
           a, r, 3, [&] { return ex.IsExistTableByKey(name, key, column); },
           [&] { return ex.GetTableIntByKey(name, key, column); });
     })},
    {"GetTableFloatByKey",
     T::kBool,
     {T::kString, T::kInt, T::kString, T::kRefFloat},
     OMR_EX_HANDLER({
       const char* name = Text(a, 0);
       const int32_t key = Int(a, 1);
       const char* column = Text(a, 2);
       FloatOut(
           a, r, 3, [&] { return ex.IsExistTableByKey(name, key, column); },
           [&] { return ex.GetTableFloatByKey(name, key, column); });
     })},
    {"GetTableStringByKey",
     T::kBool,
     {T::kString, T::kInt, T::kString, T::kRefString},
     OMR_EX_HANDLER({
       const char* name = Text(a, 0);
       const int32_t key = Int(a, 1);
       const char* column = Text(a, 2);
       StringOut(
           a, r, 3, [&] { return ex.IsExistTableByKey(name, key, column); },
           [&](IString* out) { ex.GetTableStringByKey(name, key, column, out); });
     })},
    {"GetTableIntByStringKey",
     T::kBool,
     {T::kString, T::kString, T::kString, T::kRefInt},
     OMR_EX_HANDLER({
       const char* name = Text(a, 0);
       const char* key = Text(a, 1);
       const char* column = Text(a, 2);
       IntOut(
           a, r, 3, [&] { return ex.IsExistTableByKey(name, key, column); },
           [&] { return ex.GetTableIntByKey(name, key, column); });
     })},
    {"GetTableFloatByStringKey",
     T::kBool,
     {T::kString, T::kString, T::kString, T::kRefFloat},
     OMR_EX_HANDLER({
       const char* name = Text(a, 0);
       const char* key = Text(a, 1);
       const char* column = Text(a, 2);
       FloatOut(
           a, r, 3, [&] { return ex.IsExistTableByKey(name, key, column); },
           [&] { return ex.GetTableFloatByKey(name, key, column); });
     })},
    {"GetTableStringByStringKey",
     T::kBool,
     {T::kString, T::kString, T::kString, T::kRefString},
     OMR_EX_HANDLER({
       const char* name = Text(a, 0);
       const char* key = Text(a, 1);
       const char* column = Text(a, 2);
       StringOut(
           a, r, 3, [&] { return ex.IsExistTableByKey(name, key, column); },
           [&](IString* out) { ex.GetTableStringByKey(name, key, column, out); });
     })},
    {"GetTableIntByColumnName",
     T::kBool,
     {T::kString, T::kInt, T::kString, T::kRefInt},
     OMR_EX_HANDLER({
       const char* name = Text(a, 0);
       const int32_t row = Int(a, 1);
       const char* column = Text(a, 2);
       IntOut(
           a, r, 3, [&] { return ex.IsExistTableByColumnName(name, row, column); },
           [&] { return ex.GetTableIntByColumnName(name, row, column); });
     })},
    {"GetTableFloatByColumnName",
     T::kBool,
     {T::kString, T::kInt, T::kString, T::kRefFloat},
     OMR_EX_HANDLER({
       const char* name = Text(a, 0);
       const int32_t row = Int(a, 1);
       const char* column = Text(a, 2);
       FloatOut(
           a, r, 3, [&] { return ex.IsExistTableByColumnName(name, row, column); },
           [&] { return ex.GetTableFloatByColumnName(name, row, column); });
     })},
    {"GetTableStringByColumnName",
     T::kBool,
     {T::kString, T::kInt, T::kString, T::kRefString},
     OMR_EX_HANDLER({
       const char* name = Text(a, 0);
       const int32_t row = Int(a, 1);
       const char* column = Text(a, 2);
       StringOut(
           a, r, 3, [&] { return ex.IsExistTableByColumnName(name, row, column); },
           [&](IString* out) { ex.GetTableStringByColumnName(name, row, column, out); });
     })},
    // 36 to 39: the tree queries.
    {"GetNumofTreeNode", T::kInt, {T::kString}, OMR_EX_HANDLER({
       hll::SetInt(r, ex.GetNumofTreeNode(Text(a, 0)));
     })},
    {"GetNumofTreeData", T::kInt, {T::kString}, OMR_EX_HANDLER({
       hll::SetInt(r, ex.GetNumofTreeData(Text(a, 0)));
     })},
    {"GetTreeNodeName", T::kBool, {T::kString, T::kInt, T::kRefString}, OMR_EX_HANDLER({
       hll::SetBool(
           r, hll::String(a, 2) && ex.GetTreeNodeName(Text(a, 0), Int(a, 1), hll::String(a, 2)));
     })},
    {"GetTreeDataName", T::kBool, {T::kString, T::kInt, T::kRefString}, OMR_EX_HANDLER({
       hll::SetBool(
           r, hll::String(a, 2) && ex.GetTreeDataName(Text(a, 0), Int(a, 1), hll::String(a, 2)));
     })},
};
// The entries are numbered from 0, so 40 of them run from Reload at 0 to GetTreeDataName at 39,
// and the number ranges in the comments above count the same way. Adding or dropping an entry
// stops the build here until the count is changed too; inserting one in the middle also shifts the
// ranges in those comments. The types in each entry must agree with the accessors its body uses:
// Int or Text on the key slot also picks the int or the string overload of the ByKey methods and
// of FindRow.
static_assert(std::size(kFunctions) == 40 && hll::ValidTable(kFunctions));

#undef OMR_EX_HANDLER

// Pairs the table with the library's name. It refers to kFunctions, which sits at namespace scope
// and so lasts as long as the program.
constexpr hll::LibraryTable kLibrary{"MainEXFile", kFunctions};

}  // namespace

// The only name this source gives to the outside, as the rest is in the unnamed namespace. The
// reference stays valid for the whole run and can be taken before any main EX file exists, because
// the instance is looked up only when an entry is called.
const hll::LibraryTable& MainEXFileLibrary() { return kLibrary; }

}  // namespace mainex
