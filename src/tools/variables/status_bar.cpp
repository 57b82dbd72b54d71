// The variable viewer's status line.
#include "tools/variables/status_bar.h"

#include <cstdio>

#include "platform/codepage.h"

namespace dpvariable {

// Builds the line from the public fields and hands it to the bar; the owner sets the fields, then
// calls Update. An empty object path drops its part.
std::string CStatusBar::BuildText() const {
  char number[16];
  // Whole kilobytes, rounded down: 1536 bytes show as 1.
  std::snprintf(number, sizeof number, "%d", m_memoryBytes / 1024);
  std::string text = platform::Sys("ﾒﾓﾘ使用量 ") + std::string(number) + " KB";
  text += platform::Sys(", ｶﾚﾝﾄ関数 = ");
  text += m_funcName.empty() ? std::string("???") : m_funcName;
  if (!m_objectPath.empty()) text += platform::Sys(", ｵﾌﾞｼﾞｪｸﾄ = ") + m_objectPath;
  return text;
}

void CStatusBar::Update() {
  m_wnd.text = BuildText();
  if (m_wnd.bar) m_wnd.bar->SetText(0, m_wnd.text, true);
}

}  // namespace dpvariable
