// Registration of the development tools as debug plug-ins.
#include "app/debug_plugin.h"

#include <gtest/gtest.h>

#include "app/main_menu.h"
#include "app/tool_slots.h"
#include "support/message_capture.h"
#include "support/stand_in_tool.h"

namespace {

using toolslots::DebugTool;

class DebugPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto tool : {DebugTool::kAnalysis, DebugTool::kVariable, DebugTool::kLogViewer,
                      DebugTool::kParts, DebugTool::kSound})
      toolslots::ReplaceTool(tool, new omrtest::StandInTool);
  }
  void TearDown() override {
    for (auto tool : {DebugTool::kAnalysis, DebugTool::kVariable, DebugTool::kLogViewer,
                      DebugTool::kParts, DebugTool::kSound})
      toolslots::DestroyTool(tool);
  }
};

// A tool whose binding fails.
class FailingTool : public IDorvyDebugPlugin {
 public:
  // Counted but never self-deleting: the test owns the object.
  int AddRef() override { return ++count; }
  int Release() override { return --count; }
  bool Init() override { return false; }
  bool Open() override { return true; }
  bool Close() override {
    ++closed;
    return true;
  }
  const char* MenuName() override { return "Failing"; }
  int count = 1;
  int closed = 0;
};

TEST_F(DebugPluginTest, CreateAllRegistersTheFiveToolsInOrder) {
  omrtest::MessageCapture boxes;
  halm0::CDebugPlugin plugins;
  EXPECT_TRUE(plugins.CreateAll());
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(plugins.GetUsedCount(), 5);
  auto names = plugins.GetMenuNames();
  ASSERT_EQ(names.size(), 5u);
  EXPECT_EQ(plugins.GetPlugin(0), toolslots::GetTool(DebugTool::kAnalysis));
  EXPECT_EQ(plugins.GetPlugin(4), toolslots::GetTool(DebugTool::kSound));
  EXPECT_EQ(plugins.GetMenuName(-1), "");
  EXPECT_EQ(plugins.GetMenuName(5), "");   // an empty slot
  EXPECT_EQ(plugins.GetMenuName(10), "");  // outside the list

  // Release keeps the count until the next CreateAll; the tools are then held again.
  plugins.ReleaseAll();
  EXPECT_EQ(plugins.GetUsedCount(), 5);
  EXPECT_EQ(plugins.GetPlugin(0), nullptr);
  EXPECT_TRUE(plugins.CreateAll());
  EXPECT_EQ(plugins.GetUsedCount(), 5);
}

TEST_F(DebugPluginTest, EleventhPluginShowsTheLimit) {
  omrtest::MessageCapture boxes;
  halm0::CDebugPlugin plugins;
  ASSERT_TRUE(plugins.CreateAll());
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(plugins.Create("DPParts"));
  EXPECT_FALSE(plugins.Create("DPParts"));
  EXPECT_EQ(boxes.LastText(), "10個以上のデバッグプラグインＤＬＬは読み込めません");
}

TEST_F(DebugPluginTest, FailuresNameThePlugin) {
  omrtest::MessageCapture boxes;
  halm0::CDebugPlugin plugins;
  ASSERT_TRUE(plugins.CreateAll());
  EXPECT_FALSE(plugins.Create("DPNothing"));
  EXPECT_EQ(boxes.LastText(), "【 DPNothing 】不明なデバッグプラグインです");
  toolslots::DestroyTool(DebugTool::kVariable);
  EXPECT_FALSE(plugins.Create("DPVariable"));
  EXPECT_EQ(boxes.LastText(), "【 DPVariable 】のCreatePlugin関数が失敗しました");
  // Both still used up their slots.
  EXPECT_EQ(plugins.GetUsedCount(), 7);
}

TEST_F(DebugPluginTest, ToolWhoseInitFailsKeepsItsSlotButGetsNoMenuEntry) {
  omrtest::MessageCapture boxes;
  auto* failing = new FailingTool;
  failing->AddRef();  // the test's own reference, so the object outlives the global's
  toolslots::ReplaceTool(DebugTool::kVariable, failing);
  {
    halm0::CDebugPlugin plugins;
    EXPECT_FALSE(plugins.CreateAll());
    EXPECT_EQ(boxes.LastText(), "【 DPVariable 】の初期化に失敗しました");
    // Registration stopped there; the failing tool holds its slot (and is released with it),
    // but nothing can open it: no menu entry, no tool behind its command.
    EXPECT_EQ(plugins.GetUsedCount(), 2);
    EXPECT_EQ(plugins.GetPlugin(1), nullptr);
    EXPECT_EQ(plugins.GetMenuName(1), "Failing");
    EXPECT_EQ(plugins.GetMenuNames(), (std::vector<std::string>{"StandIn", ""}));
    const platform::MenuItem popup = halm0::MakeDebugPluginMenu(plugins.GetMenuNames());
    ASSERT_EQ(popup.items.size(), 1u);
    EXPECT_EQ(popup.items[0].id, 40010u);
    EXPECT_EQ(failing->count, 3);  // the test, the global, the slot
  }                                // release: Close, then Release
  EXPECT_EQ(failing->closed, 1);
  EXPECT_EQ(failing->count, 2);
  toolslots::DestroyTool(DebugTool::kVariable);
  EXPECT_EQ(failing->count, 1);
  delete failing;
}

}  // namespace
