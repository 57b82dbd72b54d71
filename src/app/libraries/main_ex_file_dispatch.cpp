// The MainEXFile script library: queries of the game's main EX file from scripts.
#include "app/libraries/dispatchers.h"
#include "data/main_ex_file.h"
#include "iface/library_slots.h"

namespace mainex {

namespace {

using hll::Int;
using hll::Text;

// The guarded reads: a null out-argument or a failed existence test answers false and leaves
// the out-argument untouched; otherwise the value goes out and the answer is true.
template <class Exists, class Read>
bool Guarded(intptr_t* result, bool hasOut, Exists exists, Read read) {
  // The order matters: without an out-argument the existence test is not run, and read() is
  // reached only after both checks pass. That is what lets the callers' lambdas write through
  // their pointer without testing it again.
  if (!hasOut || !exists()) {
    hll::SetBool(result, false);
    return true;
  }
  read();
  hll::SetBool(result, true);
  return true;
}

// The out parameter is the slot number of the script's reference, not the reference itself. Both
// callables run before this returns, so the lambdas may capture the caller's locals by reference.
bool IntOut(intptr_t* a, intptr_t* r, int out, auto exists, auto get) {
  int32_t* p = hll::IntRef(a, out);
  return Guarded(r, p != nullptr, exists, [&] { *p = get(); });
}
bool FloatOut(intptr_t* a, intptr_t* r, int out, auto exists, auto get) {
  float* p = hll::FloatRef(a, out);
  return Guarded(r, p != nullptr, exists, [&] { *p = get(); });
}
// Unlike the int and float forms, the getter receives the string object and fills it itself, so
// there is no returned value to assign.
bool StringOut(intptr_t* a, intptr_t* r, int out, auto exists, auto get) {
  IString* p = hll::String(a, out);
  return Guarded(r, p != nullptr, exists, [&] { get(p); });
}

// Functions 16 to 39 (the guarded reads, FindRow and the tree queries).
bool Reads(CMainEXFile* ex, int32_t function, intptr_t* a, intptr_t* r) {
  const char* name = Text(a, 0);
  // The cases here are 16 to 26. The dispatcher answers 36 to 39 before calling this and sends 27
  // to 35 to KeyedReads.
  switch (function) {
    // Functions 16 to 18 read a single value by name, so the out-argument follows directly in slot
    // 1.
    case 16:
      return IntOut(
          a, r, 1, [&] { return ex->IsExist(name); }, [&] { return ex->GetInt(name); });
    case 17:
      return FloatOut(
          a, r, 1, [&] { return ex->IsExist(name); }, [&] { return ex->GetFloat(name); });
    case 18:
      return StringOut(
          a, r, 1, [&] { return ex->IsExist(name); },
          [&](IString* out) { ex->GetString(name, out); });
    // Functions 19 to 21 take an element index in slot 1, which moves the out-argument to slot 2.
    // The existence test uses the same name and index as the read, so the two must be changed
    // together.
    case 19:
      return IntOut(
          a, r, 2, [&] { return ex->IsExistArray(name, Int(a, 1)); },
          [&] { return ex->GetArrayInt(name, Int(a, 1)); });
    case 20:
      return FloatOut(
          a, r, 2, [&] { return ex->IsExistArray(name, Int(a, 1)); },
          [&] { return ex->GetArrayFloat(name, Int(a, 1)); });
    case 21:
      return StringOut(
          a, r, 2, [&] { return ex->IsExistArray(name, Int(a, 1)); },
          [&](IString* out) { ex->GetArrayString(name, Int(a, 1), out); });
    // Functions 22 to 24 take two indices, in slots 1 and 2, so the out-argument is in slot 3.
    case 22:
      return IntOut(
          a, r, 3, [&] { return ex->IsExistTable(name, Int(a, 1), Int(a, 2)); },
          [&] { return ex->GetTableInt(name, Int(a, 1), Int(a, 2)); });
    case 23:
      return FloatOut(
          a, r, 3, [&] { return ex->IsExistTable(name, Int(a, 1), Int(a, 2)); },
          [&] { return ex->GetTableFloat(name, Int(a, 1), Int(a, 2)); });
    case 24:
      return StringOut(
          a, r, 3, [&] { return ex->IsExistTable(name, Int(a, 1), Int(a, 2)); },
          [&](IString* out) { ex->GetTableString(name, Int(a, 1), Int(a, 2), out); });
    // FindRow answers directly through the result slot with no existence test before it. Function
    // 25 searches with an int and 26 with a text, and the argument type picks the overload.
    case 25:
      hll::SetInt(r, ex->FindRow(name, Int(a, 1)));
      return true;
    case 26:
      hll::SetInt(r, ex->FindRow(name, Text(a, 1)));
      return true;
    default:
      break;
  }
  // False tells the dispatcher's caller that the number was not handled; the result slot has not
  // been touched on this path.
  return false;
}

// Functions 27 to 35: the keyed and column-named table reads.
bool KeyedReads(CMainEXFile* ex, int32_t function, intptr_t* a, intptr_t* r) {
  const char* name = Text(a, 0);
  const char* column = Text(a, 2);
  const int32_t intKey = Int(a, 1);
  const char* textKey = Text(a, 1);
  const int32_t row = Int(a, 1);
  switch (function) {
    // In all nine cases here the column name is in slot 2 and the out-argument in slot 3; what
    // changes is how slot 1 picks the row. Functions 27 to 29 look the row up by an int key.
    case 27:
      return IntOut(
          a, r, 3, [&] { return ex->IsExistTableByKey(name, intKey, column); },
          [&] { return ex->GetTableIntByKey(name, intKey, column); });
    case 28:
      return FloatOut(
          a, r, 3, [&] { return ex->IsExistTableByKey(name, intKey, column); },
          [&] { return ex->GetTableFloatByKey(name, intKey, column); });
    case 29:
      return StringOut(
          a, r, 3, [&] { return ex->IsExistTableByKey(name, intKey, column); },
          [&](IString* out) { ex->GetTableStringByKey(name, intKey, column, out); });
    // Functions 30 to 32 look the row up by a text key. The calls have the same names as in 27 to
    // 29, and the type of the key selects the overload.
    case 30:
      return IntOut(
          a, r, 3, [&] { return ex->IsExistTableByKey(name, textKey, column); },
          [&] { return ex->GetTableIntByKey(name, textKey, column); });
    case 31:
      return FloatOut(
          a, r, 3, [&] { return ex->IsExistTableByKey(name, textKey, column); },
          [&] { return ex->GetTableFloatByKey(name, textKey, column); });
    case 32:
      return StringOut(
          a, r, 3, [&] { return ex->IsExistTableByKey(name, textKey, column); },
          [&](IString* out) { ex->GetTableStringByKey(name, textKey, column, out); });
    // For 33 to 35 the int in slot 1 is the row itself, not a key to search for: a 5 here means
    // row 5, while in 27 to 29 it means the row whose key is 5.
    case 33:
      return IntOut(
          a, r, 3, [&] { return ex->IsExistTableByColumnName(name, row, column); },
          [&] { return ex->GetTableIntByColumnName(name, row, column); });
    case 34:
      return FloatOut(
          a, r, 3, [&] { return ex->IsExistTableByColumnName(name, row, column); },
          [&] { return ex->GetTableFloatByColumnName(name, row, column); });
    case 35:
      return StringOut(
          a, r, 3, [&] { return ex->IsExistTableByColumnName(name, row, column); },
          [&](IString* out) { ex->GetTableStringByColumnName(name, row, column, out); });
    default:
      break;
  }
  return false;
}

}  // namespace

// Without a main EX file, or for a number outside 0 to 39, this returns false and leaves the
// result slot alone. Once past that check, a failed query is reported through the result slot and
// the return value stays true.
bool MainEXFileDispatch(int32_t function, intptr_t* a, intptr_t* r) {
  CMainEXFile* ex = GetMainEXFile();
  if (!ex || function < 0 || function > 39) return false;
  switch (function) {
    case 0:
      hll::SetBool(r, ex->Reload());
      return true;
    case 1:
      hll::SetBool(r, ex->AddFileToFront(Text(a, 0)));
      return true;
    case 2:
      hll::SetInt(r, ex->GetNumofRow(Text(a, 0)));
      return true;
    case 3:
      hll::SetInt(r, ex->GetNumofColumn(Text(a, 0)));
      return true;
    case 4:
      hll::SetInt(r, ex->GetType(Text(a, 0)));
      return true;
    case 5:
      hll::SetInt(r, ex->GetArrayType(Text(a, 0), Int(a, 1)));
      return true;
    case 6:
      hll::SetInt(r, ex->GetTableType(Text(a, 0), Int(a, 1), Int(a, 2)));
      return true;
    // Functions 7 and 8 differ only in the key's type, int against text, and so in the overload
    // they reach.
    case 7:
      hll::SetInt(r, ex->GetTableTypeByKey(Text(a, 0), Int(a, 1), Text(a, 2)));
      return true;
    case 8:
      hll::SetInt(r, ex->GetTableTypeByKey(Text(a, 0), Text(a, 1), Text(a, 2)));
      return true;
    case 9:
      hll::SetInt(r, ex->GetTableTypeByColumnName(Text(a, 0), Int(a, 1), Text(a, 2)));
      return true;
    // Functions 10 to 15 expose the existence tests by themselves. The guarded reads from 16 on
    // run the same tests internally, so a script need not call these first.
    case 10:
      hll::SetBool(r, ex->IsExist(Text(a, 0)));
      return true;
    case 11:
      hll::SetBool(r, ex->IsExistArray(Text(a, 0), Int(a, 1)));
      return true;
    case 12:
      hll::SetBool(r, ex->IsExistTable(Text(a, 0), Int(a, 1), Int(a, 2)));
      return true;
    case 13:
      hll::SetBool(r, ex->IsExistTableByKey(Text(a, 0), Int(a, 1), Text(a, 2)));
      return true;
    case 14:
      hll::SetBool(r, ex->IsExistTableByKey(Text(a, 0), Text(a, 1), Text(a, 2)));
      return true;
    case 15:
      hll::SetBool(r, ex->IsExistTableByColumnName(Text(a, 0), Int(a, 1), Text(a, 2)));
      return true;
    // The tree queries must be answered in this switch: the split below it would send 36 to 39 to
    // KeyedReads, which has no cases for them and returns false.
    case 36:
      hll::SetInt(r, ex->GetNumofTreeNode(Text(a, 0)));
      return true;
    case 37:
      hll::SetInt(r, ex->GetNumofTreeData(Text(a, 0)));
      return true;
    // A null out-string answers false before the tree is asked. There is no separate existence
    // test as in the guarded reads; the call's own result is the answer. Function 39 works the
    // same way.
    case 38:
      hll::SetBool(
          r, hll::String(a, 2) && ex->GetTreeNodeName(Text(a, 0), Int(a, 1), hll::String(a, 2)));
      return true;
    case 39:
      hll::SetBool(
          r, hll::String(a, 2) && ex->GetTreeDataName(Text(a, 0), Int(a, 1), hll::String(a, 2)));
      return true;
    default:
      break;
  }
  // Only 16 to 35 get this far. Numbers up to 26 go to Reads and the rest to KeyedReads, so 26 is
  // a text FindRow and 27 the first keyed read. A new number needs a case on the matching side of
  // this split.
  if (function <= 26) return Reads(ex, function, a, r);
  return KeyedReads(ex, function, a, r);
}

}  // namespace mainex
