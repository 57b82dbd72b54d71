// The message log through the library's functions: texts grouped by message id, lines, side
// texts, the enabled flag, the 1000-entry limit and indices outside the log.
#include <string>
#include <vector>

#include "adv_rig.h"
#include "support/adv/adv_image_writer.h"

namespace advtest {
namespace {

using ADVLog = AdvTest;

TEST(ADVLogEntry, CountLinesLeavesOutAnEmptyLastLine) {
  const struct {
    std::vector<std::string> lines;
    int32_t count;
  } cases[] = {
      {{""}, 0},          {{"a"}, 1},     {{"a", ""}, 1},
      {{"a", "", ""}, 2}, {{"", "b"}, 2}, {{}, 0},  // no lines: only a crafted image makes one
  };
  for (const auto& c : cases) {
    vartisel::CADVLog entry;
    entry.m_lines = c.lines;
    EXPECT_EQ(entry.CountLines(), c.count) << testing::PrintToString(c.lines);
  }
}

TEST_F(ADVLog, TextsOfOneMessageIdShareAnEntry) {
  Call(kClearLog);
  EXPECT_EQ(Call(kGetLogCount), 0);
  Add("A", 5);
  EXPECT_EQ(Call(kGetLogCount), 1);
  EXPECT_EQ(Line(0, 0), "A");
  Add("B", 5);
  EXPECT_EQ(Call(kGetLogCount), 1);
  EXPECT_EQ(Line(0, 0), "AB");
  Add("C", 6);
  EXPECT_EQ(Call(kGetLogCount), 2);
  EXPECT_EQ(Line(0, 0), "AB");
  EXPECT_EQ(Line(1, 0), "C");
  EXPECT_EQ(Call(kGetLogLineCount, {hll::FromInt(0)}), 1);
  EXPECT_EQ(Log().GetCurrentId(), 6);
}

TEST_F(ADVLog, NewLineAndNewEntry) {
  Add("A", 5);
  Call(kNewLogLine);
  EXPECT_EQ(Call(kGetLogLineCount, {hll::FromInt(0)}), 1);  // the new line is still empty
  Add("x", 5);
  EXPECT_EQ(Call(kGetLogLineCount, {hll::FromInt(0)}), 2);
  EXPECT_EQ(Line(0, 1), "x");

  // A new entry follows only an entry holding text; empty lines are no text.
  Call(kNewLogEntry);
  EXPECT_EQ(Log().Entries().size(), 2u);
  EXPECT_EQ(Call(kGetLogCount), 1);
  Call(kNewLogLine);
  Call(kNewLogLine);
  Call(kNewLogEntry);
  EXPECT_EQ(Log().Entries().size(), 2u);
  EXPECT_EQ(Call(kGetLogCount), 2);  // the newest now has two (empty) counted lines
  // The id survives NewLogEntry: the same id adds to the newest entry.
  Add("y", 5);
  EXPECT_EQ(Log().Entries().size(), 2u);
  EXPECT_EQ(Line(1, 2), "y");
}

TEST_F(ADVLog, DisabledLogTakesNoTextAndKeepsTheId) {
  Call(kSetLogEnabled, {hll::FromInt(0)});
  EXPECT_EQ(Call(kIsLogEnabled), 0);
  Add("A", 5);
  Call(kNewLogLine);
  AddSide("s");
  EXPECT_EQ(Log().GetCurrentId(), vartisel::CADVLogList::kNoId);
  EXPECT_EQ(Log().Entries().size(), 1u);
  EXPECT_EQ(Line(0, 0), "");
  EXPECT_EQ(Call(kGetLogLineCount, {hll::FromInt(0)}), 0);
  EXPECT_EQ(Call(kGetLogSideTextCount, {hll::FromInt(0)}), 0);
  // Queries and saving still work while disabled.
  EXPECT_EQ(SavedLog().size(), 7u);

  Call(kSetLogEnabled, {hll::FromInt(2)});
  EXPECT_EQ(Call(kIsLogEnabled), 1);
  Add("B", 7);  // nothing was logged, so no new entry
  EXPECT_EQ(Call(kGetLogCount), 1);
  EXPECT_EQ(Line(0, 0), "B");

  Call(kSetLogEnabled, {hll::FromInt(0)});
  Call(kClearLog);  // clearing enables again, and keeps the id
  EXPECT_EQ(Call(kIsLogEnabled), 1);
  EXPECT_EQ(Call(kGetLogCount), 0);
  EXPECT_EQ(Log().GetCurrentId(), 7);
}

TEST_F(ADVLog, TheThousandAndFirstEntryDropsTheOldest) {
  for (int32_t id = 0; id < 1000; ++id) Add(std::to_string(id).c_str(), id);
  EXPECT_EQ(Log().Entries().size(), 1000u);
  EXPECT_EQ(Call(kGetLogCount), 1000);
  Call(kNewLogEntry);
  EXPECT_EQ(Log().Entries().size(), 1000u);
  EXPECT_EQ(Call(kGetLogCount), 999);  // the newest is still empty
  EXPECT_EQ(Line(0, 0), "1");
  EXPECT_EQ(Line(998, 0), "999");
  Add("next", 1000);
  EXPECT_EQ(Log().Entries().size(), 1000u);
  EXPECT_EQ(Line(999, 0), "next");
}

TEST_F(ADVLog, SideTextsCountEveryTextEmptyOnesIncluded) {
  AddSide("");
  AddSide("s");
  EXPECT_EQ(Call(kGetLogSideTextCount, {hll::FromInt(0)}), 2);
  EXPECT_EQ(Call(kGetLogLineCount, {hll::FromInt(0)}), 0);
  EXPECT_EQ(Text(kGetLogSideText, 0, 0), "");
  EXPECT_EQ(Text(kGetLogSideText, 0, 1), "s");
  // Side texts are no text for NewLogEntry.
  Call(kNewLogEntry);
  EXPECT_EQ(Log().Entries().size(), 1u);
}

TEST_F(ADVLog, IndicesOutsideTheLogAnswerZeroOrTheEmptyText) {
  Add("A", 5);
  AddSide("s");
  const int32_t entries[] = {-1, 1, 3, INT32_MIN, INT32_MAX};
  for (int32_t e : entries) {
    SCOPED_TRACE(e);
    EXPECT_EQ(Call(kGetLogLineCount, {hll::FromInt(e)}), 0);
    EXPECT_EQ(Call(kGetLogSideTextCount, {hll::FromInt(e)}), 0);
    EXPECT_EQ(Line(e, 0), "");
    EXPECT_EQ(Text(kGetLogSideText, e, 0), "");
  }
  const int32_t inner[] = {-1, 1, 100};
  for (int32_t i : inner) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Line(0, i), "");
    EXPECT_EQ(Text(kGetLogSideText, 0, i), "");
  }
  // A missing out string is no fault.
  Call(kGetLogLine, {hll::FromInt(0), hll::FromInt(0), 0});
}

TEST_F(ADVLog, AnEntryWithoutLinesCountsNoneAndTakesText) {
  omrtest::AdlImage image;
  image.entries[0].lines.clear();
  image.entries[0].sideTexts = {"side"};
  auto array = omrtest::FakeVMArray::Ints(image.Ints());
  ASSERT_EQ(WithArray(kLoadLog, array.get()), 1);
  EXPECT_EQ(Call(kGetLogLineCount, {hll::FromInt(0)}), 0);
  EXPECT_EQ(Call(kGetLogCount), 0);
  EXPECT_EQ(Line(0, 0), "");
  Call(kNewLogEntry);  // holds no text: nothing follows it
  EXPECT_EQ(Log().Entries().size(), 1u);
  Add("t", 1);
  EXPECT_EQ(Call(kGetLogLineCount, {hll::FromInt(0)}), 1);
  EXPECT_EQ(Line(0, 0), "t");

  ASSERT_EQ(WithArray(kLoadLog, array.get()), 1);
  Call(kNewLogLine);
  Add("x", 1);
  EXPECT_EQ(Log().Entries()[0].m_lines, (std::vector<std::string>{"", "x"}));
}

TEST_F(ADVLog, ArraysWithoutIntStorageAreRefusedUntouched) {
  Add("keep", 1);
  const std::vector<int> before = SavedLog();
  for (int type : {11, 12, 13}) {
    SCOPED_TRACE(type);
    omrtest::FakeVMArray array(type);
    EXPECT_EQ(WithArray(kSaveLog, &array), 0);
    EXPECT_EQ(WithArray(kLoadLog, &array), 0);
    EXPECT_EQ(array.m_allocCount, 0);
  }
  EXPECT_EQ(WithArray(kSaveLog, nullptr), 0);
  EXPECT_EQ(WithArray(kLoadLog, nullptr), 0);
  omrtest::FakeVMArray empty(10);
  EXPECT_EQ(WithArray(kLoadLog, &empty), 0);
  EXPECT_EQ(SavedLog(), before);
}

}  // namespace
}  // namespace advtest
