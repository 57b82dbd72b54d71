// CViewWindow: the parts viewer's pixel view. It shows one sprite's copied pixels, alone or at
// the sprite's place on the game screen, as colour, alpha as grey or colour blended over a
// background colour, zoomed in steps of 0.25 from 0.25 to 16 and scrolled by its bars or by
// dragging, with a readout of the colour and place of the pixel under the pointer.
//
// Layout, top down: the toolbar band (28 rows), then the back buffer, whose top 34 rows are the
// readout and below which the picture starts. The owner drives it: SetSprite and RebuildImage
// when the wanted sprite changes, then Refresh every tick; the toolbar is polled, not listened
// to, so zoom presses and drags take effect at the next refresh.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32only/dib_surface.h"
#include "platform/win32only/font.h"
#include "tools/viewer_kit/brush.h"
#include "tools/viewer_kit/gui_toolbar.h"
#include "tools/viewer_kit/mouse.h"
#include "tools/viewer_kit/pixel_controller.h"
#include "tools/viewer_kit/scroll_bars.h"
#include "tools/viewer_kit/viewer_window.h"

namespace dpparts {

class CViewWindow : public CWindow {
 public:
  static constexpr char kRegistryKey[] = "Software\\ZodurUzir\\DPParts";
  static constexpr char kDrawTypeValue[] = "CViewWindowDrawType";
  static constexpr char kBackgroundValue[] = "CViewWindowBGColor";
  static constexpr uint32_t kDefaultBackground = 0xFF00FF;  // COLORREF magenta
  // Toolbar commands: the alpha and colour channels, zoom in and out, the screen place.
  static constexpr int kCmdAlpha = 40087;
  static constexpr int kCmdColour = 40088;
  static constexpr int kCmdZoomIn = 40090;
  static constexpr int kCmdZoomOut = 40091;
  static constexpr int kCmdScreenPlace = 40096;
  static constexpr float kZoomStep = 0.25f;
  static constexpr float kMinZoom = 0.25f;
  static constexpr float kMaxZoom = 16.0f;

  enum DrawType : int32_t { kDrawNothing = 0, kDrawAlpha = 1, kDrawColour = 2, kDrawBlend = 3 };

  explicit CViewWindow(std::string className = "DPPartsViewWindow");
  // Takes the window down while the object is whole, so that WM_DESTROY saves the settings.
  ~CViewWindow() override;

  int64_t OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) override;

  // The zoom kept inside 0.25 … 16.
  static float ClampZoom(float zoom);

  // Copies the sprite's pixels; false, with the copy emptied, when the sprite cannot be copied.
  // A surface of width or height 0 answers true with the copy empty.
  bool SetSprite(int32_t number);
  // Makes the image from the copy by the draw type, over the background colour.
  void RebuildImage();
  // Polls the toolbar, draws the picture and the readout and shows them.
  void Refresh();

  // The toolbar's checks and the background colour from the settings. Before the window exists
  // only the colour takes effect; WM_CREATE loads them again for the toolbar.
  void LoadSettings();
  void SaveSettings();

  // The steps of Refresh.
  void PollToolbar();
  void DrawImageAlone();
  void DrawAtScreenPosition();
  void DrawReadout();

  // The view could not make its font or back buffer; its owner closes the tool window.
  bool IsFailed() const { return m_failed; }

  int32_t m_toolbarHeight = 28;
  int32_t m_fontHeight = 16;
  int32_t m_readoutHeight = 34;
  bool m_showAlone = false;  // set while the screen-place button is off
  int32_t m_drawType = kDrawNothing;
  float m_zoom = 1.0f;
  int32_t m_lastToolbarFlags = 0;
  CPixelController m_pixels;
  win32only::CDIBSurface m_back;   // the client size
  win32only::CDIBSurface m_image;  // the copy's size, drawn by the draw type
  int32_t m_currentSprite = 0;
  CWindow** m_lastClickedPane = nullptr;  // the main window's slot; written on a left press
  CMouse m_mouse;
  bool m_buttonDown = false;
  bool m_previousButtonDown = false;
  int32_t m_mouseX = 0, m_mouseY = 0;  // client coordinates of the view
  int32_t m_previousMouseX = 0, m_previousMouseY = 0;
  bool m_leaveArmed = false;
  CGuiVScrollBar m_vScroll;  // units: pixels of the zoomed picture
  CGuiHScrollBar m_hScroll;
  CGuiToolbar m_toolbar;
  win32only::CFont m_font;
  CBrush m_screenBrush;   // the game screen, kept in the background colour
  CBrush m_outsideBrush;  // right of and below the game screen
  uint32_t m_background = kDefaultBackground;
  // The readout's two lines as last drawn; empty when the pointer is off the picture.
  char m_readout[2][96] = {};

 private:
  int64_t OnCreate(HWND hwnd);
  int64_t OnSize(int32_t width, int32_t height);
  int64_t OnPaint(HWND hwnd);
  void OnMouseMove(HWND hwnd, int32_t x, int32_t y);
  void Zoom(float step) { m_zoom = ClampZoom(m_zoom + step); }

  CDoubleClick m_leftClicks;
  CDoubleClick m_rightClicks;
  bool m_failed = false;
};

}  // namespace dpparts
