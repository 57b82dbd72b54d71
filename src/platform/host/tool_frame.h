// Panes inside top-level tool windows. A frame belongs to one top-level tool window and keeps its
// pane tree: each pane is a window of its own (its own message queue, client pixels, scroll bars)
// placed in its parent's client area. The frame routes the top window's input to the panes
// (the capturing pane, else the topmost shown pane under the pointer; keys to the focused pane),
// paints the panes that need it and composes their pixels into one frame image, which the top
// window shows. The frame image stays on the CPU, so tests read what a person would see.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/host/menu.h"
#include "platform/host/window.h"

namespace platform {

// Window styles the panes honour.
inline constexpr uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000;
inline constexpr uint32_t WS_CHILD = 0x40000000;
inline constexpr uint32_t WS_VISIBLE = 0x10000000;
inline constexpr uint32_t WS_CLIPCHILDREN = 0x02000000;
inline constexpr uint32_t WS_BORDER = 0x00800000;
inline constexpr uint32_t WS_VSCROLL = 0x00200000;
inline constexpr uint32_t WS_HSCROLL = 0x00100000;
inline constexpr uint32_t WS_THICKFRAME = 0x00040000;

// Scroll bars and the codes their clicks send (WM_HSCROLL / WM_VSCROLL's low word; the thumb's
// position in the high word).
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr uint32_t SB_LINEUP = 0;
inline constexpr uint32_t SB_LINEDOWN = 1;
inline constexpr uint32_t SB_PAGEUP = 2;
inline constexpr uint32_t SB_PAGEDOWN = 3;
inline constexpr uint32_t SB_THUMBPOSITION = 4;
inline constexpr uint32_t SB_THUMBTRACK = 5;
inline constexpr uint32_t SB_ENDSCROLL = 8;

// The fixed system colours of the tool windows, as red, green, blue.
struct ToolColour {
  uint8_t red, green, blue;
};
inline constexpr ToolColour kToolShadow{160, 160, 160};
inline constexpr ToolColour kToolFace{240, 240, 240};
inline constexpr ToolColour kToolLight{227, 227, 227};
inline constexpr ToolColour kToolHighlight{255, 255, 255};

// Scroll bars are this many pixels across; a border is one pixel.
inline constexpr int32_t kScrollBarSize = 16;

// 32-bit pixels, bytes blue, green, red, 255; rows from the top, 4 × width bytes each.
struct PixelImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> bytes;
  // Sizes the image (nothing for a size below 1 × 1) and fills it.
  void Resize(int32_t w, int32_t h, ToolColour fill);
  uint8_t* At(int32_t x, int32_t y) { return bytes.data() + (int64_t(y) * width + x) * 4; }
  const uint8_t* At(int32_t x, int32_t y) const {
    return bytes.data() + (int64_t(y) * width + x) * 4;
  }
};

struct ScrollInfo {
  int32_t min = 0;
  int32_t max = 0;
  int32_t page = 0;
  int32_t pos = 0;
  int32_t trackPos = 0;
};

class ToolFrame;

class ToolPane final : public Window {
 public:
  ToolPane(ToolFrame* frame, Window* parent, uint32_t style);
  ~ToolPane() override;

  // Panes are made by their frame: Create only marks the pane made.
  bool Create(const WindowParams&) override { return m_frame != nullptr; }
  void Destroy() override;
  bool IsCreated() const override { return m_frame != nullptr; }
  WindowRole Role() const override { return WindowRole::kTool; }
  void Show(WindowVisibility visibility) override;
  void SetTitle(std::string_view) override {}
  bool GetClientSize(int32_t* width, int32_t* height) override;
  bool GetClientPos(int32_t* x, int32_t* y) override;
  bool GetCursorPos(int32_t* x, int32_t* y) override;
  bool HasFocus() override;
  void PostMessage(const WindowMessage& message) override { m_queue.push_back(message); }
  // A pane's quit message has no loop to end.
  void PostQuitMessage(int32_t) override {}
  bool PeekMessage(WindowMessage* message) override;
  bool WaitMessage(uint32_t) override { return !m_queue.empty(); }
  std::string CompositionText() const override { return {}; }
  bool InjectEvent(const HostEvent&) override { return false; }
  void* NativeHandle() override { return nullptr; }
  bool GetWindowRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) override;
  bool SetWindowRect(int32_t left, int32_t top, int32_t width, int32_t height) override;
  void SetCapture(bool on) override;

  ToolFrame* Frame() const { return m_frame; }
  Window* Parent() const { return m_parent; }
  uint32_t Style() const { return m_style; }
  bool IsShown() const { return m_shown; }
  // Shown, and every parent pane too.
  bool IsVisible() const;
  // The outer rectangle in the parent's client coordinates.
  void GetPlace(int32_t* x, int32_t* y, int32_t* width, int32_t* height) const;
  // Moves the pane (parent's client coordinates, outer size); the pane gets WM_MOVE when its
  // place changed and WM_SIZE when its client size did.
  void Move(int32_t x, int32_t y, int32_t width, int32_t height);
  // The client area's offset inside the outer rectangle.
  int32_t ClientLeft() const;
  int32_t ClientTop() const;
  void Invalidate() { m_invalid = true; }
  bool IsInvalid() const { return m_invalid; }
  void Validate() { m_invalid = false; }
  // Drawing into the pixels (a paint or a device context) changes the frame's next image.
  PixelImage& Pixels();
  const PixelImage& Pixels() const { return m_pixels; }

  // The bar's range, page and position. A bar of the style (WS_VSCROLL, WS_HSCROLL) always
  // shows, disabled while it cannot scroll; a pane without the style shows the bar while its
  // range can scroll. A bar that comes or goes resizes the client (WM_SIZE).
  void SetScrollInfo(int bar, const ScrollInfo& info);
  ScrollInfo GetScrollInfo(int bar) const { return m_scroll[bar & 1]; }
  bool HasScrollBar(int bar) const { return m_hasBar[bar & 1]; }
  bool CanScroll(int bar) const;

 private:
  friend class ToolFrame;
  void Resize();

  ToolFrame* m_frame;
  Window* m_parent;
  uint32_t m_style;
  bool m_shown;
  bool m_invalid = true;
  int32_t m_x = 0, m_y = 0, m_width = 0, m_height = 0;
  PixelImage m_pixels;
  ScrollInfo m_scroll[2];
  bool m_hasBar[2] = {false, false};
  bool m_barSizing = false;
  std::vector<WindowMessage> m_queue;
};

class ToolFrame {
 public:
  // How the frame hands a message to a window's owner (the shared window procedure).
  using Dispatch = int64_t (*)(Window* window, const WindowMessage& message);

  ToolFrame(Window& top, Dispatch dispatch);
  ~ToolFrame();
  ToolFrame(const ToolFrame&) = delete;
  ToolFrame& operator=(const ToolFrame&) = delete;

  Window& Top() { return m_top; }
  // A pane in the parent's client area (the top window or one of this frame's panes), in
  // z-order above its earlier siblings; shown when the style holds WS_VISIBLE. The caller owns
  // it. Null for a parent outside this frame.
  std::unique_ptr<ToolPane> CreatePane(Window* parent, uint32_t style, int32_t x, int32_t y,
                                       int32_t width, int32_t height);
  // The panes directly inside the window, lowest first.
  std::vector<ToolPane*> ChildrenOf(const Window* parent) const;
  // The frame the window belongs to (its top window or one of its panes); null for others.
  static ToolFrame* Of(const Window* window);

  // Whether the window (the top window or a pane) takes double clicks (its class asks for them):
  // others get a double click's second press as WM_LBUTTONDOWN.
  void SetDoubleClicks(Window* window, bool on);
  // Keyboard focus: WM_KILLFOCUS to the window losing it, then WM_SETFOCUS to the new one.
  void SetFocus(Window* window);
  Window* Focus() const { return m_focus; }
  // The window that takes the mouse wherever the pointer is; null releases.
  void SetCapture(Window* window);
  Window* Capture() const { return m_capture; }
  // The MK_ flags held now: mouse buttons, Shift and Ctrl as the routed messages left them.
  uint64_t HeldFlags() const { return m_buttons; }
  // The top window's own client pixels (what lies under the panes).
  PixelImage& RootPixels() {
    m_changed = true;
    return m_root;
  }
  void InvalidateRoot() { m_rootInvalid = true; }
  // Something the frame image shows changed (pixels drawn, the menu bar): the next Present
  // composes and shows it.
  void NoteChange() { m_changed = true; }

  // Sends a message straight to a window's owner.
  int64_t Send(Window* window, const WindowMessage& message) { return m_dispatch(window, message); }
  // Takes the top window's waiting messages and routes them, then each pane's own; false once
  // the top window's quit message came.
  bool Pump();
  // Paints every window that needs it (WM_PAINT); then, when anything shown changed or the menu
  // bar has input to draw, composes the frame image and shows it, at most at the display's rate
  // (a change within a frame's time of the last image waits for a later call).
  void Present();
  // Sends WM_PAINT to the window when it needs painting.
  void Update(Window* window);
  const PixelImage& Image() const { return m_image; }

  // The menu bar the top window shows above its client area (drawn by the host, not composed).
  void SetMenuBar(const MenuBar& menu);
  // A pop-up menu at the top window's client point; the command chosen goes to the owner as
  // WM_COMMAND.
  void OpenPopup(Window* owner, const MenuBar& items, int32_t x, int32_t y);

 private:
  friend class ToolPane;
  enum class Area { kNone, kClient, kVertical, kHorizontal };
  struct Hit {
    ToolPane* pane = nullptr;
    Area area = Area::kNone;
  };
  void Forget(ToolPane* pane);
  void Route(WindowMessage message);
  void RouteMouse(WindowMessage message);
  void ClickScrollBar(ToolPane* pane, int bar, int32_t x, int32_t y);
  void DragThumb(int32_t x, int32_t y, bool release);
  Hit HitTest(int32_t x, int32_t y) const;
  Hit HitIn(const Window* parent, int32_t originX, int32_t originY, int32_t x, int32_t y) const;
  // The client area's top-left corner in the top window's client coordinates.
  void ClientOrigin(const Window* window, int32_t* x, int32_t* y) const;
  void PaintAll(const Window* parent);
  void Compose(const Window* parent, int32_t originX, int32_t originY, int32_t clipLeft,
               int32_t clipTop, int32_t clipRight, int32_t clipBottom);
  void DrawScrollBar(ToolPane* pane, int bar, int32_t left, int32_t top, int32_t clipLeft,
                     int32_t clipTop, int32_t clipRight, int32_t clipBottom);

  Window& m_top;
  Dispatch m_dispatch;
  std::vector<ToolPane*> m_panes;  // in z-order, lowest first
  std::vector<const Window*> m_doubleClickers;
  Window* m_focus = nullptr;
  Window* m_capture = nullptr;
  ToolPane* m_hover = nullptr;
  uint64_t m_buttons = 0;  // MK_ flags held
  // A thumb being dragged: its pane and bar, and the pointer's offset into the thumb.
  ToolPane* m_thumbPane = nullptr;
  int m_thumbBar = SB_VERT;
  int32_t m_thumbGrab = 0;
  Window* m_popupOwner = nullptr;
  ToolPane* m_scrollClickPane = nullptr;  // an arrow or page click ends with SB_ENDSCROLL
  int m_scrollClickBar = SB_VERT;
  PixelImage m_root;
  bool m_rootInvalid = true;
  PixelImage m_image;
  bool m_changed = true;
  uint64_t m_presentedMs = 0;  // steady clock; 0 before the first image
};

// Every frame of the process pumps and presents (the main window's pump calls this).
void PumpToolFrames();
// The top windows of the frames alive, at most `capacity` of them; answers how many were written.
size_t ToolFrameTops(Window** tops, size_t capacity);

}  // namespace platform
