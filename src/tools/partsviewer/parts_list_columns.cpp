// The parts list's columns, row record, row text and sort.
#include "tools/partsviewer/parts_list_columns.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "parts/core/gui_component.h"
#include "parts/core/gui_controller.h"
#include "parts/core/gui_engine.h"
#include "parts/core/gui_scene.h"
#include "parts/core/gui_view.h"
#include "parts/core/parts_component.h"
#include "platform/codepage.h"
#include "tools/kit/text_memory.h"
#include "tools/partsviewer/parts_engine_wrapper.h"
#include "vm/instruction_bodies.h"

namespace dpparts {

// Turns the parts of the engine's main scene into the lines of a text table. CPartsListRow::Read
// copies one part's state into a plain record, SortPartsListRows orders the records, and Format
// writes one as fixed-width cells that line up under the header. Two numberings run through the
// code: a column index, shared by this table, the column flags and the cases of FormatCell, and a
// header item index, shared by PartsListHeaderItems, the sort key bits and Less. Columns with
// several header items make the two differ, so inserting or moving an entry here means changing
// both switches as well.
const std::array<PartsListColumn, kPartsListColumnCount> kPartsListColumns = {{
    {"CListWindowShowsNo", {"         No"}},
    {"CListWindowShowsType", {"     種類"}},
    {"CListWindowShowsPos", {"   (    X,", "    Y)"}},
    {"CListWindowShowsSize", {"   [   幅,", " 高さ]", "    領域"}},
    {"CListWindowShowsAlpha", {"      α"}},
    {"CListWindowShowsZ", {"          Z"}},
    {"CListWindowShowsAddColor", {"   ADD[ r, g, b]"}},
    {"CListWindowShowsMulColor", {"   MUL[ r, g, b]"}},
    {"CListWindowShowsFilter", {"  ﾌｨﾙﾀ"}},
    {"CListWindowShowsPassCursor", {" 透過"}},
    {"CListWindowShowsClick", {" ｸﾘｯｸ"}},
    {"CListWindowShowsOrigin", {" 原点"}},
    {"CListWindowShowsLinkOnCursor", {" ｵﾝｶｰｿﾙﾘﾝｸﾊﾟｰﾂ"}},
    {"CListWindowShowsLinkMessageWindow", {" 字枠ﾘﾝｸ"}},
    {"CListWindowShowsOnCursorSound", {" ｵﾝｶｰｿﾙｻｳﾝﾄﾞ"}},
    {"CListWindowShowsClickSound", {"   ｸﾘｯｸｻｳﾝﾄﾞ"}},
    {"CListWindowShowsAlphaClip", {"  ｱﾙﾌｧｸﾘｯﾊﾟ"}},
    {"CListWindowShowsHitPixel", {" ﾋﾟｸｾﾙ判定"}},
    {"CListWindowShowsScale", {" 拡大[     x", " ,     y ]"}},
    {"CListWindowShowsAngle", {" 回転[       x", " ,       y", " ,       z ]"}},
    {"CListWindowShowsSpeedRate", {" 高速再生"}},
}};

namespace {

// Indexed by the kind itself, 0 to 9.
const char* const kControlNames[10] = {"ﾎﾞﾀﾝ", "ﾁｪｯｸB", "縦ﾊﾞｰ",  "横ﾊﾞｰ",  "ﾃｷｽﾄB",
                                       "ﾘｽﾄB", "ｺﾝﾎﾞB", "MﾃｷｽﾄB", "ﾚｲｱｳﾄB", "ﾗｼﾞｵB"};
// Indexed by kind - 11, so kind 11 is the first entry and kind 22 the last.
const char* const kPlainNames[12] = {"CG",       "ﾙｰﾌﾟ", "ﾃｷｽﾄ",   "横G",  "縦G",   "数字",
                                     "矩形判定", "構築", "CG判定", "ﾌﾗｯﾄ", "3Dﾚｲﾔ", "ﾑｰﾋﾞｰ"};
const char* const kFilterNames[4] = {"通常", "加算", "乗算", "ｽｸﾘｰﾝ"};
// Indexed by origin - 1, since origins count from 1.
const char* const kOriginNames[9] = {"左上", "中上", "右上", "左中", "中中",
                                     "右中", "左下", "中下", "右下"};

// The names in the code page, converted once: rows are formatted at every refresh.
template <size_t N>
std::array<std::string, N> ToSystem(const char* const (&texts)[N]) {
  // The strings own the converted bytes. The callers keep the array in a function static, which is
  // what lets them hand out c_str() pointers that stay valid between calls.
  std::array<std::string, N> converted;
  for (size_t i = 0; i < N; ++i) converted[i] = platform::Sys(texts[i]);
  return converted;
}

// The static string is converted at the first call and outlives the returned pointer's users, so
// callers neither free nor copy it.
const char* Unknown() {
  static const std::string s_unknown = platform::Sys("???");
  return s_unknown.c_str();
}

const char* Mark(bool on) {
  static const std::string s_on = platform::Sys("○"), s_off = platform::Sys("×");
  return (on ? s_on : s_off).c_str();
}

// Cells of each column's header items together, in the code page.
const std::array<int32_t, kPartsListColumnCount>& ColumnCells() {
  // Summed once at the first call, as the table is constant. The colour column's "   ADD[ r, g,
  // b]" gives 16 cells, the same as its format "   [%3d,%3d,%3d]". A column with several items,
  // such as the size, gets the sum of them all because FormatCell writes it as one cell.
  static const std::array<int32_t, kPartsListColumnCount> s_cells = [] {
    std::array<int32_t, kPartsListColumnCount> cells{};
    for (size_t i = 0; i < kPartsListColumnCount; ++i)
      for (const char* item : kPartsListColumns[i].headerItems)
        if (item) {
          const std::string text = platform::Sys(item);
          cells[i] += dpanalysis::TextCells(text.data(), text.size());
        }
    return cells;
  }();
  return s_cells;
}

/* A text field as "%*s" (or "%*.*s" when cut) writes it, counted in the panes' cells instead of
 * bytes: `lead` spaces, then the text right-justified in `cells` cells; a cut text ends after the
 * last whole character within them. Answers the bytes written (cut to the buffer). */
int CellField(char* out, size_t size, int lead, int cells, const char* text, bool cut) {
  // Bytes and cells are counted apart because a character may take a different number of each;
  // stepping by whole characters keeps a cut from splitting one.
  size_t bytes = 0;
  int used = 0;
  for (const size_t length = std::strlen(text); bytes < length;) {
    const size_t n = dpanalysis::CharBytes(text + bytes);
    const int c = dpanalysis::CharCells(text + bytes, n);
    // With 10 of 11 cells used, a character two cells wide stops here, and the free cell becomes
    // one more space on the left. Without `cut` the whole text is kept, so a long one makes the
    // field wider.
    if (cut && used + c > cells) break;
    used += c;
    bytes += n;
  }
  return snprintf(out, size, "%*s%.*s", lead + std::max(cells - used, 0), "", int(bytes), text);
}

/* A scale or rotation as the list splits it: the truncated value's C remainder by 100, and the
 * first four decimals in single precision, truncated (negative for a negative value). */
struct SplitValue {
  // Keeps the sign of the value, as the C remainder does: -123 gives -23.
  int32_t whole;
  int32_t decimals;
};
// 1.25 gives {1, 2500}, written as 1.2500. 123.5 gives {23, 5000}, as the hundreds are dropped to
// hold the column's width.
SplitValue Split(float v) {
  const int32_t truncated = halm3vm::FloatToInt(v);
  const float fraction = (v - float(truncated)) * 10000.0f;
  return {truncated % 100, halm3vm::FloatToInt(fraction)};
}

// The area as an int32 product that wraps.
int32_t Area(const CPartsListRow& row) {
  // Multiplied unsigned because signed overflow is undefined: 50000 x 50000 is 2500000000 and
  // comes out as -1794967296. The size cell and the area sort both use this value, so the order
  // agrees with what is shown.
  return int32_t(uint32_t(row.m_width) * uint32_t(row.m_height));
}

// One column's cell by its format; answers the bytes written (cut to the buffer).
int FormatCell(const CPartsListRow& r, size_t column, char* out, size_t size) {
  // The case is the column's index in kPartsListColumns. The widths in the formats add up to the
  // cells of the column's header items; change one together with the other. They are minimum
  // widths, so a number with more digits pushes the rest of its row to the right.
  switch (column) {
    case 0:
      return snprintf(out, size, " %10d", r.m_number);
    case 1:
      return CellField(out, size, 0, 9, PartsKindName(r.m_kind), false);
    case 2:
      return snprintf(out, size, "   (%5d,%5d)", r.m_x, r.m_y);
    case 3:
      return snprintf(out, size, "   [%5d,%5d]%8d", r.m_width, r.m_height, Area(r));
    case 4:
      return snprintf(out, size, "     %3d", r.m_alpha);
    case 5:
      return snprintf(out, size, " %10d", r.m_z);
    case 6:
      return snprintf(out, size, "   [%3d,%3d,%3d]", r.m_addR, r.m_addG, r.m_addB);
    case 7:
      return snprintf(out, size, "   [%3d,%3d,%3d]", r.m_mulR, r.m_mulG, r.m_mulB);
    case 8:
      return CellField(out, size, 1, 5, PartsFilterName(r.m_filter), false);
    case 9:
      return CellField(out, size, 1, 4, Mark(r.m_transparentOnCursor), false);
    case 10:
      return CellField(out, size, 1, 4, Mark(r.m_clickAllowed), false);
    case 11:
      return CellField(out, size, 1, 4, PartsOriginName(r.m_origin), false);
    case 12:
      return snprintf(out, size, " %13d", r.m_onCursorLink);
    case 13:
      return CellField(out, size, 1, 7, Mark(r.m_messageWindowLink), false);
    case 14:
      return CellField(out, size, 1, 11, r.m_onCursorSound.c_str(), true);
    case 15:
      return CellField(out, size, 1, 11, r.m_clickSound.c_str(), true);
    case 16:
      return snprintf(out, size, " %10d", r.m_alphaClipper);
    case 17:
      return CellField(out, size, 1, 9, Mark(r.m_pixelHitTest), false);
    case 18: {
      const SplitValue x = Split(r.m_scaleX), y = Split(r.m_scaleY);
      return snprintf(out, size, "     [%2d.%04d,%2d.%04d]", x.whole, x.decimals, y.whole,
                      y.decimals);
    }
    case 19: {
      const SplitValue x = Split(r.m_rotationX), y = Split(r.m_rotationY), z = Split(r.m_rotationZ);
      return snprintf(out, size, "     [%4d.%04d,%4d.%04d,%4d.%04d]", x.whole, x.decimals, y.whole,
                      y.decimals, z.whole, z.decimals);
    }
    // Column 20, the last one; Format passes no higher index.
    default:
      return snprintf(out, size, "     %4d", r.m_skipRate);
  }
}

// Looks only in the main scene's list. Null stands for no engine, a number of zero or less, or a
// number not in the list, and Read treats them alike.
partsengine::CGUIComponent* FindPart(int32_t number) {
  auto engine = Lookup<partsengine::CGUIEngine>();
  if (!engine || number <= 0) return nullptr;
  return engine->GetMainScene().GetStack().GetList().Find(number);
}

}  // namespace

// Flattens the table and skips the null slots, so an index here is the bit number of the sort key:
// the number is 0, the kind 1, x and y are 2 and 3, width, height and area 4 to 6.
const std::vector<std::string>& PartsListHeaderItems() {
  static const std::vector<std::string> s_items = [] {
    std::vector<std::string> items;
    for (const PartsListColumn& column : kPartsListColumns)
      for (const char* item : column.headerItems)
        if (item) items.emplace_back(platform::Sys(item));
    return items;
  }();
  return s_items;
}

const char* PartsKindName(int32_t kind) {
  static const auto s_controls = ToSystem(kControlNames);
  static const auto s_plain = ToSystem(kPlainNames);
  if (kind >= 0 && kind <= 9) return s_controls[size_t(kind)].c_str();
  if (kind >= 11 && kind <= 22) return s_plain[size_t(kind - 11)].c_str();
  return Unknown();
}

const char* PartsFilterName(int32_t filter) {
  static const auto s_names = ToSystem(kFilterNames);
  return filter >= 0 && filter <= 3 ? s_names[size_t(filter)].c_str() : Unknown();
}

const char* PartsOriginName(int32_t origin) {
  static const auto s_names = ToSystem(kOriginNames);
  return origin >= 1 && origin <= 9 ? s_names[size_t(origin - 1)].c_str() : Unknown();
}

int32_t ShownHeaderCells(const CListItem& flags) {
  int32_t cells = 0;
  for (size_t i = 0; i < kPartsListColumnCount; ++i)
    if (flags.m_items[i]) cells += ColumnCells()[i];
  return cells;
}

// The column flags are not filled in here; the list window sets them on a row just before Format.
CPartsListRow CPartsListRow::Read(int32_t number) {
  CPartsListRow row;
  row.m_number = number;
  partsengine::CGUIComponent* part = FindPart(number);
  // The row keeps its number even when no part is found, so it can still be listed and sorted.
  if (!part) return row;
  partsengine::CGUIView* view = part->GetView();
  const partsengine::CGUIModel& model = part->GetModel();
  // A part may have no view; its kind is then -1 and its size 0, while the fields from the model
  // are still read.
  row.m_kind = view ? view->GetSpriteType(1) : -1;
  CPartsEngineWrapper::GetPartsPosition(number, row.m_x, row.m_y);
  row.m_width = view ? view->GetWidth(1) : 0;
  row.m_height = view ? view->GetHeight(1) : 0;
  row.m_alpha = model.m_alpha;
  row.m_z = model.m_z;
  std::tie(row.m_addR, row.m_addG, row.m_addB) =
      std::tie(model.m_addColor[0], model.m_addColor[1], model.m_addColor[2]);
  std::tie(row.m_mulR, row.m_mulG, row.m_mulB) =
      std::tie(model.m_multiplyColor[0], model.m_multiplyColor[1], model.m_multiplyColor[2]);
  row.m_shown = model.m_show;
  row.m_filter = model.m_drawFilter;
  // Controls answer their own input: their rows show the plain parts' flags off.
  const bool plainKind = row.m_kind >= 11;
  row.m_transparentOnCursor = plainKind && model.m_onCursorTransparent;
  row.m_clickAllowed = plainKind && model.m_clickAllowed;
  row.m_origin = model.m_originMode;
  row.m_onCursorLink = model.m_onCursorShowLink;
  row.m_messageWindowLink = model.m_messageWindowLink;
  row.m_onCursorSound = CPartsEngineWrapper::GetOnCursorSoundName(number);
  row.m_clickSound = CPartsEngineWrapper::GetClickSoundName(number);
  row.m_alphaClipper = model.m_alphaClipper;
  row.m_pixelHitTest = CPartsEngineWrapper::IsPlainParts(number) && model.m_pixelHit;
  row.m_scaleX = model.m_scaleX;
  row.m_scaleY = model.m_scaleY;
  row.m_rotationX = model.m_rotation[0];
  row.m_rotationY = model.m_rotation[1];
  row.m_rotationZ = model.m_rotation[2];
  row.m_skipRate = model.m_skipRate;
  return row;
}

// Clearing rather than replacing the string lets a caller reuse its storage from one refresh to
// the next.
void CPartsListRow::Format(std::string& text) const {
  text.clear();
  char cell[128];
  for (size_t column = 0; column < kPartsListColumnCount; ++column) {
    if (!m_columnFlags.m_items[column]) continue;
    const int written = FormatCell(*this, column, cell, sizeof(cell));
    // snprintf answers the length it wanted, which can exceed the buffer, or a negative value on
    // failure. The clamp keeps the append within the 127 bytes that `cell` can hold before its
    // terminator.
    const size_t bytes = std::min(size_t(std::max(written, 0)), sizeof(cell) - 1);
    // Where the header items are wider than the cell's format, the cell is widened on the left
    // so that it still stands under them.
    const int32_t width = ColumnCells()[column], cells = dpanalysis::TextCells(cell, bytes);
    if (cells < width) text.append(size_t(width - cells), ' ');
    text.append(cell, bytes);
  }
  // Added even when every column is off, so the last byte of a row text is the shown flag.
  text += m_shown ? '1' : '0';
}

namespace {

// The ascending comparison of the key's item, then the number.
bool Less(const CPartsListRow& a, const CPartsListRow& b, uint32_t item) {
  // Builds a tuple of the chosen fields with the number last and compares from left to right: of
  // two parts of kind 11, numbers 4 and 7, number 4 comes first.
  auto by = [&](auto... fields) {
    return std::make_tuple(fields(a)..., a.m_number) < std::make_tuple(fields(b)..., b.m_number);
  };
  using R = const CPartsListRow&;
  switch (item) {
    case 1u << 1:
      return by([](R r) { return r.m_kind; });
    case 1u << 2:
      return by([](R r) { return r.m_x; });
    case 1u << 3:
      return by([](R r) { return r.m_y; });
    case 1u << 4:
      return by([](R r) { return r.m_width; });
    case 1u << 5:
      return by([](R r) { return r.m_height; });
    case 1u << 6:
      return by([](R r) { return Area(r); });
    case 1u << 7:
      return by([](R r) { return r.m_alpha; });
    case 1u << 8:
      return by([](R r) { return r.m_z; });
    case 1u << 9:
      // Red decides first, then green, then blue.
      return by([](R r) { return r.m_addR; }, [](R r) { return r.m_addG; },
                [](R r) { return r.m_addB; });
    case 1u << 10:
      return by([](R r) { return r.m_mulR; }, [](R r) { return r.m_mulG; },
                [](R r) { return r.m_mulB; });
    // Header item 0 and the items from 11 up, which have no order of their own.
    default:
      return a.m_number < b.m_number;
  }
}

}  // namespace

void SortPartsListRows(std::vector<CPartsListRow>& rows, uint32_t key) {
  // Every order ends with the number, which is unique in a list: the order is total, so this sort
  // is as stable as a stable one, and it needs no buffer at each refresh.
  const uint32_t item = key & ~kSortDescending;
  std::sort(rows.begin(), rows.end(),
            [item](const CPartsListRow& a, const CPartsListRow& b) { return Less(a, b, item); });
  // Reversed afterwards instead of negating Less, since a negated "less" is true for equal
  // elements and std::sort requires a strict order.
  if (key & kSortDescending) std::reverse(rows.begin(), rows.end());
}

// From key 1, a click on item 0 gives 0x80000001 and a second click gives 1 again; a click on item
// 3 gives 8, ascending whatever the direction was. Items end at 26, so a clicked bit cannot meet
// the direction bit 31.
uint32_t SortKeyAfterClick(uint32_t key, int item) {
  if (item < 0 || item >= int(kPartsListHeaderItemCount)) return key;
  const uint32_t clicked = 1u << item;
  return clicked == (key & ~kSortDescending) ? key ^ kSortDescending : clicked;
}

}  // namespace dpparts
