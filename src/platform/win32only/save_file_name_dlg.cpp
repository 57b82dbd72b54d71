// The save-file dialog of screenshots.
#include "platform/win32only/save_file_name_dlg.h"

#include "platform/codepage.h"

namespace win32only {

// OnTypeChange gives index 1 the ".bmp" extension, so this filter has to be added first for the
// two to agree.
bool CSaveFileNameDlg::AddBmpFilter() {
  AddFilter(platform::Sys("ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ (*.bmp)"), "*.bmp");
  return true;
}

void CSaveFileNameDlg::AddFilter(std::string_view description, std::string_view patterns) {
  m_request.filters.push_back({std::string(description), std::string(patterns)});
}

void CSaveFileNameDlg::OnTypeChange(int filterIndex) {
  m_request.filterIndex = filterIndex;
  const char* extension = filterIndex == 1 ? ".bmp" : filterIndex == 2 ? ".jpg" : nullptr;
  if (!extension) return;
  std::string& name = m_request.name;
  // The file-name part: after the last separator that is not the second byte of a character.
  size_t start = 0;
  size_t dot = std::string::npos;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c >= 0x81 && c <= 0xFE && i + 1 < name.size()) {
      ++i;
      continue;
    }
    if (c == '\\' || c == '/') {
      start = i + 1;
      // A dot seen so far belonged to a folder name, so it must not cut the file name.
      dot = std::string::npos;
    } else if (c == '.') {
      dot = i;
    }
  }
  // With index 2, "C:\pics.old\shot.v2.png" has start = 12 and the last dot before "png", so the
  // base is "shot.v2" and the name becomes "C:\pics.old\shot.v2.jpg". Without a dot the whole rest
  // is the base.
  std::string base = name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
  name = name.substr(0, start) + base + extension;  // the folder stays
}

bool CSaveFileNameDlg::Show(std::string_view title) {
  m_request.title = std::string(title);
  if (!platform::ShowFileDialog(&m_request)) return false;
  // The length counts bytes, not characters. A name that is too long stays in the request, so
  // FileName() still returns it after the false.
  return m_request.name.size() <= kMaxName;
}

}  // namespace win32only
