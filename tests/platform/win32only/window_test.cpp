// Windows with callbacks through the table of live windows, handles that outlive their windows,
// double clicks by class style, and the shared dialog procedure.
#include "platform/win32only/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/host_services.h"
#include "platform/host/tool_window.h"
#include "platform/win32only/timers.h"
#include "platform/win32only/window_ops.h"

namespace {

// Keeps the messages in order of arrival. WM_TIMER is answered with 7 so that a test can tell the
// callback's own answer from the default 0.
class Recorder : public win32only::CWindowCallback {
 public:
  int64_t OnMessage(win32only::HWND, uint32_t message, uint64_t, int64_t) override {
    messages.push_back(message);
    return message == platform::WM_TIMER ? 7 : 0;
  }
  std::vector<uint32_t> messages;
};

TEST(CWindowTest, MessagesReachTheCallbackUntilTheWindowIsDestroyed) {
  std::unique_ptr<platform::HostServices> host = platform::CreateNullHostServices();
  // The recorder is declared outside the block below because the window still calls it with
  // WM_DESTROY while going away at the block's end.
  Recorder recorder;
  win32only::HWND handle = nullptr;
  {
    win32only::CWindow window;
    win32only::WindowParams& params = window.Params();
    params.title = "w";
    params.x = 20;
    params.y = 30;
    params.width = 200;
    params.height = 150;
    // The callback has to be set before Create, which already sends WM_CREATE to it.
    params.callback = &recorder;
    ASSERT_TRUE(params.Create(*host));
    handle = window.Handle();
    int32_t x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(handle->GetClientPos(&x, &y));
    ASSERT_TRUE(handle->GetClientSize(&w, &h));
    EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), std::vector<int32_t>({20, 30, 200, 150}));
    // Dispatching calls the callback at once and hands back its answer, here the recorder's 7.
    EXPECT_EQ(win32only::DispatchWindowMessage(handle, {platform::WM_TIMER, 1, 0}), 7);
    // A posted message only waits in the queue; the pump on the next line delivers it, which is
    // why WM_PAINT follows WM_TIMER in the record.
    handle->PostMessage({platform::WM_PAINT, 0, 0});
    EXPECT_TRUE(win32only::PumpWindowMessages(handle));
  }
  // The test itself sent only the middle two messages. WM_CREATE came from Create and WM_DESTROY
  // from the window leaving its block.
  EXPECT_EQ(recorder.messages, (std::vector<uint32_t>{platform::WM_CREATE, platform::WM_TIMER,
                                                      platform::WM_PAINT, platform::WM_DESTROY}));
  // A window the map does not know gets the default answer.
  EXPECT_EQ(win32only::DispatchWindowMessage(handle, {platform::WM_TIMER, 1, 0}), 0);
}

using win32only::HWND;

// A top-level tool window and panes in it, each with its own recorder.
class HandleTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order, so the window goes first and can still report
  // WM_DESTROY to its recorder.
  struct Made {
    Recorder recorder;
    win32only::CWindow window;
  };
  void SetUp() override { m_top = Make(nullptr); }
  // Makes a 300 by 200 top-level window or, given a parent, a visible 100 by 50 child at the
  // parent's origin. Returns null if creation fails, so callers check the result before using it.
  Made* Make(HWND parent, uint32_t classStyle = 0) {
    auto made = std::make_unique<Made>();
    win32only::WindowParams& params = made->window.Params();
    params.width = 300;
    params.height = 200;
    params.classStyle = classStyle;
    params.callback = &made->recorder;
    if (parent) {
      params.style = platform::WS_CHILD | platform::WS_VISIBLE;
      params.parent = parent;
      params.x = params.y = 0;
      params.width = 100;
      params.height = 50;
    }
    if (!params.Create(*m_host)) return nullptr;
    // The vector owns the objects through pointers, so the address returned here stays valid when
    // later calls make the vector grow.
    m_made.push_back(std::move(made));
    return m_made.back().get();
  }
  // Declared before m_made so that the host outlives the windows created on it.
  std::unique_ptr<platform::HostServices> m_host = platform::CreateNullHostServices();
  std::vector<std::unique_ptr<Made>> m_made;
  Made* m_top = nullptr;
};

// Every call through a handle that names no live window fails as on a destroyed window.
TEST_F(HandleTest, EveryCallOnADeadOrNullHandleFailsHarmlessly) {
  ASSERT_NE(m_top, nullptr);
  Made* pane = Make(m_top->window.Handle());
  ASSERT_NE(pane, nullptr);
  // The handle is copied before the window is destroyed, because afterwards the window object no
  // longer gives it out.
  const HWND deadPane = pane->window.Handle();
  win32only::DestroyWindow(deadPane);
  Made* other = Make(nullptr);
  ASSERT_NE(other, nullptr);
  const HWND deadTop = other->window.Handle();
  // This window ends through its own parameters, the pane above through the free function; both
  // ways must leave a dead handle.
  other->window.Params().Destroy();
  // Counted after the destruction, so WM_DESTROY is already included and any growth must come from
  // the calls below.
  const size_t paneSeen = pane->recorder.messages.size();

  // Each entry returns true when its call behaved as it should on a dead handle. For most that
  // means a false, zero or null result, but PumpWindowMessages is expected to return true.
  const struct {
    const char* call;
    std::function<bool(HWND)> failed;
  } kCalls[] = {
      {"IsWindow", [](HWND h) { return !win32only::IsWindow(h); }},
      {"SendMessage", [](HWND h) { return win32only::SendMessage(h, 0x401, 40036, 1) == 0; }},
      {"PostMessage", [](HWND h) { return !win32only::PostMessage(h, 0x401, 0, 0); }},
      {"DestroyWindow", [](HWND h) { return !win32only::DestroyWindow(h); }},
      {"MoveWindow", [](HWND h) { return !win32only::MoveWindow(h, 1, 2, 3, 4); }},
      {"ShowWindow", [](HWND h) { return !win32only::ShowWindow(h, win32only::SW_SHOW); }},
      {"InvalidateRect", [](HWND h) { return !win32only::InvalidateRect(h); }},
      {"UpdateWindow", [](HWND h) { return !win32only::UpdateWindow(h); }},
      {"GetClientRect",
       [](HWND h) {
         win32only::RECT r;
         return !win32only::GetClientRect(h, &r);
       }},
      {"GetWindowRect",
       [](HWND h) {
         win32only::RECT r;
         return !win32only::GetWindowRect(h, &r);
       }},
      {"GetParent", [](HWND h) { return !win32only::GetParent(h); }},
      {"SetFocus", [](HWND h) { return !win32only::SetFocus(h) && !win32only::GetFocus(h); }},
      {"FrameOf and PaneOf",
       [](HWND h) { return !win32only::FrameOf(h) && !win32only::PaneOf(h); }},
      {"SetScrollInfo", [](HWND h) { return win32only::SetScrollInfo(h, 1, {}) == 0; }},
      {"the window's own calls",
       [](HWND h) {
         int32_t w = 0, y = 0;
         platform::WindowMessage message;
         // This call gives no result to test; the message count at the end shows that nothing
         // arrived at the pane.
         h->PostMessage({0x401, 0, 0});
         // The arrow operator must lead to something callable even though Get() is null, so these
         // calls report failure instead of crashing.
         return h.Get() == nullptr && !h->GetClientSize(&w, &y) && !h->PeekMessage(&message) &&
                !h->SetWindowRect(0, 0, 10, 10) && !h->IsCreated();
       }},
      {"PumpWindowMessages", [](HWND h) { return win32only::PumpWindowMessages(h); }},
  };
  for (const HWND handle : {HWND(), deadPane, deadTop}) {
    for (const auto& c : kCalls) EXPECT_TRUE(c.failed(handle)) << c.call;
  }
  EXPECT_EQ(pane->recorder.messages.size(), paneSeen) << "nothing reached the gone window";
}

// A handle kept past its window (a tool bar's, say) never names the window made next in its
// slot (a status bar, say): the slot's generation differs.
TEST_F(HandleTest, AReusedSlotNeverAnswersToAnOldHandle) {
  ASSERT_NE(m_top, nullptr);
  Made* bar = Make(m_top->window.Handle());
  ASSERT_NE(bar, nullptr);
  const HWND kept = bar->window.Handle();
  // The table is shared by all windows, so the test compares with an earlier count instead of a
  // fixed number.
  const size_t live = win32only::WindowTable::LiveCount();
  win32only::DestroyWindow(kept);
  EXPECT_EQ(win32only::WindowTable::LiveCount(), live - 1);
  Made* status = Make(m_top->window.Handle());
  ASSERT_NE(status, nullptr);
  const HWND made = status->window.Handle();
  // The low 32 bits are equal because both windows used the same slot. The handles as a whole
  // still differ, so the difference lies in the upper bits.
  EXPECT_EQ(made.Value() & 0xFFFFFFFF, kept.Value() & 0xFFFFFFFF) << "the slot was reused";
  EXPECT_NE(made, kept);
  // A handle turned into a number and back must keep its upper bits too, or it would no longer
  // match its window.
  EXPECT_EQ(HWND::FromValue(made.Value()), made);
  // Creation has already been recorded, so the record is emptied to show only what the sends below
  // deliver.
  status->recorder.messages.clear();
  EXPECT_EQ(win32only::SendMessage(kept, 0x401, 40036, 1), 0);
  EXPECT_FALSE(win32only::IsWindow(kept));
  EXPECT_TRUE(status->recorder.messages.empty());
  // The same message number through the current handle does arrive, so the empty record above is
  // due to the old handle and not to the message.
  win32only::SendMessage(made, 0x401, 0, 0);
  EXPECT_EQ(status->recorder.messages, std::vector<uint32_t>{0x401});
  // Many rounds on one slot: every old handle stays dead.
  std::vector<HWND> old{kept};
  // Each round saves the current handle before destroying the window, then creates it again from
  // the same parameters. The list ends with 51 dead handles, the first one and 50 from the loop,
  // while the last window made is not in it and must be alive.
  for (int i = 0; i < 50; ++i) {
    old.push_back(status->window.Handle());
    status->window.Params().Destroy();
    ASSERT_TRUE(status->window.Params().Create(*m_host));
  }
  for (const HWND handle : old) EXPECT_FALSE(win32only::IsWindow(handle));
  EXPECT_TRUE(win32only::IsWindow(status->window.Handle()));
}

// As on Windows the handle names the window while its WM_DESTROY handler runs (it may read its
// place or post its quit message), but no second WM_DESTROY reaches it; afterwards it is dead.
class DestroyProbe : public win32only::CWindowCallback {
 public:
  int64_t OnMessage(HWND window, uint32_t message, uint64_t, int64_t) override {
    if (message != platform::WM_DESTROY) return 0;
    ++destroys;
    aliveInDestroy = win32only::IsWindow(window);
    int32_t w = 0, h = 0;
    sizeInDestroy = window->GetClientSize(&w, &h);
    // Destroys the window again from inside its own WM_DESTROY handler. The call must be refused,
    // or the handler would be entered again and the count would pass 1.
    secondDestroy = win32only::DestroyWindow(window);
    return 0;
  }
  int destroys = 0;
  // The flags start with the opposite of what the test expects, so a handler that never ran cannot
  // pass.
  bool aliveInDestroy = false, sizeInDestroy = false, secondDestroy = true;
};

TEST_F(HandleTest, TheHandleNamesTheWindowUntilItsDestroyHandlerIsDone) {
  DestroyProbe probe;
  win32only::CWindow window;
  window.Params().callback = &probe;
  ASSERT_TRUE(window.Params().Create(*m_host));
  const HWND handle = window.Handle();
  win32only::CTimer timer;
  timer.Start(handle, 1);
  EXPECT_TRUE(win32only::DestroyWindow(handle));
  EXPECT_EQ(probe.destroys, 1);
  EXPECT_TRUE(probe.aliveInDestroy);
  EXPECT_TRUE(probe.sizeInDestroy);
  EXPECT_FALSE(probe.secondDestroy);
  EXPECT_FALSE(win32only::IsWindow(handle));
  // The window object drops its handle as well, even though it was destroyed through the free
  // function.
  EXPECT_EQ(window.Handle(), nullptr);
  // A timer left running on the gone window posts nowhere.
  win32only::PostDueTimers(win32only::TimerClockMs() + 1000);
}

// The host reports a double click's second press; only a window whose class asks for double
// clicks gets it as WM_LBUTTONDBLCLK, others a second press.
TEST_F(HandleTest, ASecondClickIsADoubleClickOnlyWhereTheClassAsksForIt) {
  ASSERT_NE(m_top, nullptr);
  Made* plain = Make(m_top->window.Handle());
  ASSERT_NE(plain, nullptr);
  Made* asking = Make(m_top->window.Handle(), win32only::CS_DBLCLKS);
  ASSERT_NE(asking, nullptr);
  // Both panes were made at the same origin. After the moves one covers y 0 to 49 and the other y
  // 100 to 149, so a click at y 10 meets only the first and one at y 110 only the second.
  win32only::MoveWindow(plain->window.Handle(), 0, 0, 100, 50);
  win32only::MoveWindow(asking->window.Handle(), 0, 100, 100, 50);
  platform::ToolFrame* frame = win32only::FrameOf(m_top->window.Handle());
  ASSERT_NE(frame, nullptr);
  // Injects a press and a release into the top-level window, then pumps its frame, which passes
  // them to the pane under the point. A failed ASSERT in here leaves only the lambda, not the
  // test.
  auto click = [&](int32_t y, int32_t clicks) {
    for (auto kind : {platform::HostEventKind::kButtonDown, platform::HostEventKind::kButtonUp}) {
      platform::HostEvent event;
      event.kind = kind;
      event.virtualKey = platform::VK_LBUTTON;
      event.x = 10;
      event.y = y;
      event.clicks = clicks;
      ASSERT_TRUE(m_top->window.Handle()->InjectEvent(event));
    }
    frame->Pump();
  };
  // Picks out the press messages, since the recorder also holds creation, releases and whatever
  // else the pane received.
  auto presses = [](Made* made) {
    std::vector<uint32_t> out;
    for (uint32_t m : made->recorder.messages)
      if (m == platform::WM_LBUTTONDOWN || m == platform::WM_LBUTTONDBLCLK) out.push_back(m);
    return out;
  };
  // The host's click count runs 1, 2, 3. Only the count of 2 becomes a double click, and only in
  // the pane with CS_DBLCLKS; the third press is a plain one again in both.
  for (int32_t clicks : {1, 2, 3}) click(10, clicks);
  for (int32_t clicks : {1, 2, 3}) click(110, clicks);
  EXPECT_EQ(presses(plain),
            (std::vector<uint32_t>{platform::WM_LBUTTONDOWN, platform::WM_LBUTTONDOWN,
                                   platform::WM_LBUTTONDOWN}));
  EXPECT_EQ(presses(asking),
            (std::vector<uint32_t>{platform::WM_LBUTTONDOWN, platform::WM_LBUTTONDBLCLK,
                                   platform::WM_LBUTTONDOWN}));
  // The main window takes presses only.
  std::unique_ptr<platform::Window> main = m_host->windows->CreateMainWindow();
  ASSERT_TRUE(main->Create({}));
  platform::HostEvent event;
  event.kind = platform::HostEventKind::kButtonDown;
  event.virtualKey = platform::VK_LBUTTON;
  // The event claims to be a second press, yet the message read from the queue below must still be
  // WM_LBUTTONDOWN.
  event.clicks = 2;
  ASSERT_TRUE(main->InjectEvent(event));
  platform::WindowMessage message;
  ASSERT_TRUE(main->PeekMessage(&message));
  EXPECT_EQ(message.message, platform::WM_LBUTTONDOWN);
}

// Overrides two operations with answers of their own and leaves the rest to the base class, so the
// answers show which operation the procedure called.
class Dialog : public win32only::CDialog {
 public:
  int64_t OnCommand(win32only::HWND, uint64_t wParam, int64_t) override {
    // Returning wParam plus 1 shows that the parameter gets through: 40 goes in and 41 comes out.
    return int64_t(wParam) + 1;
  }
  int64_t OnClose(win32only::HWND, uint64_t, int64_t) override { return 5; }
};

TEST(CDialogTest, TheSharedProcedureCallsTheOperationOfEachMessage) {
  Dialog dialog;
  struct Case {
    uint32_t message;
    int64_t answer;
  };
  // Apart from WM_COMMAND and WM_CLOSE these answers come from the defaults: 1 for WM_INITDIALOG
  // and 0 for the others.
  const Case kCases[] = {{win32only::WM_INITDIALOG, 1}, {win32only::WM_COMMAND, 41},
                         {platform::WM_CLOSE, 5},       {platform::WM_ACTIVATE, 0},
                         {win32only::WM_NOTIFY, 0},     {platform::WM_TIMER, 0},
                         {platform::WM_PAINT, 0}};
  for (const Case& c : kCases)
    EXPECT_EQ(win32only::DialogProcedure(&dialog, nullptr, {c.message, 40, 0}), c.answer)
        << c.message;
  // Without a dialog the answer is 0 even for WM_INITDIALOG, which gives 1 when there is one.
  EXPECT_EQ(win32only::DialogProcedure(nullptr, nullptr, {win32only::WM_INITDIALOG, 0, 0}), 0);
}

}  // namespace
