// The parts list's row texts, its sort and reading a row from a real parts engine.
#include "tools/partsviewer/parts_list_columns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parts/core/gui_component.h"
#include "parts/core/ll_parts.h"
#include "parts/gui/parts_view.h"
#include "parts/sprites/cg_sprite.h"
#include "platform/codepage.h"
#include "support/parts/library_calls.h"
#include "tools/kit/text_memory.h"

namespace {

using dpparts::CPartsListRow;
using dpparts::kSortDescending;

// A row showing only the column (0-based).
CPartsListRow OnlyColumn(CPartsListRow row, size_t column) {
  // All flags are cleared before one is set, so whatever columns the row showed before, one
  // remains. The row is a copy, and the caller's row keeps its flags.
  row.m_columnFlags.m_items.fill(false);
  row.m_columnFlags.m_items[column] = true;
  return row;
}

// The cell as the format gives it (UTF-8), widened on the left to its header items' cells.
std::string Cell(size_t column, const char* formatted) {
  // The conversion comes before the counting, because both the cell count and the later comparison
  // work on the bytes that Format writes, not on the UTF-8 literal.
  std::string cell = platform::Sys(formatted);
  dpparts::CListItem flags;
  flags.m_items.fill(false);
  flags.m_items[column] = true;
  // A column can span several header items. The position column has "   (    X," with 10 cells and
  // "    Y)" with 6, so its cell must fill 16.
  const int32_t width = dpparts::ShownHeaderCells(flags);
  const int32_t cells = dpanalysis::TextCells(cell.data(), cell.size());
  // The comparison guards the subtraction: a negative difference turned into size_t would ask for
  // a huge string. A cell as wide as its header, or wider, is returned without padding.
  return cells < width ? std::string(size_t(width - cells), ' ') + cell : cell;
}

// Each case shows a single column, so a wrong width or format is reported for that column instead
// of shifting everything after it.
TEST(PartsListColumns, CellsFollowTheirFormatsUnderTheirHeaderItems) {
  CPartsListRow base;
  base.m_number = 1234;
  base.m_shown = true;
  // The lambdas capture nothing and so convert to plain function pointers. Fields a case doesn't
  // set keep the base row's values. For the wrapped area, 65536 * 65537 is 2^32 + 65536, which
  // leaves 65536. For the scale 123.25, the remainder by 100 is 23 and the decimals are 2500,
  // giving "23.2500"; -1.5 gives -1 and -5000.
  const struct {
    size_t column;
    void (*change)(CPartsListRow&);
    const char* cell;
  } cases[] = {
      {0, [](CPartsListRow&) {}, "       1234"},
      {1, [](CPartsListRow& r) { r.m_kind = 11; }, "       CG"},
      {1, [](CPartsListRow& r) { r.m_kind = 18; }, "     構築"},
      {1, [](CPartsListRow& r) { r.m_kind = 10; }, "      ???"},
      {1, [](CPartsListRow& r) { r.m_kind = -1; }, "      ???"},
      {2, [](CPartsListRow& r) { r.m_x = -5, r.m_y = 12345; }, "   (   -5,12345)"},
      {3, [](CPartsListRow& r) { r.m_width = 640, r.m_height = 480; }, "   [  640,  480]  307200"},
      // The area is an int32 product that wraps.
      {3, [](CPartsListRow& r) { r.m_width = 65536, r.m_height = 65537; },
       "   [65536,65537]   65536"},
      {4, [](CPartsListRow& r) { r.m_alpha = 255; }, "     255"},
      {5, [](CPartsListRow& r) { r.m_z = -7; }, "         -7"},
      {6, [](CPartsListRow& r) { r.m_addR = 1, r.m_addG = 22, r.m_addB = 255; },
       "   [  1, 22,255]"},
      {7, [](CPartsListRow& r) { r.m_mulR = 255, r.m_mulG = 0, r.m_mulB = 9; }, "   [255,  0,  9]"},
      {8, [](CPartsListRow& r) { r.m_filter = 3; }, " ｽｸﾘｰﾝ"},
      {8, [](CPartsListRow& r) { r.m_filter = 4; }, "   ???"},
      {9, [](CPartsListRow& r) { r.m_transparentOnCursor = true; }, "   ○"},
      {10, [](CPartsListRow&) {}, "   ×"},
      {11, [](CPartsListRow& r) { r.m_origin = 9; }, " 右下"},
      {11, [](CPartsListRow& r) { r.m_origin = 0; }, "  ???"},
      {12, [](CPartsListRow& r) { r.m_onCursorLink = 77; }, "            77"},
      {13, [](CPartsListRow& r) { r.m_messageWindowLink = true; }, "      ○"},
      // A sound name is cut to its first 11 cells, never inside a character.
      {14, [](CPartsListRow& r) { r.m_onCursorSound = "se_cursor_01.ogg"; }, " se_cursor_0"},
      {14, [](CPartsListRow& r) { r.m_onCursorSound = platform::Sys("ｶｰｿﾙ音_01.ogg"); },
       " ｶｰｿﾙ音_01.o"},
      {14, [](CPartsListRow& r) { r.m_onCursorSound = platform::Sys("決定音決定音.ogg"); },
       "  決定音決定"},
      {15, [](CPartsListRow& r) { r.m_clickSound = "ok"; }, "          ok"},
      {16, [](CPartsListRow& r) { r.m_alphaClipper = -1; }, "         -1"},
      {17, [](CPartsListRow& r) { r.m_pixelHitTest = true; }, "        ○"},
      {18, [](CPartsListRow& r) { r.m_scaleX = r.m_scaleY = 1.0f; }, "     [ 1.0000, 1.0000]"},
      // Negative values give negative decimals; the integer part is the remainder by 100.
      {18, [](CPartsListRow& r) { r.m_scaleX = -1.5f, r.m_scaleY = 123.25f; },
       "     [-1.-5000,23.2500]"},
      {19, [](CPartsListRow& r) { r.m_rotationY = 359.5f, r.m_rotationZ = -12.25f; },
       "     [   0.0000,  59.5000, -12.-2500]"},
      {20, [](CPartsListRow& r) { r.m_skipRate = 3; }, "        3"},
  };
  // One string serves all cases, so the test also needs Format to replace the old text; appended
  // text would fail from the second case on.
  std::string text;
  for (const auto& c : cases) {
    // Every case starts from a new copy of the base row, so no change is carried over to the next
    // case.
    CPartsListRow row = OnlyColumn(base, c.column);
    c.change(row);
    row.Format(text);
    // The final "1" is the shown flag that follows the last cell, here from m_shown = true in the
    // base row. The message counts columns from 1, while the table counts from 0.
    EXPECT_EQ(text, Cell(c.column, c.cell) + "1") << "column " << c.column + 1;
  }

  // Cells follow in table order; a hidden part ends in the grey flag.
  CPartsListRow row = base;
  row.m_columnFlags.m_items.fill(false);
  // Columns 0 and 5 are not neighbours, so this also shows that the columns switched off between
  // them leave no gap.
  row.m_columnFlags.m_items[0] = row.m_columnFlags.m_items[5] = true;
  row.m_z = 3;
  row.m_shown = false;
  row.Format(text);
  // Each cell is padded to its own header width before joining, and the flag comes once for the
  // whole row, not once per cell.
  EXPECT_EQ(text, Cell(0, "       1234") + Cell(5, "          3") + "0");
}

// The indexes into the items are not column numbers, since some columns have several items: the
// last column, 20, has item 26. The registry names are the keys under which column settings are
// stored, so a changed name would no longer find a saved value.
TEST(PartsListColumns, HeaderItemsAndSettingsNames) {
  const std::vector<std::string>& items = dpparts::PartsListHeaderItems();
  // This is an ASSERT because the lines below index the vector, and a short list would be read
  // past its end.
  ASSERT_EQ(items.size(), dpparts::kPartsListHeaderItemCount);
  EXPECT_EQ(items[3], "    Y)");
  EXPECT_EQ(items[10], "   MUL[ r, g, b]");
  EXPECT_EQ(items[11], platform::Sys("  ﾌｨﾙﾀ"));
  EXPECT_EQ(items[26], platform::Sys(" 高速再生"));
  EXPECT_STREQ(dpparts::kPartsListColumns[0].registryName, "CListWindowShowsNo");
  EXPECT_STREQ(dpparts::kPartsListColumns[19].registryName, "CListWindowShowsAngle");
  EXPECT_STREQ(dpparts::kPartsListColumns[20].registryName, "CListWindowShowsSpeedRate");
}

// Reduces the rows to their numbers, so that one comparison checks the whole order and a failure
// prints it.
std::vector<int32_t> Numbers(const std::vector<CPartsListRow>& rows) {
  std::vector<int32_t> numbers;
  for (const CPartsListRow& row : rows) numbers.push_back(row.m_number);
  return numbers;
}

// In a sort key, bit n stands for header item n, and kSortDescending is added as a flag. The rows
// have equal x, y and red values on purpose, so that the tie rules decide part of the order.
TEST(PartsListColumns, SortsByTheKeysItemWithTheNumberAsTie) {
  // number, x, y, width, height, add r, g, b
  const int32_t fields[][8] = {
      {4, 10, 5, 50000, 50000, 1, 2, 3},  // its area wraps below zero
      {2, -3, 7, 2, 3, 1, 2, 2},
      {9, 10, 5, 1, 1, 0, 9, 9},
      {1, 0, 7, 4, 4, 1, 1, 9},
  };
  // The same vector goes through all cases, so each sort starts from the order the last one left.
  // The result may depend on the key alone.
  std::vector<CPartsListRow> rows;
  for (const auto& f : fields) {
    CPartsListRow& row = rows.emplace_back();
    // The first row's area is 50000 * 50000 = 2500000000, which as an int32 is -1794967296. That
    // is why part 4 comes first when sorting by area, before the areas 1, 6 and 16.
    row.m_number = f[0], row.m_x = f[1], row.m_y = f[2], row.m_width = f[3], row.m_height = f[4];
    row.m_addR = f[5], row.m_addG = f[6], row.m_addB = f[7];
  }
  // With y descending, parts 1 and 2 share y = 7 and parts 4 and 9 share y = 5. The tie follows
  // the direction too, which gives 2, 1, 9, 4.
  const struct {
    uint32_t key;
    std::vector<int32_t> order;
  } cases[] = {
      {1, {1, 2, 4, 9}},
      {1 | kSortDescending, {9, 4, 2, 1}},
      {1u << 2, {2, 1, 4, 9}},                      // x, ties by number
      {(1u << 3) | kSortDescending, {2, 1, 9, 4}},  // y descending, ties in descending number
      {1u << 6, {4, 9, 2, 1}},                      // area, signed
      {1u << 9, {9, 1, 2, 4}},                      // add r, then g, then b
      {1u << 11, {1, 2, 4, 9}},                     // items without an order: the number
      {(1u << 26) | kSortDescending, {9, 4, 2, 1}},
  };
  for (const auto& c : cases) {
    // Sorting rows that are already in order must leave them so; otherwise tied rows would change
    // places on screen at each refresh.
    for (int refresh = 0; refresh < 3; ++refresh) {  // the same order at every refresh
      dpparts::SortPartsListRows(rows, c.key);
      EXPECT_EQ(Numbers(rows), c.order) << "key " << std::hex << c.key << " refresh " << refresh;
    }
  }
}

// Item n gives the key 1 << n. Clicking the item already sorted by turns the descending flag over,
// and another item starts ascending: from 8 with the flag, item 2 gives plain 4. Item -1 leaves
// the key as it is.
TEST(PartsListColumns, AClickSortsAscendingAndAgainTheOtherWay) {
  const struct {
    uint32_t key;
    int item;
    uint32_t after;
  } cases[] = {
      {1, 3, 8},
      {8, 3, 8 | kSortDescending},
      {8 | kSortDescending, 3, 8},
      {8 | kSortDescending, 2, 4},
      {1, 0, 1 | kSortDescending},
      {4, -1, 4},
      {1u << 26, 26, (1u << 26) | kSortDescending},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dpparts::SortKeyAfterClick(c.key, c.item), c.after) << c.key << " " << c.item;
}

// Part 1 is a plain CG part and part 2 a button. Read takes just a number, so the world must exist
// before the first call.
TEST(PartsListColumns, RowsReadTheEngineAndNeverChangeIt) {
  omrtest::PartsLibraryWorld world;
  world.m_host.m_surfaceFactory = world.m_sprites.m_factory;
  // The CG's size given here, 200 by 20, is what the row must later report as width and height.
  world.m_sprites.m_cgs = {{"bar", {200, 20}}};
  // The lambda is called at once with 1, and the reference binds to that part's CLLParts. The cast
  // is unchecked and relies on GetPartsView returning a parts view.
  auto& parts = [&](int32_t n) -> partsengine::CLLParts& {
    return static_cast<partsengine::CGUIPartsView*>(world.Stack().GetPartsView(n))->GetLLParts();
  }(1);
  // The CG sprite has to be made in state 1 first, since the next line casts that state's sprite
  // without a check.
  parts.GetSpriteOfType(partsengine::CLLParts::kCGSprite, 1);
  static_cast<partsengine::CCGSprite*>(parts.GetSprite(1))->LoadCG("bar", 1);
  partsengine::CGUIModel& cg = world.List().Get(1)->GetModel();
  // The sum for x is -1.75, where rounding down would give -2 and truncation gives -1, so the
  // value tells the two apart.
  cg.m_x = -3.75f, cg.m_y = 9.5f, cg.m_shakeX = 2;
  cg.m_show = false;
  cg.m_clickAllowed = cg.m_onCursorTransparent = cg.m_pixelHit = true;
  // The name has 16 characters and must arrive whole in the row; the cut to 11 cells belongs to
  // Format.
  cg.m_soundNames[2] = "cursor_sound_016";
  cg.m_rotation = {1.0f, 2.0f, -12.25f};
  world.List().Get(2)->GetButtonView();
  partsengine::CGUIModel& button = world.List().Get(2)->GetModel();
  // The button gets the same three flags as part 1, so when its row reads them as false, the cause
  // is its kind and not its model.
  button.m_clickAllowed = button.m_onCursorTransparent = button.m_pixelHit = true;

  const CPartsListRow row = CPartsListRow::Read(1);
  EXPECT_EQ(row.m_kind, 11);
  EXPECT_EQ(row.m_x, -1);  // -3.75 + 2 truncated toward zero
  EXPECT_EQ(row.m_y, 9);
  EXPECT_EQ(row.m_width, 200);
  EXPECT_EQ(row.m_height, 20);
  EXPECT_FALSE(row.m_shown);
  EXPECT_TRUE(row.m_clickAllowed && row.m_transparentOnCursor && row.m_pixelHitTest);
  EXPECT_EQ(row.m_onCursorSound, "cursor_sound_016");
  EXPECT_EQ(row.m_rotationZ, -12.25f);

  // A control answers its type, and shows the plain parts' flags off whatever it holds.
  const CPartsListRow control = CPartsListRow::Read(2);
  EXPECT_EQ(control.m_kind, 0);
  EXPECT_FALSE(control.m_clickAllowed || control.m_transparentOnCursor || control.m_pixelHitTest);
  std::string text;
  // These are the columns of the three flags. Column 17 has a wider header, so its expected cell
  // has more spaces.
  for (size_t column : {9, 10, 17}) {
    OnlyColumn(control, column).Format(text);
    EXPECT_EQ(text, Cell(column, column == 17 ? "        ×" : "   ×") + "1");
  }
  EXPECT_EQ(world.List().Find(2)->GetView()->GetSpriteType(1), 0);  // still a button

  // A number that names no part reads as nothing, and makes no block or part.
  std::vector<int32_t> before, after;
  // The numbers are taken before the reads, to be compared once all of them are done.
  world.List().CollectNumbers(before);
  // 20001 is far from the parts made here and has no block, while 0 and -4 are not positive.
  for (int32_t number : {3, 20001, 0, -4}) {
    const CPartsListRow gone = CPartsListRow::Read(number);
    EXPECT_EQ(gone.m_number, number);
    EXPECT_EQ(gone.m_kind, 0);
    EXPECT_FALSE(gone.m_shown);
    EXPECT_EQ(gone.m_alpha + gone.m_z + gone.m_origin + gone.m_skipRate + gone.m_mulR, 0);
    EXPECT_EQ(gone.m_scaleX, 0.0f);
  }
  world.List().CollectNumbers(after);
  EXPECT_EQ(after, before);
  // An empty new block would not show in the list of numbers, so the block is looked up
  // separately.
  EXPECT_EQ(world.List().FindBlock(20001), nullptr);
}

}  // namespace
