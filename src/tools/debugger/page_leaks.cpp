// The page-leak search: references counted over the heap, compared with the VM's counts.
#include "tools/debugger/page_leaks.h"

#include <cstring>

#include "platform/codepage.h"
#include "platform/format_string.h"
#include "platform/memory.h"
#include "tools/debugger/var_document.h"
#include "vm/vm_debug_interface.h"

namespace dpvariable {

namespace {

// Finds heap pages whose reference count in the VM differs from the references met by walking the
// heap. FindPageLeaks starts one CPageCounter at the global page, then at the pages of the call
// frames and this-objects, and compares at the end. In the counter, CountFrom drives the walk:
// Reach counts a page and queues it on its first visit, and ReadPage chooses by page kind how its
// cells are read, which leads back to Reach. The counts are shared by all starts, so a page
// reached from two of them is counted twice but read once.
enum class CellKind { kPage, kPlain, kUnknown };

CellKind KindOfCell(int32_t type) {
  if ((type >= 12 && type <= 25) || (type >= 30 && type <= 32) || (type >= 50 && type <= 52) ||
      type == 63 || (type >= 66 && type <= 68))
    return CellKind::kPage;
  if (type == 0 || type == 10 || type == 11 || type == 26 || type == 27 || type == 47)
    return CellKind::kPlain;
  // A type in neither list fails the walk instead of being skipped, because a reference missed
  // here would show up as a false difference in the report.
  return CellKind::kUnknown;
}

int32_t CellOf(const uint8_t* data, int32_t i) {
  int32_t cell = 0;
  std::memcpy(&cell, data + size_t(i) * 4, 4);
  return cell;
}

}  // namespace

CPageCounter::CPageCounter(IVMDebugPage* pages, IVMDebugZubFile* names)
    : m_pages(pages), m_names(names) {
  // Without a page interface the table is empty, and a negative page count is taken as zero before
  // it is converted to an unsigned size.
  const int32_t count = pages ? pages->GetNumofPage() : 0;
  m_counts.assign(size_t(count > 0 ? count : 0), 0);
}

bool CPageCounter::CountFrom(int32_t page) {
  // The starting reference is counted even when the page was read in an earlier call; nothing is
  // queued then and the loop ends at once.
  if (!m_pages || !m_names || !Reach(page)) return false;
  while (!m_pending.empty()) {
    // The number is copied and popped before the page is read, because reading can push further
    // pages onto the same list.
    const int32_t next = m_pending.back();
    m_pending.pop_back();
    if (!ReadPage(next)) {
      // The unread pages are dropped, but the counts made so far stay, so after a failure they are
      // incomplete and must not be compared.
      m_pending.clear();
      return false;
    }
  }
  return true;
}

bool CPageCounter::Reach(int32_t page) {
  if (page < 0 || size_t(page) >= m_counts.size()) return false;
  // Only the step from 0 to 1 queues the page, which is what ends a cycle: starting at A, with A
  // and B holding each other, A ends at 2 and B at 1, both read once.
  if (m_counts[size_t(page)]++ == 0) m_pending.push_back(page);
  return true;
}

bool CPageCounter::ReadPage(int32_t page) {
  switch (m_pages->GetPageKind(page)) {
    case 0:
      return ReadTypedCells(page, m_names->GetNumofGlobal(),
                            [this](int32_t i) { return m_names->GetGlobalType(i); });
    case 1: {
      const int32_t function = m_pages->GetPageOwner(page);
      return ReadTypedCells(page, m_names->GetNumofLocal(function), [this, function](int32_t i) {
        return m_names->GetLocalType(function, i);
      });
    }
    case 4: {
      const int32_t structIndex = m_pages->GetPageStruct(page);
      return ReadTypedCells(
          page, m_names->GetNumofMember(structIndex),
          [this, structIndex](int32_t i) { return m_names->GetMemberType(structIndex, i); });
    }
    case 3:
      return ReadArray(page);
    case 2:  // strings and delegates hold no page numbers
    case 5:
      return true;
    default:
      return false;
  }
}

template <typename TypeOf>
bool CPageCounter::ReadTypedCells(int32_t page, int32_t count, TypeOf typeOf) {
  // A page without typed cells succeeds before its memory is asked for, so it needs none.
  if (count <= 0) return true;
  IMemory* memory = m_pages->GetPageMemory(page);
  // Cells are four bytes, so three types need exactly 12 bytes. The product is taken in 64 bits so
  // that a large count cannot overflow.
  if (!memory || int64_t(memory->GetSize()) != int64_t(count) * 4) return false;
  const auto* data = static_cast<const uint8_t*>(memory->GetPtr());
  if (!data) return false;
  for (int32_t i = 0; i < count; ++i) {
    switch (KindOfCell(typeOf(i))) {
      case CellKind::kPage:
        // A cell of -1 refers to no page and is passed over; another number outside the table
        // makes Reach fail, and the walk with it.
        if (const int32_t cell = CellOf(data, i); cell != -1 && !Reach(cell)) return false;
        break;
      case CellKind::kPlain:
        break;
      case CellKind::kUnknown:
        return false;
    }
  }
  return true;
}

bool CPageCounter::ReadArray(int32_t page) {
  IMemory* memory = m_pages->GetPageMemory(page);
  if (!memory || memory->GetSize() <= 0) return true;
  const auto* data = static_cast<const uint8_t*>(memory->GetPtr());
  if (!data) return false;
  const int32_t cells = memory->GetSize() / 4;
  const int32_t subDims = m_pages->GetArrayDimension(page);
  // At 0 or -1 the element type decides what the cells hold. With any other value the cells are
  // taken as page numbers without looking at the type.
  if (subDims == 0 || subDims == -1) {
    switch (m_pages->GetArrayType(page)) {
      case 14:
      case 15:
      case 30:
      case 50:
      case 66:
        return true;
      case 16:
      case 17:
        break;  // one page per cell, none of them -1
      default:
        return false;
    }
  }
  for (int32_t i = 0; i < cells; ++i)
    if (!Reach(CellOf(data, i))) return false;
  return true;
}

bool CVarDocument::FindPageLeaks(std::string& report) {
  report.clear();
  // This failure leaves the report empty, while a failed count puts a message in it.
  if (!m_page || !m_zubFile) return false;
  CPageCounter counter(m_page, m_zubFile);
  if (!counter.CountFrom(m_page->GetGlobalPage())) {
    report = platform::Sys("ページカウントに失敗しました");
    return false;
  }
  const int32_t callDepth = m_page->GetCallDepth();
  for (int32_t d = 0; d < callDepth; ++d) {
    const int32_t page = m_page->GetCallPage(d);
    // A frame without a page has -1 and is skipped; passing it on would make Reach fail.
    if (page != -1 && !counter.CountFrom(page)) {
      report = platform::Sys("関数スタックのカウントに失敗しました");
      return false;
    }
  }
  const int32_t thisDepth = m_page->GetNumofThisPage();
  for (int32_t d = 0; d < thisDepth; ++d) {
    const int32_t page = m_page->GetThisStackPage(d);
    if (page != -1 && !counter.CountFrom(page)) {
      report = platform::Sys("構造体ページスタックのカウントに失敗しました");
      return false;
    }
  }
  const std::vector<int64_t>& counts = counter.GetCounts();
  for (size_t page = 0; page < counts.size(); ++page) {
    // Pages of kind -1 take no part in the comparison, whatever their counts.
    if (m_page->GetPageKind(int32_t(page)) == -1) continue;
    const int32_t refCount = m_page->GetReferenceCount(int32_t(page));
    // A page the walk never reached has a count of 0, so page 7 with a VM count of 2 is reported
    // as "Page 7 : Ref 2 != 0".
    if (refCount != counts[page])
      report += FormatString("Page %d : Ref %d != %lld\r\n", int32_t(page), refCount,
                             static_cast<long long>(counts[page]));
  }
  return report.empty();
}

}  // namespace dpvariable
