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
  bool reinit(int32_t kind);

  /* ===== cells ===== */

  int32_t slotCount() const { return m_memory.m_size / 4; }
  int32_t* cells() const { return reinterpret_cast<int32_t*>(m_memory.m_buffer); }
  // Index checks compare unsigned, so -1 is never a valid slot.
  bool validSlot(int32_t index) const { return uint32_t(index) < uint32_t(slotCount()); }
  bool setSlot(int32_t index, int32_t cell);
  bool setSlot(int32_t index, float value);
  void setSlotUnchecked(int32_t index, int32_t cell) { cells()[index] = cell; }
  bool getSlot(int32_t index, int32_t& out) const;
  bool getSlot(int32_t index, float& out) const;
  bool getSlotPair(int32_t index, int32_t& first, int32_t& second) const;
  int32_t* slotPointer(int32_t index) const { return validSlot(index) ? cells() + index : nullptr; }
  // The memory, null when its size is 0.
  uint8_t* data() const { return m_memory.m_size ? m_memory.m_buffer : nullptr; }
  // Size 0, then n bytes with undefined contents.
  bool allocMemory(int32_t bytes);
  // The type code of slot i of a global, local or struct page; -1 out of range.
  int32_t slotType(int32_t index) const {
    return uint32_t(index) < uint32_t(m_slotTypes.m_count) ? m_slotTypes.m_buffer[index] : -1;
  }

  /* ===== building from variable lists ===== */

  // Presets every slot by its variable's type: 0 for values, -1 for page numbers.
  bool clearSlotsByType(const VariableRecord* vars, int32_t count);
  // The global page and struct pages: one slot per variable, with the owned string, struct,
  // array and delegate pages created (member structs constructed first, in member order).
  bool initFromVariables(const VariableRecord* vars, int32_t count, int32_t owner,
                         bool callConstructors);
  // A function frame: one slot per variable, owned strings, arrays and delegates created;
  // struct locals and references start at -1.
  bool initLocals(int32_t count, const VariableRecord* vars, int32_t function);
  // The argument cells arrive last argument first and go into slots count - 1 down to 0.
  bool setArguments(const int32_t* argumentCells, int32_t count);
  // The struct record behind a struct page's owner, null when the owner is not a struct.
  const StructRecord* structDefinition() const;

  /* ===== strings ===== */

  // The text; "" when the page has no memory.
  const char* text() const {
    return m_memory.m_size ? reinterpret_cast<char*>(m_memory.m_buffer) : "";
  }
  bool setString(std::string_view text);
  bool copyString(const CPage& source);
  bool appendString(const CPage& other);
  bool equalsText(std::string_view text) const { return std::string_view(this->text()) == text; }
  bool differsFrom(const CPage& other) const { return !equalsText(other.text()); }
  std::string substring(int32_t start, int32_t count) const;
  // Characters, a two-byte character counting once.
  int32_t length() const;
  int32_t byteLength() const { return int32_t(std::strlen(text())); }
  void eraseChar(int32_t index);
  int32_t getChar(int32_t index) const;
  bool setChar(int32_t code, int32_t index);

  /* ===== delegates ===== */

  int32_t delegateCount() const { return m_memory.m_size / int32_t(sizeof(DelegateEntry)); }
  DelegateEntry delegateEntry(int32_t index) const;
  bool setDelegateMethod(int32_t object, int32_t function, int32_t serial);
  bool addDelegateMethod(int32_t object, int32_t function, int32_t serial);
  void eraseDelegateMethod(int32_t object, int32_t function);
  bool hasDelegateMethod(int32_t object, int32_t function) const;
  // Drops entries whose function is unusable or whose object page is gone or was reused.
  void gcDelegate();
  bool copyDelegatePage(const CPage& source);
  bool addDelegatePage(const CPage& other);
  void subDelegatePage(const CPage& other);

  /* ===== arrays (array_page.cpp) ===== */

  int32_t elementType() const;
  int32_t numof() const { return m_allocated ? m_memory.m_size / 4 : 0; }
  // levels dimensions; sizes[levels - 1] is the outermost size, sizes[0] the innermost.
  bool allocArray(int32_t levels, const int32_t* sizes, bool callConstructors);
  // sizes[m_subDims] gets this level's count, and so on down through element 0.
  bool getDimensions(int32_t* sizes) const;
  bool dimensionSize(int32_t dimension, int32_t& out) const;
  bool copyArrayContents(const CPage& source);
  bool freeArray();
  bool deleteElements();
  bool releaseElements();
  bool deleteElement(int32_t index);
  bool growArray(int32_t count);
  bool shrinkArray(int32_t count);
  void swapArrayHeader(CPage& other);
  // True when the innermost cells of this array type each own a page.
  bool elementsOwnPages() const;

  /* ===== native access (native_access.cpp) ===== */

  // The wrappers native code reaches this page through: made on first request, kept with the
  // page object (also while it is pooled) and deleted with it. Null only when memory runs out.
  IString* stringWrapper();
  IVMArray* arrayWrapper();
  IVMStruct* structWrapper();
  IVMGlobal* globalWrapper();
  IMemory* memoryWrapper();

  /* ===== fields ===== */

  memory::CFastMemory m_memory;
  int32_t m_kind;
  int32_t m_refCount = 1;
  CPageManager* m_table;
  int32_t m_serial = 0;
  int32_t m_owner = -1;
  memory::CFastIntVector m_slotTypes;
  // Array header: levels below this page (0 innermost, -1 until allocated), the array's type
  // code, the element struct, the dimensions from here down, and whether it has been allocated.
  int32_t m_subDims = -1;
  int32_t m_arrayType = -1;
  int32_t m_elementStruct = -1;
  int32_t m_rank = -1;
  bool m_allocated = false;
  // The object a method's local page runs on; holds no reference.
  int32_t m_thisPage = -1;
  std::unique_ptr<CPageWrappers, CPageWrappersDeleter> m_wrappers;

 private:
  void resetHeader();
  bool newSlotPage(int32_t index, const VariableRecord& var, bool callConstructors);
};

}  // namespace halm3vm
