// Breakpoint records over a stand-in VM heap: list texts and marks, conditions by mode, the error
// flag, the remembered result of mode 2, the stop test over a list, and trees that records never
// share when they are copied or moved.
#include "tools/debugger/breakpoint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "support/fake_vm_debug.h"
#include "tools/debugger/debug_vm.h"
#include "tools/debugger/debugger_state.h"

namespace {

using namespace dpanalysis;
using omrtest::DebugVar;
using omrtest::FakeVMDebug;

// Globals: i = 1, f = 1.0, zero = 0.0, s = "hi", e = "" and the struct p {x = 7}; the page
// has one more cell (3) for a global added later.
class BreakpointTest : public ::testing::Test {
 protected:
  BreakpointTest() {
    m_debug.m_vm = &m_vm;
    m_debug.m_debug = &m_vm;
    m_debug.m_setTraceCallback = &m_vm;
    m_debug.m_page = &m_vm;
    m_debug.m_zubFile = &m_vm;
    const int point = m_vm.AddStruct("P", {DebugVar("x", 10)});
    for (auto [name, type] : {std::pair{"i", 10}, std::pair{"f", 11}, std::pair{"zero", 11},
                              std::pair{"s", 12}, std::pair{"e", 12}, std::pair{"p", 13}})
      m_vm.AddGlobal(DebugVar(name, type));
    m_globals = m_vm.AddGlobalPage({1, FakeVMDebug::Bits(1.0f), FakeVMDebug::Bits(0.0f),
                                    m_vm.AddStringPage("hi"), m_vm.AddStringPage(""),
                                    m_vm.AddStructPage(point, {7}), 3});
    ResetSourceTable(1);
    SetSourceFileName(0, "main.qev");
  }
  ~BreakpointTest() override { ResetDebuggerState(); }

  static std::string List(const CBreakPoint& record) { return platform::ToUtf8(record.m_listText); }
  static CBreakPoint Conditional(int32_t mode, std::string_view condition) {
    CBreakPoint record(0, 0, 0x40);
    record.m_mode = mode;
    record.RefreshListText();
    record.SetCondition(condition);
    return record;
  }
  // One hit as the stop test makes it.
  bool Hit(CBreakPoint& record) {
    return FindBreakpointStop({&record, 1}, record.m_address, &m_debug, nullptr) != nullptr;
  }

  FakeVMDebug m_vm;
  CDebugVM m_debug;
  int32_t m_globals = -1;
};

TEST_F(BreakpointTest, ListTextsAndMarks) {
  EXPECT_EQ(List(CBreakPoint(0, 11, 0)), "○ main.qev(12)");
  EXPECT_EQ(List(CBreakPoint(3, 0, 0)), "○ (1)");
  EXPECT_EQ(List(CBreakPoint(-1, 0, 0)), "○ (1)");

  struct Case {
    bool enabled;
    int32_t mode;
    const char* condition;
    const char* mark;
  };
  const std::vector<Case> cases = {
      {true, 0, "", "○"},       {true, 0, "NULL", "○"}, {true, 1, "", "○"},
      {true, 1, "i == 1", "◎"}, {true, 2, "i", "◎"},    {true, 1, "a!=b", "△"},
      {true, 2, "(i", "◎"},     {true, 2, "i)", "△"},   {false, 1, "i == 1", "×"},
      {false, 0, "", "×"},      {true, 7, "i", "◎"},
  };
  for (const Case& c : cases) {
    CBreakPoint record = Conditional(c.mode, c.condition);
    record.m_enabled = c.enabled;
    record.RefreshListText();
    EXPECT_EQ(List(record), std::string(c.mark) + " main.qev(1)")
        << c.enabled << " " << c.mode << " " << c.condition;
  }
  // Enabled again, the record shows its mode's mark.
  CBreakPoint record = Conditional(1, "i == 1");
  record.m_enabled = false;
  record.RefreshListText();
  EXPECT_EQ(List(record), "× main.qev(1)");
  record.m_enabled = true;
  record.RefreshListText();
  EXPECT_EQ(List(record), "◎ main.qev(1)");
}

TEST_F(BreakpointTest, ModeOneStopsWhenTheConditionIsTrue) {
  struct Case {
    const char* condition;
    bool stops;
    bool error;
  };
  const std::vector<Case> cases = {
      {"i == 1", true, false},    {"i == 2", false, false}, {"i", true, false},
      {"0", false, false},        {"f", true, false},       {"zero", false, false},
      {"s", true, false},         {"e", true, false},       {"p", true, false},
      {"p.x > 6", true, false},   {"true", true, false},    {"false", false, false},
      {"NULL", false, true},      {"nosuch", false, true},  {"s / 2", false, true},
      {"i ? s : e", true, false}, {"a!=b", false, false},   {"int", false, true},
  };
  for (const Case& c : cases) {
    CBreakPoint record = Conditional(1, c.condition);
    EXPECT_EQ(Hit(record), c.stops) << c.condition;
    EXPECT_EQ(record.m_error, c.error) << c.condition;
    EXPECT_EQ(List(record).starts_with(c.error || !record.m_analyser.m_root ? "△" : "◎"), true)
        << c.condition;
  }
}

TEST_F(BreakpointTest, TheErrorFlagFollowsEachEvaluation) {
  CBreakPoint record = Conditional(1, "later == 3");
  int redraws = 0;
  const auto redraw = [&redraws] { ++redraws; };
  std::vector<CBreakPoint> list = {record};
  EXPECT_EQ(FindBreakpointStop(list, 0x40, &m_debug, redraw), nullptr);
  EXPECT_TRUE(list[0].m_error);
  EXPECT_EQ(List(list[0]), "△ main.qev(1)");
  EXPECT_EQ(redraws, 1);
  // Failing again changes nothing and asks for no redraw.
  EXPECT_EQ(FindBreakpointStop(list, 0x40, &m_debug, redraw), nullptr);
  EXPECT_EQ(redraws, 1);
  // The variable appears: the next hit evaluates, clears the flag and stops.
  m_vm.AddGlobal(DebugVar("later", 10));
  EXPECT_EQ(FindBreakpointStop(list, 0x40, &m_debug, redraw), &list[0]);
  EXPECT_FALSE(list[0].m_error);
  EXPECT_EQ(List(list[0]), "◎ main.qev(1)");
  EXPECT_EQ(redraws, 2);

  // A condition that does not parse keeps the flag; one that parses clears it.
  record.m_error = true;
  record.SetCondition("a!=b");
  EXPECT_TRUE(record.m_error);
  EXPECT_FALSE(record.m_analyser.m_root);
  EXPECT_FALSE(record.UpdateErrorState(&m_debug));
  record.SetCondition("i");
  EXPECT_FALSE(record.m_error);
  EXPECT_EQ(List(record), "◎ main.qev(1)");
}

TEST_F(BreakpointTest, ModeTwoStopsWhenTheResultTextChanges) {
  CBreakPoint record = Conditional(2, "i");
  EXPECT_TRUE(Hit(record));
  EXPECT_EQ(record.m_lastResult, "1");
  EXPECT_FALSE(Hit(record));
  // An int 1 and a float 1.0 have different texts.
  record.SetCondition("f");
  EXPECT_EQ(record.m_lastResult, "1");
  EXPECT_TRUE(Hit(record));
  EXPECT_EQ(record.m_lastResult, "1.000000");
  // The remembered text survives a change of mode and one of condition.
  record.m_mode = 1;
  record.SetCondition("i");
  record.m_mode = 2;
  record.SetCondition("f");
  EXPECT_FALSE(Hit(record));
  m_vm.SetCell(m_globals, 1, FakeVMDebug::Bits(2.5f));
  EXPECT_TRUE(Hit(record));
  EXPECT_EQ(record.m_lastResult, "2.500000");

  // A result whose text is empty never stops a fresh record: the empty text, a struct.
  for (const char* condition : {"e", "p"}) {
    CBreakPoint empty = Conditional(2, condition);
    EXPECT_FALSE(Hit(empty)) << condition;
    EXPECT_FALSE(empty.m_error) << condition;
  }
  // Mode 0 ignores the condition entirely; a disabled record never stops.
  CBreakPoint plain = Conditional(0, "NULL");
  EXPECT_TRUE(Hit(plain));
  EXPECT_FALSE(plain.m_error);
  plain.m_enabled = false;
  EXPECT_FALSE(Hit(plain));
}

TEST_F(BreakpointTest, TheFirstEnabledRecordOnTheAddressDecidesAlone) {
  std::vector<CBreakPoint> list;
  list.emplace_back(0, 1, 0x10);
  list.push_back(Conditional(1, "i == 2"));
  list.emplace_back(0, 3, 0x40);
  list.emplace_back(0, 4, 0x40);
  // The conditional record at 0x40 says no: the plain one after it is not looked at.
  EXPECT_EQ(FindBreakpointStop(list, 0x40, &m_debug, nullptr), nullptr);
  list[1].SetCondition("i == 1");
  EXPECT_EQ(FindBreakpointStop(list, 0x40, &m_debug, nullptr), &list[1]);
  // Disabled records are skipped.
  list[1].m_enabled = false;
  EXPECT_EQ(FindBreakpointStop(list, 0x40, &m_debug, nullptr), &list[2]);
  EXPECT_EQ(FindBreakpointStop(list, 0x10, &m_debug, nullptr), &list[0]);
  EXPECT_EQ(FindBreakpointStop(list, 0x20, &m_debug, nullptr), nullptr);
  EXPECT_EQ(FindBreakpointStop({}, 0x40, &m_debug, nullptr), nullptr);
}

// Copies parse their own trees, moves take theirs along; under ASan a shared tree would be
// deleted twice or read after its deletion.
TEST_F(BreakpointTest, RecordsNeverShareATree) {
  CBreakPoint original = Conditional(1, "p.x == 7 && s == \"hi\"");
  original.m_error = true;
  CBreakPoint copy = original;
  ASSERT_TRUE(copy.m_analyser.m_root);
  EXPECT_NE(copy.m_analyser.m_root.get(), original.m_analyser.m_root.get());
  EXPECT_TRUE(copy.m_error);
  EXPECT_EQ(copy.m_listText, original.m_listText);
  original.SetCondition("");
  EXPECT_FALSE(original.m_analyser.m_root);
  copy.m_error = false;
  EXPECT_TRUE(copy.ShouldBreak(&m_debug));

  CBreakPoint assigned(0, 9, 0);
  assigned = copy;
  EXPECT_NE(assigned.m_analyser.m_root.get(), copy.m_analyser.m_root.get());
  const IToken* tree = assigned.m_analyser.m_root.get();
  CBreakPoint moved = std::move(assigned);
  EXPECT_EQ(moved.m_analyser.m_root.get(), tree);

  // A growing list relocates its records, and erasing from the middle moves the rest.
  std::vector<CBreakPoint> list;
  for (int n = 0; n < 40; ++n) {
    list.push_back(copy);
    list.back().m_line = n;
  }
  list.erase(list.begin() + 3);
  list.insert(list.begin() + 7, moved);
  for (CBreakPoint& record : list) EXPECT_TRUE(record.ShouldBreak(&m_debug));
}

}  // namespace
