// The key-state table: codes outside the table neither read nor write it.
#include "platform/host/input.h"

#include <gtest/gtest.h>

namespace {

TEST(InputServiceTest, CodesOutsideTheTableAreIgnored) {
  platform::InputService input;
  for (int vk : {-1, 256, 0x10041}) {
    input.SetKeyState(vk, platform::KeyTransition::kDown);
    EXPECT_EQ(input.GetKeyState(vk), 0) << vk;
  }
  uint8_t table[256];
  input.GetKeyboardState(table);
  for (int vk = 0; vk < 256; ++vk) EXPECT_EQ(table[vk], 0) << vk;

  input.SetKeyState(255, platform::KeyTransition::kDown);
  EXPECT_EQ(input.GetKeyState(255), 0x80);
  input.ClearKeyboardState();
  EXPECT_EQ(input.GetKeyState(255), 0);
}

}  // namespace
