// The mouse cursor's hide rules and its settings file.
#include "input/mouse_cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file_util.h"
#include "platform/host/cursor.h"
#include "platform/path_resolver.h"
#include "support/message_capture.h"
#include "support/temp_home.h"

namespace {

using tuvo::CMouseCursor;
using tuvo::CursorOption;
using tuvo::CursorSample;

// Drives CMouseCursor by hand and checks when it is shown and what its settings file holds. This
// display stands in for the platform's show counter and a manual clock replaces real time, so the
// timed rules can be tested to the millisecond. A test changes a cause of hiding or feeds a
// position through Update, then compares IsShown with the counter. One hide takes the counter from
// 0 to -1 and one show brings it back, so a final 0 proves that hides and shows were paired. The
// file tests go through real bytes in a temporary folder.
class CountingDisplay : public platform::CursorDisplay {
 public:
  int32_t ShowCursor(bool show) override {
    m_count += show ? 1 : -1;
    ++m_calls;
    return m_count;
  }
  int32_t m_count = 0;
  int m_calls = 0;
};

// Time stands still unless a test changes m_now, so two calls in a row see the same millisecond.
class ManualTimer : public ITimer {
 public:
  uint32_t GetTime() override { return m_now; }
  uint32_t m_now = 5000;
};

class MouseCursorTest : public ::testing::Test {
 protected:
  MouseCursorTest() { m_cursor.SetClock(&m_timer); }
  CursorSample Inside(int32_t x, int32_t y) { return {x, y, true}; }

  CountingDisplay m_display;
  ManualTimer m_timer;
  // Holds a pointer to m_display, so it is declared after it and destroyed before it.
  CMouseCursor m_cursor{&m_display};
};

TEST_F(MouseCursorTest, KeyHidesOnceASecondAndTheFirstMoveShows) {
  m_cursor.SetOption(CursorOption::kKey, true);
  // Gives the cursor a resting position; without it the sample at x 11 would have nothing to count
  // as a move from.
  m_cursor.Update(Inside(10, 10));
  m_cursor.HideByKey();
  EXPECT_FALSE(m_cursor.IsShown());
  EXPECT_EQ(m_display.m_count, -1);
  m_cursor.Update(Inside(11, 10));  // the first move shows it again
  EXPECT_TRUE(m_cursor.IsShown());
  // The last hide was at 5000. At 5999 a key is ignored, and at 6000, exactly 1000 ms later, it
  // hides again, so the limit itself already counts as passed.
  m_timer.m_now += 999;
  m_cursor.HideByKey();  // within a second of the last hide: nothing
  EXPECT_TRUE(m_cursor.IsShown());
  m_timer.m_now += 1;
  m_cursor.HideByKey();
  EXPECT_FALSE(m_cursor.IsShown());
  m_cursor.HideByKey();  // already hidden: the counter moves no further
  EXPECT_EQ(m_display.m_count, -1);
  m_cursor.Update(Inside(11, 10));  // no movement: stays hidden
  EXPECT_FALSE(m_cursor.IsShown());
}

// The menu and the outside position override the game's hiding without clearing it: once both are
// gone, the stored cause hides the cursor again with no new SetHiddenByGame call.
TEST_F(MouseCursorTest, AnOpenMenuOrTheCursorOutsideAlwaysShows) {
  m_cursor.SetHiddenByGame(true);
  EXPECT_FALSE(m_cursor.IsShown());
  m_cursor.SetMenuOpen(true);
  m_cursor.Update(Inside(5, 5));
  EXPECT_TRUE(m_cursor.IsShown());
  m_cursor.SetMenuOpen(false);
  m_cursor.Update(Inside(5, 5));
  EXPECT_FALSE(m_cursor.IsShown());  // still hidden by the game
  m_cursor.Update({5, 5, false});
  EXPECT_TRUE(m_cursor.IsShown());
  // Two hides and two shows took the counter through -1, 0, -1 and back to 0.
  EXPECT_EQ(m_display.m_count, 0);
}

TEST_F(MouseCursorTest, IdleHidesAfterTheDelayAndAMoveShows) {
  m_cursor.SetOption(CursorOption::kIdle, true);
  m_cursor.Update(Inside(1, 1));
  // One millisecond short of the delay the cursor still shows; the next step reaches the delay
  // exactly and hides it. The position stays at 1, 1 so that no move restarts the wait.
  m_timer.m_now += CMouseCursor::kIdleDelayMs - 1;
  m_cursor.Update(Inside(1, 1));
  EXPECT_TRUE(m_cursor.IsShown());
  m_timer.m_now += 1;
  m_cursor.Update(Inside(1, 1));
  EXPECT_TRUE(m_cursor.IsHiddenByIdle());
  EXPECT_FALSE(m_cursor.IsShown());
  m_cursor.Update(Inside(2, 1));
  EXPECT_TRUE(m_cursor.IsShown());
  // Switching the option off shows the cursor unless the game hides it.
  m_timer.m_now += CMouseCursor::kIdleDelayMs;
  m_cursor.Update(Inside(2, 1));
  EXPECT_FALSE(m_cursor.IsShown());
  // Takes effect at once, with no Update in between.
  m_cursor.SetOption(CursorOption::kIdle, false);
  EXPECT_TRUE(m_cursor.IsShown());
}

TEST_F(MouseCursorTest, GameHidingEndsShownUnlessTheKeyRuleHides) {
  m_cursor.SetOption(CursorOption::kKey, true);
  m_cursor.HideByKey();
  // Each cause of hiding is kept separately: the game sets and withdraws its own, and the key's,
  // set one line earlier, survives.
  m_cursor.SetHiddenByGame(true);
  m_cursor.SetHiddenByGame(false);
  EXPECT_FALSE(m_cursor.IsShown());  // the key rule still hides it
  m_cursor.ShowForGood();
  EXPECT_TRUE(m_cursor.IsShown());
  EXPECT_EQ(m_display.m_count, 0);
  // Switching the key option off releases its hiding.
  m_timer.m_now += 1000;
  // The clock has moved a full second since the first key hide, so this one is not held back by
  // the once-a-second limit.
  m_cursor.HideByKey();
  m_cursor.SetOption(CursorOption::kKey, false);
  EXPECT_TRUE(m_cursor.IsShown());
  EXPECT_FALSE(m_cursor.IsHiddenByKey());
}

/* ===== settings file ===== */

class CursorFileTest : public ::testing::Test {
 protected:
  std::string Path() const { return m_folder + CMouseCursor::kFileName; }
  // A failed ASSERT here returns from this helper only; the calling test records the failure but
  // runs on.
  void Write(const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(filesystem::SaveVectorToFile(Path(), bytes));
  }

  omrtest::TempDir m_dir;
  // Built from m_dir, so it must stay declared after it. The trailing separator lets Path() append
  // the file name directly.
  std::string m_folder = platform::HostToGamePath(m_dir.Path().string()) + "\\";
  CountingDisplay m_display;
  CMouseCursor m_cursor{&m_display};
  omrtest::MessageCapture m_boxes;
};

TEST_F(CursorFileTest, SavesTwentyBytesOfVersionTwo) {
  m_cursor.SetOption(CursorOption::kIdle, true);
  m_cursor.SetOption(CursorOption::kPad, true);
  ASSERT_TRUE(m_cursor.Save(m_folder));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(filesystem::LoadFileToVector(Path(), bytes));
  // Five little-endian fields of four bytes: tag, version and three options, 20 bytes in all.
  const std::vector<uint8_t> expected = {'V', 'M', 'C', 0, 2, 0, 0, 0,  // tag, version 2
                                         1,   0,   0,   0,              // idle on
                                         0,   0,   0,   0,              // key off
                                         1,   0,   0,   0};             // pad on
  EXPECT_EQ(bytes, expected);
  // A fresh object, so the options that are on can only have come from the file.
  CMouseCursor reread(&m_display);
  ASSERT_TRUE(reread.Load(m_folder));
  EXPECT_TRUE(reread.GetOption(CursorOption::kIdle));
  EXPECT_FALSE(reread.GetOption(CursorOption::kKey));
  EXPECT_TRUE(reread.GetOption(CursorOption::kPad));
}

TEST_F(CursorFileTest, ReadsEachVersionAndRefusesOthers) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool ok;
    // Starting from all on separates the outcomes: an option that an older version lacks is turned
    // off, while a refused file leaves all three on.
    bool idle, key, pad;  // after the load, starting from all on
  };
  // The length follows the version: 8 bytes of header plus 4 for each option, so 12, 16 and 20
  // bytes for versions 0, 1 and 2. The 5 in the version 1 record shows that a non-zero value other
  // than 1 also reads as on.
  const Case cases[] = {
      {"version 0 has no key or pad option",
       {'V', 'M', 'C', 0, 0, 0, 0, 0, 1, 0, 0, 0},
       true,
       true,
       false,
       false},
      {"version 1 has no pad option",
       {'V', 'M', 'C', 0, 1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0},
       true,
       false,
       true,
       false},
      {"version 3 is refused",
       {'V', 'M', 'C', 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       false,
       true,
       true,
       true},
      {"another tag is refused",
       {'V', 'M', 'D', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       false,
       true,
       true,
       true},
      {"a short record changes nothing",
       {'V', 'M', 'C', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       false,
       true,
       true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.bytes);
    CMouseCursor cursor(&m_display);
    for (auto option : {CursorOption::kIdle, CursorOption::kKey, CursorOption::kPad})
      cursor.SetOption(option, true);
    EXPECT_EQ(cursor.Load(m_folder), c.ok);
    EXPECT_EQ(cursor.GetOption(CursorOption::kIdle), c.idle);
    EXPECT_EQ(cursor.GetOption(CursorOption::kKey), c.key);
    EXPECT_EQ(cursor.GetOption(CursorOption::kPad), c.pad);
  }
  // A wrong tag, version or length is refused silently; only the return value tells the caller.
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(CursorFileTest, MissingFileKeepsOptionsAndEmptyFileShowsTheReadError) {
  m_cursor.SetOption(CursorOption::kKey, true);
  // A missing file counts as success, as on a first run. The single box counted below therefore
  // belongs to the empty file alone.
  EXPECT_TRUE(m_cursor.Load(m_folder));
  EXPECT_TRUE(m_cursor.GetOption(CursorOption::kKey));
  Write({});
  EXPECT_FALSE(m_cursor.Load(m_folder));
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.LastText(), "セーブファイル【 " + Path() + " 】\nの読み込みに失敗しました");
}

}  // namespace
