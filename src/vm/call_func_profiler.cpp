// The call profiler's records and report.
#include "vm/call_func_profiler.h"

#include <algorithm>
#include <chrono>

#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/format_string.h"
#include "vm/zub_file.h"

namespace halm3vm {

// Keeps a call count and accumulated time for each script and library function and turns them into
// a ranked text report. Prepare builds the records in program order, so a function's number is
// also its index in the lookups. Callers time calls through the record pointers those return, with
// ticks from Now; ReportText then reads the totals against a span in the same ticks.
int64_t CCallFuncProfiler::Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Rebuilding the vectors invalidates every record pointer handed out earlier.
void CCallFuncProfiler::Prepare(const CZubFile& program) {
  m_functions.clear();
  m_libraries.clear();
  for (int32_t i = 0; i < program.FunctionCount(); ++i)
    m_functions.emplace_back(program.GetFunction(i)->m_name);
  for (const LibraryRecord& library : program.Libraries()) {
    std::vector<CCallFuncCount>& records = m_libraries.emplace_back();
    for (const LibraryFunctionRecord& function : library.functions)
      records.emplace_back(library.name + "." + function.name);
  }
  m_prepared = true;
}

// Names and record addresses survive. Open starts are dropped, so the End of a call begun before
// the reset adds nothing unless a newer start is open.
void CCallFuncProfiler::Reset() {
  for (CCallFuncCount& record : m_functions) record.Reset();
  for (std::vector<CCallFuncCount>& library : m_libraries)
    for (CCallFuncCount& record : library) record.Reset();
}

CCallFuncCount* CCallFuncProfiler::Function(int32_t index) {
  return index >= 0 && size_t(index) < m_functions.size() ? &m_functions[size_t(index)] : nullptr;
}

CCallFuncCount* CCallFuncProfiler::LibraryFunction(int32_t library, int32_t function) {
  if (library < 0 || size_t(library) >= m_libraries.size()) return nullptr;
  std::vector<CCallFuncCount>& records = m_libraries[size_t(library)];
  return function >= 0 && size_t(function) < records.size() ? &records[size_t(function)] : nullptr;
}

std::string CCallFuncProfiler::ReportText(int64_t start, int64_t stop) const {
  // Nanoseconds to whole milliseconds, rounded down: a span of 2,500,000,000 ticks gives 2500.
  const int64_t total = (stop - start) * 1000 / kFrequency;
  std::string text = platform::Sys("総時間リスト\n");
  text += FormatString(platform::Sys("総時間 = %d ms\n\n"), int(total));
  std::vector<const CCallFuncCount*> records;
  for (const CCallFuncCount& record : m_functions) records.push_back(&record);
  for (const std::vector<CCallFuncCount>& library : m_libraries)
    for (const CCallFuncCount& record : library) records.push_back(&record);
  const auto ms = [](const CCallFuncCount* record) { return record->Total() * 1000 / kFrequency; };
  // Ties in whole milliseconds keep their order: script functions first, then libraries.
  std::stable_sort(records.begin(), records.end(),
                   [&](const CCallFuncCount* a, const CCallFuncCount* b) { return ms(a) > ms(b); });
  for (const CCallFuncCount* record : records) {
    // Also keeps the division by the count below from dividing by zero.
    if (record->Count() == 0) continue;
    const int64_t time = ms(record);
    // A span under 1 ms has a total of 0. Recursive calls add overlapping times, so a share can
    // pass 100.
    const int64_t share = total ? time * 100 / total : 0;
    // Derived from the rounded milliseconds: 7 ms over 2 calls gives 3500 μs.
    const int64_t perCall = time * 1000 / record->Count();
    // A function's name is the program's: its line feeds stay inside its row.
    text += FormatText(platform::LineFeeds::kInsideLine,
                       platform::Sys("%12d ms | %3d%% | %12d μs/回 | %s\n"), int(time), int(share),
                       int(perCall), record->Name().c_str());
  }
  return text;
}

void CCallFuncProfiler::Report(int64_t start, int64_t stop) const {
  DebugOutput(ReportText(start, stop).c_str());
}

}  // namespace halm3vm
