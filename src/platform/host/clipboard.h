// The clipboard service: its text, in the system code page here and UTF-8 on the host's side.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // False when the host refuses the text.
  virtual bool SetText(std::string_view sysText) = 0;
  // Empty when the clipboard holds no text.
  virtual std::string GetText() = 0;
};

std::unique_ptr<Clipboard> CreateSDLClipboard();
std::unique_ptr<Clipboard> CreateNullClipboard();

}  // namespace platform
