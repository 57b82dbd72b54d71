// The message log's operations.
#include "adv/adv_log.h"

namespace vartisel {

int32_t CADVLog::CountLines() const {
  // Lines "a", "", "" count as 2: one empty line at the end is left out, while blank lines before
  // it count.
  const size_t n = m_lines.size();
  if (n == 0) return 0;
  return int32_t(m_lines.back().empty() ? n - 1 : n);
}

std::string& CADVLog::LastLine() {
  if (m_lines.empty()) m_lines.emplace_back();
  return m_lines.back();
}

void CADVLogList::Clear() {
  m_entries.clear();
  m_entries.emplace_back();
  m_enabled = true;
}

void CADVLogList::AddText(const char* text, int32_t messageId) {
  if (!m_enabled) return;
  if (m_currentId != kNoId && m_currentId != messageId) NewEntry();
  m_currentId = messageId;
  m_entries.back().LastLine() += text ? text : "";
}

void CADVLogList::NewLine() {
  if (!m_enabled) return;
  CADVLog& newest = m_entries.back();
  // Called for its side effect: an entry without lines gets its first one, so that the line added
  // next is really a second.
  newest.LastLine();
  newest.m_lines.emplace_back();
}

void CADVLogList::NewEntry() {
  if (!m_enabled) return;
  // Side texts and blank lines add no bytes, so an entry with nothing else is reused, even by
  // AddText with a new id.
  const CADVLog& newest = m_entries.back();
  size_t bytes = 0;
  for (int32_t i = 0; i < newest.CountLines(); ++i) bytes += newest.m_lines[size_t(i)].size();
  // An entry without text is never followed by another.
  if (bytes == 0) return;
  m_entries.emplace_back();
  while (m_entries.size() > size_t(kLimit)) m_entries.pop_front();
}

void CADVLogList::AddSideText(const char* text) {
  if (!m_enabled) return;
  m_entries.back().m_sideTexts.emplace_back(text ? text : "");
}

int32_t CADVLogList::GetCount() const {
  // GetEntry still reaches the newest entry that this count leaves out.
  const int32_t count = int32_t(m_entries.size());
  return m_entries.back().CountLines() == 0 ? count - 1 : count;
}

const CADVLog* CADVLogList::GetEntry(int32_t index) const {
  if (index < 0 || size_t(index) >= m_entries.size()) return nullptr;
  return &m_entries[size_t(index)];
}

}  // namespace vartisel
