// The stand-in VM's heap, stacks and name tables.
#include "support/fake_vm_debug.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "vm/vm_data_type.h"

namespace omrtest {

using halm3vm::VMPAGE_ARRAY;
using halm3vm::VMPAGE_DELEGATE;
using halm3vm::VMPAGE_GLOBAL;
using halm3vm::VMPAGE_LOCAL;
using halm3vm::VMPAGE_STRING;
using halm3vm::VMPAGE_STRUCT;

// Discards earlier contents, so a repeated call also starts from zeros. A negative size is refused
// with the old bytes untouched; size 0 succeeds and leaves GetPtr answering null.
bool FakeVMDebug::PageMemory::Alloc(int size) {
  if (size < 0) return false;
  m_bytes.assign(size_t(size), 0);
  return true;
}

bool FakeVMDebug::PageMemory::Realloc(int size) {
  if (size < 0) return false;
  // Keeps the old bytes up to the smaller size and zeroes what is added: 4 bytes grown to 8 keep
  // the first 4. The buffer may move, so a pointer taken from GetPtr earlier must be fetched
  // again.
  m_bytes.resize(size_t(size), 0);
  return true;
}

/* ===== heap ===== */

int32_t FakeVMDebug::AddBytesPage(int32_t kind, std::vector<uint8_t> bytes) {
  // The other Add functions for pages all end here. Pages are only appended, so a number is an
  // index that stays fixed and is not handed out again after RemovePage. Each Page is allocated on
  // its own, which keeps its address stable while the vector grows.
  auto page = std::make_unique<Page>();
  page->kind = kind;
  page->memory.m_bytes = std::move(bytes);
  m_pages.push_back(std::move(page));
  return int32_t(m_pages.size()) - 1;
}

int32_t FakeVMDebug::AddPage(int32_t kind, const std::vector<int32_t>& cells) {
  // Four bytes a cell in the host's byte order, so three cells make a 12-byte page.
  std::vector<uint8_t> bytes(cells.size() * 4);
  // An empty vector may have a null data pointer, which memcpy must not be given.
  if (!cells.empty()) std::memcpy(bytes.data(), cells.data(), bytes.size());
  return AddBytesPage(kind, std::move(bytes));
}

int32_t FakeVMDebug::AddGlobalPage(const std::vector<int32_t>& cells) {
  // A second global page takes over the number; the first stays on the heap as an ordinary page.
  m_globalPage = AddPage(VMPAGE_GLOBAL, cells);
  return m_globalPage;
}

int32_t FakeVMDebug::AddLocalPage(int32_t function, const std::vector<int32_t>& cells,
                                  int32_t thisPage) {
  // This only puts the page on the heap. It becomes the current local page once its number is
  // passed to PushCall.
  const int32_t page = AddPage(VMPAGE_LOCAL, cells);
  GetPage(page)->owner = function;
  GetPage(page)->methodThis = thisPage;
  return page;
}

int32_t FakeVMDebug::AddStructPage(int32_t structIndex, const std::vector<int32_t>& cells) {
  const int32_t page = AddPage(VMPAGE_STRUCT, cells);
  // The index is not checked against the struct table, so the struct may be added after its pages.
  GetPage(page)->structIndex = structIndex;
  return page;
}

int32_t FakeVMDebug::AddArrayPage(int32_t arrayType, const std::vector<int32_t>& cells,
                                  int32_t subDims) {
  const int32_t page = AddPage(VMPAGE_ARRAY, cells);
  GetPage(page)->arrayType = arrayType;
  // arrayStruct keeps its -1; a test that needs GetArrayStruct to answer sets the field through
  // GetPage.
  GetPage(page)->subDims = subDims;
  return page;
}

int32_t FakeVMDebug::AddStringPage(std::string_view text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  // Lets the page be read as a C string, and gives even an empty text one byte, so its GetPtr is
  // not null.
  bytes.push_back(0);
  return AddBytesPage(VMPAGE_STRING, std::move(bytes));
}

int32_t FakeVMDebug::AddDelegatePage(int entries) {
  // Twelve zero bytes an entry, so 2 entries make 24 bytes. The count must not be negative, as the
  // cast would turn it into a huge size.
  return AddBytesPage(VMPAGE_DELEGATE, std::vector<uint8_t>(size_t(entries) * 12, 0));
}

void FakeVMDebug::RemovePage(int32_t page) {
  // Empties the slot without erasing it, so other pages keep their numbers and GetNumofPage still
  // counts it. The stacks and m_globalPage may go on naming the page, and pointers to it or its
  // memory become invalid.
  if (GetPage(page)) m_pages[size_t(page)].reset();
}

FakeVMDebug::Page* FakeVMDebug::GetPage(int32_t page) {
  // Out-of-range numbers and emptied slots both come out as null, so callers need a single test.
  if (page < 0 || size_t(page) >= m_pages.size()) return nullptr;
  return m_pages[size_t(page)].get();
}

void FakeVMDebug::SetCell(int32_t page, int32_t index, int32_t value) {
  Page* found = GetPage(page);
  // The whole cell must fit, or the call does nothing. In a 10-byte page cell 1 ends at byte 8 and
  // is written, while cell 2 would end at 12 and is ignored.
  if (found && index >= 0 && size_t(index) * 4 + 4 <= found->memory.m_bytes.size())
    std::memcpy(found->memory.m_bytes.data() + size_t(index) * 4, &value, 4);
}

// Keeps the bit pattern instead of converting the number, so a float can go into a list of cells:
// 1.0f becomes 0x3F800000.
int32_t FakeVMDebug::Bits(float value) { return std::bit_cast<int32_t>(value); }

// Depth 0 is the entry pushed last. For {-1, 4, 7}, depths 0, 1 and 2 give 7, 4 and the bottom -1;
// depth 3 also gives -1, so the size must come from GetCallDepth or GetNumofThisPage.
int32_t FakeVMDebug::FromTop(const std::vector<int32_t>& stack, int32_t depth) {
  if (depth < 0 || size_t(depth) >= stack.size()) return -1;
  return stack[stack.size() - 1 - size_t(depth)];
}

IMemory* FakeVMDebug::GetPageMemory(int32_t page) {
  Page* found = GetPage(page);
  // Points into the Page, adds no reference, and is valid until the page is removed.
  return found ? &found->memory : nullptr;
}

int32_t FakeVMDebug::GetPageKind(int32_t page) {
  Page* found = GetPage(page);
  return found ? found->kind : -1;
}

int32_t FakeVMDebug::GetPageOwner(int32_t page) {
  Page* found = GetPage(page);
  return found ? found->owner : -1;
}

int32_t FakeVMDebug::GetPageStruct(int32_t page) {
  Page* found = GetPage(page);
  return found ? found->structIndex : -1;
}

int32_t FakeVMDebug::GetArrayDimension(int32_t page) {
  Page* found = GetPage(page);
  return found ? found->subDims : -1;
}

int32_t FakeVMDebug::GetArrayType(int32_t page) {
  Page* found = GetPage(page);
  return found ? found->arrayType : -1;
}

int32_t FakeVMDebug::GetArrayStruct(int32_t page) {
  Page* found = GetPage(page);
  return found ? found->arrayStruct : -1;
}

int32_t FakeVMDebug::GetReferenceCount(int32_t page) {
  Page* found = GetPage(page);
  // A plain field for tests to set; AddRef and Release on the page's memory do not change it.
  return found ? found->refCount : -1;
}

int32_t FakeVMDebug::GetMethodThis(int32_t page) {
  Page* found = GetPage(page);
  // Pages of other kinds answer -1 even if their methodThis field was set.
  return found && found->kind == VMPAGE_LOCAL ? found->methodThis : -1;
}

/* ===== name tables ===== */

int32_t FakeVMDebug::AddFunction(std::string name, std::vector<FakeDebugVar> locals) {
  m_functions.push_back({std::move(name), std::move(locals)});
  // The returned index is what AddLocalPage expects as its function and what the local-variable
  // queries take.
  return int32_t(m_functions.size()) - 1;
}

int32_t FakeVMDebug::AddStruct(std::string name, std::vector<FakeDebugVar> members) {
  m_structs.push_back({std::move(name), std::move(members)});
  return int32_t(m_structs.size()) - 1;
}

int32_t FakeVMDebug::AddGlobal(FakeDebugVar global) {
  m_globals.push_back(std::move(global));
  return int32_t(m_globals.size()) - 1;
}

const FakeDebugVar* FakeVMDebug::Entry(const std::vector<Named>& table, int32_t index,
                                       int32_t entry) {
  // Checks the table index before the entry index, so the function and struct queries share one
  // bounds test. The result points into the table and may not survive another addition to it.
  if (index < 0 || size_t(index) >= table.size()) return nullptr;
  const std::vector<FakeDebugVar>& entries = table[size_t(index)].entries;
  if (entry < 0 || size_t(entry) >= entries.size()) return nullptr;
  return &entries[size_t(entry)];
}

const char* FakeVMDebug::GetFunctionName(int32_t function) {
  if (function < 0 || size_t(function) >= m_functions.size()) return nullptr;
  // The text belongs to the table entry; adding another function may move it, so the pointer
  // should not be kept across that.
  return m_functions[size_t(function)].name.c_str();
}

const char* FakeVMDebug::GetStructName(int32_t structIndex) {
  if (structIndex < 0 || size_t(structIndex) >= m_structs.size()) return nullptr;
  return m_structs[size_t(structIndex)].name.c_str();
}

int32_t FakeVMDebug::GetNumofLocal(int32_t function) {
  // An unknown function gives -1, which tells it apart from a known one without locals, which
  // gives 0.
  if (function < 0 || size_t(function) >= m_functions.size()) return -1;
  return int32_t(m_functions[size_t(function)].entries.size());
}

int32_t FakeVMDebug::GetLocalType(int32_t function, int32_t variable) {
  const FakeDebugVar* entry = Entry(m_functions, function, variable);
  return entry ? entry->type : -1;
}

const char* FakeVMDebug::GetLocalName(int32_t function, int32_t variable) {
  const FakeDebugVar* entry = Entry(m_functions, function, variable);
  // Null stands for an unknown function, an unknown variable or an entry without a name; in the
  // last case GetLocalType still gives the type.
  return entry && entry->name ? entry->name->c_str() : nullptr;
}

int32_t FakeVMDebug::GetGlobalType(int32_t global) {
  if (global < 0 || size_t(global) >= m_globals.size()) return -1;
  return m_globals[size_t(global)].type;
}

const char* FakeVMDebug::GetGlobalName(int32_t global) {
  if (global < 0 || size_t(global) >= m_globals.size()) return nullptr;
  const FakeDebugVar& entry = m_globals[size_t(global)];
  return entry.name ? entry.name->c_str() : nullptr;
}

int32_t FakeVMDebug::GetNumofMember(int32_t structIndex) {
  // Unlike GetNumofLocal this gives 0, so a loop over the members of an unknown struct just does
  // not run.
  if (structIndex < 0 || size_t(structIndex) >= m_structs.size()) return 0;
  return int32_t(m_structs[size_t(structIndex)].entries.size());
}

int32_t FakeVMDebug::GetMemberType(int32_t structIndex, int32_t member) {
  const FakeDebugVar* entry = Entry(m_structs, structIndex, member);
  return entry ? entry->type : -1;
}

const char* FakeVMDebug::GetMemberName(int32_t structIndex, int32_t member) {
  const FakeDebugVar* entry = Entry(m_structs, structIndex, member);
  return entry && entry->name ? entry->name->c_str() : nullptr;
}

/* ===== lookup ===== */

void* FakeVMDebug::GetInterface(const GUID& id) {
  // Tested first, so withholding wins over the matches below. It works on the exact GUID: with
  // only kGuidVMDebugPage withheld, the other two page GUIDs are still answered.
  if (std::find(m_withheld.begin(), m_withheld.end(), id) != m_withheld.end()) return nullptr;
  // The cast picks the base class part that belongs to the GUID; with several bases these parts
  // have different addresses, and the void pointer would lose the difference. No reference is
  // added.
  if (id == kGuidVMDebug) return static_cast<IVMDebug*>(this);
  if (id == kGuidVMSetTraceCallback) return static_cast<IVMSetTraceCallback*>(this);
  if (id == kGuidVMDebugPage || id == kGuidVMDebugPage2 || id == kGuidVMDebugPage3)
    return static_cast<IVMDebugPage*>(this);
  if (id == kGuidVMDebugZubFile) return static_cast<IVMDebugZubFile*>(this);
  if (id == kGuidVMTraceFilter) return static_cast<IVMTraceFilter*>(this);
  return nullptr;
}

}  // namespace omrtest
