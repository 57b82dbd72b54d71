// The save-file dialog of screenshots: its filters, the name that follows the chosen type, and
// showing it through the file-dialog layer.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_dialog.h"

namespace win32only {

class CSaveFileNameDlg {
 public:
  // A file name holds at most 259 bytes and its NUL.
  static constexpr size_t kMaxName = 259;

  virtual ~CSaveFileNameDlg() = default;

  // Appends the bitmap filter "ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ (*.bmp)" with "*.bmp". Always true.
  bool AddBmpFilter();
  void AddFilter(std::string_view description, std::string_view patterns);
  // The name proposed and, after OK, the name chosen (system code page).
  void SetFileName(std::string_view name) { m_request.name = std::string(name); }
  const std::string& FileName() const { return m_request.name; }
  int FilterIndex() const { return m_request.filterIndex; }
  // The type changed to the 1-based filter index: the name keeps its file-name part without
  // extension and gets ".bmp" (index 1) or ".jpg" (index 2); other indexes leave it alone.
  void OnTypeChange(int filterIndex);
  // Shows the dialog; false when cancelled or the chosen name does not fit.
  bool Show(std::string_view title);

 private:
  platform::FileDialogRequest m_request{platform::FileDialogKind::kSave, {}, {}, {}, 1};
};

}  // namespace win32only
