// The parts viewer's pixel view: its messages, the toolbar poll, the image and the drawing of
// the picture and the readout.
#include "tools/partsviewer/view_window.h"

#include <cstdio>
#include <cstring>

#include "platform/host/tool_frame.h"
#include "platform/win32only/registry.h"
#include "platform/win32only/timers.h"
#include "platform/win32only/window_ops.h"
#include "sprite/tesk_sprite.h"
#include "tools/kit/gdi_canvas.h"
#include "tools/partsviewer/sprite_pixels.h"
#include "tools/viewer_kit/list_header.h"

namespace dpparts {

namespace {

using dpanalysis::CGdiCanvas;
using dpanalysis::COLORREF;
using dpanalysis::RGB;

constexpr COLORREF kOutsideGrey = RGB(200, 200, 200);
constexpr COLORREF kReadoutGrey = RGB(128, 128, 128);

// A COLORREF keeps red in its lowest byte, so the three shifts hand over red, green and blue in
// that order: 0x0000FF fills with 255, 0, 0.
void FillWith(win32only::CDIBSurface& surface, COLORREF colour) {
  surface.Fill(uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16));
}

// The sprite's place on the screen, truncated toward zero; 0, 0 when it is gone.
void SpritePlace(int32_t number, int32_t* x, int32_t* y) {
  // The sprite is looked up by number at each call and no pointer is kept, so one that has gone
  // since the last refresh is noticed here. A place of -3.7 becomes -3.
  const tarvolin::CSprite* sprite = FindSprite(number);
  *x = sprite ? int32_t(sprite->m_x) : 0;
  *y = sprite ? int32_t(sprite->m_y) : 0;
}

void SetPosition(HWND hwnd, int bar, int32_t position) {
  win32only::SCROLLINFO info;
  // With SIF_POS alone the bar takes the position and keeps its range and page.
  info.mask = win32only::SIF_POS;
  info.pos = position;
  win32only::SetScrollInfo(hwnd, bar, info);
}

}  // namespace

CViewWindow::CViewWindow(std::string className)
    : CWindow(ViewerCopy::kParts, std::move(className)) {}

// This must happen in the body: afterwards the toolbar that SaveSettings reads is destroyed, and
// messages would reach the base class's OnMessage instead of this one.
CViewWindow::~CViewWindow() { DestroyWindowAndClass(); }

// Zoom adds or takes 0.25 at a time, which a float holds exactly, so the zoom comes back to
// exactly 1 and the drawing code may compare it with 1.0f.
float CViewWindow::ClampZoom(float zoom) {
  if (zoom > kMaxZoom) return kMaxZoom;
  if (zoom < kMinZoom) return kMinZoom;
  return zoom;
}

/* ===== the sprite and its image ===== */

bool CViewWindow::SetSprite(int32_t number) {
  // Only the pixel copy changes here. m_image keeps the former picture until RebuildImage, and
  // m_currentSprite, which gives the place on the screen, has to be set by the caller.
  if (CopySpritePixels(number, &m_pixels)) return true;
  m_pixels.Clear();
  return false;
}

void CViewWindow::RebuildImage() {
  const uint32_t width = m_pixels.Width(), height = m_pixels.Height();
  // The image has the copy's own size; zoom is applied only when drawing, so a new zoom needs no
  // new image. After a failure the surface is destroyed, and the drawing steps test IsCreated and
  // leave the image out.
  if (!m_image.Create(int32_t(width), int32_t(height), 32)) {
    m_image.Destroy();
    return;
  }
  // The colour has to be in place before the switch, since the blend mixes the sprite with what is
  // already there.
  FillWith(m_image, m_background);
  uint8_t* pixels = m_image.GetPixelAddress(0, 0);
  switch (m_drawType) {
    case kDrawAlpha:
      m_pixels.DrawAlpha(pixels, width, height, width, height);
      break;
    case kDrawColour:
      m_pixels.DrawColor(pixels, width, height, width, height);
      break;
    case kDrawBlend:
      m_pixels.DrawBlend(pixels, width, height, width, height);
      break;
    default:
      break;  // only the background colour shows
  }
}

/* ===== settings ===== */

void CViewWindow::LoadSettings() {
  // Without a settings key the value 3 (binary 011) stands: alpha and colour stay checked, the
  // screen place is unchecked, and the sprite is therefore shown alone.
  uint32_t drawType = 3, colour = m_background;
  win32only::CRegistry key;
  if (key.Open(win32only::RegistryRoot::kCurrentUser, kRegistryKey)) {
    key.ReadDword(kDrawTypeValue, &drawType);
    key.ReadDword(kBackgroundValue, &colour);
  }
  // The order here is the bit order of the stored value and must match the 1, 2 and 4 in
  // SaveSettings. Buttons are only ever unchecked, so this relies on OnCreate having made all
  // three checked. A stored 5 (binary 101) unchecks just the colour button.
  const int commands[3] = {kCmdAlpha, kCmdColour, kCmdScreenPlace};
  for (int bit = 0; bit < 3; ++bit)
    if ((drawType & (1u << bit)) == 0) m_toolbar.CheckButton(commands[bit], false);
  m_background = colour;
}

void CViewWindow::SaveSettings() {
  win32only::CRegistry key;
  if (!key.Create(win32only::RegistryRoot::kCurrentUser, kRegistryKey)) return;
  // Bit 4 is the screen place here, whereas in PollToolbar's flags 4 means zoom in; the two sets
  // of bits are not interchangeable.
  const uint32_t drawType = (m_toolbar.IsChecked(kCmdAlpha) ? 1u : 0u) +
                            (m_toolbar.IsChecked(kCmdColour) ? 2u : 0u) +
                            (m_toolbar.IsChecked(kCmdScreenPlace) ? 4u : 0u);
  key.WriteDword(kDrawTypeValue, drawType);
  key.WriteDword(kBackgroundValue, m_background);
}

/* ===== the refresh ===== */

void CViewWindow::PollToolbar() {
  // The low two bits equal the DrawType values: alpha 1, colour 2, both 3 for the blend. The last
  // flags start at 0, so a first poll with any of these checked counts as a change and builds the
  // image; with neither checked, the draw type is already kDrawNothing.
  const int32_t flags =
      (m_toolbar.IsChecked(kCmdAlpha) ? 1 : 0) | (m_toolbar.IsChecked(kCmdColour) ? 2 : 0) |
      (m_toolbar.IsPressed(kCmdZoomIn) ? 4 : 0) | (m_toolbar.IsPressed(kCmdZoomOut) ? 8 : 0);
  // Kept out of the flags because it alters where the image is drawn, not the image, so no rebuild
  // is needed.
  m_showAlone = !m_toolbar.IsChecked(kCmdScreenPlace);
  // Only a change counts: a held zoom button zooms once, its release only rebuilds.
  if (flags != m_lastToolbarFlags) {
    // While a zoom button is down the flags are above 3 and the draw type waits. With both
    // channels checked, pressing zoom in takes the flags from 3 to 7, which zooms and leaves the
    // type alone; the release brings back 3, which sets the type again.
    if (flags <= 3) m_drawType = flags;
    if (flags & 4) Zoom(kZoomStep);
    if (flags & 8) Zoom(-kZoomStep);
    RebuildImage();
  }
  m_lastToolbarFlags = flags;
}

void CViewWindow::Refresh() {
  // Polled first, so that this frame is drawn with the new zoom and draw type. It runs even when
  // there is no back buffer to draw into.
  PollToolbar();
  if (!m_back.IsCreated()) return;
  FillWith(m_back, kOutsideGrey);
  if (m_pixels.IsValid()) {
    if (m_showAlone)
      DrawImageAlone();
    else
      DrawAtScreenPosition();
  }
  // Drawn after the picture for two reasons: a scrolled sprite can reach up into the top rows,
  // which the readout's band then covers, and the scroll positions it reads were brought up to
  // date by the drawing step.
  DrawReadout();
  if (HWND hwnd = GetHwnd()) {
    win32only::InvalidateRect(hwnd);
    // Forces the WM_PAINT now, and OnPaint copies the finished back buffer to the window.
    win32only::UpdateWindow(hwnd);
  }
}

void CViewWindow::DrawImageAlone() {
  if (!m_image.IsCreated()) return;
  const int32_t width = m_image.GetWidth(), height = m_image.GetHeight();
  const float z = m_zoom;
  // The scroll range depends on the zoom, so counts are set and the bars updated before their
  // positions are read.
  m_hScroll.m_count = int32_t(float(width) * z);
  m_vScroll.m_count = int32_t(float(height) * z);
  m_hScroll.Update();
  m_vScroll.Update();
  const int32_t h = m_hScroll.Position(), v = m_vScroll.Position();
  CGdiCanvas back(&m_back);
  const CGdiCanvas image(&m_image);
  if (z == 1.0f) {
    back.BitBlt(0, m_readoutHeight, width, height, image, h, v);
    return;
  }
  // Scroll positions count zoomed pixels, while the source offset counts image pixels. At zoom 2 a
  // position of 100 starts at image column 50. The division truncates, so at zoom 4 positions 4 to
  // 7 all start at column 1.
  const float inverse = 1.0f / z;
  back.StretchBlt(0, m_readoutHeight, int32_t(float(width) * z), int32_t(float(height) * z), image,
                  int32_t(float(h) * inverse), int32_t(float(v) * inverse), width, height);
}

void CViewWindow::DrawAtScreenPosition() {
  int32_t sx = 0, sy = 0, screenWidth = 0, screenHeight = 0;
  SpritePlace(m_currentSprite, &sx, &sy);
  GetGameScreenSize(&screenWidth, &screenHeight);
  const float z = m_zoom;
  // The bars cover the whole zoomed game screen here, not just the sprite.
  m_hScroll.m_count = int32_t(float(screenWidth) * z);
  m_vScroll.m_count = int32_t(float(screenHeight) * z);
  m_hScroll.Update();
  m_vScroll.Update();
  const int32_t h = m_hScroll.Position(), v = m_vScroll.Position();
  if (m_screenBrush.Colour() != m_background)
    m_screenBrush.Create(int32_t(m_background & 0xFF), int32_t((m_background >> 8) & 0xFF),
                         int32_t((m_background >> 16) & 0xFF));
  // The game screen's right and bottom edges in back buffer coordinates. A screen 1280 by 960 at
  // zoom 0.5, unscrolled, ends at 640 and at 480 + 34 = 514.
  const int32_t right = m_hScroll.m_count - h;
  const int32_t bottom = m_vScroll.m_count + m_readoutHeight - v;
  CGdiCanvas back(&m_back);
  back.FillRect(0, m_readoutHeight, right, bottom, m_screenBrush.Colour());
  if (m_image.IsCreated()) {
    const int32_t width = m_image.GetWidth(), height = m_image.GetHeight();
    const CGdiCanvas image(&m_image);
    // Unlike DrawImageAlone, scrolling shifts the target and the whole image is the source. A
    // sprite at 100, 50 with zoom 2 and a horizontal position of 30 lands at 200 - 30 = 170 and
    // 100 + 34 = 134.
    if (z == 1.0f)
      back.BitBlt(sx - h, sy + m_readoutHeight - v, width, height, image, 0, 0);
    else
      back.StretchBlt(int32_t(float(sx) * z) - h, int32_t(float(sy) * z) + m_readoutHeight - v,
                      int32_t(float(width) * z), int32_t(float(height) * z), image, 0, 0, width,
                      height);
  }
  // What lies right of or below the game screen is covered, the sprite's overhang too.
  const int32_t backWidth = m_back.GetWidth(), backHeight = m_back.GetHeight();
  if (right < backWidth)
    back.FillRect(right, m_readoutHeight, backWidth, backHeight, m_outsideBrush.Colour());
  if (bottom < backHeight) back.FillRect(0, bottom, backWidth, backHeight, m_outsideBrush.Colour());
}

void CViewWindow::DrawReadout() {
  CGdiCanvas back(&m_back);
  back.FillRect(0, 0, m_back.GetWidth(), m_readoutHeight, kReadoutGrey);
  const float inverse = 1.0f / m_zoom;
  const int32_t h = m_hScroll.Position(), v = m_vScroll.Position();
  // Undoes the drawing: the scroll is added, the bands above the picture are taken off, and the
  // result is divided by the zoom. At zoom 2, unscrolled, a pointer at 40, 82 gives x = 20 and y =
  // (82 - 28 - 34) / 2 = 10.
  int32_t x = int32_t(float(m_mouseX + h) * inverse);
  int32_t y = int32_t(float(m_mouseY - m_toolbarHeight - m_readoutHeight + v) * inverse);
  // At the screen place the result so far is a point of the game screen; taking off the sprite's
  // place makes it a pixel of the sprite.
  if (!m_showAlone) {
    int32_t sx = 0, sy = 0;
    SpritePlace(m_currentSprite, &sx, &sy);
    x -= sx;
    y -= sy;
  }
  // Emptied before the test, so that the early return leaves no text from an earlier pixel.
  m_readout[0][0] = m_readout[1][0] = '\0';
  uint8_t pixel[4];
  // The signs are tested before the casts, as -1 would turn into 4294967295.
  if (x < 0 || y < 0 || !m_pixels.GetPixel(uint32_t(x), uint32_t(y), pixel)) return;
  // The pixel's bytes run blue, green, red, alpha, hence the indices 2, 1, 0, 3.
  std::snprintf(m_readout[0], sizeof m_readout[0], " [R:%3d] [G:%3d] [B:%3d] [A:%3d]", pixel[2],
                pixel[1], pixel[0], pixel[3]);
  std::snprintf(m_readout[1], sizeof m_readout[1], " [X:%4d/%4d] [Y:%4d/%4d] [Zoom:%2.02f]", x,
                int(m_pixels.Width()), y, int(m_pixels.Height()), double(m_zoom));
  back.SelectFont(&m_font);
  back.SetTextColor(RGB(0, 0, 0));
  back.SetBkColor(kReadoutGrey);
  for (int line = 0; line < 2; ++line)
    back.TextOut(0, 1 + line * m_fontHeight, m_readout[line], std::strlen(m_readout[line]));
}

/* ===== messages ===== */

int64_t CViewWindow::OnCreate(HWND hwnd) {
  const uint8_t on = TBSTATE_ENABLED | TBSTATE_CHECKED;
  // The check buttons must start checked because LoadSettings can only uncheck them, and it has to
  // follow Create so that there are buttons to change.
  m_toolbar.m_entries = {{0, kCmdAlpha, on, TBSTYLE_CHECK},
                         {1, kCmdColour, on, TBSTYLE_CHECK},
                         {2, 0, TBSTATE_ENABLED, TBSTYLE_SEP},
                         {3, kCmdZoomIn, TBSTATE_ENABLED, TBSTYLE_BUTTON},
                         {4, kCmdZoomOut, TBSTATE_ENABLED, TBSTYLE_BUTTON},
                         {5, 0, TBSTATE_ENABLED, TBSTYLE_SEP},
                         {6, kCmdScreenPlace, on, TBSTYLE_CHECK}};
  m_toolbar.Create(hwnd);
  LoadSettings();
  m_vScroll.m_hwnd = hwnd;
  m_hScroll.m_hwnd = hwnd;
  MakeListFont(m_font, m_fontHeight);
  // Creation still succeeds; the owner learns of the failure through IsFailed.
  if (!m_font.IsCreated()) m_failed = true;
  m_screenBrush.Create(255, 0, 0);  // re-made in the background colour when first drawn
  m_outsideBrush.Create(200, 200, 200);
  return 0;
}

int64_t CViewWindow::OnSize(int32_t width, int32_t height) {
  // A client area without width or height has no buffer and is no failure; Refresh and OnPaint
  // then skip their drawing. The buffer has the full client height although it is shown below the
  // toolbar, so its last 28 rows fall outside the window.
  if (!m_back.Create(width, height, 32)) {
    m_back.Destroy();
    if (width > 0 && height > 0) m_failed = true;
  }
  // The toolbar spans the view.
  if (HWND bar = m_toolbar.GetHwnd()) win32only::MoveWindow(bar, 0, 0, width, CGuiToolbar::kHeight);
  m_hScroll.m_page = width;
  // Only the rows below both bands show the picture: a client height of 600 leaves a page of 538.
  m_vScroll.m_page = height - m_readoutHeight - m_toolbarHeight;
  m_hScroll.Update();
  m_vScroll.Update();
  return 0;
}

int64_t CViewWindow::OnPaint(HWND hwnd) {
  if (!m_back.IsCreated()) return 0;
  win32only::CWindowSurface surface(hwnd);
  CGdiCanvas screen(&surface);
  const platform::ToolColour face = platform::kToolFace;
  screen.FillRect(0, 0, surface.GetWidth(), m_toolbarHeight, RGB(face.red, face.green, face.blue));
  const CGdiCanvas back(&m_back);
  screen.BitBlt(0, m_toolbarHeight, m_back.GetWidth(), m_back.GetHeight(), back, 0, 0);
  return 0;
}

void CViewWindow::OnMouseMove(HWND hwnd, int32_t x, int32_t y) {
  // This has to come before m_mouseX and m_mouseY are overwritten, since it needs the former
  // pointer place. Moving from 100 to 90 at position 50 scrolls to 60.
  if (m_buttonDown) {
    // The picture follows the pointer: the scroll moves against it.
    SetPosition(hwnd, platform::SB_HORZ, m_hScroll.Position() + m_mouseX - x);
    SetPosition(hwnd, platform::SB_VERT, m_vScroll.Position() + m_mouseY - y);
    m_hScroll.Update();
    m_vScroll.Update();
  }
  // The host tells a pane the pointer left it without being asked.
  m_previousMouseX = m_mouseX;
  m_previousMouseY = m_mouseY;
  m_mouseX = x;
  m_mouseY = y;
  m_leaveArmed = true;
}

int64_t CViewWindow::OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) {
  // Both halves of lParam are taken apart once for all cases: width and height for WM_SIZE, the
  // pointer's place for the mouse messages. The other cases do not use them.
  const int32_t x = platform::LowWord(lParam), y = platform::HighWord(lParam);
  switch (message) {
    case platform::WM_CREATE:
      return OnCreate(hwnd);
    case platform::WM_SIZE:
      return OnSize(x, y);
    case platform::WM_PAINT:
      return OnPaint(hwnd);
    case platform::WM_HSCROLL:
    case platform::WM_VSCROLL:
      ScrollFromMessage(message, wParam, m_hScroll, m_vScroll);
      Refresh();
      return 0;
    case platform::WM_MOUSEMOVE:
      OnMouseMove(hwnd, x, y);
      return 0;
    case platform::WM_LBUTTONDOWN:
      // The window's class takes double clicks: a quick second press is one.
      if (m_leftClicks.Press(x, y, win32only::TimerClockMs()))
        return OnMessage(hwnd, platform::WM_LBUTTONDBLCLK, wParam, lParam);
      if (m_lastClickedPane) *m_lastClickedPane = this;
      m_previousButtonDown = m_buttonDown;
      m_buttonDown = true;
      // Captured so that moves and the release still arrive when the pointer leaves the view; a
      // missed release would leave the drag going.
      win32only::SetCapture(hwnd);
      return 0;
    case platform::WM_LBUTTONUP:
      m_previousButtonDown = m_buttonDown;
      m_buttonDown = false;
      win32only::ReleaseCapture(hwnd);
      return 0;
    case platform::WM_LBUTTONDBLCLK:
      // Only m_zoom changes; the next Refresh shows it.
      Zoom(kZoomStep);
      return 0;
    case platform::WM_RBUTTONDOWN:
      if (m_rightClicks.Press(x, y, win32only::TimerClockMs()))
        return OnMessage(hwnd, platform::WM_RBUTTONDBLCLK, wParam, lParam);
      return Def(hwnd, message, wParam, lParam);
    case platform::WM_RBUTTONDBLCLK:
      Zoom(-kZoomStep);
      return 0;
    case platform::WM_MOUSELEAVE:
      m_leaveArmed = false;
      return 0;
    case platform::WM_DESTROY:
      // The kit's procedure has already forgotten the handle; the class goes with the object.
      SaveSettings();
      return 0;
    default:
      return Def(hwnd, message, wParam, lParam);
  }
}

}  // namespace dpparts
