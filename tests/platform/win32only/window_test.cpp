// Windows with callbacks through the shared window map, and the shared dialog procedure.
#include "platform/win32only/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/host/host_services.h"

namespace {

class Recorder : public win32only::CWindowCallback {
 public:
  int64_t OnMessage(platform::Window*, uint32_t message, uint64_t, int64_t) override {
    messages.push_back(message);
    return message == platform::WM_TIMER ? 7 : 0;
  }
  std::vector<uint32_t> messages;
};

TEST(CWindowTest, MessagesReachTheCallbackUntilTheWindowIsDestroyed) {
  std::unique_ptr<platform::HostServices> host = platform::CreateNullHostServices();
  Recorder recorder;
  platform::Window* handle = nullptr;
  {
    win32only::CWindow window;
    win32only::WindowParams& params = window.Params();
    params.title = "w";
    params.x = 20;
    params.y = 30;
    params.width = 200;
    params.height = 150;
    params.callback = &recorder;
    ASSERT_TRUE(params.Create(*host));
    handle = window.Handle();
    int32_t x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(handle->GetClientPos(&x, &y));
    ASSERT_TRUE(handle->GetClientSize(&w, &h));
    EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), std::vector<int32_t>({20, 30, 200, 150}));
    EXPECT_EQ(win32only::DispatchWindowMessage(handle, {platform::WM_TIMER, 1, 0}), 7);
    handle->PostMessage({platform::WM_PAINT, 0, 0});
    EXPECT_TRUE(win32only::PumpWindowMessages(handle));
  }
  EXPECT_EQ(recorder.messages, (std::vector<uint32_t>{platform::WM_CREATE, platform::WM_TIMER,
                                                      platform::WM_PAINT, platform::WM_DESTROY}));
  // A window the map does not know gets the default answer.
  EXPECT_EQ(win32only::DispatchWindowMessage(handle, {platform::WM_TIMER, 1, 0}), 0);
}

class Dialog : public win32only::CDialog {
 public:
  int64_t OnCommand(platform::Window*, uint64_t wParam, int64_t) override {
    return int64_t(wParam) + 1;
  }
  int64_t OnClose(platform::Window*, uint64_t, int64_t) override { return 5; }
};

TEST(CDialogTest, TheSharedProcedureCallsTheOperationOfEachMessage) {
  Dialog dialog;
  struct Case {
    uint32_t message;
    int64_t answer;
  };
  const Case kCases[] = {{win32only::WM_INITDIALOG, 1}, {win32only::WM_COMMAND, 41},
                         {platform::WM_CLOSE, 5},       {platform::WM_ACTIVATE, 0},
                         {win32only::WM_NOTIFY, 0},     {platform::WM_TIMER, 0},
                         {platform::WM_PAINT, 0}};
  for (const Case& c : kCases)
    EXPECT_EQ(win32only::DialogProcedure(&dialog, nullptr, {c.message, 40, 0}), c.answer)
        << c.message;
  EXPECT_EQ(win32only::DialogProcedure(nullptr, nullptr, {win32only::WM_INITDIALOG, 0, 0}), 0);
}

}  // namespace
