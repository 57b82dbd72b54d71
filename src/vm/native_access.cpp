// The native access objects over heap pages, and the page's accessors that make them on first
// request.
#include "vm/native_access.h"

#include <bit>
#include <cstring>
#include <new>
#include <string>

#include "platform/codepage.h"
#include "platform/message_box.h"
#include "vm/page.h"
#include "vm/page_manager.h"
#include "vm/zub_file.h"

namespace halm3vm {

namespace {

// Array interfaces take at most this many dimension sizes.
constexpr int kMaxArrayDimensions = 4;

// The message is an argument of "%s" and not the format itself, so a percent sign in it is not
// read as a conversion.
void ShowRangeError(const char* utf8) { ErrorBox("%s", platform::Sys(utf8)); }

// The lookup result is handed on unchecked. StringOf, StructOf and ArrayOf accept a null page and
// answer null, so a cell can go straight through this into them.
CPage* PageOf(const CPage* owner, int32_t number) { return owner->m_table->GetPage(number); }

// A cell names a page of the kind its type says, or the access gives nothing: a wrapper never
// reads another kind of page's memory as its own.
bool IsKind(const CPage* page, int32_t kind) { return page && page->m_kind == kind; }
// The kind has to be tested here because StringWrapper() itself does not look at it: the accessor
// hands a string view of whatever page it is called on.
IString* StringOf(CPage* page) {
  return IsKind(page, VMPAGE_STRING) ? page->StringWrapper() : nullptr;
}
IVMStruct* StructOf(CPage* page) {
  return IsKind(page, VMPAGE_STRUCT) ? page->StructWrapper() : nullptr;
}
IVMArray* ArrayOf(CPage* page) {
  return IsKind(page, VMPAGE_ARRAY) ? page->ArrayWrapper() : nullptr;
}

}  // namespace

/* ===== the page's accessors ===== */

void CPageWrappersDeleter::operator()(CPageWrappers* wrappers) const { delete wrappers; }

namespace {

// The first request for one wrapper builds them all, as members of a single object. When that
// allocation fails, m_wrappers stays empty, so callers get null and the next request tries again.
CPageWrappers* WrappersOf(CPage* page) {
  if (!page->m_wrappers) page->m_wrappers.reset(new (std::nothrow) CPageWrappers(page));
  return page->m_wrappers.get();
}

}  // namespace

// The pointer is the address of a member inside the page's CPageWrappers, so repeated calls give
// the same object for as long as m_wrappers is kept. The caller must not delete it.
IString* CPage::StringWrapper() {
  CPageWrappers* w = WrappersOf(this);
  return w ? &w->m_string : nullptr;
}

IVMArray* CPage::ArrayWrapper() {
  CPageWrappers* w = WrappersOf(this);
  return w ? &w->m_array : nullptr;
}

IVMStruct* CPage::StructWrapper() {
  CPageWrappers* w = WrappersOf(this);
  return w ? &w->m_struct : nullptr;
}

IVMGlobal* CPage::GlobalWrapper() {
  CPageWrappers* w = WrappersOf(this);
  return w ? &w->m_global : nullptr;
}

IMemory* CPage::MemoryWrapper() {
  CPageWrappers* w = WrappersOf(this);
  return w ? &w->m_memory : nullptr;
}

/* ===== IString ===== */

const char* CStringWrapper::Get() { return reinterpret_cast<const char*>(m_page->Data()); }

// Writes the text with its terminator into the page's memory, growing the buffer only when it is
// too small. A shorter text leaves m_size as it was, so the size is not the text length.
void CStringWrapper::Set(const char* text) {
  if (!text) text = "";
  memory::CFastMemory& memory = m_page->m_memory;
  const size_t length = std::strlen(text);
  // The terminator must fit in an int as well: a length of 2147483646 gives the largest size,
  // 2147483647, and one more would overflow the addition below.
  if (length >= size_t(INT32_MAX)) {
    ShowRangeError("IString::Set()\nallocMemory错误");
    return;
  }
  const int size = int(length) + 1;
  if (memory.m_size < size) {
    // A text taken from this page's own buffer must survive the buffer's growth.
    const bool own = memory.m_buffer && text >= reinterpret_cast<const char*>(memory.m_buffer) &&
                     text < reinterpret_cast<const char*>(memory.m_buffer) + memory.m_capacity;
    // Declared outside the block that fills it because text may point into it until the memcpy is
    // done.
    std::string copy;
    if (own) {
      copy.assign(text, length);
      text = copy.c_str();
    }
    // Resize keeps the buffer as it was when it fails, so the page stays unchanged.
    if (!memory.Resize(size)) {
      ShowRangeError("IString::Set()\nallocMemory错误");
      return;
    }
    // The source cannot overlap here: it is either foreign memory or the copy made above. The size
    // counts the terminator.
    std::memcpy(memory.m_buffer, text, size_t(size));
    return;
  }
  // The text may lie inside this same buffer, so the ranges can overlap. With "hello" stored,
  // Set(Get() + 2) moves the 4 bytes of "llo" and its terminator to the front, which memcpy could
  // not do reliably.
  std::memmove(memory.m_buffer, text, size_t(size));
}

/* ===== IVMArray ===== */

bool CVMArrayWrapper::InRange(int index) const {
  if (index >= 0 && index < m_page->Numof()) return true;
  ShowRangeError("データー範囲外のアクセス【IVMArray】");
  return false;
}

// With dimensions left below this page, its cells name sub-array pages and not elements. The
// element accessors therefore demand true here, and GetSubArray demands false.
bool CVMArrayWrapper::Innermost() const { return m_page->m_subDims == 0; }

// Reads the cell without a check of its own, so InRange must have passed first. GetSubArray uses
// it too, for cells that name sub-arrays.
CPage* CVMArrayWrapper::ElementPage(int index) const {
  return PageOf(m_page, m_page->Cells()[index]);
}

int CVMArrayWrapper::GetElementType() { return m_page->ElementType(); }

const char* CVMArrayWrapper::GetStructName() {
  if (m_page->m_arrayType != VMT_ARRAY_STRUCT) return nullptr;
  const CZubFile* program = m_page->m_table->Program();
  // Checked for a negative number before the cast to size_t, which would turn -1 into a huge
  // index.
  const int32_t number = m_page->m_elementStruct;
  if (!program || number < 0 || number >= program->StructCount()) return nullptr;
  return program->Structs()[size_t(number)].name.c_str();
}

int CVMArrayWrapper::GetNumof() { return m_page->Numof(); }

int CVMArrayWrapper::GetRank() { return m_page->m_rank; }

// A bad index shows the range message, while a wrong element type or an outer dimension gives null
// silently. The pointer goes straight into the page's cells, so do not rely on it after Alloc,
// Realloc or Free.
int* CVMArrayWrapper::GetIntPointer(int index) {
  if (!InRange(index) || !Innermost()) return nullptr;
  const int32_t type = m_page->m_arrayType;
  if (type != VMT_ARRAY_INT && type != VMT_ARRAY_BOOL) return nullptr;
  return m_page->Cells() + index;
}

float* CVMArrayWrapper::GetFloatPointer(int index) {
  if (!InRange(index) || !Innermost()) return nullptr;
  if (m_page->m_arrayType != VMT_ARRAY_FLOAT) return nullptr;
  return reinterpret_cast<float*>(m_page->Cells() + index);
}

IString* CVMArrayWrapper::GetString(int index) {
  if (!InRange(index) || !Innermost()) return nullptr;
  const int32_t type = m_page->m_arrayType;
  if (type != VMT_ARRAY_STRING && type != VMT_REF_ARRAY_STRING) return nullptr;
  return StringOf(ElementPage(index));
}

IVMStruct* CVMArrayWrapper::GetStruct(int index) {
  if (!InRange(index) || !Innermost()) return nullptr;
  const int32_t type = m_page->m_arrayType;
  if (type != VMT_ARRAY_STRUCT && type != VMT_REF_ARRAY_STRUCT) return nullptr;
  return StructOf(ElementPage(index));
}

// An outer array carries the type code of its innermost elements, so the element codes are
// accepted here. For a 2 by 3 int array, GetSubArray(1) gives the second row, whose own
// GetIntPointer then works.
IVMArray* CVMArrayWrapper::GetSubArray(int index) {
  if (!InRange(index) || Innermost()) return nullptr;
  switch (m_page->m_arrayType) {
    case VMT_ARRAY_INT:
    case VMT_ARRAY_FLOAT:
    case VMT_ARRAY_STRING:
    case VMT_ARRAY_STRUCT:
    case VMT_REF_ARRAY_STRING:
    case VMT_REF_ARRAY_STRUCT:
    case VMT_ARRAY_BOOL:
      return ArrayOf(ElementPage(index));
    default:
      return nullptr;
  }
}

// Goes through GetIntPointer, so range, dimension and type are judged, and reported, exactly as
// for reading.
bool CVMArrayWrapper::SetInt(int index, int value) {
  int* cell = GetIntPointer(index);
  if (!cell) return false;
  *cell = value;
  return true;
}

bool CVMArrayWrapper::SetFloat(int index, float value) {
  if (!InRange(index) || !Innermost() || m_page->m_arrayType != VMT_ARRAY_FLOAT) return false;
  // Cells are 32-bit integers that hold a float's raw bits: 1.0f is stored as 0x3F800000, not as
  // the integer 1.
  m_page->Cells()[index] = std::bit_cast<int32_t>(value);
  return true;
}

// Stricter than GetString, which also reads VMT_REF_ARRAY_STRING: only VMT_ARRAY_STRING can be
// written. The text goes into the page the cell already names, so the cell itself does not change.
bool CVMArrayWrapper::SetString(int index, const char* text) {
  if (!InRange(index) || !Innermost() || m_page->m_arrayType != VMT_ARRAY_STRING) return false;
  CPage* element = ElementPage(index);
  return IsKind(element, VMPAGE_STRING) && element->SetString(text ? text : "");
}

bool CVMArrayWrapper::Alloc(const int* sizes, int count) {
  // Refused before anything is freed, so a bad request loses no elements.
  if (count > kMaxArrayDimensions || (count > 0 && !sizes)) return false;
  // The old elements go before the new ones are made, so if AllocArray fails afterwards they are
  // already lost. A count below 1 stops after this step and simply empties the array.
  if (!m_page->FreeArray()) return false;
  if (count < 1) return true;
  // The page takes the innermost size first.
  int32_t reversed[kMaxArrayDimensions];
  // Sizes {2, 3} become {3, 2}: i = 0 takes sizes[1] and i = 1 takes sizes[0]. The limit checked
  // above keeps the index inside the fixed buffer.
  for (int i = 0; i < count; ++i) reversed[i] = sizes[count - 1 - i];
  return m_page->AllocArray(count, reversed, Construct::Run);
}

bool CVMArrayWrapper::Realloc(const int* sizes, int count) {
  if (count < 1 || !sizes) return false;
  const int size = sizes[count - 1];
  // With nothing allocated there is nothing to resize: a size below 1 already holds and succeeds,
  // and any other request becomes a full Alloc.
  if (!m_page->m_allocated) return size < 1 ? true : Alloc(sizes, count);
  if (size <= 0) return m_page->FreeArray();
  const int current = m_page->Numof();
  if (size == current) return true;
  // For an array of 3 elements, {5} grows it and {2} shrinks it, while {3} and {0} have already
  // returned above, unchanged and freed.
  return size > current ? m_page->GrowArray(size) : m_page->ShrinkArray(size);
}

bool CVMArrayWrapper::Free() { return m_page->FreeArray(); }

/* ===== IVMStruct ===== */

int CVMStructWrapper::MemberType(int index) const {
  // A negative type stands for a missing member. It is passed on after the message, so the typed
  // accessors refuse by their ordinary type comparison.
  const int32_t type = m_page->SlotType(index);
  if (type < 0) ShowRangeError("データ範囲外のアクセス【 IVMStruct 】");
  return type;
}

CPage* CVMStructWrapper::MemberPage(int index) const {
  int32_t number = -1;
  if (!m_page->GetSlot(index, number)) {
    ShowRangeError("データー範囲外のアクセス【IVMStruct】");
    return nullptr;
  }
  return PageOf(m_page, number);
}

const char* CVMStructWrapper::GetName() {
  const StructRecord* record = m_page->StructDefinition();
  return record ? record->name.c_str() : nullptr;
}

int CVMStructWrapper::GetNumof() { return m_page->SlotCount(); }

int CVMStructWrapper::GetType(int index) { return MemberType(index); }

int* CVMStructWrapper::GetIntPointer(int index) {
  const int type = MemberType(index);
  if (type != VMT_INT && type != VMT_BOOL) return nullptr;
  return m_page->SlotPointer(index);
}

float* CVMStructWrapper::GetFloatPointer(int index) {
  if (MemberType(index) != VMT_FLOAT) return nullptr;
  return reinterpret_cast<float*>(m_page->SlotPointer(index));
}

IString* CVMStructWrapper::GetString(int index) {
  if (MemberType(index) != VMT_STRING) return nullptr;
  int32_t number = -1;
  // A cell that cannot be read gives null without a message here, unlike MemberPage.
  return m_page->GetSlot(index, number) ? StringOf(PageOf(m_page, number)) : nullptr;
}

IVMStruct* CVMStructWrapper::GetStruct(int index) {
  if (MemberType(index) != VMT_STRUCT) return nullptr;
  return StructOf(MemberPage(index));
}

IVMArray* CVMStructWrapper::GetArray(int index) {
  switch (MemberType(index)) {
    case VMT_ARRAY_INT:
    case VMT_ARRAY_FLOAT:
    case VMT_ARRAY_STRING:
    case VMT_ARRAY_STRUCT:
    case VMT_ARRAY_BOOL:
    // The wrapper returned for a delegate array reports its size and rank, but none of its element
    // accessors takes this type.
    case VMT_ARRAY_DELEGATE:
      return ArrayOf(MemberPage(index));
    default:
      return nullptr;
  }
}

bool CVMStructWrapper::SetInt(int index, int value) {
  const int type = MemberType(index);
  return (type == VMT_INT || type == VMT_BOOL) && m_page->SetSlot(index, int32_t(value));
}

bool CVMStructWrapper::SetFloat(int index, float value) {
  return MemberType(index) == VMT_FLOAT && m_page->SetSlot(index, value);
}

bool CVMStructWrapper::SetString(int index, const char* text) {
  if (MemberType(index) != VMT_STRING) return false;
  int32_t number = -1;
  if (!m_page->GetSlot(index, number)) return false;
  // The text is written into the page the member names. The slot keeps its page number, so no
  // reference moves.
  CPage* member = PageOf(m_page, number);
  return IsKind(member, VMPAGE_STRING) && member->SetString(text ? text : "");
}

/* ===== IVMGlobal ===== */

const char* CVMGlobalWrapper::GetName(int index) {
  // Names and types come from the program's list of globals, whereas GetNumof, Get and Set work on
  // the page's slots. Each source is checked against its own range.
  const CZubFile* program = m_page->m_table->Program();
  if (!program || index < 0 || size_t(index) >= program->Globals().size()) {
    ShowRangeError("データー範囲外のアクセス【IVMGlobal】");
    return nullptr;
  }
  return program->Globals()[size_t(index)].name.c_str();
}

int CVMGlobalWrapper::GetNumof() { return m_page->SlotCount(); }

int CVMGlobalWrapper::GetType(int index) {
  const CZubFile* program = m_page->m_table->Program();
  // Answers -1 without a message, unlike GetName.
  if (!program || index < 0 || size_t(index) >= program->Globals().size()) return -1;
  return program->Globals()[size_t(index)].type;
}

// What the pointer means depends on the type: the cell's own address for plain values, otherwise
// an IString, IVMStruct or IVMArray. The caller must cast the void pointer back to exactly that
// interface.
void* CVMGlobalWrapper::Get(int index) {
  const int32_t type = m_page->SlotType(index);
  if (type < 0) {
    ShowRangeError("データ範囲外のアクセス【IVMGlobal】");
    return nullptr;
  }
  int32_t cell = -1;
  if (!m_page->GetSlot(index, cell)) {
    ShowRangeError("データー範囲外のアクセス【IVMGlobal】");
    return nullptr;
  }
  switch (type) {
    case VMT_INT:
    case VMT_FLOAT:
    case VMT_FUNCTYPE:
    case VMT_BOOL:
      return m_page->SlotPointer(index);
    case VMT_STRING:
      return StringOf(PageOf(m_page, cell));
    case VMT_STRUCT:
      return StructOf(PageOf(m_page, cell));
    case VMT_ARRAY_INT:
    case VMT_ARRAY_FLOAT:
    case VMT_ARRAY_STRING:
    case VMT_ARRAY_STRUCT:
    case VMT_ARRAY_FUNCTYPE:
    case VMT_ARRAY_BOOL:
    case VMT_ARRAY_DELEGATE:
      return ArrayOf(PageOf(m_page, cell));
    default:
      return nullptr;
  }
}

// The value is a C string for a string global and the address of a 32-bit value for a plain one.
// Null is refused and not taken as empty text.
bool CVMGlobalWrapper::Set(int index, const void* value) {
  const int32_t type = m_page->SlotType(index);
  if (type < 0 || !m_page->ValidSlot(index)) {
    ShowRangeError("データー範囲外のアクセス【IVMGlobal】");
    return false;
  }
  if (!value) return false;
  // Handled before the page-cell refusal below, because here only the text inside the named page
  // changes, not the cell.
  if (type == VMT_STRING) {
    CPage* text = PageOf(m_page, m_page->Cells()[index]);
    return IsKind(text, VMPAGE_STRING) && text->SetString(static_cast<const char*>(value));
  }
  // A cell that owns or references a page would lose or corrupt that page's count if native
  // code stored a raw number into it; only plain values are written.
  if (IsPageCellType(type)) {
    ShowRangeError("このメンバには設定できない【IVMGlobal】");
    return false;
  }
  int32_t cell;
  // Copies four raw bytes whatever the plain type, so a float arrives with its bits intact and the
  // source needs no particular alignment.
  std::memcpy(&cell, value, sizeof cell);
  return m_page->SetSlot(index, cell);
}

/* ===== IMemory ===== */

// Native code may write anything through the memory: a string page measures its text again.
bool CRecycleMemoryWrapper::Alloc(int size) {
  // Reset even when the size is then refused; that costs only another measuring.
  m_page->m_textLength = -1;
  return size >= 0 && m_page->AllocMemory(size);
}

bool CRecycleMemoryWrapper::Realloc(int size) {
  m_page->m_textLength = -1;
  return size >= 0 && m_page->m_memory.Resize(size);
}

void CRecycleMemoryWrapper::Free() {
  m_page->m_textLength = -1;
  m_page->m_memory.Resize(0);
}

int CRecycleMemoryWrapper::GetSize() { return m_page->m_memory.m_size; }

void* CRecycleMemoryWrapper::GetPtr() {
  // The length is forgotten when the pointer is handed out, not when it is written through. Code
  // that keeps the pointer and writes after the text was measured again should call GetPtr once
  // more.
  m_page->m_textLength = -1;
  return m_page->Data();
}

}  // namespace halm3vm
