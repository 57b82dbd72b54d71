// The parts engine reads the input engine of the run: made by their descriptors on the runtime's
// own main window over the recording host, a mouse press through the host reaches the parts
// input, the text boxes' adapter reaches the main window's text input, and the end of the run
// hands both back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/components.h"
#include "app/input_string.h"
#include "app/main_system_core.h"
#include "app/parts_input_adapter.h"
#include "input/tuvo_input_engine.h"
#include "platform/host/host_services.h"
#include "platform/host/window_messages.h"
#include "platform/path_resolver.h"
#include "support/recording_host.h"
#include "support/temp_home.h"

namespace {

using platform::HostEvent;
using platform::HostEventKind;

class PartsInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_core.MainWindow().UseHost(&m_host.Services());
    ASSERT_TRUE(m_core.MainWindow().Create(nullptr, 320, 240, "T",
                                           platform::HostToGamePath(m_dir.Path().string()) + "\\"));
    m_host.SetPointer(40, 30, true);
    Inject(HostEventKind::kFocusGained);
    ASSERT_TRUE(m_core.CreateComponents());
  }
  void TearDown() override { m_core.DestroyComponents(); }
  void Inject(HostEventKind kind, int32_t key = 0) {
    HostEvent event;
    event.kind = kind;
    event.virtualKey = key;
    event.x = 40;
    event.y = 30;
    ASSERT_TRUE(m_core.MainWindow().GetPlatformWindow()->InjectEvent(event));
    for (int i = 0; i < 20 && m_core.MainWindow().GetPlatformWindow()->WaitMessage(0); ++i)
      m_core.MainWindow().PumpMessages();
  }

  const ComponentDescriptor m_list[2] = {tuvo::TuvoInputEngineComponent(),
                                         partsengine::PartsEngineWithInputComponent()};
  omrtest::TempDir m_dir;
  omrtest::RecordingHost m_host;
  // The key states the input engine reads are the process host's, as in the runtime.
  platform::ScopedProcessHostServices m_scope{m_host.Services()};
  halm0::CMainSystemCore m_core{m_list};
};

TEST_F(PartsInputTest, AMousePressThroughTheHostReachesThePartsInput) {
  partsengine::IPartsInput& input = partsengine::GetPartsInput();
  ASSERT_TRUE(input.IsReady());
  EXPECT_TRUE(input.IsWindowActive());
  int32_t x = 0, y = 0;
  ASSERT_TRUE(input.GetCursor(x, y));
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 30);
  int32_t up = -1, down = -1;
  EXPECT_TRUE(input.ReadWheel(up, down));
  EXPECT_EQ(up, 0);
  EXPECT_EQ(down, 0);

  EXPECT_FALSE(input.IsKeyDown(platform::VK_LBUTTON));
  Inject(HostEventKind::kButtonDown, platform::VK_LBUTTON);
  EXPECT_TRUE(input.IsKeyDown(platform::VK_LBUTTON));
  Inject(HostEventKind::kButtonUp, platform::VK_LBUTTON);
  EXPECT_FALSE(input.IsKeyDown(platform::VK_LBUTTON));

  m_core.DestroyComponents();
  EXPECT_FALSE(partsengine::GetPartsInput().IsReady());
}

TEST_F(PartsInputTest, TheTextInputAdapterReachesTheMainWindowsTextInput) {
  partsengine::CInputStringWrapper text;
  halm0::CInputString& service = m_core.MainWindow().InputString();
  service.ResultText() = "abc";
  service.SetComposing(true);
  EXPECT_EQ(text.GetText(), "abc");
  EXPECT_TRUE(text.IsComposing());
  m_host.ClearLog();
  text.SetFont(20, "IPAGothic");
  EXPECT_EQ(m_host.Log(), std::vector<std::string>{"text input: font -20,0,IPAGothic"});
  // The text boxes drive the same object: accepting, the place, the input method, the count of
  // ended compositions.
  text.Begin();
  EXPECT_TRUE(service.IsAccepting());
  EXPECT_EQ(text.GetText(), "");
  service.SetComposing(false);
  EXPECT_EQ(text.GetEndedCompositions(), 1u);
  service.SetComposing(false);
  EXPECT_EQ(text.GetEndedCompositions(), 1u);
  m_host.ClearLog();
  text.SetCompositionPos(7, 9);
  text.OpenIme();
  text.CloseIme();
  EXPECT_EQ(m_host.Log(), (std::vector<std::string>{"text input: rect 7,9,0,0",
                                                    "text input: start main", "text input: stop"}));
  text.End();
  EXPECT_FALSE(service.IsAccepting());

  m_core.DestroyComponents();
  EXPECT_EQ(text.GetText(), "");
  EXPECT_FALSE(text.IsComposing());
}

// The runtime's own list makes the parts engine with the input bound (its descriptor binds the
// sprites too, then creates through the input one).
TEST(PartsInputListTest, TheStandardListBindsThePartsInput) {
  std::span<const ComponentDescriptor> list = halm0::StandardComponents();
  auto parts = std::find_if(list.begin(), list.end(), [](const ComponentDescriptor& d) {
    return std::strcmp(d.name, "PartsEngine") == 0;
  });
  ASSERT_NE(parts, list.end());
  ASSERT_TRUE(parts->create(ComponentContext{}));
  EXPECT_NE(dynamic_cast<partsengine::CTuvoInputWrapper*>(&partsengine::GetPartsInput()), nullptr);
  parts->destroy();
  EXPECT_EQ(dynamic_cast<partsengine::CTuvoInputWrapper*>(&partsengine::GetPartsInput()), nullptr);
}

}  // namespace
