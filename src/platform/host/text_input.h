// The text-input service: switches the host's text input (and its input method) on and off for a
// window and places the composition. Text arrives at the window as WM_CHAR bytes, the composition
// as WM_IME_* messages with the window's CompositionText.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/window.h"

namespace platform {

struct TextInputRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// The font the composition is drawn in: a character height in pixels (negative as fonts give
// it), a weight and a face name in the system code page.
struct TextInputFont {
  int32_t height = 0;
  int32_t weight = 0;
  std::string face;
};

class TextInput {
 public:
  virtual ~TextInput() = default;
  virtual void Start(Window& window) = 0;
  virtual void Stop() = 0;
  virtual bool IsActive() const = 0;
  // Where the composition is drawn, in client pixels of the window text goes to.
  virtual void SetCompositionRect(const TextInputRect& rect) = 0;
  // The host draws the composition in its own font: the font is only kept.
  virtual void SetCompositionFont(const TextInputFont& font) = 0;
};

std::unique_ptr<TextInput> CreateSDLTextInput();
std::unique_ptr<TextInput> CreateNullTextInput();

}  // namespace platform
