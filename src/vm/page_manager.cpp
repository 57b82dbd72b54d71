// The page table: numbers, pooled page objects, serials, page creation and reference dropping.
#include "vm/page_manager.h"

#include <algorithm>
#include <new>
#include <vector>

#include "platform/codepage.h"
#include "platform/message_box.h"
#include "vm/zub_file.h"

namespace halm3vm {

namespace {

// Struct members and struct array elements are built recursively; a program whose structs
// contain themselves would otherwise recurse until the stack runs out.
constexpr int kMaxStructNesting = 256;

}  // namespace

// Pairs page numbers with page objects, builds each kind of page on top of that pair, and counts
// the references that cells hold on other pages. Creation goes through CreatePage, which takes a
// number from the free stack or the table's end and an object from the pool or the heap; if
// filling the page then fails, DiscardNewPage gives both back. Structs and globals may run script
// constructors through the runner, and these can create or drop pages, so a page is looked up by
// number again afterwards. The table owns its objects until Clear deletes them.
CPageManager::CPageManager(const CZubFile* program, IMethodRunner* runner)
    : m_program(program), m_runner(runner) {}

CPageManager::~CPageManager() { Clear(); }

/* ===== numbers, objects, serials ===== */

int32_t CPageManager::AllocPageNumber() {
  if (m_freeNumbers.m_count > 0) {
    const int32_t n = m_freeNumbers[--m_freeNumbers.m_count];
    // The cast turns a negative number into a huge one, so one comparison refuses both ends of the
    // range. An occupied entry is refused too, because storing there would lose the live page.
    if (uint32_t(n) >= uint32_t(m_pages.size()) || m_pages[size_t(n)]) {
      ErrorBox("%s", platform::Sys("ページNULLチェックエラー"));
      return -1;
    }
    return n;
  }
  // Reached only with the free stack empty, when the table can grow no other way than at its end.
  if (m_pages.size() >= size_t(kMaxPages)) return -1;
  try {
    m_pages.push_back(nullptr);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return int32_t(m_pages.size() - 1);
}

CPage* CPageManager::TakePageObject(int32_t kind) {
  if (m_pooled == 0) {
    CPage* page = new (std::nothrow) CPage(kind, this);
    if (!page) return nullptr;
    // A constructor has no return value, so the buffer size shows whether the string's first byte
    // was obtained: anything but 1 means it was not.
    if (kind == VMPAGE_STRING && page->m_memory.m_size != 1) {
      delete page;
      return nullptr;
    }
    return page;
  }
  CPage* page = m_pool[--m_pooled];
  if (!page->Reinit(kind)) {
    // The object has already left the pool and is in no table entry, so nothing else would free
    // it.
    delete page;
    return nullptr;
  }
  return page;
}

int32_t CPageManager::CreatePage(int32_t kind) {
  const int32_t n = AllocPageNumber();
  if (n < 0) return -1;
  CPage* page = TakePageObject(kind);
  if (!page) {
    // The entry is still null, so the number can go straight back; otherwise it would stay unused
    // until the free stack is rebuilt.
    m_freeNumbers.PushBack(n);
    return -1;
  }
  m_pages[size_t(n)] = page;
  return n;
}

// Ignores the reference count. The pages named by the cells go first, while the number still leads
// to this page, since DeleteSlotPages finds it by number. The entry is emptied before the number
// returns to the free stack, as AllocPageNumber refuses a number whose entry is occupied.
void CPageManager::DiscardNewPage(int32_t number) {
  CPage* page = GetPage(number);
  if (!page) return;
  // No destructor: the object was never completely built.
  if (page->m_kind == VMPAGE_ARRAY)
    page->FreeArray();
  else if (page->m_kind != VMPAGE_STRING && page->m_kind != VMPAGE_DELEGATE)
    DeleteSlotPages(number);
  m_pages[size_t(number)] = nullptr;
  RecyclePageObject(page);
  m_freeNumbers.PushBack(number);
}

bool CPageManager::AddRefPage(int32_t number) {
  CPage* page = GetPage(number);
  if (!page) return false;
  ++page->m_refCount;
  return true;
}

int32_t CPageManager::LivePageCount() const {
  int32_t count = 0;
  for (const CPage* page : m_pages) count += page != nullptr;
  return count;
}

/* ===== creating pages ===== */

int32_t CPageManager::NewStringPage() { return CreatePage(VMPAGE_STRING); }

int32_t CPageManager::NewStringPageFrom(std::string_view text) {
  const int32_t n = CreatePage(VMPAGE_STRING);
  if (n < 0) return -1;
  if (!m_pages[size_t(n)]->SetString(text)) {
    DiscardNewPage(n);
    return -1;
  }
  return n;
}

int32_t CPageManager::DuplicateStringPage(int32_t source) {
  // A missing source is refused before a number or object is taken, so there is nothing to undo.
  if (!IsLive(source)) return -1;
  const int32_t n = CreatePage(VMPAGE_STRING);
  if (n < 0) return -1;
  if (!m_pages[size_t(n)]->CopyString(*GetPage(source))) {
    DiscardNewPage(n);
    return -1;
  }
  return n;
}

int32_t CPageManager::NewDelegatePage() { return CreatePage(VMPAGE_DELEGATE); }

int32_t CPageManager::NewArrayPage(int32_t arrayType, int32_t elementStruct) {
  const int32_t n = CreatePage(VMPAGE_ARRAY);
  if (n < 0) return -1;
  CPage* page = m_pages[size_t(n)];
  page->m_arrayType = arrayType;
  page->m_elementStruct = elementStruct;
  return n;
}

bool CPageManager::NewStructPage(int32_t structNumber, int32_t& out, Construct constructors) {
  if (!m_program || structNumber < 0 || structNumber >= m_program->StructCount()) return false;
  // Suppose A has a member B and B has a member A: the calls enter at depth 0, 1, 2 and so on, and
  // the one entering at 256 is refused. Each level whose building fails as a result discards its
  // own page.
  if (m_structNesting >= kMaxStructNesting) return false;
  const StructRecord& record = m_program->Structs()[size_t(structNumber)];
  const int32_t n = CreatePage(VMPAGE_STRUCT);
  if (n < 0) return false;
  ++m_structNesting;
  const bool built = m_pages[size_t(n)]->InitFromVariables(
      record.members.data(), int32_t(record.members.size()),
      m_program->StructOwnerBase() + structNumber, constructors);
  // Lowered before the result is looked at, so the failure return leaves the depth balanced as
  // well.
  --m_structNesting;
  if (!built) {
    DiscardNewPage(n);
    return false;
  }
  // The struct's own constructor runs last, when its cells are already set up. A number of -1
  // means there is none; with one but no runner, the creation fails.
  if (constructors == Construct::Run && record.constructor != -1) {
    if (!m_runner || !m_runner->RunMethod(n, record.constructor)) {
      // A failed constructor may have handed the page out already; only our own count goes.
      CPage* page = GetPage(n);
      // With a count of 1 nobody else holds the page and it is discarded without its destructor.
      // With a count of 3 it drops to 2 and the page lives on under its number. A null page means
      // the script already dropped it.
      if (page && page->m_refCount == 1)
        DiscardNewPage(n);
      else if (page)
        --page->m_refCount;
      return false;
    }
  }
  out = n;
  return true;
}

bool CPageManager::NewLocalPage(const CFunction& function, int32_t& out, int32_t thisPage) {
  const int32_t n = CreatePage(VMPAGE_LOCAL);
  if (n < 0) return false;
  CPage* page = m_pages[size_t(n)];
  // Only the number is stored; no count is added to that page here.
  page->m_thisPage = thisPage;
  if (!page->InitLocals(int32_t(function.m_variables.size()), function.m_variables.data(),
                        function.m_index)) {
    DiscardNewPage(n);
    return false;
  }
  out = n;
  return true;
}

bool CPageManager::NewGlobalPage(int32_t& out) {
  if (!m_program) return false;
  const int32_t n = CreatePage(VMPAGE_GLOBAL);
  if (n < 0) return false;
  // Set before the build, because constructors of global structs run during it and GlobalPage must
  // already answer with this number. A failed build resets it to -1 before the number is freed.
  m_globalPage = n;
  const auto& globals = m_program->Globals();
  if (!m_pages[size_t(n)]->InitFromVariables(globals.data(), int32_t(globals.size()),
                                             m_program->GlobalsOwner(), Construct::Run)) {
    m_globalPage = -1;
    DiscardNewPage(n);
    return false;
  }
  out = n;
  return true;
}

/* ===== dropping references ===== */

bool CPageManager::CallDestructor(int32_t number) {
  const CPage* page = GetPage(number);
  const StructRecord* record = page ? page->StructDefinition() : nullptr;
  if (!record) return false;
  // Having no destructor is a success, while a page without a struct definition, or a destructor
  // without a runner, is a failure.
  if (record->destructor == -1) return true;
  return m_runner && m_runner->RunMethod(number, record->destructor);
}

// Reference cells own one count on the page they name. Delegate references (67, 68) are counted
// like every other reference, so that copying and dropping a struct keeps their pages balanced.
bool CPageManager::AddRefReferences(CPage& page) {
  const int32_t count = std::min(page.SlotCount(), page.m_slotTypes.m_count);
  for (int32_t i = 0; i < count; ++i) {
    if (!IsReferenceType(page.m_slotTypes[i])) continue;
    // A cell of -1 finds no page and is skipped. A page named by two cells gains two counts, one
    // for each.
    CPage* target = GetPage(page.Cells()[i]);
    if (target) ++target->m_refCount;
  }
  return true;
}

bool CPageManager::DeleteReferences(CPage& page) {
  const int32_t count = std::min(page.SlotCount(), page.m_slotTypes.m_count);
  for (int32_t i = count - 1; i >= 0; --i) {
    if (!IsReferenceType(page.m_slotTypes[i])) continue;
    // The cells are fetched anew on each turn, since deleting a page can run a destructor that
    // changes memory.
    const int32_t cell = page.Cells()[i];
    if (cell == -1) continue;
    // Cleared before the delete, so that script code run by it no longer sees this reference and a
    // later walk cannot drop the same count twice. If the delete fails, the cells below this one
    // keep their references.
    page.Cells()[i] = -1;
    if (IsLive(cell) && !DeletePage(cell)) return false;
  }
  return true;
}

/* ===== cells ===== */

bool CPageManager::GetCell(int32_t page, int32_t slot, int32_t& out) const {
  const CPage* p = GetPage(page);
  return p && p->GetSlot(slot, out);
}

bool CPageManager::SetCell(int32_t page, int32_t slot, int32_t cell) {
  CPage* p = GetPage(page);
  return p && p->SetSlot(slot, cell);
}

bool CPageManager::SetCellPair(int32_t page, int32_t slot, int32_t first, int32_t second) {
  CPage* p = GetPage(page);
  if (!p || !p->ValidSlot(slot) || !p->ValidSlot(slot + 1)) return false;
  p->SetSlotUnchecked(slot, first);
  p->SetSlotUnchecked(slot + 1, second);
  return true;
}

/* ===== the whole table ===== */

void CPageManager::ForgetLightTypes() {
  for (CPage* page : m_pages)
    if (page) page->m_lightTypes = -1;
  // Pooled objects matter as much as live ones: TakeLightLocalPage compares m_lightTypes with the
  // function's number and leaves the slot types unwritten on a match, so a stale value would give
  // a new function old types.
  for (int i = 0; i < m_pooled; ++i) m_pool[i]->m_lightTypes = -1;
}

// Deletes the objects outright, live and pooled, without following reference counts or calling
// script destructors.
void CPageManager::Clear() {
  for (CPage*& page : m_pages) {
    delete page;
    page = nullptr;
  }
  m_pages.clear();
  for (int i = 0; i < m_pooled; ++i) delete m_pool[i];
  m_pooled = 0;
  m_freeNumbers.Resize(0);
}

// Takes ownership of the raw pointers. Until RebuildFreeNumbers is called the free stack is empty,
// so null entries are not reused and PageRoom counts them as taken.
void CPageManager::ReplaceAll(std::vector<CPage*> pages, int32_t globalPage, int32_t nextSerial) {
  Clear();
  m_pages = std::move(pages);
  m_globalPage = globalPage;
  m_nextSerial = nextSerial;
}

void CPageManager::RebuildFreeNumbers() {
  m_freeNumbers.Resize(0);
  // Pushed in rising order and popped from the end: with entries 2 and 5 empty, 5 is handed out
  // first.
  for (size_t i = 0; i < m_pages.size(); ++i)
    if (!m_pages[i]) m_freeNumbers.PushBack(int32_t(i));
}

int64_t CPageManager::GetTotalMemorySize() const {
  int64_t total = 0;
  for (const CPage* page : m_pages) {
    if (!page) continue;
    // A string counts its bytes and the terminator, so "abc" adds 4; other kinds add their memory
    // size in use, not its capacity. Pooled objects are left out.
    total += page->m_kind == VMPAGE_STRING ? int64_t(page->ByteLength()) + 1
                                           : int64_t(page->m_memory.m_size);
  }
  return total;
}

}  // namespace halm3vm
