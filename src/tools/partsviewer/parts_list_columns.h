// The parts list's table: its 21 switchable columns with their header items and settings names,
// the row record of one part, the row text and the sort.
//
// A row text is the cells of the shown columns in table order, then the flag "1" for a shown
// part or "0" for a hidden one (drawn grey). Each cell is as wide, in bytes of the code page, as
// its header items together, so the cells stand under their header items.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/viewer_kit/list_item.h"

namespace dpparts {

struct PartsListColumn {
  const char* registryName;
  std::array<const char*, 3> headerItems;  // UTF-8; unused slots are null
};

inline constexpr size_t kPartsListColumnCount = kListItemCount;
inline constexpr size_t kPartsListHeaderItemCount = 27;

extern const std::array<PartsListColumn, kPartsListColumnCount> kPartsListColumns;

// The header items of every column in table order, in the code page; a header click names one
// by its index here.
const std::vector<std::string>& PartsListHeaderItems();
// The code page's name of a part kind (controls 0-9, plain kinds 11-22), a draw filter and an
// origin position; "???" for any other value.
const char* PartsKindName(int32_t kind);
const char* PartsFilterName(int32_t filter);
const char* PartsOriginName(int32_t origin);
// Cells of the header items of the shown columns together.
int32_t ShownHeaderCells(const CListItem& flags);

class CPartsListRow {
 public:
  CPartsListRow() = default;
  virtual ~CPartsListRow() = default;
  // Moved, not copied, when the rows are sorted.
  CPartsListRow(const CPartsListRow&) = default;
  CPartsListRow(CPartsListRow&&) = default;
  CPartsListRow& operator=(const CPartsListRow&) = default;
  CPartsListRow& operator=(CPartsListRow&&) = default;

  // Every field of an existing part, read without creating or converting anything; a number
  // that names no part reads kind 0, not shown and zero everywhere.
  static CPartsListRow Read(int32_t number);
  // The row text with the row's own column flags; the text is rebuilt in place.
  void Format(std::string& text) const;

  int32_t m_number = 0;
  int32_t m_kind = 0;  // -1 for a part without a view
  int32_t m_x = 0, m_y = 0;
  int32_t m_width = 0, m_height = 0;
  int32_t m_alpha = 0;
  int32_t m_z = 0;
  int32_t m_addR = 0, m_addG = 0, m_addB = 0;
  int32_t m_mulR = 0, m_mulG = 0, m_mulB = 0;
  bool m_shown = false;
  int32_t m_filter = 0;
  bool m_transparentOnCursor = false;
  bool m_clickAllowed = false;
  int32_t m_origin = 0;
  int32_t m_onCursorLink = 0;
  bool m_messageWindowLink = false;
  std::string m_onCursorSound;
  std::string m_clickSound;
  int32_t m_alphaClipper = 0;
  bool m_pixelHitTest = false;
  float m_scaleX = 0.0f, m_scaleY = 0.0f;
  float m_rotationX = 0.0f, m_rotationY = 0.0f, m_rotationZ = 0.0f;
  int32_t m_skipRate = 0;
  CListItem m_columnFlags;
};

/* The sort key: bit i sorts by header item i, bit 31 descending. Items 0-10 have their order
 * (number, kind, x, y, width, height, area, alpha, z, add colour, multiply colour), each with the
 * number as the tie; the other items sort by number. The ascending sort is stable and total, and
 * a descending list is that order reversed, so ties fall in descending number order and the
 * order never changes from one refresh to the next. */
inline constexpr uint32_t kSortDescending = 0x80000000u;
void SortPartsListRows(std::vector<CPartsListRow>& rows, uint32_t key);
// The key after a click on header item `item`: that item ascending, or the other direction when
// it is already the key; -1 (no item) keeps the key.
uint32_t SortKeyAfterClick(uint32_t key, int item);

}  // namespace dpparts
