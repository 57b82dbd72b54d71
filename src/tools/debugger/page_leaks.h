// The page-leak search's walk: counts the references to every heap page that the globals, the
// call frames and the this-objects reach, to compare with the VM's reference counts.
#pragma once

#include <cstdint>
#include <vector>

class IVMDebugPage;
class IVMDebugZubFile;

namespace dpvariable {

/*
 * Each reference found in a cell or on a stack adds one to its page's count; a page's own cells
 * are read only the first time it is reached. Pages waiting to be read sit on an explicit list,
 * so a long chain of pages costs memory in proportion to the heap and never the call stack. The
 * counts do not depend on the order the pages are read in, and neither does failure: a walk
 * fails when any page it reaches is damaged, whichever is read first.
 */
class CPageCounter {
 public:
  CPageCounter(IVMDebugPage* pages, IVMDebugZubFile* names);

  // Counts one reference to the page and reads everything it reaches that was not reached
  // before. False for a number outside the page table, a page of an unknown kind, a page whose
  // size does not match its cell types, a cell of an unknown type, or such a page below it.
  bool CountFrom(int32_t page);
  const std::vector<int64_t>& GetCounts() const { return m_counts; }

 private:
  bool Reach(int32_t page);
  bool ReadPage(int32_t page);
  // The cells of a global, local or struct page, typed by typeOf(i) for i below count.
  template <typename TypeOf>
  bool ReadTypedCells(int32_t page, int32_t count, TypeOf typeOf);
  bool ReadArray(int32_t page);

  IVMDebugPage* m_pages;
  IVMDebugZubFile* m_names;
  std::vector<int64_t> m_counts;
  std::vector<int32_t> m_pending;  // reached, cells not read yet
};

}  // namespace dpvariable
