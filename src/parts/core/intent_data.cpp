// CIntentData: the transition targets and method of one activity part.
#include "data/ex_reader_holder.h"
#include "data/ex_reader_interface.h"
#include "parts/core/activity.h"
#include "parts/core/activity_records.h"
#include "parts/sprites/sprite_dump.h"
#include "platform/codepage.h"
#include "platform/format_string.h"

namespace partsengine {

using platform::Sys;

// A null reader fails before the old targets are touched; past that check the read reports true
// whatever the keys hold.
bool CIntentData::ReadEX(IEXReader* reader, const std::string& key) {
  if (!reader) return false;
  const std::string targets = key + "." + Sys("遷移先");
  const std::string method = key + "." + Sys("遷移方法");
  common::CEXReader holder(reader);
  m_targets.clear();
  // The column count is the number of targets; a count of 0 or below leaves the list empty.
  const int32_t count = reader->GetNumofColumn(targets.c_str());
  for (int32_t i = 0; i < count; ++i)
    m_targets.push_back(holder.GetArrayString(targets.c_str(), i));
  m_method = reader->GetInt(method.c_str());
  return true;
}

std::string CIntentData::Escape(const std::string& text) { return EscapeDumpString(text); }

// The target list comes before the method in the record, and a failed list leaves the method
// unread.
bool CIntentData::ReadBinary(fileimage::CFileImageAnalyser& in) {
  return ReadStringList(in, m_targets) && in.ReadInt(m_method);
}

void CIntentData::WriteText(const std::string& prefix, std::string& text) const {
  // An empty list writes no line. Targets A and B give ["A", "B", ], since the last entry keeps
  // its comma too.
  if (!m_targets.empty()) {
    std::string list;
    for (const std::string& target : m_targets) list += "\"" + Escape(target) + "\", ";
    text += prefix + Sys("遷移先 = [") + list + "]\r\n";
  }
  text += prefix + FormatString(Sys("遷移方法 = %d"), m_method) + "\r\n";
}

}  // namespace partsengine
