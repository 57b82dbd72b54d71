// The log viewer as a component: made in every mode at every start and reset, it is the OutputLog
// library's target and the debug output's first tab; teardown saves the tabs marked for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/components.h"
#include "app/libraries/libraries.h"
#include "app/tool_slots.h"
#include "iface/component_registry.h"
#include "iface/output_log.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/path_resolver.h"
#include "platform/string_wrapper.h"
#include "support/fake_main_system.h"
#include "support/library_fakes.h"
#include "support/temp_home.h"
#include "tools/logviewer/output_log.h"

namespace {

using hll::FromInt;
using hll::FromPointer;
using omrtest::CallLib;

const ComponentDescriptor& LogViewerStep() {
  for (const ComponentDescriptor& descriptor : halm0::StandardComponents())
    if (std::string(descriptor.name) == "DPLogViewer") return descriptor;
  ADD_FAILURE() << "no DPLogViewer step";
  return halm0::StandardComponents().front();
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(LogViewerComponentTest, TheStepMakesTheViewerThatScriptsAndDebugOutputWriteInto) {
  omrtest::TempDir save;
  omrtest::FakeMainSystem system;
  CreateGUIDRegistry();
  mainsystem::GetGUIDRegistry()->RegisterInterface(kGuidMainSystem,
                                                   static_cast<IMainSystem*>(&system));
  system.m_path.m_saveFolder = platform::HostToGamePath(save.Path().string()) + "\\";
  const ComponentDescriptor& step = LogViewerStep();
  const hll::LibraryTable& lib = outputlog::OutputLogLibrary();

  ASSERT_TRUE(step.create(ComponentContext{}));
  auto* viewer =
      dynamic_cast<dplogviewer::COutputLog*>(toolslots::GetTool(halm0::DebugTool::kLogViewer));
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(OutputLogSlot(), viewer);
  EXPECT_STREQ(viewer->MenuName(), platform::Sys("ﾛｸﾞﾋﾞｭｰﾜ(&L)"));
  // The debug tab keeps the lines as the script wrote them: a text without a line feed goes on
  // with the next, and the tab saves no empty line after the last.
  DebugOutput("dbg one\n");
  DebugOutput("dbg");
  DebugOutput(" two");
  common::CStringWrapper name("script"), text("from script"), file("s.txt"), debugFile("d.txt");
  ASSERT_EQ(CallLib(lib, 0, {FromPointer(&name)}).Int(), 1);
  CallLib(lib, 1, {FromInt(1), FromPointer(&text)});
  EXPECT_EQ(viewer->Tab(0)->Lines(), (std::vector<std::string>{"dbg one", "dbg two"}));
  EXPECT_EQ(viewer->Tab(1)->Lines(), std::vector<std::string>{"from script"});
  ASSERT_EQ(CallLib(lib, 4, {FromInt(1), FromPointer(&file)}).Int(), 1);
  ASSERT_EQ(CallLib(lib, 3, {FromInt(0), FromPointer(&debugFile)}).Int(), 1);
  EXPECT_EQ(ReadFile(save.Path() / "LOG" / "d.txt"), "dbg one\r\ndbg two\r\n");

  // A reset makes a new viewer; the old one saves its marked tab as it goes.
  ASSERT_TRUE(step.create(ComponentContext{}));
  EXPECT_EQ(ReadFile(save.Path() / "LOG" / "s.txt"), "from script\r\n");
  auto* fresh =
      dynamic_cast<dplogviewer::COutputLog*>(toolslots::GetTool(halm0::DebugTool::kLogViewer));
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(OutputLogSlot(), fresh);
  EXPECT_EQ(fresh->GetNumofTab(), 1);
  ASSERT_EQ(CallLib(lib, 0, {FromPointer(&name)}).Int(), 1);
  CallLib(lib, 1, {FromInt(1), FromPointer(&text)});
  ASSERT_EQ(CallLib(lib, 4, {FromInt(1), FromPointer(&file)}).Int(), 1);
  std::filesystem::remove(save.Path() / "LOG" / "s.txt");

  // Teardown (shutdown) saves too and leaves the library without a viewer.
  step.destroy();
  EXPECT_EQ(ReadFile(save.Path() / "LOG" / "s.txt"), "from script\r\n");
  EXPECT_EQ(OutputLogSlot(), nullptr);
  EXPECT_EQ(toolslots::GetTool(halm0::DebugTool::kLogViewer), nullptr);
  EXPECT_EQ(CallLib(lib, 0, {FromPointer(&name)}).Int(), -1);
  DebugOutput("nobody listens\n");
  mainsystem::DestroyGUIDRegistry();
}

}  // namespace
