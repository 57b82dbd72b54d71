// Breakpoint records: a source line with its code address, a mode and a condition whose tree each
// record owns, the mark and text of the record's line in the breakpoint list, and the stop test
// the trace step asks for each traced address.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "tools/debugger/tokens.h"

namespace dpanalysis {

class CDebugVM;

// Holds the root of one condition tree, or none, and owns the whole tree.
class CTokenAnalyser {
 public:
  CTokenAnalyser() = default;
  CTokenAnalyser(const CTokenAnalyser&) = delete;
  CTokenAnalyser& operator=(const CTokenAnalyser&) = delete;
  CTokenAnalyser(CTokenAnalyser&&) noexcept = default;
  CTokenAnalyser& operator=(CTokenAnalyser&&) noexcept = default;
  virtual ~CTokenAnalyser() = default;

  // False without a tree or for a result that is not valid; else the result's text.
  bool EvaluateToText(std::string& text, const CDebugVM* vm) const;
  // The result's truth: ints and floats by their value, every other valid result true.
  bool EvaluateToBool(const CDebugVM* vm) const;

  TokenPtr m_root;
};

// Mode 0 stops at every hit; 1 when the condition is true; 2 when the text of its result differs
// from the text remembered at the last stop.
class CBreakPoint {
 public:
  CBreakPoint(int32_t file, int32_t line, uint32_t address);
  // A copy parses its own condition text again: no two records share a tree.
  CBreakPoint(const CBreakPoint& other);
  CBreakPoint& operator=(const CBreakPoint& other);
  CBreakPoint(CBreakPoint&&) noexcept = default;
  CBreakPoint& operator=(CBreakPoint&&) noexcept = default;
  virtual ~CBreakPoint() = default;

  // The mark, a blank, the source file's name (empty outside the source table) and the 1-based
  // line in parentheses.
  void RefreshListText();
  // Stores the text and builds its tree; a text that does not parse whole leaves no tree. A tree
  // clears the error flag.
  void SetCondition(std::string_view text);
  // Evaluates the condition once and sets the error flag by the outcome; true when it changed.
  bool UpdateErrorState(const CDebugVM* vm);
  // The decision of a conditional breakpoint at a hit.
  bool ShouldBreak(const CDebugVM* vm);

  int32_t m_file = 0;
  int32_t m_line = 0;
  uint32_t m_address = 0;
  bool m_enabled = true;
  int32_t m_mode = 0;
  std::string m_condition;
  std::string m_lastResult;  // mode 2: the result text at the last stop
  CTokenAnalyser m_analyser;
  bool m_error = false;  // the last evaluation at a hit failed
  std::string m_listText;
};

// The record the VM stops at for a traced address, or null. The first enabled record with that
// address decides alone; redraw (may be empty) is called when its error flag changes.
const CBreakPoint* FindBreakpointStop(std::span<CBreakPoint> records, uint32_t address,
                                      const CDebugVM* vm, const std::function<void()>& redraw);

}  // namespace dpanalysis
