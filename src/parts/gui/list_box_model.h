// CGUIListBoxModel: the list box's items, selection, size, background name, row font and the
// scroll position it last wrote back, with its image, dump and EX definition.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parts/core/char_sprite_property.h"
#include "parts/gui/control_frame.h"

class IEXReader;

namespace partsengine {

class CGUIListBoxModel : public CGUIControlModel {
 public:
  // A black font of size 16 (the record's own default colour is white).
  CGUIListBoxModel();

  /* ===== operations: each notifies after a change ===== */
  // Both stored when either differs and neither is negative.
  void SetSize(int32_t width, int32_t height);
  // Values below 2 become 1.
  void SetLineHeight(int32_t height) { Store(m_lineHeight, height < 2 ? 1 : height); }
  void SetMargin(int32_t x, int32_t y);
  void SetCharSpacing(int32_t spacing) { Store(m_charSpacing, spacing); }
  void SetCGName(const std::string& name) { Store(m_cgName, name); }
  // Appended at the end; always notifies.
  void AddItem(const std::string& text) { InsertItem(GetItemCount(), text); }
  // Every item removed, the selection left as it is; always notifies.
  void ClearItems();
  // The index clamped to 0..count; always notifies.
  void InsertItem(int32_t index, const std::string& text);
  // Nothing outside 0..count - 1; else replaced and notified, the same text too.
  void SetItem(int32_t index, const std::string& text);
  // Nothing outside 0..count - 1; else erased, the selection set to index - 1, then notified.
  void RemoveItem(int32_t index);
  void SetCharProperty(const CCharSpriteProperty& style) { Store(m_style, style); }
  // Clamped to -1..count - 1.
  void SetSelectedIndex(int32_t index);
  // The item at the index; "" outside the list.
  const std::string& GetItem(int32_t index) const;
  int32_t GetItemCount() const { return int32_t(m_items.size()); }
  // The rows that fit: height / line height, a line height below 1 counting as 1.
  int32_t GetVisibleRows() const;

  /* ===== persistence =====
   * Image: int32 width, line height, height, margin x, margin y; CG name; int32 scroll
   * position; the character-style block; int32 item count and the items; int32 selected index,
   * character spacing. The items are appended; a short image fails with the fields read so far
   * kept. */
  void WriteBinary(fileimage::CFileImageMaker& out) const;
  bool LoadBinary(fileimage::CFileImageAnalyser& in);
  void WriteText(const std::string& prefix, std::string& text) const;
  // Every key is read (a missing one gives 0, 0.0 or ""); the CG name comes from "テキスト".
  void LoadEX(IEXReader* reader, const std::string& prefix);

  int32_t m_width = 200;
  int32_t m_lineHeight = 16;
  int32_t m_height = 150;
  int32_t m_marginX = 8;
  int32_t m_marginY = 2;
  std::string m_cgName;
  int32_t m_scrollPosition = 0;
  CCharSpriteProperty m_style;
  std::vector<std::string> m_items;
  int32_t m_selectedIndex = -1;
  int32_t m_charSpacing = 0;
};

}  // namespace partsengine
