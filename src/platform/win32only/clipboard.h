// The clipboard wrapper over the host clipboard: text in the system code page. A process-wide
// instance belongs to the clipboard component; short-lived ones are made where text is copied.
#pragma once

#include <string>
#include <string_view>

namespace platform {
class Clipboard;
}

namespace win32only {

class CClipboard {
 public:
  // The host clipboard used; null takes the run's one (platform::ProcessHostServices).
  explicit CClipboard(platform::Clipboard* host = nullptr);
  virtual ~CClipboard();
  CClipboard(const CClipboard&) = delete;
  CClipboard& operator=(const CClipboard&) = delete;

  // False when there is no host clipboard to open.
  bool Open();
  void Close();
  bool IsOpen() const { return m_open; }
  // The text up to its first NUL. True only when it reached the clipboard.
  bool SetText(std::string_view text);
  // Empty when the clipboard holds no text or cannot be opened.
  std::string GetText();

 private:
  platform::Clipboard* m_host;
  bool m_open = false;
};

// The component's creation step: replaces the process-wide instance. Always true.
bool CreateClipboard();
void DestroyClipboard();
// The process-wide instance; null before CreateClipboard.
CClipboard* GetClipboard();
// The clipboard's text through the process-wide instance (a passing one without it).
std::string GetClipboardText();

}  // namespace win32only
