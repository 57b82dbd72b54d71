// Real X11 windows: placement, and a dialog over its owner while the owner keeps painting.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "platform/host/dialog_window.h"
#include "platform/host/host_services.h"
#include "platform/host/message_box.h"
#include "platform/host/window_messages.h"
#include "platform/message_box.h"
#include "platform/vm_error_dialog.h"
#include "platform/win32only/window.h"
#include "support/message_capture.h"
#include "x11/x11_display.h"

namespace {

// Opens the script error dialog modally over a real main window and checks that the owner still
// receives paints meanwhile. Both tests show an owner, route its messages through the dialog owner
// dispatch, and act from the frame hook while DoModal blocks: one injects a quit into the owner,
// the other clicks in the dialog. The service, owner, dispatch and hook are installed through free
// functions, so they are put back at the end of a test, while the objects they point to still
// exist.
class X11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip returns from here before m_host is set; gtest then leaves out the test body, so the
    // tests can use m_host unchecked.
    OMR_SKIP_UNLESS_X11();
    m_host = platform::CreateSDLHostServices();
  }
  // A shown 200 × 150 main window at (x, y) (0, 0: where the host puts it) whose paints count.
  bool MakeOwner(win32only::CWindow& window, win32only::CWindowCallback& callback, int32_t x,
                 int32_t y) {
    win32only::WindowParams& params = window.Params();
    params.title = "owner";
    params.role = platform::WindowRole::kMain;
    // Just the pair 0, 0 leaves the place to the host: with (0, 5) both values are set, the zero
    // included.
    if (x != 0 || y != 0) {
      params.x = x;
      params.y = y;
    }
    params.width = 200;
    params.height = 150;
    // The window gets a pointer, so the callback has to outlive it; the tests declare the
    // PaintCounter first and it is destroyed last.
    params.callback = &callback;
    if (!params.Create(*m_host)) return false;
    window.Handle()->Show(platform::WindowVisibility::kShown);
    return true;
  }
  std::unique_ptr<platform::HostServices> m_host;
};

class PaintCounter : public win32only::CWindowCallback {
 public:
  int64_t OnMessage(win32only::HWND, uint32_t message, uint64_t, int64_t) override {
    if (message == platform::WM_PAINT) ++paints;
    return 0;
  }
  int paints = 0;
};

// A termination request (the host's quit, as SIGTERM makes it) while the script error dialog is
// open closes it with its default answer (stop); the request stays queued for the owner's own
// pump, and the owner painted as the dialog opened.
TEST_F(X11Test, ATerminationRequestClosesTheDialogWithItsDefaultAnswer) {
  PaintCounter owner;
  win32only::CWindow window;
  ASSERT_TRUE(MakeOwner(window, owner, 0, 0));
  win32only::HWND handle = window.Handle();
  // Handles what creating and showing the window queued, so these first paints are over before the
  // count is reset below.
  win32only::PumpWindowMessages(handle);
  std::unique_ptr<platform::MessageBoxService> boxes = platform::CreateSDLMessageBoxService();
  platform::MessageBoxService* previous = platform::SetMessageBoxService(boxes.get());
  platform::SetMessageBoxOwner(handle.Get());
  platform::SetDialogOwnerDispatch(handle.Get(), [handle](const platform::WindowMessage& message) {
    win32only::DispatchWindowMessage(handle, message);
  });
  owner.paints = 0;
  int frames = 0;
  platform::SetDialogFrameHook([&](platform::Window&, const platform::DialogLayout&) {
    ASSERT_LT(++frames, 600);
    // The quit goes in once, on the third frame, when the dialog is already running; it goes to
    // the owner's window, not to the dialog's.
    if (frames != 3) return;
    platform::HostEvent quit;
    quit.kind = platform::HostEventKind::kQuit;
    ASSERT_TRUE(handle->InjectEvent(quit));
  });
  usernotice::CVMErrorDialog dialog;
  dialog.SetMessage("error");
  dialog.AddCallStackLine("main");
  EXPECT_EQ(dialog.DoModal(), 0);
  EXPECT_GE(owner.paints, 1);
  bool requestQueued = false;
  platform::WindowMessage message;
  // Peeking takes messages off until the queue is empty. The quit shows up as a WM_CLOSE marked
  // kFromHostQuit; a close without that mark does not count.
  while (handle->PeekMessage(&message))
    requestQueued |=
        message.message == platform::WM_CLOSE && message.lParam == platform::kFromHostQuit;
  EXPECT_TRUE(requestQueued);
  // The hook refers to the local frame counter and the service belongs to `boxes`, so both are
  // detached before those go out of scope.
  platform::SetDialogFrameHook(nullptr);
  platform::SetDialogOwnerDispatch(handle.Get(), nullptr);
  platform::SetMessageBoxOwner(nullptr);
  platform::SetMessageBoxService(previous);
}

TEST_F(X11Test, PlacedWindowAndADialogOverIt) {
  PaintCounter owner;
  win32only::CWindow window;
  ASSERT_TRUE(MakeOwner(window, owner, 20, 30));
  win32only::HWND handle = window.Handle();
  int32_t x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(handle->GetClientPos(&x, &y));
  ASSERT_TRUE(handle->GetClientSize(&w, &h));
  EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), std::vector<int32_t>({20, 30, 200, 150}));
  win32only::PumpWindowMessages(handle);

  // Dialog 108 over the window: the owner goes on painting; a click on 停止 answers 0.
  std::unique_ptr<platform::MessageBoxService> boxes = platform::CreateSDLMessageBoxService();
  platform::MessageBoxService* previous = platform::SetMessageBoxService(boxes.get());
  platform::SetMessageBoxOwner(handle.Get());
  platform::SetDialogOwnerDispatch(handle.Get(), [handle](const platform::WindowMessage& message) {
    win32only::DispatchWindowMessage(handle, message);
  });
  owner.paints = 0;
  int frames = 0;
  // Holds the click's three events so that one goes in per frame: move on frame 3, press on 4,
  // release on 5.
  std::deque<platform::HostEvent> clicks;
  platform::SetDialogFrameHook([&](platform::Window& dialog, const platform::DialogLayout& layout) {
    ASSERT_LT(++frames, 600);
    handle->PostMessage({platform::WM_PAINT, 0, 0});  // the owner's part of the screen is due
    if (frames == 3) {
      const platform::DialogRect& stop = layout.at(usernotice::CVMErrorDialog::kIdStop);
      for (platform::HostEventKind kind :
           {platform::HostEventKind::kMouseMove, platform::HostEventKind::kButtonDown,
            platform::HostEventKind::kButtonUp}) {
        platform::HostEvent event;
        event.kind = kind;
        event.virtualKey = platform::VK_LBUTTON;
        // The button's centre, taken from the layout of the running dialog, so the click does not
        // depend on fixed coordinates.
        event.x = stop.x + stop.width / 2;
        event.y = stop.y + stop.height / 2;
        clicks.push_back(event);
      }
    }
    if (!clicks.empty()) {
      ASSERT_TRUE(dialog.InjectEvent(clicks.front()));
      clicks.pop_front();
    }
  });
  usernotice::CVMErrorDialog dialog;
  dialog.SetMessage("error");
  dialog.AddCallStackLine("main");
  EXPECT_EQ(dialog.DoModal(), 0);
  // A paint is posted on each hook call and the release goes in on the fifth, so at least five are
  // posted before the answer; three have to reach the owner.
  EXPECT_GE(owner.paints, 3);
  platform::SetDialogFrameHook(nullptr);
  platform::SetDialogOwnerDispatch(handle.Get(), nullptr);
  platform::SetMessageBoxOwner(nullptr);
  platform::SetMessageBoxService(previous);
}

}  // namespace
