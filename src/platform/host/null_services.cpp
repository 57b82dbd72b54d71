// The null versions of the host services: no host behind them. Windows keep their queues and
// sizes, injected events go straight into the queue, the GPU and audio devices attach and open
// without drawing or pulling, the clipboard holds its text in memory.
#include <algorithm>
#include <memory>
#include <string>

#include "platform/host/audio_device.h"
#include "platform/host/clipboard.h"
#include "platform/host/gpu_device.h"
#include "platform/host/text_input.h"
#include "platform/host/tool_window.h"
#include "platform/host/window.h"
#include "platform/host/window_events.h"

namespace platform {

namespace {

// Position is kept for the outer window and size for the client area; menuHeight is the only
// difference between the two rectangles, so every conversion adds or subtracts it on the vertical
// axis alone.
class NullWindow : public Window {
 public:
  explicit NullWindow(WindowRole role) : m_role(role) {
    m_queue.SetDoubleClicks(role == WindowRole::kTool);
  }

  bool Create(const WindowParams& params) override {
    m_created = true;
    m_metrics = NullDisplayMetrics();
    // Only a main window has a menu strip. With zero here, the outer and client rectangles of
    // other roles coincide and the arithmetic below needs no case for them.
    if (m_role != WindowRole::kMain) m_metrics.menuHeight = 0;
    m_width = params.clientWidth;
    m_height = params.clientHeight;
    m_x = params.placed ? params.x : 0;
    // The requested y is the client area's top, so the outer top lies a menu height above it: with
    // a menuHeight of 20, y = 100 stores 80 and GetClientPos gives 100 again. An unplaced window
    // has its outer corner at 0, 0.
    m_y = params.placed ? params.y - m_metrics.menuHeight : 0;
    return true;
  }
  // Only the flag changes: messages already queued can still be taken, while the size and position
  // queries fail from here on.
  void Destroy() override { m_created = false; }
  bool IsCreated() const override { return m_created; }
  WindowRole Role() const override { return m_role; }
  void Show(WindowVisibility) override {}
  void SetTitle(std::string_view) override {}
  bool GetClientSize(int32_t* width, int32_t* height) override {
    if (!m_created || !width || !height) return false;
    *width = m_width;
    *height = m_height;
    return true;
  }
  bool GetClientPos(int32_t* x, int32_t* y) override {
    if (!m_created || !x || !y) return false;
    *x = m_x;
    *y = m_y + m_metrics.menuHeight;
    return true;
  }
  // No pointer is over a window nobody sees.
  bool GetCursorPos(int32_t*, int32_t*) override { return false; }
  bool HasFocus() override { return false; }
  void PostMessage(const WindowMessage& message) override { m_queue.Post(message); }
  void PostQuitMessage(int32_t exitCode) override { m_queue.PostQuit(exitCode); }
  bool PeekMessage(WindowMessage* message) override { return m_queue.Take(message); }
  // Nothing else can fill the queue while this thread waits.
  bool WaitMessage(uint32_t) override { return !m_queue.IsEmpty(); }
  std::string CompositionText() const override { return m_queue.Composition(); }
  bool InjectEvent(const HostEvent& event) override {
    if (!m_created) return false;
    // The event carries the client size, taken as it is without the clamping of SetWindowRect. It
    // is stored before the event reaches the queue, so whoever reads the resulting message already
    // finds the new size in GetClientSize.
    if (event.kind == HostEventKind::kResized) {
      m_width = event.x;
      m_height = event.y;
    }
    if (event.kind == HostEventKind::kMinimized) m_minimized = true;
    // A restored event ends both states, unlike Restore(), which clears the minimized one alone.
    if (event.kind == HostEventKind::kRestored) m_minimized = m_maximized = false;
    if (event.kind == HostEventKind::kMaximized) m_maximized = true;
    m_queue.Translate(event);
    return true;
  }
  void* NativeHandle() override { return nullptr; }

  bool GetDisplayMetrics(DisplayMetrics* metrics) override {
    if (!m_created || !metrics) return false;
    *metrics = m_metrics;
    return true;
  }
  bool GetWindowRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) override {
    if (!m_created || !left || !top || !right || !bottom) return false;
    *left = m_x;
    *top = m_y;
    *right = m_x + m_width;
    *bottom = m_y + m_metrics.menuHeight + m_height;
    return true;
  }
  // As a host would: the size is clamped to the usable area, and a changed client size is
  // reported with WM_SIZE.
  bool SetWindowRect(int32_t left, int32_t top, int32_t width, int32_t height) override {
    if (!m_created) return false;
    // The inner max keeps the upper bound from falling below the lower one, for which std::clamp
    // is undefined: a usable width of 0 gives the range 1 to 1.
    width = std::clamp(width, 1, std::max(1, m_metrics.usable.width));
    // The height asked for includes the menu strip, and at least one client row must remain: with
    // a menuHeight of 20, a height of 5 becomes 21 and the client height 1.
    height = std::clamp(height, m_metrics.menuHeight + 1,
                        std::max(m_metrics.menuHeight + 1, m_metrics.usable.height));
    m_x = left;
    m_y = top;
    int32_t clientHeight = height - m_metrics.menuHeight;
    // A move alone, or a request that clamps to the present size, posts nothing. The new size is
    // stored before the message is posted.
    if (width != m_width || clientHeight != m_height) {
      m_width = width;
      m_height = clientHeight;
      m_queue.Post({WM_SIZE, 0, MakeLParam(m_width, m_height)});
    }
    return true;
  }
  bool IsMinimized() override { return m_minimized; }
  bool IsMaximized() override { return m_maximized; }
  bool Restore() override {
    // A window maximized before it was minimized is still maximized afterwards. No message is
    // queued.
    m_minimized = false;
    return true;
  }
  void Minimize() override { m_minimized = true; }

 private:
  WindowRole m_role;
  bool m_created = false;
  bool m_minimized = false;
  bool m_maximized = false;
  DisplayMetrics m_metrics;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_x = 0;  // the outer window's top-left corner
  int32_t m_y = 0;
  WindowEventQueue m_queue;
};

class NullWindowSystem : public WindowSystem {
 public:
  std::unique_ptr<Window> CreateMainWindow() override {
    return std::make_unique<NullWindow>(WindowRole::kMain);
  }
};

class NullToolWindowService : public ToolWindowService {
 public:
  std::unique_ptr<Window> CreateToolWindow() override {
    return std::make_unique<NullWindow>(WindowRole::kTool);
  }
};

class NullGpuDevice : public GpuDevice {
 public:
  // The result is also the new state, so attaching to a window not yet created drops an earlier
  // attachment. The window itself is not remembered, and destroying it later leaves the device
  // attached.
  bool Attach(Window& window) override { return m_attached = window.IsCreated(); }
  void Detach() override { m_attached = false; }
  bool IsAttached() const override { return m_attached; }
  bool MakeCurrent() override { return m_attached; }
  void Swap() override {}
  void* GetProcAddress(const char*) override { return nullptr; }

 private:
  bool m_attached = false;
};

class NullClipboard : public Clipboard {
 public:
  bool SetText(std::string_view sysText) override {
    // Copies the characters, so the caller's buffer need not outlive the call.
    m_text.assign(sysText);
    return true;
  }
  std::string GetText() override { return m_text; }

 private:
  std::string m_text;
};

class NullTextInput : public TextInput {
 public:
  // One flag serves all windows, since the window passed in is ignored.
  void Start(Window&) override { m_active = true; }
  void Stop() override { m_active = false; }
  bool IsActive() const override { return m_active; }
  void SetCompositionRect(const TextInputRect&) override {}
  void SetCompositionFont(const TextInputFont&) override {}

 private:
  bool m_active = false;
};

}  // namespace

// The caller owns the returned service, and a window made through it answers size queries only
// after its own Create.
std::unique_ptr<WindowSystem> CreateNullWindowSystem() {
  return std::make_unique<NullWindowSystem>();
}
std::unique_ptr<ToolWindowService> CreateNullToolWindowService() {
  return std::make_unique<NullToolWindowService>();
}
std::unique_ptr<GpuDevice> CreateNullGpuDevice() { return std::make_unique<NullGpuDevice>(); }
std::unique_ptr<Clipboard> CreateNullClipboard() { return std::make_unique<NullClipboard>(); }
std::unique_ptr<TextInput> CreateNullTextInput() { return std::make_unique<NullTextInput>(); }

}  // namespace platform
