// The main window's accelerator table and the built-in resources.
#include "platform/win32only/accelerator.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win32only/resource.h"

namespace {

using platform::WindowMessage;

// A key matches only with the exact Alt state of its entry: S needs Alt, and F11 must come without
// it.
TEST(CAcceleratorTest, MainTableTurnsItsKeysIntoCommands) {
  win32only::CAccelerator table;
  // A failed load does not spoil the object; the same table loads the known id next.
  EXPECT_FALSE(table.Load(104));
  ASSERT_TRUE(table.Load(win32only::kMainAccelerators));
  // Bit 29 of a key message's lParam is set while Alt is held; the 1 combined with it below is the
  // repeat count.
  constexpr int64_t kAlt = int64_t(1) << 29;
  struct Case {
    WindowMessage message;
    bool translated;
    uint32_t command;
  };
  const Case kCases[] = {
      {{platform::WM_SYSKEYDOWN, platform::VK_RETURN, 1 | kAlt}, true, 40020},
      {{platform::WM_SYSKEYDOWN, 'R', 1 | kAlt}, true, 40021},
      {{platform::WM_SYSKEYDOWN, 'S', 1 | kAlt}, true, 40022},
      {{platform::WM_KEYDOWN, platform::VK_F11, 1}, true, 40212},
      {{platform::WM_KEYDOWN, 'S', 1}, false, 0},  // without Alt
      {{platform::WM_KEYDOWN, platform::VK_RETURN, 1}, false, 0},
      {{platform::WM_SYSKEYUP, 'S', 1 | kAlt}, false, 0},  // releases are no commands
      {{platform::WM_SYSKEYDOWN, platform::VK_F11, 1 | kAlt}, false, 0},
  };
  for (const Case& c : kCases) {
    // Reset for each row, so the rows expecting 0 also show that an untranslated message leaves
    // the command untouched.
    uint32_t command = 0;
    EXPECT_EQ(table.Translate(c.message, &command), c.translated) << c.message.wParam;
    EXPECT_EQ(command, c.command) << c.message.wParam;
  }
}

TEST(ResourceTest, TheWindowIconIsBuiltIn) {
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(win32only::LoadResourceData(win32only::ResourceKind::kIcon, 101, &bytes));
  EXPECT_TRUE(bytes.empty());
  ASSERT_TRUE(win32only::LoadResourceData(win32only::ResourceKind::kIcon, 102, &bytes));
  // 32 by 32 pixels of 4 bytes make 4096 bytes. The size must hold before the indexing below,
  // where byte 3 of a pixel is its alpha: row 16, column 16 is pixel 528, with its alpha at byte
  // 2115.
  ASSERT_EQ(bytes.size(), 32u * 32u * 4u);
  EXPECT_EQ(bytes[3], 0);                          // a cut corner is clear
  EXPECT_EQ(bytes[(16 * 32 + 16) * 4 + 3], 0xFF);  // the middle is opaque
}

}  // namespace
