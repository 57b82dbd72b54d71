/*
 * Copies the visible state of a VM into plain integers and bytes and turns such copies into text,
 * so that two runs can be compared frame by frame. CaptureLoopState reads the stacks, the pages
 * the locals name and then the whole page table; the copy keeps no pointers into the VM, so it
 * holds still while the VM runs on. FirstLoopDifference compares copies in full and describes only
 * the first unequal pair. Heap records and heap bytes are two flat lists kept in step:
 * AddHeapEntry writes them and DescribeHeap walks them, relying on the record's width and on its
 * last cell being the byte count.
 */
#include "support/vm_loop_state.h"

namespace omrtest {

namespace {

std::vector<int32_t> Entries(const halm3vm::CIntStack& s) {
  return std::vector<int32_t>(s.Values(), s.Values() + s.Count());
}

std::string List(const std::vector<int32_t>& v) {
  std::string out = "[";
  for (size_t i = 0; i < v.size(); ++i) out += (i ? " " : "") + std::to_string(v[i]);
  return out + "]";
}

void AddHeapEntry(LoopState& s, int32_t number, const halm3vm::CPage& p) {
  // A page without memory counts as size 0 and adds no bytes. The record below must hold exactly
  // kHeapRecord cells with size last, or DescribeHeap would split the list in the wrong places.
  const int32_t size = p.Data() ? p.m_memory.m_size : 0;
  s.heapRecords.insert(s.heapRecords.end(), {number, p.m_kind, p.m_serial, p.m_refCount, p.m_owner,
                                             p.m_arrayType, p.m_subDims, p.m_rank,
                                             p.m_elementStruct, p.m_allocated, p.m_thisPage, size});
  if (size > 0) s.heapBytes.append(reinterpret_cast<const char*>(p.Data()), size_t(size));
}

// The heap as lines: each page's record and the first bytes of its memory in hex, for the first
// pages only (a report of a difference, not a dump).
std::string DescribeHeap(const LoopState& s) {
  constexpr size_t kPagesShown = 200;
  constexpr int32_t kBytesShown = 64;
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  // Where the current page's memory starts in heapBytes. It moves by the full size of each page,
  // however few bytes are shown, so that the next page's bytes are found.
  size_t at = 0;
  for (size_t i = 0; i + LoopState::kHeapRecord <= s.heapRecords.size();
       i += LoopState::kHeapRecord) {
    const std::vector<int32_t> record(
        s.heapRecords.begin() + ptrdiff_t(i),
        s.heapRecords.begin() + ptrdiff_t(i + LoopState::kHeapRecord));
    const int32_t size = record.back();
    // Record 201 starts at cell 2400, and 2400 / 12 is 200, so it is the first left out.
    if (i / LoopState::kHeapRecord < kPagesShown) {
      out += "heap " + List(record) + " ";
      for (int32_t k = 0; k < size && k < kBytesShown && at + size_t(k) < s.heapBytes.size(); ++k) {
        const uint8_t b = uint8_t(s.heapBytes[at + size_t(k)]);
        // High half first: 0x3F gives "3f".
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
      }
      out += size > kBytesShown ? "...\n" : "\n";
    }
    at += size_t(size);
  }
  if (s.heapRecords.size() / LoopState::kHeapRecord > kPagesShown) out += "heap ...\n";
  return out;
}

}  // namespace

LoopState CaptureLoopState(halm3vm::CDorvyVM& vm, std::vector<std::string> reports) {
  LoopState s;
  s.stack = vm.Stack().Save();
  s.locals = Entries(vm.LocalStack());
  s.kinds = Entries(vm.CallKindStack());
  s.returns = Entries(vm.ReturnStack());
  s.thisPages = Entries(vm.ThisStack());
  for (const int32_t number : s.locals) {
    // A number with no page behind it leaves a list of one cell, so it still differs from the same
    // number with a live page.
    std::vector<int32_t> page{number};
    if (const halm3vm::CPage* p = vm.Pages().GetPage(number)) {
      page.push_back(p->m_serial);
      page.push_back(p->m_refCount);
      page.push_back(p->m_owner);
      page.push_back(p->m_plainSlots);
      page.push_back(p->SlotCount());
      page.insert(page.end(), p->Cells(), p->Cells() + p->SlotCount());
      for (int32_t i = 0; i < p->m_slotTypes.m_count; ++i) page.push_back(p->SlotType(i));
    }
    s.localPages.push_back(page);
  }
  s.tableSize = vm.Pages().TableSize();
  // Numbers without a page are skipped, but each record carries its own number, so a gap still
  // shows in the comparison.
  for (int32_t n = 0; n < s.tableSize; ++n)
    if (const halm3vm::CPage* p = vm.Pages().GetPage(n)) AddHeapEntry(s, n, *p);
  s.nextSerial = vm.Pages().NextSerial();
  s.pooled = vm.Pages().PooledCount();
  s.codeOffset = vm.CodeOffset();
  s.stackCapacity = vm.Stack().Capacity();
  s.runState = int32_t(vm.GetRunState());
  s.running = vm.IsRunning();
  s.reports = std::move(reports);
  return s;
}

// The heap part is cut to 200 pages and 64 bytes a page, so two states that compare unequal can
// read the same here when they differ only beyond those limits.
std::string DescribeLoopState(const LoopState& s) {
  std::string out = "stack " + List(s.stack) + "\nlocals " + List(s.locals) + " kinds " +
                    List(s.kinds) + " returns " + List(s.returns) + " this " + List(s.thisPages) +
                    "\n";
  for (const auto& page : s.localPages) out += "page " + List(page) + "\n";
  out += DescribeHeap(s);
  out += "table " + std::to_string(s.tableSize) + " serial " + std::to_string(s.nextSerial) +
         " pooled " + std::to_string(s.pooled) + " offset " + std::to_string(s.codeOffset) +
         " capacity " + std::to_string(s.stackCapacity) + " state " + std::to_string(s.runState) +
         " running " + std::to_string(s.running) + "\n";
  for (const std::string& report : s.reports) out += "report " + report + "\n";
  return out;
}

std::string FirstLoopDifference(const std::vector<LoopState>& decoded,
                                const std::vector<LoopState>& bytes) {
  // The frames both lists have are compared first, so a differing state is reported ahead of a
  // difference in length. Frames are counted from 1 in the text.
  for (size_t i = 0; i < decoded.size() && i < bytes.size(); ++i) {
    if (decoded[i] == bytes[i]) continue;
    return "frame " + std::to_string(i + 1) + "\n--- decoded loop\n" +
           DescribeLoopState(decoded[i]) + "--- byte loop\n" + DescribeLoopState(bytes[i]);
  }
  if (decoded.size() != bytes.size())
    return "frames: decoded loop " + std::to_string(decoded.size()) + ", byte loop " +
           std::to_string(bytes.size());
  return {};
}

}  // namespace omrtest
