// Property texts: the define list and the messages of each fault, in order.
#include "engine3d/model/prp_data.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine3d/core/error_queue.h"
#include "support/engine3d/error_queue_drain.h"
#include "support/engine3d/pol_writer.h"
#include "support/message_capture.h"

namespace {

using murlengine::CPRPData;

// Reports wait in the queue (no main thread recorded), so one flush shows them all in order.
class PRPDataTest : public omrtest::ErrorQueueTest {
 protected:
  // The messages a parse reported, joined as the flush shows them (UTF-8).
  std::string Parse(CPRPData& data, const std::string& text, bool& ok) {
    omrtest::MessageCapture boxes;
    ok = data.Parse(text.data(), text.size());
    murlengine::FlushErrors();
    return boxes.LastText();
  }
};

TEST_F(PRPDataTest, ReadsDefinesInOrderWithEveryValueKind) {
  const std::string text =
      "; model settings\n" +
      omrtest::MakePrpText({{"Edge", {"1"}},
                            {"Color", {"0.5", "-2", "Name", "\"\xBA\xBA\xD7\xD6 ok\""}},
                            {"Edge", {"-3.25"}}}) +
      "// end";
  CPRPData data;
  bool ok = false;
  EXPECT_EQ(Parse(data, text, ok), "");
  ASSERT_TRUE(ok);
  const auto defines = data.GetDefines();
  ASSERT_EQ(defines.size(), 3u);
  EXPECT_EQ(defines[0].identifier, "Edge");
  EXPECT_EQ(defines[2].identifier, "Edge");
  ASSERT_EQ(defines[1].values.size(), 4u);
  const murlengine::CPRPDefine list = defines[1];
  const auto& v = list.values;
  EXPECT_EQ(v[0].kind, murlengine::PRPReal);
  EXPECT_EQ(v[0].AsFloat(), 0.5f);
  EXPECT_EQ(v[1].kind, murlengine::PRPInteger);
  EXPECT_EQ(v[1].Integer(), -2);
  EXPECT_EQ(v[1].Real(), 0.0f);
  EXPECT_EQ(v[1].AsFloat(), -2.0f);
  EXPECT_EQ(v[2].kind, murlengine::PRPIdentifier);
  EXPECT_EQ(list.Text(2), "Name");
  EXPECT_FALSE(v[2].IsNumber());
  EXPECT_EQ(v[3].kind, murlengine::PRPString);
  EXPECT_EQ(list.Text(3), "\xBA\xBA\xD7\xD6 ok");  // double-byte text kept as bytes
  EXPECT_EQ(v[3].Integer(), 0);
  EXPECT_TRUE(list.Text(0).empty());
  EXPECT_EQ(defines[2].values[0].AsFloat(), -3.25f);

  // A second parse starts from an empty list.
  EXPECT_EQ(Parse(data, "// only a comment\n; and another\n", ok), "");
  EXPECT_TRUE(ok);
  EXPECT_TRUE(data.GetDefines().empty());
  EXPECT_EQ(Parse(data, "", ok), "");
  EXPECT_TRUE(ok);
}

TEST_F(PRPDataTest, FaultsReportTheirMessagesAndKeepWhatWasRead) {
  const std::string define = "PRP定義データ取得に失敗しました\n";
  struct Case {
    std::string text;
    std::string messages;
    size_t kept;
  };
  const Case cases[] = {
      {"a = ()", "値リスト内のPRP値の取得に失敗しました\n" + define, 0},
      {"k = 1\na = (1,)", "値リスト内のPRP値の取得に失敗しました\n" + define, 1},
      {"a = (1 2)", "値リスト内のPRP値の後に【 , 】がありませんでした\n" + define, 0},
      {"a = (1, 2", "値リスト内のPRP値の後に【 , 】がありませんでした\n" + define, 0},
      {"a = ,", "PRP値の取得に失敗しました\n" + define, 0},
      {"a = -", "PRP値の取得に失敗しました\n" + define, 0},
      {"a = 2147483648", "PRP値の取得に失敗しました\n" + define, 0},
      {"a =", "PRP値の取得に失敗しました\n" + define, 0},
      {"\"s\" = 1", "PRP識別子として取り扱えない文字列が現れました\n【 s 】\n", 0},
      {"k = x 5 = 1", "PRP識別子として取り扱えない文字列が現れました\n【 5 】\n", 1},
      // An unknown byte after a define; a token with '%' is an argument, shown unchanged.
      {"a = 100%", "PRP識別子の取得に失敗しました\n", 1},
      {"\"%s%n\" = 1", "PRP識別子として取り扱えない文字列が現れました\n【 %s%n 】\n", 0},
      {"a 1", "PRP識別子の後に【 = 】がありません\n", 0},
      {"a", "PRP識別子の後に【 = 】がありません\n", 0},
      {"a = 1 _", "PRP識別子の取得に失敗しました\n", 1},
      {"a = 1 ; open", "PRP識別子の取得に失敗しました\n", 1},
  };
  for (const auto& c : cases) {
    CPRPData data;
    bool ok = true;
    EXPECT_EQ(Parse(data, c.text, ok), c.messages) << c.text;
    EXPECT_FALSE(ok) << c.text;
    EXPECT_EQ(data.GetDefines().size(), c.kept) << c.text;
  }
}

}  // namespace
