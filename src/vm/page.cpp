// Heap pages: cells, pages built from variable lists, strings and delegate lists.
#include "vm/page.h"

#include <bit>
#include <vector>

#include "platform/text_util.h"
#include "vm/page_manager.h"
#include "vm/zub_file.h"

namespace halm3vm {

// Fills and edits the contents of one page, whose single buffer, m_memory, is read as typed cells,
// NUL-terminated text or packed delegate entries. The builders work in a fixed order: slot types,
// memory, a preset for each cell, then the pages that owning slots start with, requested from
// m_table. Arguments are laid over a frame's slots after that. The text methods share
// m_textLength, a cached length that must be set or reset to -1 by whatever edits the text.
// Resizing may move the buffer, so pointers into it have to be taken again afterwards.
static_assert(std::endian::native == std::endian::little,
              "cells and delegate entries are stored as host integers");

/* ===== life ===== */

CPage::CPage(int32_t kind, CPageManager* table) : m_kind(kind), m_table(table) {
  // A page without a table gets serial 0 and never asks for another.
  m_serial = table ? table->TakeSerial() : 0;
  if (kind == VMPAGE_STRING && m_memory.Resize(1)) m_memory.m_buffer[0] = 0;
}

// An empty type list counts as plain, and a single slot of another type turns the flag off. Run it
// after the types are written, since dropping code relies on the flag to skip the cell walk.
void CPage::NotePlainSlots() {
  m_plainSlots = true;
  for (int32_t i = 0; i < m_slotTypes.m_count; ++i)
    m_plainSlots = m_plainSlots && IsPlainValueType(m_slotTypes[i]);
}

bool CPage::Reinit(int32_t kind) {
  m_kind = kind;
  m_refCount = 1;
  // ResetHeader leaves the reference count, slot types, m_plainSlots, m_lightTypes and serial
  // alone, so each is renewed here by hand.
  ResetHeader();
  m_slotTypes.Resize(0);
  m_plainSlots = true;
  m_lightTypes = -1;
  // The new serial is what makes delegate entries bound to the previous user of this page object
  // stop matching in GcDelegate.
  m_serial = m_table ? m_table->TakeSerial() : 0;
  if (kind == VMPAGE_STRING) {
    if (!m_memory.Resize(1)) return false;
    m_memory.m_buffer[0] = 0;
    return true;
  }
  return m_memory.Resize(0);
}

/* ===== cells ===== */

bool CPage::SetSlot(int32_t index, int32_t cell) {
  if (!ValidSlot(index)) return false;
  Cells()[index] = cell;
  return true;
}

bool CPage::SetSlot(int32_t index, float value) {
  // The bits are kept, not the numeric value: 1.0f is stored as 0x3F800000, and the float GetSlot
  // turns them back.
  return SetSlot(index, std::bit_cast<int32_t>(value));
}

bool CPage::GetSlot(int32_t index, int32_t& out) const {
  if (!ValidSlot(index)) return false;
  out = Cells()[index];
  return true;
}

bool CPage::GetSlot(int32_t index, float& out) const {
  int32_t bits = 0;
  if (!GetSlot(index, bits)) return false;
  out = std::bit_cast<float>(bits);
  return true;
}

bool CPage::GetSlotPair(int32_t index, int32_t& first, int32_t& second) const {
  // The first check also guards the addition: once index is known to be a valid slot, index + 1
  // cannot overflow.
  if (!ValidSlot(index) || !ValidSlot(index + 1)) return false;
  first = Cells()[index];
  second = Cells()[index + 1];
  return true;
}

bool CPage::AllocMemory(int32_t bytes) {
  // Passing through size 0 gives up the old contents, so callers must write every byte they mean
  // to read later.
  if (bytes < 0 || !m_memory.Resize(0)) return false;
  return m_memory.Resize(bytes);
}

/* ===== building from variable lists ===== */

bool CPage::ClearSlotsByType(const VariableRecord* vars, int32_t count) {
  // The memory must already be sized for count cells; the slot types are not consulted, only the
  // variable records.
  if (count > SlotCount()) return false;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t type = vars[i].type;
    if (IsPlainValueType(type))
      Cells()[i] = 0;
    else if (IsPageCellType(type))
      Cells()[i] = -1;
    else
      return false;
  }
  return true;
}

// Creates the page an owning slot starts with; value and reference slots keep their preset.
bool CPage::NewSlotPage(int32_t index, const VariableRecord& var, Construct constructors) {
  CPageManager& table = *m_table;
  int32_t number = -1;
  switch (var.type) {
    case VMT_STRING:
      number = table.NewStringPage();
      break;
    case VMT_STRUCT:
      if (!table.NewStructPage(var.structIndex, number, constructors)) return false;
      break;
    case VMT_DELEGATE:
      number = table.NewDelegatePage();
      break;
    default:
      if (IsArrayVariableType(var.type)) {
        number = table.NewArrayPage(var.type, var.structIndex);
        break;
      }
      // Nothing to create for these types, so the preset 0 or -1 stands; a type code outside all
      // known groups makes the build fail.
      return IsPlainValueType(var.type) || IsReferenceType(var.type);
  }
  if (number < 0) return false;
  Cells()[index] = number;  // cells() re-read: a constructor may have run meanwhile
  return true;
}

bool CPage::InitFromVariables(const VariableRecord* vars, int32_t count, int32_t owner,
                              Construct constructors) {
  m_owner = owner;
  m_lightTypes = -1;
  // The limit on count keeps count * 4 within an int32_t; the memory obtained is undefined until
  // ClearSlotsByType fills it.
  if (count < 0 || count > INT32_MAX / 4 || !m_slotTypes.Resize(count) || !AllocMemory(count * 4))
    return false;
  // Types first, so that a page left half-built by a failure can still be dropped slot by slot.
  for (int32_t i = 0; i < count; ++i) m_slotTypes[i] = vars[i].type;
  NotePlainSlots();
  // All owning cells must read -1 before the first page is created: if creation fails at slot 2,
  // slots 3 and up then hold "no page" instead of leftover bytes.
  if (!ClearSlotsByType(vars, count)) return false;
  for (int32_t i = 0; i < count; ++i)
    if (!NewSlotPage(i, vars[i], constructors)) return false;
  return true;
}

bool CPage::InitLocals(int32_t count, const VariableRecord* vars, int32_t function) {
  m_owner = function;
  m_lightTypes = -1;
  if (count < 0 || count > INT32_MAX / 4 || !m_slotTypes.Resize(count) || !AllocMemory(count * 4))
    return false;
  for (int32_t i = 0; i < count; ++i) m_slotTypes[i] = vars[i].type;
  NotePlainSlots();
  if (!ClearSlotsByType(vars, count)) return false;
  for (int32_t i = 0; i < count; ++i) {
    // Struct locals get their page from the frame instructions; they stay -1 here.
    if (vars[i].type == VMT_STRUCT) continue;
    // NewSlotPage looks at the constructor choice for structs alone, and those were passed over
    // above.
    if (!NewSlotPage(i, vars[i], Construct::Skip)) return false;
  }
  return true;
}

bool CPage::SetArguments(const int32_t* argumentCells, int32_t count) {
  // Both the memory and the type list must cover the arguments, because each cell is stored
  // according to its slot's type.
  if (count < 0 || count > SlotCount() || count > m_slotTypes.m_count) return false;
  CPageManager& table = *m_table;
  for (int32_t k = 0; k < count; ++k) {
    // With count 3, argumentCells[0] lands in slot 2, [1] in slot 1 and [2] in slot 0.
    const int32_t slot = count - 1 - k;
    const int32_t cell = argumentCells[k];
    const int32_t type = m_slotTypes[slot];
    // Struct cells are stored as they come: InitLocals left the slot at -1, so there is no page to
    // drop and no count to change.
    if (IsPlainValueType(type) || type == VMT_STRUCT) {
      Cells()[slot] = cell;
    } else if (type == VMT_STRING || type == VMT_DELEGATE || IsArrayVariableType(type)) {
      // The frame's own empty page gives way to the argument, whose reference passes here.
      const int32_t old = Cells()[slot];
      if (old != -1 && !table.DeletePage(old)) return false;
      Cells()[slot] = cell;
    } else if (IsReferenceType(type)) {
      // A reference argument does not hand over a count, so the frame adds its own; a cell that
      // names no live page is stored without one.
      if (table.IsLive(cell)) table.AddRefPage(cell);
      Cells()[slot] = cell;
    } else {
      return false;
    }
  }
  return true;
}

const StructRecord* CPage::StructDefinition() const {
  const CZubFile* program = m_table ? m_table->Program() : nullptr;
  const OwnerRecord* owner = program ? program->GetOwner(m_owner) : nullptr;
  return owner && owner->kind == OWNER_STRUCT ? owner->structRecord : nullptr;
}

/* ===== strings ===== */

namespace {

// Bytes of the character at p: 2 for a lead byte followed by a byte other than the NUL.
inline int CharBytes(const char* p) { return IsLeadByte(p[0]) && p[1] != 0 ? 2 : 1; }

}  // namespace

bool CPage::SetString(std::string_view text) {
  const uint8_t* begin = m_memory.m_buffer;
  if (begin && reinterpret_cast<const uint8_t*>(text.data()) >= begin &&
      reinterpret_cast<const uint8_t*>(text.data()) < begin + m_memory.m_capacity) {
    return SetString(std::string(text));  // the text lives in this page's own buffer
  }
  const size_t length = text.size();
  // Keeps length + 1, the size with the terminator, within an int32_t.
  if (length >= size_t(INT32_MAX)) return false;
  // A buffer that is already large enough keeps its size, so m_size may exceed the text length + 1
  // and must not be used to measure the text.
  if (size_t(m_memory.m_size) < length + 1 && !AllocMemory(int32_t(length + 1))) return false;
  if (length) std::memmove(m_memory.m_buffer, text.data(), length);
  m_memory.m_buffer[length] = 0;
  m_textLength = int32_t(length);
  return true;
}

bool CPage::AppendBytes(std::string_view bytes) {
  // A zero byte ends the text: what follows it would never be seen.
  bytes = bytes.substr(0, bytes.find('\0'));
  size_t length = 0;
  // The cached length is used only if it lies inside the memory and a NUL stands there; otherwise
  // the text is measured. Appending "cd" to "ab" gives length 2, total 5 and a new cached length
  // of 4.
  if (m_textLength >= 0 && m_textLength < m_memory.m_size && m_memory.m_buffer[m_textLength] == 0)
    length = size_t(m_textLength);
  else
    length = std::strlen(Text());
  const size_t total = length + bytes.size() + 1;
  if (total > size_t(INT32_MAX)) return false;
  // Resize keeps the bytes and grows the capacity by the size asked: appends are amortised
  // constant time. The memory never shrinks on an append.
  if (size_t(m_memory.m_size) < total && !m_memory.Resize(int(total))) return false;
  if (!bytes.empty()) std::memcpy(m_memory.m_buffer + length, bytes.data(), bytes.size());
  m_memory.m_buffer[total - 1] = 0;
  m_textLength = int32_t(total - 1);
  return true;
}

bool CPage::CopyString(const CPage& source) {
  if (&source == this) return true;
  return SetString(source.Text());
}

bool CPage::AppendString(const CPage& other) {
  const std::string otherText = other.Text();  // a copy: other may be this page
  const size_t length = size_t(ByteLength());
  const size_t total = length + otherText.size() + 1;
  if (total > size_t(INT32_MAX)) return false;
  if (!m_memory.Resize(int(total))) return false;  // keeps the text already there
  std::memcpy(m_memory.m_buffer + length, otherText.c_str(), otherText.size() + 1);
  m_textLength = int32_t(total - 1);
  return true;
}

int32_t CPage::Length() const {
  int32_t count = 0;
  // CharBytes counts a lead byte directly before the NUL as one byte, so this walk and the others
  // like it cannot step over the terminator.
  for (const char* p = Text(); *p; p += CharBytes(p)) ++count;
  return count;
}

std::string CPage::Substring(int32_t start, int32_t count) const {
  if (start < 0 || count <= 0) return std::string();
  const char* base = Text();
  const char* p = base;
  int32_t index = 0;
  while (*p && index < start) {
    p += CharBytes(p);
    ++index;
  }
  if (!*p) return std::string();  // the start lies at or past the end
  const char* end = p;
  // A count beyond the remaining characters stops at the terminator. Both start and count are in
  // characters, so the result may hold up to twice count bytes.
  for (int32_t taken = 0; *end && taken < count; ++taken) end += CharBytes(end);
  return std::string(p, size_t(end - p));
}

void CPage::EraseChar(int32_t index) {
  // Dropped before any early return, as the next append would otherwise start from an outdated
  // length.
  m_textLength = -1;
  if (index < 0 || m_memory.m_size == 0) return;
  char* p = reinterpret_cast<char*>(m_memory.m_buffer);
  for (int32_t i = 0; *p && i < index; ++i) p += CharBytes(p);
  if (!*p) return;
  const int bytes = CharBytes(p);
  // The + 1 carries the terminator along with the tail; the memory size stays as it was.
  std::memmove(p, p + bytes, std::strlen(p + bytes) + 1);
}

int32_t CPage::GetChar(int32_t index) const {
  const char* p = Text();
  for (int32_t i = 0; *p && i < index; ++i) p += CharBytes(p);
  if (!*p) return 0;
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  // The first byte is the low one: if 0x82 is a lead byte, the pair 0x82 0xA0 gives 130 + 256 *
  // 160 = 41090. SetChar splits a code the same way.
  return CharBytes(p) == 2 ? int32_t(u[0]) + 256 * int32_t(u[1]) : int32_t(u[0]);
}

bool CPage::SetChar(int32_t code, int32_t index) {
  m_textLength = -1;
  if (m_memory.m_size == 0) return true;
  size_t offset = 0;
  {
    const char* base = Text();
    const char* p = base;
    // Compared unsigned, a negative index becomes a huge one, runs to the end of the text and
    // changes nothing.
    for (uint32_t i = 0; *p && i < uint32_t(index); ++i) p += CharBytes(p);
    if (!*p) return true;  // past the end: nothing changes
    offset = size_t(p - base);
  }
  const uint8_t low = uint8_t(code);
  const uint8_t high = uint8_t(code >> 8);
  // Only the low 16 bits decide; a code up to 0xFF is written as a single byte.
  const bool twoByteCode = (code & 0xFFFF) > 0xFF;
  char* p = reinterpret_cast<char*>(m_memory.m_buffer) + offset;
  if (CharBytes(p) == 2) {
    p[0] = char(low);
    // A two-byte code overwrites the pair in place, while a one-byte code pulls the tail and its
    // NUL one byte left.
    if (twoByteCode)
      p[1] = char(high);
    else
      std::memmove(p + 1, p + 2, std::strlen(p + 2) + 1);
    return true;
  }
  if (!twoByteCode) {
    p[0] = char(low);
    return true;
  }
  const size_t textLength = size_t(ByteLength());
  // Room is needed for the text, one extra byte and the NUL. Replacing 'b' in "abc" needs 3 + 2 =
  // 5 bytes.
  if (size_t(m_memory.m_size) < textLength + 2) {
    if (textLength + 2 > size_t(INT32_MAX) || !m_memory.Resize(int(textLength + 2))) return false;
    // Resize may have moved the buffer, which is why the position was kept as an offset.
    p = reinterpret_cast<char*>(m_memory.m_buffer) + offset;
  }
  // In the "abc" case the offset is 1, so 3 bytes, "bc" and the NUL, move right; the new pair then
  // overwrites the gap and the old 'b'.
  std::memmove(p + 1, p, textLength - offset + 1);
  p[0] = char(low);
  p[1] = char(high);
  return true;
}

/* ===== delegates ===== */

DelegateEntry CPage::GetDelegateEntry(int32_t index) const {
  // An index out of range yields this entry, whose function 0 marks it as unusable.
  DelegateEntry entry{-1, 0, 0};
  if (index >= 0 && index < DelegateCount())
    std::memcpy(&entry, m_memory.m_buffer + size_t(index) * sizeof(DelegateEntry), sizeof entry);
  return entry;
}

bool CPage::SetDelegateMethod(int32_t object, int32_t function, int32_t serial) {
  if (!m_memory.Resize(0)) return false;
  // A function number of 0 or below leaves the delegate empty and still counts as success.
  if (function <= 0) return true;
  return AddDelegateMethod(object, function, serial);
}

bool CPage::AddDelegateMethod(int32_t object, int32_t function, int32_t serial) {
  if (function <= 0) return true;
  // Removing the same pair first prevents a duplicate and refreshes its serial; a method bound
  // again therefore moves to the end of the list.
  EraseDelegateMethod(object, function);
  const int32_t size = m_memory.m_size;
  if (!m_memory.Resize(size + int32_t(sizeof(DelegateEntry)))) return false;
  const DelegateEntry entry{object, function, serial};
  std::memcpy(m_memory.m_buffer + size, &entry, sizeof entry);
  return true;
}

void CPage::EraseDelegateMethod(int32_t object, int32_t function) {
  const int32_t n = DelegateCount();
  for (int32_t i = 0; i < n; ++i) {
    const DelegateEntry e = GetDelegateEntry(i);
    // The serial is not compared, so an entry bound to an earlier page under the same number is
    // matched too.
    if (e.object != object || e.function != function) continue;
    uint8_t* at = m_memory.m_buffer + size_t(i) * sizeof(DelegateEntry);
    std::memmove(at, at + sizeof(DelegateEntry), size_t(n - i - 1) * sizeof(DelegateEntry));
    m_memory.Resize(m_memory.m_size - int32_t(sizeof(DelegateEntry)));
    return;
  }
}

bool CPage::HasDelegateMethod(int32_t object, int32_t function) const {
  for (int32_t i = 0; i < DelegateCount(); ++i) {
    const DelegateEntry e = GetDelegateEntry(i);
    if (e.object == object && e.function == function) return true;
  }
  return false;
}

void CPage::GcDelegate() {
  const int32_t n = DelegateCount();
  int32_t kept = 0;
  for (int32_t i = 0; i < n; ++i) {
    const DelegateEntry e = GetDelegateEntry(i);
    bool alive = e.function > 0;
    if (alive && e.object != -1) {
      // The page number alone proves nothing, since numbers are reused; the serial must match as
      // well. Plain functions, with object -1, skip this test.
      const CPage* object = m_table ? m_table->GetPage(e.object) : nullptr;
      alive = object && object->m_serial == e.serial;
    }
    if (!alive) continue;
    // kept never passes i, so packing the survivors forward cannot overwrite an entry not yet
    // read, and their order is preserved.
    std::memcpy(m_memory.m_buffer + size_t(kept) * sizeof(DelegateEntry), &e, sizeof e);
    ++kept;
  }
  m_memory.Resize(kept * int32_t(sizeof(DelegateEntry)));
}

bool CPage::CopyDelegatePage(const CPage& source) {
  if (&source == this) return true;
  if (!m_memory.Resize(source.m_memory.m_size)) return false;
  if (source.m_memory.m_size)
    std::memcpy(m_memory.m_buffer, source.m_memory.m_buffer, size_t(source.m_memory.m_size));
  return true;
}

bool CPage::AddDelegatePage(const CPage& other) {
  // Copied out first because other may be this page, whose entries the next loop erases.
  std::vector<DelegateEntry> entries(size_t(other.DelegateCount()));
  for (size_t i = 0; i < entries.size(); ++i) entries[i] = other.GetDelegateEntry(int32_t(i));
  // Erasing all of them before appending puts them at the end in other's order: A, B plus A, C
  // becomes B, A, C.
  for (const DelegateEntry& e : entries) EraseDelegateMethod(e.object, e.function);
  for (const DelegateEntry& e : entries) {
    const int32_t size = m_memory.m_size;
    if (!m_memory.Resize(size + int32_t(sizeof(DelegateEntry)))) return false;
    std::memcpy(m_memory.m_buffer + size, &e, sizeof e);
  }
  return true;
}

void CPage::SubDelegatePage(const CPage& other) {
  // The copy lets a page be subtracted from itself. Entries missing here are ignored: A, B minus
  // A, C leaves B.
  std::vector<DelegateEntry> entries(size_t(other.DelegateCount()));
  for (size_t i = 0; i < entries.size(); ++i) entries[i] = other.GetDelegateEntry(int32_t(i));
  for (const DelegateEntry& e : entries) EraseDelegateMethod(e.object, e.function);
}

}  // namespace halm3vm
