// The call profiler: per script function and per library function, the calls and the time spent
// between a start and a stop, reported ranked on the debug output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace halm3vm {

class CZubFile;

// One function's record. Starts nest, so a recursive function is timed once per active call.
class CCallFuncCount {
 public:
  explicit CCallFuncCount(std::string name = {}) : m_name(std::move(name)) {}

  void Begin(int64_t now) {
    ++m_count;
    m_starts.push_back(now);
  }
  void End(int64_t now) {
    if (m_starts.empty()) return;
    m_total += now - m_starts.back();
    m_starts.pop_back();
  }
  void Reset() {
    m_count = 0;
    m_total = 0;
    m_starts.clear();
  }

  const std::string& Name() const { return m_name; }
  int32_t Count() const { return m_count; }
  int64_t Total() const { return m_total; }

 private:
  std::string m_name;
  int32_t m_count = 0;
  std::vector<int64_t> m_starts;
  int64_t m_total = 0;
};

class CCallFuncProfiler {
 public:
  // Ticks of the counter (a steady clock) and their number per second.
  static int64_t Now();
  static constexpr int64_t kFrequency = 1000000000;

  // One record per function and per library function, all at zero.
  void Prepare(const CZubFile& program);
  bool Prepared() const { return m_prepared; }
  void Reset();
  // The report of a span, on the debug output.
  void Report(int64_t start, int64_t stop) const;
  // The report's text, as Report writes it.
  std::string ReportText(int64_t start, int64_t stop) const;

  // Null for an index without a record.
  CCallFuncCount* Function(int32_t index);
  CCallFuncCount* LibraryFunction(int32_t library, int32_t function);

 private:
  bool m_prepared = false;
  std::vector<CCallFuncCount> m_functions;
  std::vector<std::vector<CCallFuncCount>> m_libraries;
};

}  // namespace halm3vm
