// The VM's page table: page numbers, the pool of page objects, serial numbers, and the page
// operations that create, copy and drop pages with their reference counts.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/memory.h"
#include "vm/page.h"

namespace halm3vm {

class CZubFile;
class CFunction;

// Runs a struct's constructor or destructor to its end (a nested run of the interpreter). The VM
// supplies it; without one, a struct that has a constructor or destructor cannot be built or
// dropped.
class IMethodRunner {
 public:
  virtual ~IMethodRunner() = default;
  virtual bool RunMethod(int32_t structPage, int32_t function) = 0;
  // Stops the script: the page being destructed was replaced while its destructor ran. False.
  virtual bool ReportPageChanged(int32_t page) {
    (void)page;
    return false;
  }
};

/*
 * Page numbers index m_pages directly; an empty entry is null. Freed numbers go onto a stack and
 * the most recently freed one is reused first. Released page objects go to a pool of at most
 * kPoolSize and keep their buffers' capacity, so temporary strings cost no allocation in the
 * steady state. Serial numbers run 1 to kSerialLimit - 1 and wrap; a delegate entry compares
 * serials to tell a reused page number from the object it was bound to.
 *
 * Constructors and destructors run script code, which may create and drop pages: no pointer into
 * m_pages and no page's cell pointer is held across such a call.
 */
class CPageManager {
 public:
  static constexpr int kPoolSize = 32;
  // The most pages that may be live at once. A program asking for more (a huge array of strings
  // or structs, very broad structs made in a loop) gets a refusal it can report, instead of
  // running the process out of memory.
  static constexpr int32_t kMaxPages = 1 << 23;
  static constexpr int32_t kSerialLimit = 10000000;

  explicit CPageManager(const CZubFile* program, IMethodRunner* runner = nullptr);
  ~CPageManager();
  CPageManager(const CPageManager&) = delete;
  CPageManager& operator=(const CPageManager&) = delete;

  const CZubFile* Program() const { return m_program; }
  void SetMethodRunner(IMethodRunner* runner) { m_runner = runner; }

  /* ===== page numbers and objects ===== */

  // A free number (its entry empty), or -1 after the box "ページNULLチェックエラー".
  int32_t AllocPageNumber();
  CPage* GetPage(int32_t number) const {
    return uint32_t(number) < uint32_t(m_pages.size()) ? m_pages[size_t(number)] : nullptr;
  }
  // The page when it is a string page: a number naming any other kind counts as missing, so
  // that no string operation reads or writes another page's memory as text.
  CPage* GetStringPage(int32_t number) const {
    CPage* page = GetPage(number);
    return page && page->m_kind == VMPAGE_STRING ? page : nullptr;
  }
  bool IsLive(int32_t number) const { return GetPage(number) != nullptr; }
  bool AddRefPage(int32_t number);
  int32_t TableSize() const { return int32_t(m_pages.size()); }
  // The next serial to be handed out, and the number of live pages.
  int32_t NextSerial() const { return m_nextSerial; }
  void SetNextSerial(int32_t serial) { m_nextSerial = serial; }
  int32_t TakeSerial() {
    if (m_nextSerial >= kSerialLimit || m_nextSerial < 1) m_nextSerial = 1;
    return m_nextSerial++;
  }
  int32_t LivePageCount() const;
  // How many more pages may be made.
  int64_t PageRoom() const {
    return int64_t(kMaxPages) - (int64_t(m_pages.size()) - m_freeNumbers.m_count);
  }
  int PooledCount() const { return m_pooled; }

  /* ===== creating pages ===== */

  int32_t NewStringPage();
  int32_t NewStringPageFrom(std::string_view text);
  int32_t DuplicateStringPage(int32_t source);
  int32_t NewDelegatePage();
  // An empty, unallocated array page of the type.
  int32_t NewArrayPage(int32_t arrayType, int32_t elementStruct);
  bool NewStructPage(int32_t structNumber, int32_t& out, Construct constructors);
  bool NewLocalPage(const CFunction& function, int32_t& out, int32_t thisPage = -1);
  /*
   * The light frame path of a function whose variables are all plain values: the next free
   * number and the next pooled object become the function's local page with the header, serial
   * and memory size NewLocalPage gives it. The caller then writes the cells, and the slot types
   * when the object does not hold this function's already (m_lightTypes; writeTypes). False,
   * with nothing taken, unless the pool's next object has room for the slots and the next free
   * number's entry is empty.
   */
  bool TakeLightLocalPage(int32_t owner, int32_t count, int32_t& numberOut, CPage*& pageOut,
                          bool& writeTypes) {
    if (m_pooled <= 0 || m_freeNumbers.m_count <= 0) return false;
    CPage* page = m_pool[m_pooled - 1];
    const int32_t bytes = count * 4;
    writeTypes = page->m_lightTypes != owner;
    if ((bytes != 0 && page->m_memory.m_capacity <= bytes) ||
        (writeTypes && page->m_slotTypes.m_capacity < count))
      return false;
    const int32_t number = m_freeNumbers.m_buffer[m_freeNumbers.m_count - 1];
    if (uint32_t(number) >= uint32_t(m_pages.size()) || m_pages[size_t(number)]) return false;
    --m_freeNumbers.m_count;
    --m_pooled;
    page->m_kind = VMPAGE_LOCAL;
    page->m_refCount = 1;
    page->ResetHeader();
    page->m_serial = TakeSerial();
    page->m_owner = owner;
    page->m_memory.m_size = bytes;
    m_pages[size_t(number)] = page;
    numberOut = number;
    pageOut = page;
    return true;
  }
  // Drops a live local page of one reference and plain slots as DeletePage does: entry emptied,
  // object back to the pool (or deleted when the pool is full), number onto the free stack.
  void DeleteLightLocalPage(int32_t number, CPage* page) {
    page->m_life = PageLife::Emptied;
    page->m_refCount = 0;
    m_pages[size_t(number)] = nullptr;
    RecyclePageObject(page);
    if (m_freeNumbers.m_count < m_freeNumbers.m_capacity) [[likely]]
      m_freeNumbers.m_buffer[m_freeNumbers.m_count++] = number;
    else
      m_freeNumbers.PushBack(number);
  }
  // Light types name functions of the program they were written for: forgotten on every page
  // object when the program's code is decoded again.
  void ForgetLightTypes();

  // The global page, built from the program's globals with constructors called; the number is
  // remembered as the global page.
  bool NewGlobalPage(int32_t& out);
  int32_t GlobalPage() const { return m_globalPage; }

  /* ===== dropping references ===== */

  /*
   * Destruction runs once per object. When a page's last owner goes (DeletePage at a count of 1,
   * ReleasePage at 0) the page is marked Destructing, its destructor runs, the pages it owns are
   * dropped, and it is marked Emptied (and freed by DeletePage). A marked page is never destructed
   * again, and the hold a method frame keeps on `this` (DropMethodHold) never counts as the last
   * owner of a marked page. Pages are dropped through a work list, not by recursion, so a long
   * chain of objects cannot exhaust the native stack; destructors run in the order of a
   * depth-first walk over the cells, last cell first.
   */
  bool DeletePage(int32_t number);
  // The destruct walk that never frees: counts go down, destructors run, pages stay.
  bool ReleasePage(int32_t number);
  // The hold a method frame took on its object goes; the page is deleted only when the frame
  // was its last owner and its destruction has not begun.
  bool DropMethodHold(int32_t number);
  bool DeleteSlotPages(int32_t number);
  bool ReleaseSlotPages(int32_t number);
  bool ReleaseGlobalPage();
  bool CallDestructor(int32_t number);
  bool AddRefReferences(CPage& page);
  bool DeleteReferences(CPage& page);

  /* ===== cells ===== */

  bool GetCell(int32_t page, int32_t slot, int32_t& out) const;
  bool SetCell(int32_t page, int32_t slot, int32_t cell);
  // Both slots are checked before either is written.
  bool SetCellPair(int32_t page, int32_t slot, int32_t first, int32_t second);

  /* ===== arrays and structs (array_page.cpp) ===== */

  bool CopyStruct(CPage& destination, const CPage& source);
  bool CloneStruct(int32_t source, int32_t structNumber, int32_t& out);
  bool AssignStruct(int32_t destination, int32_t source);
  bool CloneArray(int32_t source, int32_t& out);
  bool CopyArrayRange(CPage& destination, const CPage& source, int32_t sourceIndex,
                      int32_t destinationIndex, int32_t& count);
  bool FillArray(CPage& page, int32_t start, int32_t& count, int32_t cell);
  bool ReallocArray(CPage& page, int32_t count);
  bool SwapPageMemory(int32_t a, int32_t b);
  bool SwapArrays(int32_t a, int32_t b);

  /* ===== the whole table ===== */

  void Clear();
  // Clears the table and takes these page objects (null entries empty) as the whole table, as a
  // resume snapshot left it. The free numbers are rebuilt by the caller.
  void ReplaceAll(std::vector<CPage*> pages, int32_t globalPage, int32_t nextSerial);
  void RebuildFreeNumbers();
  int64_t GetTotalMemorySize() const;

 private:
  friend class CPage;

  // A page object of the kind from the pool or new; null when a string page's byte cannot be had.
  CPage* TakePageObject(int32_t kind);
  void RecyclePageObject(CPage* page) {
    if (m_pooled < kPoolSize)
      m_pool[m_pooled++] = page;  // buffers and their capacity stay with the object
    else
      delete page;
  }
  // A number and an object stored at it; -1 on failure (nothing stored).
  int32_t CreatePage(int32_t kind);
  // Drops a page whose number has just been made and whose building failed.
  void DiscardNewPage(int32_t number);

  /* ===== the drop walk (page_drop.cpp) ===== */

  enum class DropStep {
    Delete,       // drop one count; empty and free the page at the last
    Release,      // drop one count; empty the page at 0, never free
    ReleaseHeld,  // empty without dropping a count (elements of a released array)
  };
  // Whether the page itself is finished (marked emptied, freed by a delete) after its cells.
  enum class DropScope { Cells, Page };
  struct PendingDrop {
    int32_t number;
    int32_t serial;
    int32_t next;  // the next cell to look at, counting down
    DropStep step;
    DropScope scope;
  };
  bool Drop(int32_t number, DropStep step);
  // Starts dropping one page: counts, marks, runs the destructor and queues the cells. False on
  // a missing page or a failed destructor.
  bool BeginDrop(int32_t number, DropStep step, std::vector<PendingDrop>& work);
  bool QueueCells(int32_t number, DropStep step, DropScope scope, std::vector<PendingDrop>& work);
  bool RunDrops(std::vector<PendingDrop>& work);
  // The next cell of the top entry that names a page, -1 when none is left; false for a slot of
  // unknown type.
  bool NextCell(PendingDrop& entry, CPage& page, int32_t& cell);
  bool FinishDrop(const PendingDrop& entry);
  void FreePage(int32_t number);

  const CZubFile* m_program;
  IMethodRunner* m_runner;
  std::vector<CPage*> m_pages;
  int32_t m_globalPage = -1;
  int32_t m_nextSerial = 1;
  // The pool, a stack: the most recently released object is reused first.
  CPage* m_pool[kPoolSize] = {};
  int m_pooled = 0;
  memory::CFastIntVector m_freeNumbers;
  int m_structNesting = 0;  // depth of struct pages being built inside one another
};

}  // namespace halm3vm
