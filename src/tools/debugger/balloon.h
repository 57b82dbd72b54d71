// The source view's value tip: a small child window under the pointer showing a variable's value
// on one or more lines, on a background whose colour tells the variable's kind. A click closes it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32only/font.h"
#include "tools/kit/gdi_canvas.h"
#include "tools/kit/kit_window.h"

namespace dpanalysis {

// Background colours by colour index.
inline constexpr COLORREF kBalloonColours[5] = {
    RGB(255, 255, 224), RGB(255, 224, 255), RGB(255, 224, 224),
    RGB(224, 255, 255), RGB(224, 255, 224),
};

// The tip's lines: every line feed ends a line, an empty one too; the text after the last line
// feed is a line only when it is not empty. Double-byte characters are copied whole, so a
// second byte equal to a line feed never splits one. Lines grow as needed: none is cut.
std::vector<std::string> SplitBalloonLines(const std::string& text);

class CBalloonWindow {
 public:
  CBalloonWindow();
  ~CBalloonWindow();
  CBalloonWindow(const CBalloonWindow&) = delete;
  CBalloonWindow& operator=(const CBalloonWindow&) = delete;

  // Replaces any tip with a new one in the parent at the pointer + (20, 20); false when the font
  // or the window cannot be made.
  bool Show(HWND parent, const std::string& text);
  // Nothing without a tip; else the new text, size and place.
  void SetText(const std::string& text);
  void Destroy();
  bool IsShown() const;
  HWND Handle() const;

  void SplitLines() { m_lines = SplitBalloonLines(m_text); }
  // The size the lines need, margins included.
  void MeasureSize(int32_t* width, int32_t* height) const;
  void Paint(CGdiCanvas& dc, int32_t width, int32_t height);

  int32_t m_colourIndex = 0;
  std::string m_text;
  std::vector<std::string> m_lines;
  int32_t m_xOffset = 20;
  int32_t m_yOffset = 20;
  int32_t m_lineHeight = 12;
  int32_t m_margin = 2;

 private:
  class Pane;
  void Place();

  HWND m_parent = nullptr;
  win32only::CFont m_font;
  std::unique_ptr<Pane> m_pane;
};

// The owner of the tip window record.
class CBalloonHelp {
 public:
  CBalloonWindow& Window() { return m_window; }

 private:
  CBalloonWindow m_window;
};

}  // namespace dpanalysis
