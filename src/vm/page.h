// One heap page of the script VM: the record every string, array, struct, delegate, function frame
// and the globals live in, with its cell, string and delegate operations.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/memory.h"
#include "vm/vm_data_type.h"

class IMemory;
class IString;
class IVMArray;
class IVMGlobal;
class IVMStruct;

namespace halm3vm {

class CPageManager;
struct StructRecord;
struct VariableRecord;

// The native-access wrappers of one page object (native_access.h); deleted with the object.
class CPageWrappers;
struct CPageWrappersDeleter {
  void operator()(CPageWrappers* wrappers) const;
};

// Where a page stands in its destruction (see CPageManager::DeletePage).
enum class PageLife : uint8_t { Live, Destructing, Emptied };

// Whether building a struct object runs its constructor (copies and clones are built without).
enum class Construct : bool { Skip, Run };

// A delegate page's memory is a packed list of these, 12 bytes each, little-endian. A delegate
// holds no reference on its object: the serial taken at binding time tells whether the page now
// at that number is still the same object.
struct DelegateEntry {
  int32_t object;    // struct page the method runs on, -1 for a plain function
  int32_t function;  // function number; usable when above 0
  int32_t serial;    // the object page's serial when the entry was bound
};
static_assert(sizeof(DelegateEntry) == 12);

/*
 * Layout. A page's memory is one flat byte buffer that only grows (capacity is kept when the page
 * object is pooled and reused):
 *   - global, local and struct pages: one 32-bit cell per slot, and m_slotTypes holds the type
 *     code of each slot (the variable list the page was built from);
 *   - string pages: the NUL-terminated text; the buffer is at least the text length + 1;
 *   - array pages: one cell per element of this level; an inner level's cells are the page
 *     numbers of the next level's pages, the innermost level holds the elements;
 *   - delegate pages: DelegateEntry records.
 * A cell holds an int, the raw bits of a float, a function number, or a page number (-1 for
 * none). The interpreter reads m_memory.m_buffer and m_memory.m_size directly; slot i lives at
 * byte 4 * i. Reference counts: a page is born with one reference owned by whoever received its
 * number; CPageManager::DeletePage drops one and recycles the page at zero.
 */
class CPage {
 public:
  CPage(int32_t kind, CPageManager* table);
  CPage(const CPage&) = delete;
  CPage& operator=(const CPage&) = delete;
  virtual ~CPage() = default;

  // Makes a pooled object a fresh page of the kind: memory size 0 (a lone NUL for a string),
  // slot types empty, header reset, a new serial. False when a string page's byte cannot be had.
  bool Reinit(int32_t kind);

  /* ===== cells ===== */

  int32_t SlotCount() const { return m_memory.m_size / 4; }
  int32_t* Cells() const { return reinterpret_cast<int32_t*>(m_memory.m_buffer); }
  // Index checks compare unsigned, so -1 is never a valid slot.
  bool ValidSlot(int32_t index) const { return uint32_t(index) < uint32_t(SlotCount()); }
  bool SetSlot(int32_t index, int32_t cell);
  bool SetSlot(int32_t index, float value);
  void SetSlotUnchecked(int32_t index, int32_t cell) { Cells()[index] = cell; }
  bool GetSlot(int32_t index, int32_t& out) const;
  bool GetSlot(int32_t index, float& out) const;
  bool GetSlotPair(int32_t index, int32_t& first, int32_t& second) const;
  int32_t* SlotPointer(int32_t index) const { return ValidSlot(index) ? Cells() + index : nullptr; }
  // The memory, null when its size is 0.
  uint8_t* Data() const { return m_memory.m_size ? m_memory.m_buffer : nullptr; }
  // Size 0, then n bytes with undefined contents.
  bool AllocMemory(int32_t bytes);
  // The type code of slot i of a global, local or struct page; -1 out of range.
  int32_t SlotType(int32_t index) const {
    return uint32_t(index) < uint32_t(m_slotTypes.m_count) ? m_slotTypes.m_buffer[index] : -1;
  }

  /* ===== building from variable lists ===== */

  // Presets every slot by its variable's type: 0 for values, -1 for page numbers.
  bool ClearSlotsByType(const VariableRecord* vars, int32_t count);
  // The global page and struct pages: one slot per variable, with the owned string, struct,
  // array and delegate pages created (member structs constructed first, in member order).
  bool InitFromVariables(const VariableRecord* vars, int32_t count, int32_t owner,
                         Construct constructors);
  // A function frame: one slot per variable, owned strings, arrays and delegates created;
  // struct locals and references start at -1.
  bool InitLocals(int32_t count, const VariableRecord* vars, int32_t function);
  // The argument cells arrive last argument first and go into slots count - 1 down to 0.
  bool SetArguments(const int32_t* argumentCells, int32_t count);
  // Sets m_plainSlots from the slot types; called wherever the slot types are set.
  void NotePlainSlots();
  // The slot types of a light function (all plain values; the capacity checked by the caller).
  void SetLightTypes(int32_t function, const int32_t* types, int32_t count) {
    for (int32_t i = 0; i < count; ++i) m_slotTypes.m_buffer[i] = types[i];
    m_slotTypes.m_count = count;
    m_plainSlots = true;
    m_lightTypes = function;
  }
  // The struct record behind a struct page's owner, null when the owner is not a struct.
  const StructRecord* StructDefinition() const;

  /* ===== strings ===== */

  // The text; "" when the page is not a string page or its memory holds no terminator (memory
  // changed through the raw memory wrapper), so that no reader runs past the buffer.
  const char* Text() const {
    if (m_kind != VMPAGE_STRING || m_memory.m_size <= 0) return "";
    const char* text = reinterpret_cast<const char*>(m_memory.m_buffer);
    if (text[m_memory.m_size - 1] == 0 || std::memchr(text, 0, size_t(m_memory.m_size)))
      return text;
    return "";
  }
  bool SetString(std::string_view text);
  bool CopyString(const CPage& source);
  bool AppendString(const CPage& other);
  // Appends the bytes up to the first zero byte among them, in amortised constant time.
  bool AppendBytes(std::string_view bytes);
  bool EqualsText(std::string_view text) const { return std::string_view(this->Text()) == text; }
  bool DiffersFrom(const CPage& other) const { return !EqualsText(other.Text()); }
  std::string Substring(int32_t start, int32_t count) const;
  // Characters, a two-byte character counting once.
  int32_t Length() const;
  int32_t ByteLength() const { return int32_t(std::strlen(Text())); }
  void EraseChar(int32_t index);
  int32_t GetChar(int32_t index) const;
  bool SetChar(int32_t code, int32_t index);

  /* ===== delegates ===== */

  int32_t DelegateCount() const { return m_memory.m_size / int32_t(sizeof(DelegateEntry)); }
  DelegateEntry GetDelegateEntry(int32_t index) const;
  bool SetDelegateMethod(int32_t object, int32_t function, int32_t serial);
  bool AddDelegateMethod(int32_t object, int32_t function, int32_t serial);
  void EraseDelegateMethod(int32_t object, int32_t function);
  bool HasDelegateMethod(int32_t object, int32_t function) const;
  // Drops entries whose function is unusable or whose object page is gone or was reused.
  void GcDelegate();
  bool CopyDelegatePage(const CPage& source);
  bool AddDelegatePage(const CPage& other);
  void SubDelegatePage(const CPage& other);

  /* ===== arrays (array_page.cpp) ===== */

  int32_t ElementType() const;
  int32_t Numof() const { return m_allocated ? m_memory.m_size / 4 : 0; }
  // levels dimensions; sizes[levels - 1] is the outermost size, sizes[0] the innermost.
  bool AllocArray(int32_t levels, const int32_t* sizes, Construct constructors);
  // sizes[m_subDims] gets this level's count, and so on down through element 0.
  bool GetDimensions(int32_t* sizes) const;
  bool DimensionSize(int32_t dimension, int32_t& out) const;
  bool CopyArrayContents(const CPage& source);
  bool FreeArray();
  bool DeleteElements();
  bool DeleteElement(int32_t index);
  bool GrowArray(int32_t count);
  bool ShrinkArray(int32_t count);
  void SwapArrayHeader(CPage& other);
  // True when the innermost cells of this array type each own a page.
  bool ElementsOwnPages() const;

  /* ===== native access (native_access.cpp) ===== */

  // The wrappers native code reaches this page through: made on first request, kept with the
  // page object (also while it is pooled) and deleted with it. Null only when memory runs out.
  IString* StringWrapper();
  IVMArray* ArrayWrapper();
  IVMStruct* StructWrapper();
  IVMGlobal* GlobalWrapper();
  IMemory* MemoryWrapper();

  /* ===== fields ===== */

  memory::CFastMemory m_memory;
  int32_t m_kind;
  int32_t m_refCount = 1;
  CPageManager* m_table;
  int32_t m_serial = 0;
  int32_t m_owner = -1;
  memory::CFastIntVector m_slotTypes;
  // Every slot type is a plain value (void, int, float, bool, function type): dropping the page
  // needs no walk over its cells.
  bool m_plainSlots = true;
  // The function whose variable types a light call last wrote into m_slotTypes (with m_plainSlots
  // set), so that the next light call of that function on this object need not write them again;
  // -1 once anything else sets the slot types.
  int32_t m_lightTypes = -1;
  // Array header: levels below this page (0 innermost, -1 until allocated), the array's type
  // code, the element struct, the dimensions from here down, and whether it has been allocated.
  int32_t m_subDims = -1;
  int32_t m_arrayType = -1;
  int32_t m_elementStruct = -1;
  int32_t m_rank = -1;
  bool m_allocated = false;
  // The object a method's local page runs on; holds no reference.
  int32_t m_thisPage = -1;
  PageLife m_life = PageLife::Live;
  // A string page's text length as last set, or -1: trusted only while the byte there is the
  // terminator, so that repeated appends need not measure the text.
  int32_t m_textLength = -1;
  std::unique_ptr<CPageWrappers, CPageWrappersDeleter> m_wrappers;

  // The header fields a fresh page starts with (owner, array header, this page, life, length).
  void ResetHeader() {
    m_owner = -1;
    m_subDims = -1;
    m_arrayType = -1;
    m_elementStruct = -1;
    m_rank = -1;
    m_allocated = false;
    m_thisPage = -1;
    m_life = PageLife::Live;
    m_textLength = -1;
  }

 private:
  bool FitsTable(int32_t levels, const int32_t* sizes) const;
  bool NewSlotPage(int32_t index, const VariableRecord& var, Construct constructors);
};

}  // namespace halm3vm
