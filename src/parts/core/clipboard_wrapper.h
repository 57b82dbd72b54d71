// CClipboardWrapper: text (system code page) to and from the clipboard for the text boxes.
#pragma once

#include <string>

namespace platform {
class Clipboard;
}

namespace partsengine {

class CClipboardWrapper {
 public:
  // The host clipboard used; null takes the run's one.
  explicit CClipboardWrapper(platform::Clipboard* host = nullptr) : m_host(host) {}
  virtual ~CClipboardWrapper() = default;

  void SetText(const std::string& text);
  // Empty when the clipboard holds no text.
  std::string GetText();

 private:
  platform::Clipboard* m_host;
};

}  // namespace partsengine
