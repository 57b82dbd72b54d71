// The incremental search edit.
#include "tools/variables/inc_search_wnd.h"

#include <algorithm>
#include <string>

#include "platform/codepage.h"
#include "platform/text_util.h"
#include "tools/debugger/var_document.h"

namespace dpvariable {

// Places the search edit in the tab window and filters the document's globals on each change the
// tab window reports. The callback holds this object's address, so the object must live as long as
// the callback can run.
bool CIncSearchWnd::Create(CTabWindow& tabWindow, void*, CVarDocument* document) {
  m_document = document;
  m_edit.Create(tabWindow.GetHwnd(), platform::WS_VISIBLE | platform::WS_BORDER, 0, 0, 1, 1,
                kControlId, 12, platform::Sys("ＭＳゴシック"));
  tabWindow.m_searchEdit = m_edit.GetHwnd();
  tabWindow.m_searchUpdated = [this](HWND) { return Filter(); };
  return true;
}

// The filter takes whole characters up to the limit.
bool CIncSearchWnd::Filter() {
  if (!m_document) return false;
  const std::string& text = m_edit.Text();
  size_t end = 0;
  while (end < text.size()) {
    // Steps at least one byte so the loop ends. A two-byte character at 1021 would reach 1023,
    // past the limit, so the text is cut at 1021.
    const size_t next = end + std::max<size_t>(CharLength(text, end), 1);
    if (next > kFilterLimit) break;
    end = next;
  }
  m_document->SetFilter(text.substr(0, end).c_str());
  return true;
}

}  // namespace dpvariable
