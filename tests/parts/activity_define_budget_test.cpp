// An activity text is EX text: #define values copied past the expansion budget are refused there
// too, in one box naming the activity file and the define, before the copies take memory.
#include <gtest/gtest.h>

#include <string>

#include "parts/core/activity.h"
#include "platform/codepage.h"
#include "support/message_capture.h"
#include "support/parts/fake_parts.h"

namespace {

using platform::Sys;

std::string Repeated(const std::string& item, const char* between, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += (i ? between : "") + item;
  return text;
}

TEST(ActivityDefines, CopiesPastTheBudgetAreRefusedNamingTheFileAndTheDefine) {
  const std::string activity = Sys("アクティビティ") + std::string("\n* p0\n");
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"a 100,000-byte string kept 100,000 times", "#define X = \"" + std::string(100000, 'x') +
                                                       "\"\n" + activity + "memo = [" +
                                                       Repeated("X", ", ", 100000) + "]\n"},
      {"a 40 KB expression used 20,000 times in one expression",
       "#define X = (" + Repeated("1", "+", 20000) + ")\n" + activity + "v = (" +
           Repeated("X", "+", 20000) + ")\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    omrtest::PartsWorld world;
    omrtest::MessageCapture boxes;
    partsengine::CActivityData data;
    EXPECT_FALSE(data.LoadFromImage(c.text.data(), c.text.size(), world.m_list, "menu.pact"));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.LastText().find("外部定義テキスト【menu.pact】4行目：#define【X】の展開が"),
              std::string::npos)
        << boxes.LastText().substr(0, 300);
    EXPECT_FALSE(data.HasName("p0"));  // no part was made
  }
}

}  // namespace
