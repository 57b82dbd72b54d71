// A status bar pane along the bottom of its parent: parts with right edges (-1: the parent's
// edge), a text in each, drawn sunken unless set without borders, and a size grip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32only/font.h"
#include "tools/kit/kit_window.h"

namespace dpanalysis {

// The part-text message (wParam: part number | flags, lParam: the zero-terminated text) and its
// flag for a part without borders; the parts message (wParam: count, lParam: the right edges).
inline constexpr uint32_t SB_SETTEXTA = platform::WM_USER + 1;
inline constexpr uint32_t SB_SETPARTS = platform::WM_USER + 4;
inline constexpr uint64_t SBT_NOBORDERS = 0x0100;

class CStatusBar : public CWindow {
 public:
  static constexpr int32_t kHeight = 20;
  static constexpr int32_t kMaxParts = 256;

  CStatusBar();
  bool Create(HWND parent, uint64_t id, bool sizeGrip);
  // Right edges of the parts; -1 reaches the right edge. At most kMaxParts.
  bool SetParts(const std::vector<int32_t>& edges);
  bool SetText(int part, const std::string& text, bool noBorders);
  std::string Text(int part) const;
  const std::vector<int32_t>& Parts() const { return m_edges; }

  // Any WM_SIZE puts the bar along the bottom of its parent.
  int64_t OnSize(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnPaint(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnUserMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) override;
  int64_t OnDestroy(HWND, uint64_t, int64_t) override { return 0; }

 private:
  struct Part {
    std::string text;
    bool noBorders = false;
  };
  win32only::CFont m_font;
  std::vector<int32_t> m_edges{-1};
  std::vector<Part> m_parts{Part()};
  HWND m_parent = nullptr;
  bool m_sizeGrip = false;
  bool m_placing = false;
};

}  // namespace dpanalysis
