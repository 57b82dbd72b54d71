// The placement the viewers' main windows keep under their settings key: the outer top-left
// corner and the client size (the host makes windows by client size), read when a window is
// opened and written when it is destroyed. A stored placement may be damaged or come from
// another screen: a window is opened at least 200 × 150 and kept on its display.
#pragma once

#include <cstdint>
#include <string>

#include "tools/viewer_kit/viewer_window.h"

namespace dpparts {

struct WindowPlacement {
  int32_t x = 100, y = 100, width = 800, height = 600;
};

class CMainPlacement {
 public:
  explicit CMainPlacement(const char* registryKey) : m_key(registryKey) {}

  // Replaces each of the four with its stored value where one can be read.
  void Load(WindowPlacement* placement) const;
  // Makes the window at the placement (fitted as above) and notes where it went.
  bool Open(CWindow& window, const std::string& title, uint32_t style, WindowPlacement placement);
  // Notes the window's placement while it is neither minimised nor maximised.
  void Note(HWND hwnd);
  // Writes the last noted placement; nothing when none was noted.
  void Save() const;

 private:
  const char* m_key;
  WindowPlacement m_normal;
  bool m_hasNormal = false;
};

}  // namespace dpparts

namespace dpsound {
using dpparts::CMainPlacement;
using dpparts::WindowPlacement;
}  // namespace dpsound
