// Dropping references: DeletePage and the end-of-program release walk, run over a work list so
// that destructors run once each and deep chains of objects need no native recursion.
#include <vector>

#include "platform/codepage.h"
#include "platform/message_box.h"
#include "vm/page_manager.h"
#include "vm/zub_file.h"

namespace halm3vm {

namespace {

bool IsStructArrayType(int32_t type) {
  return type == VMT_ARRAY_STRUCT || type == VMT_REF_ARRAY_STRUCT;
}

}  // namespace

bool CPageManager::DeletePage(int32_t number) { return Drop(number, DropStep::Delete); }

bool CPageManager::ReleasePage(int32_t number) { return Drop(number, DropStep::Release); }

bool CPageManager::DropMethodHold(int32_t number) {
  CPage* page = GetPage(number);
  if (!page) return false;
  if (page->m_refCount > 1) {
    --page->m_refCount;
    return true;
  }
  if (page->m_life != PageLife::Live) {
    // Whoever began the destruction finishes it; the walk leaves its pages at 0.
    if (page->m_refCount > 0) --page->m_refCount;
    return true;
  }
  return DeletePage(number);
}

bool CPageManager::DeleteSlotPages(int32_t number) {
  std::vector<PendingDrop> work;
  return QueueCells(number, DropStep::Delete, DropScope::Cells, work) && RunDrops(work);
}

bool CPageManager::ReleaseSlotPages(int32_t number) {
  std::vector<PendingDrop> work;
  return QueueCells(number, DropStep::Release, DropScope::Cells, work) && RunDrops(work);
}

bool CPageManager::ReleaseGlobalPage() {
  if (m_globalPage == -1) return true;
  if (!ReleaseSlotPages(m_globalPage)) return false;
  m_globalPage = -1;
  return true;
}

bool CPageManager::Drop(int32_t number, DropStep step) {
  std::vector<PendingDrop> work;
  return BeginDrop(number, step, work) && RunDrops(work);
}

bool CPageManager::BeginDrop(int32_t number, DropStep step, std::vector<PendingDrop>& work) {
  CPage* page = GetPage(number);
  if (!page) return false;
  if (step == DropStep::Delete) {
    if (page->m_life == PageLife::Emptied && page->m_refCount == 1) {
      // Kept alive by its own destructor; its last owner goes now.
      FreePage(number);
      return true;
    }
    if (page->m_life != PageLife::Live || page->m_refCount != 1) {
      if (page->m_refCount > 0) --page->m_refCount;
      return true;
    }
  } else if (step == DropStep::Release) {
    const int32_t count = --page->m_refCount;
    if (count < 0) {
      return ErrorBox(platform::Sys("ReleasePage(%d)で参照カウンタが【 %d 】です"), number, count);
    }
    if (count > 0 || page->m_life != PageLife::Live) return true;
  } else if (page->m_life != PageLife::Live) {
    return true;
  }
  page->m_life = PageLife::Destructing;
  const int32_t serial = page->m_serial;
  switch (page->m_kind) {
    case VMPAGE_STRUCT:
      if (!CallDestructor(number)) return false;
      // The destructor ran script code: the page is fetched again by number.
      page = GetPage(number);
      if (!page || page->m_serial != serial)
        return m_runner ? m_runner->ReportPageChanged(number) : false;
      break;
    case VMPAGE_GLOBAL:
      if (step == DropStep::Delete && !ReleaseGlobalPage()) return false;
      return FinishDrop(PendingDrop{number, page->m_serial, -1, step, DropScope::Page});
    case VMPAGE_LOCAL:
    case VMPAGE_ARRAY:
      break;
    case VMPAGE_STRING:
    case VMPAGE_DELEGATE:
      return FinishDrop(PendingDrop{number, page->m_serial, -1, step, DropScope::Page});
    default:
      return false;
  }
  return QueueCells(number, step, DropScope::Page, work);
}

bool CPageManager::QueueCells(int32_t number, DropStep step, DropScope scope,
                              std::vector<PendingDrop>& work) {
  const CPage* page = GetPage(number);
  if (!page) return false;
  int32_t next = page->SlotCount() - 1;
  if (page->m_kind == VMPAGE_ARRAY) {
    // Only levels whose cells own pages are walked; the release walk enters struct elements and
    // inner levels only, as strings in arrays need nothing done there.
    const bool owning = page->m_subDims > 0 || page->ElementsOwnPages();
    const bool walked =
        step == DropStep::Delete
            ? owning
            : page->m_subDims > 0 || (page->m_subDims == 0 && IsStructArrayType(page->m_arrayType));
    if (!page->m_allocated || !walked) next = -1;
  }
  work.push_back(PendingDrop{number, page->m_serial, next, step, scope});
  return true;
}

bool CPageManager::NextCell(PendingDrop& entry, CPage& page, int32_t& cell) {
  cell = -1;
  // A destructor may have shrunk the page meanwhile: cells are read just before they are used.
  if (entry.next >= page.SlotCount()) entry.next = page.SlotCount() - 1;
  const bool slots = page.m_kind != VMPAGE_ARRAY;
  while (entry.next >= 0 && cell == -1) {
    const int32_t i = entry.next--;
    if (slots) {
      if (i >= page.m_slotTypes.m_count) continue;
      const int32_t type = page.m_slotTypes[i];
      if (IsPlainValueType(type)) continue;
      if (!IsPageCellType(type)) return false;
    }
    cell = page.Cells()[i];
    if (cell != -1 && entry.step == DropStep::Delete) page.Cells()[i] = -1;
  }
  return true;
}

bool CPageManager::RunDrops(std::vector<PendingDrop>& work) {
  bool ok = true;
  while (!work.empty()) {
    PendingDrop& top = work.back();
    CPage* page = GetPage(top.number);
    if (!page || page->m_serial != top.serial) {
      const int32_t number = top.number;
      work.clear();
      return m_runner ? m_runner->ReportPageChanged(number) : false;
    }
    int32_t cell = -1;
    if (!NextCell(top, *page, cell)) {
      // A slot of unknown type: the delete stops, the release walk goes on with the rest.
      if (top.step == DropStep::Delete) return false;
      ok = false;
      continue;
    }
    if (cell == -1) {
      const PendingDrop done = top;
      work.pop_back();
      if (done.scope == DropScope::Page && !FinishDrop(done)) return false;
      continue;
    }
    DropStep childStep = top.step;
    if (top.step != DropStep::Delete)
      childStep = page->m_kind == VMPAGE_ARRAY ? DropStep::ReleaseHeld : DropStep::Release;
    // BeginDrop may run a destructor and push onto the list: top is not used after it.
    if (!BeginDrop(cell, childStep, work)) {
      if (childStep == DropStep::Delete) return false;
      ok = false;
    }
  }
  return ok;
}

bool CPageManager::FinishDrop(const PendingDrop& entry) {
  CPage* page = GetPage(entry.number);
  if (!page || page->m_serial != entry.serial)
    return m_runner ? m_runner->ReportPageChanged(entry.number) : false;
  page->m_life = PageLife::Emptied;
  if (entry.step != DropStep::Delete) return true;
  if (page->m_kind == VMPAGE_ARRAY && page->m_allocated) {
    page->m_allocated = false;
    if (!page->m_memory.Resize(0)) return false;
  }
  // A destructor that stored a reference to its object elsewhere keeps the emptied page alive.
  if (--page->m_refCount > 0) return true;
  FreePage(entry.number);
  return true;
}

void CPageManager::FreePage(int32_t number) {
  CPage* page = GetPage(number);
  if (!page) return;
  m_pages[size_t(number)] = nullptr;
  RecyclePageObject(page);
  m_freeNumbers.PushBack(number);
}

}  // namespace halm3vm
