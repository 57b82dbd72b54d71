// The placement the viewers' main windows keep under their settings key, read when a window is
// opened and written when it is destroyed: a stored place as every tool window keeps one
// (tools/kit/window_place.h), fitted to the display before and after the window is made.
#pragma once

#include <cstdint>
#include <string>

#include "tools/viewer_kit/viewer_window.h"

namespace dpparts {

struct WindowPlacement {
  int32_t x = 100, y = 100, width = 800, height = 600;
  // x or y was stored; without either the window opens clear of the game's menus when it can,
  // at the default corner otherwise.
  bool cornerStored = false;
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
