// Debugger values read from the paused VM: name lookup through the frames, this objects and
// globals; frame, global and heap cells by type; struct members and array elements.
#include "tools/debugger/token_result_read.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "iface/debug.h"
#include "platform/memory.h"
#include "tools/debugger/debug_vm.h"
#include "tools/debugger/token_result.h"
#include "vm/vm_debug_interface.h"

namespace dpanalysis {

/* ===== read context and page helpers ===== */

CVMReadContext::CVMReadContext(const CDebugVM* vm) {
  if (vm) {
    m_page = vm->m_page;
    m_zubFile = vm->m_zubFile;
  }
}

// Every true must be matched by a Leave, a false by none. m_path holds the pages being read right
// now, so a struct A whose member B refers back to A is refused at the second A instead of
// recursing without end; kMaxPagesRead bounds the total work when many pages hang side by side.
bool CVMReadContext::Enter(int32_t page) {
  if (m_path.size() >= kMaxDepth || m_pagesRead >= kMaxPagesRead) return false;
  if (std::find(m_path.begin(), m_path.end(), page) != m_path.end()) return false;
  m_path.push_back(page);
  ++m_pagesRead;
  return true;
}

// Depth 0 is the innermost call, so under recursion the innermost frame of the function answers.
int32_t FindFramePage(CVMReadContext& context, int32_t function) {
  if (!context.m_page || function < 0) return -1;
  const int32_t depth = LocalPageDepth(context.m_page);
  for (int32_t d = 0; d < depth; ++d) {
    const int32_t page = context.m_page->GetCallPage(d);
    if (context.m_page->GetPageOwner(page) == function) return page;
  }
  return -1;
}

// On failure cell keeps what the caller put in. Index 2 needs bytes 8 to 11, so a page of 11 bytes
// refuses it; the sum is done in 64 bits because a large index times 4 overflows an int.
bool ReadPageCell(IMemory* memory, int32_t index, int32_t& cell) {
  if (!memory || index < 0) return false;
  const auto* data = static_cast<const uint8_t*>(memory->GetPtr());
  // The whole cell must lie inside the page, also for a size that is no multiple of 4.
  if (!data || int64_t(index) * 4 + 4 > int64_t(memory->GetSize())) return false;
  std::memcpy(&cell, data + size_t(index) * 4, 4);
  return true;
}

// The text ends at the first zero byte or at the end of the page, whichever comes first. A page
// holding just a zero byte is a valid empty text; a page of no bytes is a failure.
bool ReadPageString(IMemory* memory, std::string& text) {
  if (!memory) return false;
  const auto* data = static_cast<const char*>(memory->GetPtr());
  const int size = memory->GetSize();
  if (!data || size <= 0) return false;
  text.assign(data, strnlen(data, size_t(size)));
  return true;
}

// An entry takes 12 bytes, so 36 bytes count 3. A missing page gives -1, which keeps it apart from
// an empty delegate with 0.
int32_t ReadDelegateCount(IMemory* memory) { return memory ? memory->GetSize() / 12 : -1; }

/* ===== name lookup ===== */

void CTokenResult::Reset() {
  // The name is taken out first because the assignment clears it, and the Find loops go on
  // comparing m_name after a Reset.
  std::string name = std::move(m_name);
  *this = CTokenResult();
  m_name = std::move(name);
}

CTokenResult CTokenResult::Resolve(std::string_view name, const CDebugVM* vm) {
  CTokenResult value;
  value.m_name = name;
  CVMReadContext context(vm);
  if (!context.CanRead()) return value;
  const int32_t depth = LocalPageDepth(context.m_page);
  // A frame's locals come before the members of its this object, and both before the next frame,
  // so a readable local hides a member of the same name and a readable match in a frame hides a
  // global.
  for (int32_t d = 0; d < depth; ++d) {
    const int32_t page = context.m_page->GetCallPage(d);
    if (value.FindLocal(context, page) || value.FindMember(context, page)) return value;
  }
  // The answer is not needed: a failed search leaves value invalid, with the name and the type of
  // the last declaration that matched, if one did.
  value.FindGlobal(context);
  return value;
}

// In each Find, a variable of the name that cannot be read lets the search go on.
bool CTokenResult::FindLocal(CVMReadContext& context, int32_t localPage) {
  const int32_t function = context.m_page->GetPageOwner(localPage);
  const int32_t count = context.m_zubFile->GetNumofLocal(function);
  for (int32_t i = 0; i < count; ++i) {
    const char* name = context.m_zubFile->GetLocalName(function, i);
    if (!name || m_name != name) continue;
    Reset();
    m_type = context.m_zubFile->GetLocalType(function, i);
    if (ReadSlot(context, function, i, false)) {
      m_scope = kScopeLocal;
      return true;
    }
  }
  return false;
}

bool CTokenResult::FindMember(CVMReadContext& context, int32_t localPage) {
  const int32_t structIndex =
      context.m_page->GetPageStruct(context.m_page->GetMethodThis(localPage));
  if (structIndex < 0) return false;
  const int32_t function = context.m_page->GetPageOwner(localPage);
  const int32_t count = context.m_zubFile->GetNumofMember(structIndex);
  for (int32_t i = 0; i < count; ++i) {
    const char* name = context.m_zubFile->GetMemberName(structIndex, i);
    if (!name || m_name != name) continue;
    Reset();
    m_type = context.m_zubFile->GetMemberType(structIndex, i);
    // Passing true sends ReadSlot from the frame to its this object, where the member index i is
    // also the cell index.
    if (ReadSlot(context, function, i, true)) {
      m_scope = kScopeMember;
      return true;
    }
  }
  return false;
}

bool CTokenResult::FindGlobal(CVMReadContext& context) {
  const int32_t count = context.m_zubFile->GetNumofGlobal();
  for (int32_t i = 0; i < count; ++i) {
    const char* name = context.m_zubFile->GetGlobalName(i);
    if (!name || m_name != name) continue;
    Reset();
    m_type = context.m_zubFile->GetGlobalType(i);
    if (ReadGlobal(context, i)) {
      m_scope = kScopeGlobal;
      return true;
    }
  }
  return false;
}

/* ===== cells ===== */

bool CTokenResult::ReadSlot(CVMReadContext& context, int32_t function, int32_t variable,
                            bool throughThis) {
  if (!context.CanRead()) return false;
  int32_t page = FindFramePage(context, function);
  if (page < 0) return false;
  if (throughThis) {
    page = context.m_page->GetMethodThis(page);
    if (page < 0) return false;
  }
  int32_t cell = 0;
  if (!ReadPageCell(context.m_page->GetPageMemory(page), variable, cell)) return false;
  return ReadValue(context, cell, page, variable);
}

// The global page holds its cells as a frame does, two-cell references included.
bool CTokenResult::ReadGlobal(CVMReadContext& context, int32_t global) {
  if (!context.CanRead()) return false;
  const int32_t page = context.m_page->GetGlobalPage();
  int32_t cell = 0;
  if (!ReadPageCell(context.m_page->GetPageMemory(page), global, cell)) return false;
  return ReadValue(context, cell, page, global);
}

namespace {

bool IsReadableArrayType(int32_t type) {
  // Arrays of function types (30, 32) are read wherever the variable lives.
  return (type >= 14 && type <= 17) || (type >= 22 && type <= 25) || type == 30 || type == 32 ||
         type == 50 || type == 52;
}

}  // namespace

// m_type decides what cell means. For plain ints, bools and floats it is the value itself, and
// page and slot record its home; for strings, structs, arrays and delegates it is the number of
// the page that holds the content and goes to m_page.
bool CTokenResult::ReadValue(CVMReadContext& context, int32_t cell, int32_t page, int32_t slot) {
  IVMDebugPage* pages = context.m_page;
  bool ok = false;
  switch (m_type) {
    case 10:
    case 47:
      m_intValue = cell, m_page = page, m_slot = slot, ok = true;
      break;
    case 11:
      m_floatValue = std::bit_cast<float>(cell), m_page = page, m_slot = slot, ok = true;
      break;
    case 12:
    case 20:
      m_page = cell;
      ok = ReadPageString(pages->GetPageMemory(cell), m_stringValue);
      break;
    case 13:
    case 21:
      m_page = cell;
      ok = ReadStructPage(context, cell);
      break;
    case 18:
    case 19:
    case 51: {
      // Two cells: the referenced page, then the cell within it.
      int32_t target = 0;
      m_page = cell;
      // An int reference in slot 4, with cells 4 and 5 holding 7 and 2, leads to cell 2 of page 7,
      // and that cell's content becomes the value. The INT32_MAX test keeps slot + 1 from
      // overflowing.
      if (slot == INT32_MAX || !ReadPageCell(pages->GetPageMemory(page), slot + 1, m_slot)) break;
      if (!ReadPageCell(pages->GetPageMemory(cell), m_slot, target)) break;
      if (m_type == 19)
        m_floatValue = std::bit_cast<float>(target);
      else
        m_intValue = target;
      ok = true;
      break;
    }
    case 63:
    case 67:
      // A delegate reference reads as its entry count wherever it lives.
      m_page = cell;
      m_intValue = ReadDelegateCount(pages->GetPageMemory(cell));
      ok = true;
      break;
    default:
      if (IsReadableArrayType(m_type)) {
        m_page = cell;
        // Must come before ValueType() below, which passes the page's own count on to
        // ReadArrayPage in place of the declared one.
        m_dimensions = pages->GetArrayDimension(cell);
        ok = ReadArrayPage(context, cell, ValueType());
      }
      break;
  }
  m_valid = ok;
  return ok;
}

/* ===== struct members and array elements ===== */

bool CTokenResult::ReadStructPage(CVMReadContext& context, int32_t page) {
  m_children.clear();
  IMemory* memory = context.m_page->GetPageMemory(page);
  if (!memory) return false;
  const int32_t structIndex = context.m_page->GetPageStruct(page);
  const int32_t count = context.m_zubFile->GetNumofMember(structIndex);
  if (structIndex < 0 || count < 0) return false;
  // The name first: a struct that cannot be entered again still shows its type.
  const char* structName = context.m_zubFile->GetStructName(structIndex);
  m_structName = structName ? structName : "";
  if (!context.Enter(page)) return false;
  for (int32_t i = 0; i < count; ++i) {
    CTokenResult child;
    if (const char* name = context.m_zubFile->GetMemberName(structIndex, i)) {
      child.m_name = name;
      child.m_type = context.m_zubFile->GetMemberType(structIndex, i);
      int32_t cell = 0;
      // A member that cannot be read stays in the list as an invalid child and does not make the
      // struct invalid.
      if (ReadPageCell(memory, i, cell)) child.ReadValue(context, cell, page, i);
    }
    // The member entry after a two-cell reference stands for its second cell.
    const bool twoCells = child.IsScalarReference();
    m_children.push_back(std::move(child));
    // With an int reference at entry 0 and an int at entry 2, entry 1 is skipped and two children
    // result, so a child's index need not be its member index.
    if (twoCells) ++i;
  }
  context.Leave();
  return true;
}

namespace {

// An element of a one-dimensional array, by the array's element type code.
void ReadArrayElement(CVMReadContext& context, CTokenResult& element, int32_t arrayType,
                      int32_t cell) {
  switch (arrayType) {
    case 14:
      element.m_type = 10, element.m_intValue = cell, element.m_valid = true;
      break;
    case 15:
      element.m_type = 11, element.m_floatValue = std::bit_cast<float>(cell);
      element.m_valid = true;
      break;
    case 16:
      element.m_type = 12;
      element.m_valid = ReadPageString(context.m_page->GetPageMemory(cell), element.m_stringValue);
      break;
    case 17:
      element.m_type = 13;
      element.m_valid = element.ReadStructPage(context, cell);
      break;
    case 50:
      element.m_type = 47, element.m_intValue = cell, element.m_valid = true;
      break;
    default:
      break;
  }
}

}  // namespace

bool CTokenResult::ReadArrayPage(CVMReadContext& context, int32_t page, const CValueType& type) {
  m_children.clear();
  IMemory* memory = context.m_page->GetPageMemory(page);
  // memory is tested first so that no Enter goes without its Leave at the end.
  if (!memory || !context.Enter(page)) return false;
  const CValueType element = type.Dereferenced();
  // A tail shorter than one cell is dropped: 14 bytes make 3 elements.
  const int32_t count = std::max(memory->GetSize() / 4, 0);
  m_children.resize(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    CTokenResult& child = m_children[size_t(i)];
    child.m_type = element.m_type;
    // m_dimensions counts the dimensions below the first: a one-dimensional array has 0, so its
    // children get -1 and are read as elements; a two-dimensional one has 1, so its children get 0
    // and are read as arrays from their own pages.
    child.m_dimensions = element.m_dimensions - 1;
    child.m_structName = element.m_typeName;
    int32_t cell = 0;
    if (!ReadPageCell(memory, i, cell)) continue;
    if (child.m_dimensions < 0) {
      ReadArrayElement(context, child, element.m_type, cell);
    } else {
      child.m_page = cell;
      child.m_dimensions = context.m_page->GetArrayDimension(cell);
      child.m_valid = child.ReadArrayPage(context, cell, child.ValueType());
    }
  }
  context.Leave();
  return true;
}

/* ===== debug-information records ===== */

CTokenResult CTokenResult::FromVarSource(IDebugFileVarSource* record, const CDebugVM* vm) {
  CTokenResult value;
  if (!record) return value;
  const char* name = record->GetName();
  const char* typeName = record->GetTypeName();
  value.m_name = name ? name : "";
  value.m_scope = record->GetNumber();
  value.m_type = record->GetType();
  value.m_dimensions = record->GetDimensions();
  value.m_structName = typeName ? typeName : "";
  // Everything from the declaration is in place by now, so without a VM the value still has its
  // name and type; even a const stays unread then.
  if (!vm) return value;
  CVMReadContext context(vm);
  // GetValue5 is the index of the variable or member, GetValue6 the function whose frame is
  // searched; ReadGlobal and ReadSlot check the context themselves.
  switch (value.m_scope) {
    case kScopeGlobal:
      value.ReadGlobal(context, record->GetValue5());
      break;
    case kScopeLocal:
      value.ReadSlot(context, record->GetValue6(), record->GetValue5(), false);
      break;
    case kScopeMember:
      value.ReadSlot(context, record->GetValue6(), record->GetValue5(), true);
      break;
    case kScopeConst:
      value.FromConst(record);
      break;
    default:
      break;
  }
  return value;
}

// A const is not looked up in the VM's pages: its value comes from the record, and the declared
// code is replaced by the computed one, 10 by 2 and 47 by 48. Other types stay invalid and keep
// their declared code.
bool CTokenResult::FromConst(IDebugFileVarSource* record) {
  switch (m_type) {
    case 10:
      m_type = kTypeInt, m_intValue = record->GetExtraInt2();
      break;
    case 11:
      m_type = kTypeFloat, m_floatValue = record->GetExtraFloat();
      break;
    case 12: {
      const char* text = record->GetExtraString();
      m_type = kTypeString, m_stringValue = text ? text : "";
      break;
    }
    case 47:
      m_type = kTypeBool, m_intValue = record->GetExtraInt2() != 0 ? 1 : 0;
      break;
    default:
      return false;
  }
  m_valid = true;
  return true;
}

}  // namespace dpanalysis
