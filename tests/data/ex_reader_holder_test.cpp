// Tests of common::CEXReader: answers through a held reader, its reference, and the empty values
// without one.
#include "data/ex_reader_holder.h"

#include <gtest/gtest.h>

#include "data/ex_reader.h"
#include "platform/codepage.h"

namespace {

TEST(ExReaderHolder, AnswersThroughTheReaderAndHoldsItsOwnReference) {
  const std::string text = platform::FromUtf8(
      "f = 2.5\ns = \"str\"\narr = [\"a\", \"b\"]\ntr * n ** d = 4 * m ** e = 6\n");
  exfile::CEXReader* reader = exfile::CreateEXReaderFromText(text.data(), text.size());
  ASSERT_NE(reader, nullptr);
  {
    common::CEXReader holder(reader);
    reader->Release();  // the holder's reference keeps it alive
    EXPECT_FLOAT_EQ(holder.GetFloat("f"), 2.5f);
    EXPECT_EQ(holder.GetString("s"), "str");
    EXPECT_EQ(holder.GetArrayString("arr", 1), "b");
    EXPECT_EQ(holder.GetTreeChildName("tr", 1), "m");
    // Missing names and children give the empty values.
    EXPECT_EQ(holder.GetString("nothing"), "");
    EXPECT_EQ(holder.GetArrayString("arr", 5), "");
    EXPECT_EQ(holder.GetTreeChildName("tr", 9), "");
  }  // released here; ASan reports a leak or a double release
}

TEST(ExReaderHolder, WithoutAReaderEverythingIsEmpty) {
  common::CEXReader holder;
  EXPECT_EQ(holder.GetFloat("f"), 0.0f);
  EXPECT_EQ(holder.GetString("s"), "");
  EXPECT_EQ(holder.GetArrayString("a", 0), "");
  EXPECT_EQ(holder.GetTreeChildName("t", 0), "");
}

}  // namespace
