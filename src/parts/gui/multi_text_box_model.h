// CGUIMultiTextBoxModel: the multi-line text box's model, the text controls' shared fields plus
// the two scroll positions, the CG names derived from one base name and the line spacing, with
// its image, dump and EX definition.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "parts/gui/text_box_model.h"

class IEXReader;

namespace partsengine {

class CGUIMultiTextBoxModel : public CGUITextControlModel {
 public:
  // 256 x 256, font size 16.
  CGUIMultiTextBoxModel() : CGUITextControlModel(256, 256, 16) {}

  /* Stores the base name and derives the horizontal scroll bar's, the vertical scroll bar's and
   * the background's names from it; an empty base derives empty names, so the box goes back to
   * its fill, frame and default scroll bars. Nothing for the name it holds. */
  void SetCGName(const std::string& name);
  void SetLineSpacing(int32_t spacing) { Store(m_lineSpacing, spacing); }

  /* ===== persistence =====
   * Image: the shared head (int32 width, height; the character-style block; byte read-only;
   * text; int32 maximum), the four colours (int32 r, g, b each), int32 vertical and horizontal
   * scroll position, CG name (its names derived again), int32 character and line spacing. The
   * text is not cut to the maximum on loading. */
  void WriteBinary(fileimage::CFileImageMaker& out) const;
  bool LoadBinary(fileimage::CFileImageAnalyser& in);
  void WriteText(const std::string& prefix, std::string& text) const;
  // Every key is read (a missing one gives 0, 0.0 or "").
  void LoadEX(IEXReader* reader, const std::string& prefix);

  // Vertical, then horizontal, in pixels; written back from the scroll bars every visible frame.
  std::array<int32_t, 2> m_scroll = {0, 0};
  std::string m_hScrollCGName;
  std::string m_vScrollCGName;
  std::string m_backgroundCGName;
  int32_t m_lineSpacing = 0;
};

}  // namespace partsengine
