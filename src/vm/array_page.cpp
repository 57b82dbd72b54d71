// Array and struct pages: allocation of up to four dimensions, growing, shrinking, copying,
// filling, cloning and swapping arrays, and copying, cloning and assigning structs.
#include <algorithm>
#include <climits>
#include <utility>

#include "vm/page.h"
#include "vm/page_manager.h"
#include "vm/zub_file.h"

namespace halm3vm {

namespace {

constexpr int32_t kMaxDimensions = 4;

// Array types whose innermost cells each own a page: strings, structs and delegates. Every such
// element is created with its page, and freeing, shrinking, erasing, copying and filling go
// through that page, so that no cell ever names a page it does not own.
bool ElementOwnsPage(int32_t arrayType) {
  switch (arrayType) {
    case VMT_ARRAY_STRING:
    case VMT_REF_ARRAY_STRING:
    case VMT_ARRAY_STRUCT:
    case VMT_REF_ARRAY_STRUCT:
    case VMT_ARRAY_DELEGATE:
    case VMT_REF_ARRAY_DELEGATE:
      return true;
    default:
      return false;
  }
}

bool IsStringArray(int32_t t) { return t == VMT_ARRAY_STRING || t == VMT_REF_ARRAY_STRING; }
bool IsStructArray(int32_t t) { return t == VMT_ARRAY_STRUCT || t == VMT_REF_ARRAY_STRUCT; }
bool IsDelegateArray(int32_t t) { return t == VMT_ARRAY_DELEGATE || t == VMT_REF_ARRAY_DELEGATE; }

bool IsRefValueArray(int32_t t) {
  return t == VMT_REF_ARRAY_INT || t == VMT_REF_ARRAY_FUNCTYPE || t == VMT_REF_ARRAY_BOOL ||
         t == VMT_REF_ARRAY_FLOAT;
}

// Gives element `index` of an innermost level of array type `type` (taken before the first
// element: script code run by a struct assignment may change the page) the value `cell` as range
// copies and fills do: a plain value is stored, a string or delegate is copied into the element's
// own page, a struct is assigned member by member. False for any other array type.
bool StoreElement(CPageManager& pages, CPage& page, int32_t type, int64_t index, int32_t cell) {
  switch (type) {
    case VMT_ARRAY_INT:
    case VMT_REF_ARRAY_INT:
    case VMT_ARRAY_FUNCTYPE:
    case VMT_REF_ARRAY_FUNCTYPE:
    case VMT_ARRAY_BOOL:
    case VMT_REF_ARRAY_BOOL:
    case VMT_ARRAY_FLOAT:
    case VMT_REF_ARRAY_FLOAT:
      page.Cells()[index] = cell;
      return true;
    case VMT_ARRAY_STRING:
    case VMT_REF_ARRAY_STRING:
    case VMT_ARRAY_DELEGATE:
    case VMT_REF_ARRAY_DELEGATE: {
      CPage* target = pages.GetPage(page.Cells()[index]);
      const CPage* origin = pages.GetPage(cell);
      if (!target || !origin) return false;
      return IsStringArray(type) ? target->CopyString(*origin) : target->CopyDelegatePage(*origin);
    }
    case VMT_ARRAY_STRUCT:
    case VMT_REF_ARRAY_STRUCT:
      return pages.AssignStruct(page.Cells()[index], cell);
    default:
      return false;
  }
}

}  // namespace

/* ===== CPage: shape ===== */

bool CPage::ElementsOwnPages() const { return m_subDims == 0 && ElementOwnsPage(m_arrayType); }

int32_t CPage::ElementType() const {
  if (m_subDims != 0) return m_arrayType;  // an inner level, or never allocated
  return ArrayElementType(m_arrayType);
}

bool CPage::GetDimensions(int32_t* sizes) const {
  if (m_subDims < 0 || m_subDims >= kMaxDimensions) return false;
  sizes[m_subDims] = Numof();
  if (m_subDims == 0) return true;
  if (Numof() < 1) return false;
  const CPage* first = m_table->GetPage(Cells()[0]);
  return first && first->m_subDims == m_subDims - 1 && first->GetDimensions(sizes);
}

bool CPage::DimensionSize(int32_t dimension, int32_t& out) const {
  if (!m_allocated) {
    out = 0;
    return true;
  }
  if (m_subDims == 0) {
    out = Numof();
    return true;
  }
  if (dimension < 1 || dimension > m_rank) return false;
  int32_t sizes[kMaxDimensions] = {};
  if (!GetDimensions(sizes)) return false;
  const int32_t index = m_subDims - dimension + 1;
  if (index < 0 || index >= kMaxDimensions) return false;
  out = sizes[index];
  return true;
}

/* ===== CPage: allocation ===== */

// The cells of every level together are bounded as one level's are, and the pages the levels and
// elements need must fit the page table, before anything is allocated.
bool CPage::FitsTable(int32_t levels, const int32_t* sizes) const {
  int64_t levelCells = 1;
  int64_t cells = 0;
  int64_t pages = 0;
  for (int32_t level = levels - 1; level >= 0 && sizes[level] > 0; --level) {
    levelCells *= sizes[level];
    if (levelCells > INT32_MAX / 4) return false;
    cells += levelCells;
    if (level > 0 || ElementOwnsPage(m_arrayType)) pages += levelCells;
  }
  return cells <= INT32_MAX / 4 && pages <= m_table->PageRoom();
}

bool CPage::AllocArray(int32_t levels, const int32_t* sizes, Construct constructors) {
  if (m_allocated || levels < 0 || levels > kMaxDimensions) return false;
  if (levels == 0 || sizes[levels - 1] <= 0) {
    m_subDims = levels - 1;
    return m_memory.Resize(0);
  }
  if (!FitsTable(levels, sizes)) return false;
  const int32_t count = sizes[levels - 1];
  if (count > INT32_MAX / 4 || !AllocMemory(count * 4)) return false;
  m_subDims = levels - 1;
  m_rank = levels;
  CPageManager& table = *m_table;
  const bool inner = levels > 1;
  const bool ownsPages = inner || ElementOwnsPage(m_arrayType);
  std::fill_n(Cells(), count, ownsPages ? -1 : 0);
  // Marked allocated before the elements are made, so that a failure part-way can be undone by
  // freeing what exists.
  m_allocated = true;
  if (!ownsPages) return true;
  for (int32_t i = 0; i < count; ++i) {
    int32_t number = -1;
    if (inner) {
      number = table.NewArrayPage(m_arrayType, m_elementStruct);
      CPage* sub = table.GetPage(number);
      if (sub && !sub->AllocArray(levels - 1, sizes, constructors)) {
        table.DeletePage(number);
        number = -1;
      }
    } else if (IsStringArray(m_arrayType)) {
      number = table.NewStringPage();
    } else if (IsStructArray(m_arrayType)) {
      if (!table.NewStructPage(m_elementStruct, number, constructors)) number = -1;
    } else {
      number = table.NewDelegatePage();
    }
    // A constructor may have changed this array meanwhile; never write past its cells.
    if (number < 0 || i >= SlotCount()) {
      if (number >= 0) table.DeletePage(number);
      FreeArray();
      return false;
    }
    Cells()[i] = number;
  }
  return true;
}

bool CPage::DeleteElements() {
  for (int32_t i = SlotCount() - 1; i >= 0; --i) {
    if (i >= SlotCount()) continue;  // a destructor freed or shrank this array meanwhile
    const int32_t cell = Cells()[i];
    if (cell == -1) continue;
    Cells()[i] = -1;
    if (!m_table->DeletePage(cell)) return false;
  }
  return true;
}

bool CPage::FreeArray() {
  if (!m_allocated) return true;
  if ((m_subDims > 0 || ElementsOwnPages()) && !DeleteElements()) return false;
  m_allocated = false;
  return m_memory.Resize(0);
}

bool CPage::DeleteElement(int32_t index) {
  // An inner level owns its sub-array pages like string and struct elements.
  if (m_subDims <= 0 && !ElementsOwnPages()) return true;
  if (uint32_t(index) >= uint32_t(Numof())) return false;
  const int32_t cell = Cells()[index];
  Cells()[index] = -1;
  return cell == -1 || m_table->DeletePage(cell);
}

bool CPage::GrowArray(int32_t count) {
  const int32_t old = m_memory.m_size / 4;
  if (m_subDims > 0 || count <= 0 || count < old || count > INT32_MAX / 4) return false;
  const bool values = m_arrayType == VMT_ARRAY_INT || m_arrayType == VMT_ARRAY_FLOAT ||
                      m_arrayType == VMT_ARRAY_FUNCTYPE || m_arrayType == VMT_ARRAY_BOOL;
  if (!values && !ElementOwnsPage(m_arrayType)) return false;
  if (!m_memory.Resize(count * 4)) return false;
  std::fill(Cells() + old, Cells() + count, values ? 0 : -1);
  if (values) return true;
  CPageManager& table = *m_table;
  for (int32_t i = old; i < count; ++i) {
    int32_t number = -1;
    if (IsStringArray(m_arrayType))
      number = table.NewStringPage();
    else if (IsDelegateArray(m_arrayType))
      number = table.NewDelegatePage();
    else if (!table.NewStructPage(m_elementStruct, number, Construct::Run))
      number = -1;
    if (number < 0 || i >= SlotCount()) {
      // Undo: drop the elements made so far and go back to the old count.
      if (number >= 0) table.DeletePage(number);
      for (int32_t k = std::min(i, SlotCount()) - 1; k >= old; --k) {
        const int32_t cell = Cells()[k];
        Cells()[k] = -1;
        if (cell != -1) table.DeletePage(cell);
      }
      if (SlotCount() > old) m_memory.Resize(old * 4);
      return false;
    }
    Cells()[i] = number;
  }
  return true;
}

bool CPage::ShrinkArray(int32_t count) {
  if (count < 0) return false;
  // An inner level's cells are sub-array pages, owned like string or struct elements.
  if (m_subDims > 0 || ElementOwnsPage(m_arrayType)) {
    for (int32_t i = SlotCount() - 1; i >= count; --i) {
      const int32_t cell = Cells()[i];
      if (cell == -1) continue;
      Cells()[i] = -1;
      if (!m_table->DeletePage(cell)) return false;
    }
  }
  if (count == 0) return false;
  if (count > SlotCount()) return false;
  return m_memory.Resize(count * 4);
}

void CPage::SwapArrayHeader(CPage& other) {
  std::swap(m_subDims, other.m_subDims);
  std::swap(m_arrayType, other.m_arrayType);
  std::swap(m_elementStruct, other.m_elementStruct);
  std::swap(m_rank, other.m_rank);
  std::swap(m_allocated, other.m_allocated);
}

/* ===== CPage: copies ===== */

bool CPage::CopyArrayContents(const CPage& source) {
  if (m_subDims != source.m_subDims || Numof() != source.Numof()) return false;
  CPageManager& table = *m_table;
  const int32_t count = source.Numof();
  for (int32_t i = 0; i < count; ++i) {
    if (m_subDims <= 0 && !ElementOwnsPage(source.m_arrayType)) break;
    CPage* to = table.GetPage(Cells()[i]);
    const CPage* from = table.GetPage(source.Cells()[i]);
    if (!to || !from) return false;
    bool ok;
    if (m_subDims > 0)
      ok = to->CopyArrayContents(*from);
    else if (IsStringArray(source.m_arrayType))
      ok = to->CopyString(*from);
    else if (IsStructArray(source.m_arrayType))
      ok = table.AssignStruct(Cells()[i], source.Cells()[i]);
    else
      ok = to->CopyDelegatePage(*from);
    if (!ok) return false;
  }
  if (m_subDims > 0 || ElementOwnsPage(source.m_arrayType)) return true;
  // Plain elements are copied as raw cells.
  switch (m_arrayType) {
    case VMT_ARRAY_INT:
    case VMT_ARRAY_FLOAT:
    case VMT_ARRAY_FUNCTYPE:
    case VMT_ARRAY_BOOL:
      break;
    default:
      return false;
  }
  if (count > 0) std::copy_n(source.Cells(), count, Cells());
  return true;
}

/* ===== CPageManager: arrays ===== */

bool CPageManager::CloneArray(int32_t source, int32_t& out) {
  const CPage* from = GetPage(source);
  if (!from || from->m_kind != VMPAGE_ARRAY) return false;
  const int32_t n = NewArrayPage(from->m_arrayType, from->m_elementStruct);
  if (n < 0) return false;
  from = GetPage(source);
  CPage* to = GetPage(n);
  to->m_rank = from->m_rank;
  to->m_subDims = from->m_subDims;
  if (from->m_allocated) {
    int32_t sizes[kMaxDimensions] = {};
    if (!from->GetDimensions(sizes) || !to->AllocArray(from->m_rank, sizes, Construct::Skip) ||
        !to->CopyArrayContents(*GetPage(source))) {
      DeletePage(n);
      return false;
    }
  }
  out = n;
  return true;
}

bool CPageManager::CopyArrayRange(CPage& destination, const CPage& source, int32_t sourceIndex,
                                  int32_t destinationIndex, int32_t& count) {
  int64_t s = sourceIndex, d = destinationIndex, c = count;
  if (s < 0) {
    c += s;
    d -= s;
    s = 0;
  }
  if (d < 0) {
    c += d;
    s -= d;
    d = 0;
  }
  if (c > 0) c = std::min({c, int64_t(source.Numof()) - s, int64_t(destination.Numof()) - d});
  if (c <= 0) {
    count = 0;
    return true;
  }
  // Inner levels hold sub-array pages, which cannot be shared between two arrays.
  if (destination.m_subDims != 0 || source.m_subDims != 0) return false;
  const int32_t type = destination.m_arrayType;
  const bool backwards = &destination == &source && s < d && d < s + c;
  for (int64_t k = 0; k < c; ++k) {
    const int64_t step = backwards ? c - 1 - k : k;
    // Struct assignment drops references, which may run destructors that change either array.
    if (s + step >= source.Numof() || d + step >= destination.Numof()) return false;
    if (!StoreElement(*this, destination, type, d + step, source.Cells()[s + step])) return false;
  }
  count = int32_t(c);
  return true;
}

bool CPageManager::FillArray(CPage& page, int32_t start, int32_t& count, int32_t cell) {
  int64_t s = start, c = count;
  if (s < 0) {
    c += s;
    s = 0;
  }
  if (c > 0) c = std::min(c, int64_t(page.Numof()) - s);
  if (c <= 0) {
    count = 0;
    return true;
  }
  // Unlike a range copy, a fill stores no plain value into a reference-typed array.
  const int32_t type = page.m_arrayType;
  if (page.m_subDims != 0 || IsRefValueArray(type)) return false;
  for (int64_t i = s; i < s + c; ++i) {
    if (i >= page.Numof()) return false;  // a destructor changed the array meanwhile
    if (!StoreElement(*this, page, type, i, cell)) return false;
  }
  count = int32_t(c);
  return true;
}

bool CPageManager::ReallocArray(CPage& page, int32_t count) {
  if (page.m_allocated) {
    if (count < 1) return page.FreeArray() && count == 0;
    if (count == page.Numof()) return true;
    return count > page.Numof() ? page.GrowArray(count) : page.ShrinkArray(count);
  }
  if (count < 1) return true;
  const int32_t sizes[1] = {count};
  return page.AllocArray(1, sizes, Construct::Run);
}

bool CPageManager::SwapPageMemory(int32_t a, int32_t b) {
  CPage* pa = GetPage(a);
  CPage* pb = GetPage(b);
  if (!pa || !pb) return false;
  std::swap(pa->m_memory.m_buffer, pb->m_memory.m_buffer);
  std::swap(pa->m_memory.m_size, pb->m_memory.m_size);
  std::swap(pa->m_memory.m_capacity, pb->m_memory.m_capacity);
  std::swap(pa->m_textLength, pb->m_textLength);
  return true;
}

bool CPageManager::SwapArrays(int32_t a, int32_t b) {
  if (!SwapPageMemory(a, b)) return false;
  GetPage(a)->SwapArrayHeader(*GetPage(b));
  return true;
}

/* ===== CPageManager: structs ===== */

bool CPageManager::CopyStruct(CPage& destination, const CPage& source) {
  const StructRecord* record = source.StructDefinition();
  if (!record) return false;
  if (&destination == &source) return true;
  const int32_t members = int32_t(record->members.size());
  if (source.SlotCount() < members || destination.SlotCount() < members) return false;
  for (int32_t i = 0; i < members; ++i) {
    const VariableRecord& member = record->members[size_t(i)];
    const int32_t v = source.Cells()[i];
    const int32_t type = member.type;
    if (IsPlainValueType(type) || IsReferenceType(type)) {
      destination.Cells()[i] = v;  // reference counts are the caller's to fix
      continue;
    }
    CPage* to = GetPage(destination.Cells()[i]);
    const CPage* from = GetPage(v);
    if (!to || !from) return false;
    bool ok = true;
    if (type == VMT_STRING) {
      ok = to->CopyString(*from);
    } else if (type == VMT_STRUCT) {
      // The member's own references are dropped and re-taken like the outer struct's.
      ok = DeleteReferences(*to) && CopyStruct(*to, *from) && AddRefReferences(*to);
    } else if (IsArrayVariableType(type)) {
      ok = to->FreeArray();
      if (ok && from->m_allocated) {
        int32_t sizes[kMaxDimensions] = {};
        to->m_arrayType = type;
        to->m_elementStruct = member.structIndex;
        ok = from->GetDimensions(sizes) && to->AllocArray(from->m_rank, sizes, Construct::Skip) &&
             to->CopyArrayContents(*GetPage(v));
      }
    } else if (type == VMT_DELEGATE) {
      ok = to->CopyDelegatePage(*from);
    } else {
      ok = false;
    }
    if (!ok) return false;
  }
  return true;
}

bool CPageManager::CloneStruct(int32_t source, int32_t structNumber, int32_t& out) {
  if (!IsLive(source)) return false;
  int32_t n = -1;
  if (!NewStructPage(structNumber, n, Construct::Skip)) return false;
  if (!CopyStruct(*GetPage(n), *GetPage(source)) || !AddRefReferences(*GetPage(n))) {
    DeletePage(n);
    return false;
  }
  out = n;
  return true;
}

bool CPageManager::AssignStruct(int32_t destination, int32_t source) {
  if (!IsLive(destination) || !IsLive(source)) return false;
  if (destination == source) return true;  // dropping its references first would lose them
  // The source may live only through a reference the destination is about to drop.
  AddRefPage(source);
  const bool ok = DeleteReferences(*GetPage(destination)) &&
                  CopyStruct(*GetPage(destination), *GetPage(source)) &&
                  AddRefReferences(*GetPage(destination));
  const bool released = DeletePage(source);
  return ok && released;
}

}  // namespace halm3vm
