// Reading values from the paused VM's heap: the read context with its bounds, and the page
// helpers over a page's memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class IMemory;
class IVMDebugPage;
class IVMDebugZubFile;

namespace dpanalysis {

class CDebugVM;

/*
 * One read from the VM: its two views and the struct and array pages being read on the current
 * path. A page already on the path, or a path 64 pages deep, is not read again, so a heap whose
 * references lead back (or a damaged one) never recurses without end; the value there is simply
 * not valid. Pages shared below many branches are read once per path, so a whole read also stops
 * entering pages after 100,000 of them: a heap of repeated diamonds would otherwise cost 2^64
 * steps.
 */
class CVMReadContext {
 public:
  static constexpr size_t kMaxDepth = 64;
  static constexpr size_t kMaxPagesRead = 100000;

  explicit CVMReadContext(const CDebugVM* vm);

  // Both views exist.
  bool CanRead() const { return m_page && m_zubFile; }
  // Enters a page on the path; false when it is already there, the path is full or the read has
  // used up its pages.
  bool Enter(int32_t page);
  void Leave() { m_path.pop_back(); }

  IVMDebugPage* m_page = nullptr;
  IVMDebugZubFile* m_zubFile = nullptr;

 private:
  std::vector<int32_t> m_path;
  size_t m_pagesRead = 0;
};

// The first local page, from the innermost call outward, whose owner is the function; -1 when
// none.
int32_t FindFramePage(CVMReadContext& context, int32_t function);
// Cell i of the memory, when the memory has data and the cell lies inside it.
bool ReadPageCell(IMemory* memory, int32_t index, int32_t& cell);
// The text up to its zero byte, or up to the page's end when it has none.
bool ReadPageString(IMemory* memory, std::string& text);
// The number of 12-byte entries; -1 without memory.
int32_t ReadDelegateCount(IMemory* memory);

}  // namespace dpanalysis
