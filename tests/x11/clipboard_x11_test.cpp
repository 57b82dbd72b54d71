// The clipboard on a real X11 display: a text larger than the display's largest request is
// refused (the process lives on), and texts it takes come back whole.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/host/host_services.h"
#include "x11/x11_display.h"

namespace {

TEST(ClipboardX11Test, ATextTheDisplayCannotTakeIsRefusedAndOthersComeBack) {
  OMR_SKIP_UNLESS_X11();
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  // A window makes the X11 driver current, as in a run.
  std::unique_ptr<platform::Window> window = host->windows->CreateMainWindow();
  ASSERT_TRUE(window->Create({"clipboard", 64, 48}));
  platform::Clipboard& clipboard = *host->clipboard;

  const std::string large(16u << 20, 'a');
  EXPECT_FALSE(clipboard.SetText(large));
  const std::string medium(1u << 20, 'b');
  ASSERT_TRUE(clipboard.SetText(medium));
  EXPECT_EQ(clipboard.GetText(), medium);
  ASSERT_TRUE(clipboard.SetText("short"));
  EXPECT_EQ(clipboard.GetText(), "short");
}

}  // namespace
