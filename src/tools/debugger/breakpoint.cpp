// Breakpoint records, their condition trees and list texts, and the stop test over the list.
#include "tools/debugger/breakpoint.h"

#include "platform/codepage.h"
#include "platform/format_string.h"
#include "tools/debugger/condition_parser.h"
#include "tools/debugger/debugger_state.h"

namespace dpanalysis {

namespace {

// The tree of a whole condition, or none when the text does not parse to its end.
TokenPtr BuildConditionTree(std::string_view text) {
  // Turns a condition text into a tree once, when it is set or copied, and evaluates that tree at
  // each hit. FindBreakpointStop picks the record, has UpdateErrorState note whether the condition
  // evaluates at all, and only then asks ShouldBreak, which refuses while the error flag is set.
  // The list text is a cached string, so code that changes m_enabled, m_mode or m_error must call
  // RefreshListText.
  ConditionParse parse = ParseCondition(text, '\0');
  // The count can exceed the size, because a missing closer is still counted: "(1" gives 3 for 2
  // characters and is accepted.
  if (parse.consumed < text.size()) return nullptr;
  return std::move(parse.root);
}

}  // namespace

/* ===== the condition tree ===== */

bool CTokenAnalyser::EvaluateToText(std::string& text, const CDebugVM* vm) const {
  if (!m_root) return false;
  const CTokenResult result = m_root->Evaluate(vm);
  if (!result.m_valid) return false;
  text = result.ToString();
  return true;
}

bool CTokenAnalyser::EvaluateToBool(const CDebugVM* vm) const {
  if (!m_root) return false;
  const CTokenResult result = m_root->Evaluate(vm);
  if (!result.m_valid) return false;
  if (result.IsInt()) return result.m_intValue != 0;
  if (result.IsFloat()) return result.m_floatValue != 0.0f;
  return true;
}

/* ===== records ===== */

CBreakPoint::CBreakPoint(int32_t file, int32_t line, uint32_t address)
    : m_file(file), m_line(line), m_address(address) {
  RefreshListText();
}

CBreakPoint::CBreakPoint(const CBreakPoint& other)
    : m_file(other.m_file),
      m_line(other.m_line),
      m_address(other.m_address),
      m_enabled(other.m_enabled),
      m_mode(other.m_mode),
      m_condition(other.m_condition),
      m_lastResult(other.m_lastResult),
      m_error(other.m_error),
      m_listText(other.m_listText) {
  m_analyser.m_root = BuildConditionTree(m_condition);
}

CBreakPoint& CBreakPoint::operator=(const CBreakPoint& other) {
  if (this != &other) *this = CBreakPoint(other);
  return *this;
}

void CBreakPoint::RefreshListText() {
  const char* mark = "○";
  // Disabled outranks the rest; a mode without a condition text keeps the plain mark, since
  // FindBreakpointStop then stops at every hit.
  if (!m_enabled)
    mark = "×";
  else if (m_mode != 0 && !m_condition.empty())
    mark = m_analyser.m_root && !m_error ? "◎" : "△";
  m_listText = platform::Sys(mark);
  m_listText += FormatString(" %s(%d)", GetSourceFileName(m_file).c_str(), m_line + 1);
}

void CBreakPoint::SetCondition(std::string_view text) {
  m_condition = text;
  m_analyser.m_root.reset();
  m_analyser.m_root = BuildConditionTree(m_condition);
  // Without a tree the flag keeps its old value; the mark and ShouldBreak come out the same for
  // either value.
  if (m_analyser.m_root) m_error = false;
  RefreshListText();
}

bool CBreakPoint::UpdateErrorState(const CDebugVM* vm) {
  if (!m_analyser.m_root) return false;
  std::string text;
  const bool evaluated = m_analyser.EvaluateToText(text, vm);
  // Success with a clear flag, or failure with a set one, is no change; a later success clears the
  // flag again.
  if (evaluated == !m_error) return false;
  m_error = !evaluated;
  RefreshListText();
  return true;
}

bool CBreakPoint::ShouldBreak(const CDebugVM* vm) {
  if (m_error) return false;
  std::string text;
  if (!m_analyser.EvaluateToText(text, vm)) return false;
  if (m_mode == 1) return m_analyser.EvaluateToBool(vm);
  if (m_mode == 2) {
    // Only a stop stores the text: after a stop at "5", another "5" returns false, while "6" is
    // stored and stops.
    if (text == m_lastResult) return false;
    m_lastResult = std::move(text);
  }
  return true;
}

/* ===== the stop test ===== */

const CBreakPoint* FindBreakpointStop(std::span<CBreakPoint> records, uint32_t address,
                                      const CDebugVM* vm, const std::function<void()>& redraw) {
  for (CBreakPoint& record : records) {
    if (!record.m_enabled || record.m_address != address) continue;
    if (record.m_mode != 0 && !record.m_condition.empty()) {
      if (record.UpdateErrorState(vm) && redraw) redraw();
      if (!record.ShouldBreak(vm)) return nullptr;
    }
    return &record;
  }
  return nullptr;
}

}  // namespace dpanalysis
