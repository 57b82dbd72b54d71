// The pane tree of a top-level tool window: places, routing, focus, scroll bars and composition.
#include "platform/host/tool_frame.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <span>
#include <utility>

#include "platform/host/host_services.h"

namespace platform {

namespace {

// Frames live on the main thread, like their windows.
std::vector<ToolFrame*>& Frames() {
  static std::vector<ToolFrame*> s_frames;
  return s_frames;
}

// The frames whose image changed since the display last showed it.
std::vector<const ToolFrame*>& ShowPending() {
  static std::vector<const ToolFrame*> s_pending;
  return s_pending;
}

// A handler may destroy the frame's window, and the frame with it.
bool Alive(const ToolFrame* frame) {
  return std::find(Frames().begin(), Frames().end(), frame) != Frames().end();
}

void Put(PixelImage& image, int32_t x, int32_t y, ToolColour c) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
  uint8_t* p = image.At(x, y);
  p[0] = c.blue;
  p[1] = c.green;
  p[2] = c.red;
  p[3] = 255;
}

struct Clip {
  int32_t left, top, right, bottom;
  bool Holds(int32_t x, int32_t y) const {
    return x >= left && y >= top && x < right && y < bottom;
  }
};

void FillClipped(PixelImage& image, const Clip& clip, int32_t left, int32_t top, int32_t right,
                 int32_t bottom, ToolColour c) {
  left = std::max(left, clip.left);
  top = std::max(top, clip.top);
  right = std::min(right, clip.right);
  bottom = std::min(bottom, clip.bottom);
  for (int32_t y = top; y < bottom; ++y)
    for (int32_t x = left; x < right; ++x) Put(image, x, y, c);
}

constexpr ToolColour kBlack{0, 0, 0};

bool IsMouseMessage(uint32_t message) {
  return message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL;
}

// The thumb of a bar whose track runs length pixels: its start and size within the track.
void ThumbOf(const ScrollInfo& s, int32_t length, int32_t* start, int32_t* size) {
  const int64_t range = int64_t(s.max) - s.min + 1;
  const int64_t page = std::max<int64_t>(s.page, 1);
  *size = range <= 0 ? length : int32_t(std::clamp<int64_t>(length * page / range, 8, length));
  const int64_t span = range - page;
  const int64_t free = length - *size;
  *start =
      span <= 0 ? 0 : int32_t(free * std::clamp<int64_t>(int64_t(s.pos) - s.min, 0, span) / span);
}

}  // namespace

void PixelImage::Resize(int32_t w, int32_t h, ToolColour fill) {
  if (w < 1 || h < 1) {
    width = height = 0;
    bytes.clear();
    return;
  }
  width = w;
  height = h;
  bytes.resize(size_t(w) * size_t(h) * 4);
  for (size_t i = 0; i < bytes.size(); i += 4) {
    bytes[i] = fill.blue;
    bytes[i + 1] = fill.green;
    bytes[i + 2] = fill.red;
    bytes[i + 3] = 255;
  }
}

// ===== panes =====

ToolPane::ToolPane(ToolFrame* frame, Window* parent, uint32_t style)
    : m_frame(frame), m_parent(parent), m_style(style), m_shown((style & WS_VISIBLE) != 0) {
  m_hasBar[SB_HORZ] = (style & WS_HSCROLL) != 0;
  m_hasBar[SB_VERT] = (style & WS_VSCROLL) != 0;
}

ToolPane::~ToolPane() { Destroy(); }

void ToolPane::Destroy() {
  if (m_frame) m_frame->Forget(this);
  m_frame = nullptr;
  m_queue.clear();
}

PixelImage& ToolPane::Pixels() {
  if (m_frame) m_frame->NoteChange();
  return m_pixels;
}

void ToolPane::Show(WindowVisibility visibility) {
  const bool shown = visibility == WindowVisibility::kShown;
  if (shown == m_shown) return;
  m_shown = shown;
  m_invalid = true;
  if (m_frame) m_frame->InvalidateRoot();
}

bool ToolPane::IsVisible() const {
  for (const ToolPane* p = this; p; p = dynamic_cast<const ToolPane*>(p->m_parent))
    if (!p->m_shown) return false;
  return true;
}

int32_t ToolPane::ClientLeft() const {
  return (m_style & (WS_BORDER | WS_THICKFRAME)) != 0 ? 1 : 0;
}

int32_t ToolPane::ClientTop() const { return ClientLeft(); }

bool ToolPane::GetClientSize(int32_t* width, int32_t* height) {
  if (!m_frame || !width || !height) return false;
  *width = m_pixels.width;
  *height = m_pixels.height;
  return true;
}

bool ToolPane::GetClientPos(int32_t* x, int32_t* y) {
  if (!m_frame || !x || !y) return false;
  int32_t topX = 0, topY = 0, ox = 0, oy = 0;
  if (!m_frame->Top().GetClientPos(&topX, &topY)) return false;
  m_frame->ClientOrigin(this, &ox, &oy);
  *x = topX + ox;
  *y = topY + oy;
  return true;
}

bool ToolPane::GetCursorPos(int32_t* x, int32_t* y) {
  if (!m_frame || !x || !y) return false;
  int32_t cx = 0, cy = 0, ox = 0, oy = 0;
  if (!m_frame->Top().GetCursorPos(&cx, &cy)) return false;
  m_frame->ClientOrigin(this, &ox, &oy);
  *x = cx - ox;
  *y = cy - oy;
  return true;
}

bool ToolPane::HasFocus() { return m_frame && m_frame->Focus() == this; }

bool ToolPane::PeekMessage(WindowMessage* message) {
  if (m_queue.empty() || !message) return false;
  *message = m_queue.front();
  m_queue.erase(m_queue.begin());
  return true;
}

bool ToolPane::GetWindowRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
  if (!m_frame || !left || !top || !right || !bottom) return false;
  int32_t px = 0, py = 0;
  if (auto* parent = dynamic_cast<ToolPane*>(m_parent)) {
    parent->GetClientPos(&px, &py);
  } else {
    m_frame->Top().GetClientPos(&px, &py);
  }
  *left = px + m_x;
  *top = py + m_y;
  *right = *left + m_width;
  *bottom = *top + m_height;
  return true;
}

bool ToolPane::SetWindowRect(int32_t left, int32_t top, int32_t width, int32_t height) {
  if (!m_frame) return false;
  Move(left, top, width, height);
  return true;
}

void ToolPane::SetCapture(bool on) {
  if (!m_frame) return;
  if (on)
    m_frame->SetCapture(this);
  else if (m_frame->Capture() == this)
    m_frame->SetCapture(nullptr);
}

void ToolPane::GetPlace(int32_t* x, int32_t* y, int32_t* width, int32_t* height) const {
  *x = m_x;
  *y = m_y;
  *width = m_width;
  *height = m_height;
}

void ToolPane::Resize() {
  const int32_t border = ClientLeft();
  const int32_t w = m_width - 2 * border - (m_hasBar[SB_VERT] ? kScrollBarSize : 0);
  const int32_t h = m_height - 2 * border - (m_hasBar[SB_HORZ] ? kScrollBarSize : 0);
  m_pixels.Resize(std::max(w, 0), std::max(h, 0), {255, 255, 255});
}

void ToolPane::Move(int32_t x, int32_t y, int32_t width, int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const bool moved = x != m_x || y != m_y;
  const int32_t oldW = m_pixels.width, oldH = m_pixels.height;
  m_x = x;
  m_y = y;
  m_width = width;
  m_height = height;
  Resize();
  m_invalid = true;
  if (!m_frame) return;
  m_frame->InvalidateRoot();
  if (moved) m_frame->Send(this, {WM_MOVE, 0, MakeLParam(x, y)});
  if (m_frame && (m_pixels.width != oldW || m_pixels.height != oldH))
    m_frame->Send(this, {WM_SIZE, 0, MakeLParam(m_pixels.width, m_pixels.height)});
}

bool ToolPane::CanScroll(int bar) const {
  const ScrollInfo& s = m_scroll[bar & 1];
  return s.max > s.min && int64_t(s.max) - s.min + 1 > std::max(s.page, 0);
}

void ToolPane::SetScrollInfo(int bar, const ScrollInfo& info) {
  bar &= 1;
  ScrollInfo& s = m_scroll[bar];
  s = info;
  s.page = std::clamp<int64_t>(info.page, 0, std::max<int64_t>(int64_t(s.max) - s.min + 1, 0));
  const int32_t highest =
      std::max<int32_t>(s.min, int32_t(int64_t(s.max) - std::max(s.page - 1, 0)));
  s.pos = std::clamp(info.pos, s.min, highest);
  m_invalid = true;
  // A bar of the style stays (disabled when it cannot scroll); another shows while needed.
  const bool wanted = (m_style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0 || CanScroll(bar);
  // While the pane answers the size change a bar made, bars only come: a range that fits only
  // without the bar would otherwise show and hide it forever.
  if (wanted == m_hasBar[bar] || (!wanted && m_barSizing)) return;
  m_hasBar[bar] = wanted;
  const int32_t oldW = m_pixels.width, oldH = m_pixels.height;
  Resize();
  if (m_frame && (m_pixels.width != oldW || m_pixels.height != oldH)) {
    const bool outer = !m_barSizing;
    m_barSizing = true;
    m_frame->Send(this, {WM_SIZE, 0, MakeLParam(m_pixels.width, m_pixels.height)});
    if (outer) m_barSizing = false;
  }
}

// ===== the frame =====

ToolFrame::ToolFrame(Window& top, Dispatch dispatch) : m_top(top), m_dispatch(dispatch) {
  int32_t w = 0, h = 0;
  top.GetClientSize(&w, &h);
  m_root.Resize(w, h, kToolFace);
  Frames().push_back(this);
}

ToolFrame::~ToolFrame() {
  for (ToolPane* pane : m_panes) pane->m_frame = nullptr;
  std::erase(Frames(), this);
  std::erase(ShowPending(), this);
}

ToolFrame* ToolFrame::Of(const Window* window) {
  if (!window) return nullptr;
  for (ToolFrame* frame : Frames()) {
    if (&frame->m_top == window) return frame;
    if (std::find(frame->m_panes.begin(), frame->m_panes.end(), window) != frame->m_panes.end())
      return frame;
  }
  return nullptr;
}

std::unique_ptr<ToolPane> ToolFrame::CreatePane(Window* parent, uint32_t style, int32_t x,
                                                int32_t y, int32_t width, int32_t height) {
  if (parent != &m_top && Of(parent) != this) return nullptr;
  auto pane = std::make_unique<ToolPane>(this, parent, style);
  pane->m_x = x;
  pane->m_y = y;
  pane->m_width = std::max(width, 0);
  pane->m_height = std::max(height, 0);
  pane->Resize();
  m_panes.push_back(pane.get());
  InvalidateRoot();
  return pane;
}

std::vector<ToolPane*> ToolFrame::ChildrenOf(const Window* parent) const {
  std::vector<ToolPane*> children;
  for (ToolPane* pane : m_panes)
    if (pane->m_parent == parent) children.push_back(pane);
  return children;
}

void ToolFrame::Forget(ToolPane* pane) {
  std::erase(m_panes, pane);
  std::erase(m_doubleClickers, pane);
  if (m_focus == pane) m_focus = nullptr;
  if (m_capture == pane) m_capture = nullptr;
  if (m_hover == pane) m_hover = nullptr;
  if (m_thumbPane == pane) m_thumbPane = nullptr;
  if (m_scrollClickPane == pane) m_scrollClickPane = nullptr;
  if (m_popupOwner == pane) m_popupOwner = nullptr;
  InvalidateRoot();
}

void ToolFrame::SetFocus(Window* window) {
  if (window == m_focus) return;
  Window* old = m_focus;
  m_focus = window;
  if (old) Send(old, {WM_KILLFOCUS, 0, 0});
  if (window && m_focus == window) Send(window, {WM_SETFOCUS, 0, 0});
}

void ToolFrame::SetCapture(Window* window) {
  m_capture = window;
  m_top.SetCapture(window != nullptr);
}

void ToolFrame::SetMenuBar(const MenuBar& menu) {
  m_top.SetMenuBar(menu);
  NoteChange();
}

void ToolFrame::OpenPopup(Window* owner, const MenuBar& items, int32_t x, int32_t y) {
  m_popupOwner = owner;
  m_top.OpenPopupMenu(items, x, y);
}

void ToolFrame::ClientOrigin(const Window* window, int32_t* x, int32_t* y) const {
  *x = 0;
  *y = 0;
  for (auto* p = dynamic_cast<const ToolPane*>(window); p;
       p = dynamic_cast<const ToolPane*>(p->m_parent)) {
    *x += p->m_x + p->ClientLeft();
    *y += p->m_y + p->ClientTop();
  }
}

ToolFrame::Hit ToolFrame::HitIn(const Window* parent, int32_t originX, int32_t originY, int32_t x,
                                int32_t y) const {
  const std::vector<ToolPane*> children = ChildrenOf(parent);
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    ToolPane* pane = *it;
    if (!pane->m_shown) continue;
    const int32_t left = originX + pane->m_x, top = originY + pane->m_y;
    if (x < left || y < top || x >= left + pane->m_width || y >= top + pane->m_height) continue;
    const int32_t cl = left + pane->ClientLeft(), ct = top + pane->ClientTop();
    const int32_t cr = cl + pane->m_pixels.width, cb = ct + pane->m_pixels.height;
    if (x >= cl && y >= ct && x < cr && y < cb) {
      Hit inner = HitIn(pane, cl, ct, x, y);
      return inner.pane ? inner : Hit{pane, Area::kClient};
    }
    if (pane->m_hasBar[SB_VERT] && x >= cr && x < cr + kScrollBarSize && y >= ct && y < cb)
      return {pane, Area::kVertical};
    if (pane->m_hasBar[SB_HORZ] && y >= cb && y < cb + kScrollBarSize && x >= cl && x < cr)
      return {pane, Area::kHorizontal};
    return {pane, Area::kNone};  // the border or the corner
  }
  return {};
}

ToolFrame::Hit ToolFrame::HitTest(int32_t x, int32_t y) const { return HitIn(&m_top, 0, 0, x, y); }

bool ToolFrame::Pump() {
  WindowMessage message;
  while (m_top.PeekMessage(&message)) {
    if (message.message == WM_QUIT) return false;
    Route(message);
    if (!Alive(this)) return false;
  }
  // Each pane's own messages (timers, posts); a handler may remove panes.
  for (size_t i = 0; i < m_panes.size(); ++i) {
    ToolPane* pane = m_panes[i];
    while (pane->PeekMessage(&message)) {
      Send(pane, message);
      if (!Alive(this)) return false;
      if (i >= m_panes.size() || m_panes[i] != pane) break;
    }
  }
  return true;
}

void ToolFrame::Route(WindowMessage message) {
  switch (message.message) {
    case WM_COMMAND:
      if (message.lParam == kFromPopupMenu) {
        if (Window* owner = std::exchange(m_popupOwner, nullptr))
          Send(owner, {WM_COMMAND, message.wParam, 0});
        return;
      }
      break;
    case WM_SIZE: {
      m_root.Resize(LowWord(message.lParam), HighWord(message.lParam), kToolFace);
      InvalidateRoot();
      Send(&m_top, message);
      return;
    }
    case WM_PAINT:
      // The host lost what the window showed (it was mapped, uncovered or resized by the window
      // manager, maybe after the last image was shown): the next Present shows the image again,
      // even when nothing in it changed.
      m_changed = true;
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (message.wParam == uint64_t(VK_SHIFT) || message.wParam == uint64_t(VK_CONTROL)) {
        const uint64_t flag = message.wParam == uint64_t(VK_SHIFT) ? MK_SHIFT : MK_CONTROL;
        m_buttons = message.message == WM_KEYDOWN ? (m_buttons | flag) : (m_buttons & ~flag);
      }
      // The process's key-state table follows the keys of tool windows too.
      if (HostServices* host = ProcessHostServices())
        host->input.SetKeyState(int(message.wParam), message.message == WM_KEYDOWN
                                                         ? KeyTransition::kDown
                                                         : KeyTransition::kUp);
      [[fallthrough]];
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      Send(m_focus ? m_focus : &m_top, message);
      return;
    default:
      break;
  }
  if (IsMouseMessage(message.message)) {
    RouteMouse(message);
    return;
  }
  // The pointer left the tool window: the pane it was over hears of it as when it goes to another.
  if (message.message == WM_MOUSELEAVE) {
    if (m_hover) Send(std::exchange(m_hover, nullptr), message);
    return;
  }
  Send(&m_top, message);
}

void ToolFrame::SetDoubleClicks(Window* window, bool on) {
  std::erase(m_doubleClickers, window);
  if (on) m_doubleClickers.push_back(window);
}

void ToolFrame::RouteMouse(WindowMessage message) {
  const int32_t x = LowWord(message.lParam), y = HighWord(message.lParam);
  // A double click's second press goes where a press would, and stays a double click only for a
  // window that takes them.
  const bool second = message.message == WM_LBUTTONDBLCLK;
  if (second) message.message = WM_LBUTTONDOWN;
  switch (message.message) {
    case WM_LBUTTONDOWN:
      m_buttons |= MK_LBUTTON;
      break;
    case WM_LBUTTONUP:
      m_buttons &= ~MK_LBUTTON;
      break;
    case WM_RBUTTONDOWN:
      m_buttons |= MK_RBUTTON;
      break;
    case WM_RBUTTONUP:
      m_buttons &= ~MK_RBUTTON;
      break;
    case WM_MBUTTONDOWN:
      m_buttons |= MK_MBUTTON;
      break;
    case WM_MBUTTONUP:
      m_buttons &= ~MK_MBUTTON;
      break;
    default:
      break;
  }
  if (message.message != WM_MOUSEWHEEL) message.wParam |= m_buttons;
  if (m_thumbPane) {
    if (message.message == WM_MOUSEMOVE || message.message == WM_LBUTTONUP)
      DragThumb(x, y, message.message == WM_LBUTTONUP);
    return;
  }
  if (m_scrollClickPane && message.message == WM_LBUTTONUP) {
    const uint32_t scroll = m_scrollClickBar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    ToolPane* pane = std::exchange(m_scrollClickPane, nullptr);
    Send(pane, {scroll, SB_ENDSCROLL, 0});
    return;
  }
  Window* target = m_capture;
  Hit hit;
  const auto aim = [&] {
    if (m_capture) return;
    hit = HitTest(x, y);
    const bool frame = hit.pane && hit.area != Area::kClient;
    target = frame ? nullptr : hit.pane ? static_cast<Window*>(hit.pane) : &m_top;
  };
  aim();
  // The pointer left the pane it was over. What that pane does then (closing a tip of its own)
  // may change what lies under the pointer.
  ToolPane* over = message.message == WM_MOUSEWHEEL ? m_hover : dynamic_cast<ToolPane*>(target);
  if (over != m_hover && m_hover) {
    Send(std::exchange(m_hover, nullptr), {WM_MOUSELEAVE, 0, 0});
    aim();
    over = dynamic_cast<ToolPane*>(target);
  }
  m_hover = over;
  if (!target) {
    if (message.message == WM_LBUTTONDOWN && hit.pane &&
        (hit.area == Area::kVertical || hit.area == Area::kHorizontal))
      ClickScrollBar(hit.pane, hit.area == Area::kVertical ? SB_VERT : SB_HORZ, x, y);
    return;
  }
  if (message.message == WM_LBUTTONDOWN || message.message == WM_RBUTTONDOWN ||
      message.message == WM_MBUTTONDOWN)
    SetFocus(target);
  if (message.message != WM_MOUSEWHEEL) {
    int32_t ox = 0, oy = 0;
    ClientOrigin(target, &ox, &oy);
    message.lParam = MakeLParam(x - ox, y - oy);
  }
  if (second &&
      std::find(m_doubleClickers.begin(), m_doubleClickers.end(), target) != m_doubleClickers.end())
    message.message = WM_LBUTTONDBLCLK;
  Send(target, message);
}

void ToolFrame::ClickScrollBar(ToolPane* pane, int bar, int32_t x, int32_t y) {
  if (!pane->CanScroll(bar)) return;
  int32_t ox = 0, oy = 0;
  ClientOrigin(pane, &ox, &oy);
  const bool vertical = bar == SB_VERT;
  const int32_t along = vertical ? y - oy : x - ox;
  const int32_t length = vertical ? pane->m_pixels.height : pane->m_pixels.width;
  const int32_t arrow = std::min(kScrollBarSize, length / 2);
  const uint32_t scroll = vertical ? WM_VSCROLL : WM_HSCROLL;
  int32_t thumbStart = 0, thumbSize = 0;
  ThumbOf(pane->m_scroll[bar], length - 2 * arrow, &thumbStart, &thumbSize);
  thumbStart += arrow;
  uint32_t code;
  if (along < arrow)
    code = SB_LINEUP;
  else if (along >= length - arrow)
    code = SB_LINEDOWN;
  else if (along < thumbStart)
    code = SB_PAGEUP;
  else if (along >= thumbStart + thumbSize)
    code = SB_PAGEDOWN;
  else {
    m_thumbPane = pane;
    m_thumbBar = bar;
    m_thumbGrab = along - thumbStart;
    pane->m_scroll[bar].trackPos = pane->m_scroll[bar].pos;
    return;
  }
  m_scrollClickPane = pane;
  m_scrollClickBar = bar;
  Send(pane, {scroll, code, 0});
}

void ToolFrame::DragThumb(int32_t x, int32_t y, bool release) {
  ToolPane* pane = m_thumbPane;
  const int bar = m_thumbBar;
  ScrollInfo& s = pane->m_scroll[bar];
  int32_t ox = 0, oy = 0;
  ClientOrigin(pane, &ox, &oy);
  const bool vertical = bar == SB_VERT;
  const int32_t length = vertical ? pane->m_pixels.height : pane->m_pixels.width;
  const int32_t arrow = std::min(kScrollBarSize, length / 2);
  int32_t thumbStart = 0, thumbSize = 0;
  ThumbOf(s, length - 2 * arrow, &thumbStart, &thumbSize);
  const int32_t free = length - 2 * arrow - thumbSize;
  const int32_t at = (vertical ? y - oy : x - ox) - arrow - m_thumbGrab;
  const int64_t span = std::max<int64_t>(int64_t(s.max) - s.min + 1 - std::max(s.page, 1), 0);
  const int64_t offset = free <= 0 ? 0 : std::clamp<int64_t>(at, 0, free) * span / free;
  s.trackPos = int32_t(s.min + offset);
  const uint32_t scroll = vertical ? WM_VSCROLL : WM_HSCROLL;
  const uint64_t high = uint64_t(uint16_t(s.trackPos)) << 16;
  if (!release) {
    Send(pane, {scroll, SB_THUMBTRACK | high, 0});
    return;
  }
  m_thumbPane = nullptr;
  Send(pane, {scroll, SB_THUMBPOSITION | high, 0});
  if (Alive(this) && pane->m_frame == this) Send(pane, {scroll, SB_ENDSCROLL, 0});
}

// ===== painting and composition =====

void ToolFrame::Update(Window* window) {
  if (window == &m_top) {
    if (!m_rootInvalid) return;
    m_rootInvalid = false;
    m_changed = true;
    Send(&m_top, {WM_PAINT, 0, 0});
    return;
  }
  auto* pane = dynamic_cast<ToolPane*>(window);
  if (!pane || pane->m_frame != this || !pane->m_invalid || !pane->IsVisible()) return;
  pane->m_invalid = false;
  m_changed = true;
  Send(pane, {WM_PAINT, 0, 0});
}

void ToolFrame::PaintAll(const Window* parent) {
  for (ToolPane* pane : ChildrenOf(parent)) {
    if (!pane->m_shown) continue;
    Update(pane);
    if (!Alive(this) || !pane->m_frame) return;
    PaintAll(pane);
  }
}

namespace {
// The display's rate: no frame image is shown sooner than this after the last.
constexpr uint64_t kFrameIntervalMs = 16;

uint64_t SteadyMs() {
  return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}
}  // namespace

// The VM's debug loop pumps often: an unchanged frame costs only the look at its panes.
void ToolFrame::Present() {
  Update(&m_top);
  if (!Alive(this)) return;
  const bool anyInvalid =
      std::any_of(m_panes.begin(), m_panes.end(), [](const ToolPane* p) { return p->m_invalid; });
  if (anyInvalid) {
    PaintAll(&m_top);
    if (!Alive(this)) return;
  }
  // The image follows every change at once (it is what the frame shows next); showing it on the
  // display, the costly part, waits for the display's rate.
  if (m_changed) {
    m_changed = false;
    m_image = m_root;
    Compose(&m_top, 0, 0, 0, 0, m_image.width, m_image.height);
    if (std::find(ShowPending().begin(), ShowPending().end(), this) == ShowPending().end())
      ShowPending().push_back(this);
  }
  const auto pending = std::find(ShowPending().begin(), ShowPending().end(), this);
  if (pending == ShowPending().end() && !m_top.StripHasUndrawnInput()) return;
  const uint64_t now = SteadyMs();
  if (m_presentedMs != 0 && now - m_presentedMs < kFrameIntervalMs) return;
  m_presentedMs = std::max<uint64_t>(now, 1);
  if (pending != ShowPending().end()) ShowPending().erase(pending);
  if (m_image.width > 0) m_top.PresentImage(m_image.bytes.data(), m_image.width, m_image.height);
}

void ToolFrame::Compose(const Window* parent, int32_t originX, int32_t originY, int32_t clipLeft,
                        int32_t clipTop, int32_t clipRight, int32_t clipBottom) {
  for (ToolPane* pane : ChildrenOf(parent)) {
    if (!pane->m_shown) continue;
    const int32_t left = originX + pane->m_x, top = originY + pane->m_y;
    const Clip outer{std::max(left, clipLeft), std::max(top, clipTop),
                     std::min(left + pane->m_width, clipRight),
                     std::min(top + pane->m_height, clipBottom)};
    if (outer.left >= outer.right || outer.top >= outer.bottom) continue;
    if (pane->ClientLeft() > 0) {
      FillClipped(m_image, outer, left, top, left + pane->m_width, top + pane->m_height, kBlack);
      FillClipped(m_image, outer, left + 1, top + 1, left + pane->m_width - 1,
                  top + pane->m_height - 1, kToolFace);
    }
    const int32_t cl = left + pane->ClientLeft(), ct = top + pane->ClientTop();
    const PixelImage& pixels = pane->m_pixels;
    const Clip client{std::max(cl, outer.left), std::max(ct, outer.top),
                      std::min(cl + pixels.width, outer.right),
                      std::min(ct + pixels.height, outer.bottom)};
    for (int32_t y = client.top; y < client.bottom; ++y)
      if (client.left < client.right)
        std::memcpy(m_image.At(client.left, y), pixels.At(client.left - cl, y - ct),
                    size_t(client.right - client.left) * 4);
    if (pane->m_hasBar[SB_VERT])
      DrawScrollBar(pane, SB_VERT, cl + pixels.width, ct, outer.left, outer.top, outer.right,
                    outer.bottom);
    if (pane->m_hasBar[SB_HORZ])
      DrawScrollBar(pane, SB_HORZ, cl, ct + pixels.height, outer.left, outer.top, outer.right,
                    outer.bottom);
    if (client.left < client.right && client.top < client.bottom)
      Compose(pane, cl, ct, client.left, client.top, client.right, client.bottom);
  }
}

// A standard bar: arrows at both ends, the track in the light colour and the thumb as a raised
// face; a bar that cannot scroll shows its arrows greyed and no thumb.
void ToolFrame::DrawScrollBar(ToolPane* pane, int bar, int32_t left, int32_t top, int32_t clipLeft,
                              int32_t clipTop, int32_t clipRight, int32_t clipBottom) {
  const Clip clip{clipLeft, clipTop, clipRight, clipBottom};
  const bool vertical = bar == SB_VERT;
  const int32_t length = vertical ? pane->m_pixels.height : pane->m_pixels.width;
  const int32_t across = kScrollBarSize;
  auto box = [&](int32_t from, int32_t size, ToolColour c) {
    if (vertical)
      FillClipped(m_image, clip, left, top + from, left + across, top + from + size, c);
    else
      FillClipped(m_image, clip, left + from, top, left + from + size, top + across, c);
  };
  box(0, length, kToolLight);
  const int32_t arrow = std::min(kScrollBarSize, length / 2);
  const bool enabled = pane->CanScroll(bar);
  const ToolColour mark = enabled ? kBlack : kToolShadow;
  for (int end = 0; end < 2; ++end) {
    const int32_t from = end == 0 ? 0 : length - arrow;
    box(from, arrow, kToolFace);
    // A small triangle pointing away from the track.
    for (int32_t row = 0; row < 4; ++row) {
      const int32_t depth = end == 0 ? row : 3 - row;
      for (int32_t k = -depth; k <= depth; ++k) {
        const int32_t a = from + arrow / 2 - 2 + row, b = across / 2 + k;
        const int32_t px = vertical ? left + b : left + a, py = vertical ? top + a : top + b;
        FillClipped(m_image, clip, px, py, px + 1, py + 1, mark);
      }
    }
  }
  if (!enabled || length - 2 * arrow <= 0) return;
  int32_t start = 0, size = 0;
  ThumbOf(pane->m_scroll[bar], length - 2 * arrow, &start, &size);
  box(arrow + start, size, kToolShadow);
  box(arrow + start + 1, std::max(size - 2, 0), kToolFace);
}

void PumpToolFrames() {
  // A handler may close a frame's window: walk a copy and skip frames gone meanwhile. The VM's
  // debug loop pumps every few instructions, so the usual few frames are copied without the
  // heap.
  constexpr size_t kOnStack = 16;
  const std::vector<ToolFrame*>& live = Frames();
  if (live.empty()) return;
  std::array<ToolFrame*, kOnStack> few{};
  std::vector<ToolFrame*> many;
  std::span<ToolFrame* const> frames;
  if (live.size() <= kOnStack) {
    std::copy(live.begin(), live.end(), few.begin());
    frames = std::span(few.data(), live.size());
  } else {
    many = live;
    frames = many;
  }
  for (ToolFrame* frame : frames) {
    if (!Alive(frame) || !frame->Pump() || !Alive(frame)) continue;
    frame->Present();
  }
}

size_t ToolFrameTops(Window** tops, size_t capacity) {
  size_t count = 0;
  for (ToolFrame* frame : Frames())
    if (count < capacity) tops[count++] = &frame->Top();
  return count;
}

}  // namespace platform
