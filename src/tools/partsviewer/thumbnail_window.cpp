// The sprite page's thumbnail pane.
#include "tools/partsviewer/thumbnail_window.h"

#include <algorithm>

#include "platform/win32only/registry.h"
#include "platform/win32only/window_ops.h"
#include "tools/kit/gdi_canvas.h"
#include "tools/partsviewer/sprite_pixels.h"

namespace dpparts {

namespace {

// Shows one sprite in the pane, shrunk to fit and centred on a frame colour. SetSprite blends the
// sprite's pixels over the background into m_image, Draw scales m_image into m_back, and WM_PAINT
// only copies m_back to the window. SetSprite does not redraw, so its caller has to call Draw and
// invalidate the window afterwards; a resize does both itself. The background colour is read from
// the registry by LoadSettings and written back on WM_DESTROY.
void FillWith(win32only::CDIBSurface& surface, uint32_t colour) {
  surface.Fill(uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16));
}

}  // namespace

CThumbnailWindow::CThumbnailWindow(std::string className)
    : CWindow(ViewerCopy::kParts, std::move(className)) {}

CThumbnailWindow::~CThumbnailWindow() { DestroyWindowAndClass(); }

void CThumbnailWindow::SetSprite(int32_t number) {
  // A failed copy returns before m_image is touched, so the previous picture stays on show.
  if (!CopySpritePixels(number, &m_pixels)) return;
  if (!m_image.Create(int32_t(m_pixels.Width()), int32_t(m_pixels.Height()), 32)) {
    m_image.Destroy();  // an empty surface: nothing to show
    return;
  }
  // The fill has to come before the blend, since the background must already be there to show
  // through transparent pixels.
  FillWith(m_image, m_background);
  m_pixels.DrawBlend(m_image.GetPixelAddress(0, 0), m_pixels.Width(), m_pixels.Height(),
                     m_pixels.Width(), m_pixels.Height());
}

void CThumbnailWindow::Draw() {
  if (!m_back.IsCreated()) return;
  FillWith(m_back, kFrameColour);
  // Without a picture the pane keeps the plain frame colour filled in above.
  if (!m_image.IsCreated()) return;
  const int32_t width = m_image.GetWidth(), height = m_image.GetHeight();
  const int32_t backWidth = m_back.GetWidth(), backHeight = m_back.GetHeight();
  // Single precision, as the scale has always been taken; the halves truncate toward zero.
  float scale = std::min(float(backWidth) / float(width), float(backHeight) / float(height));
  // Small sprites are not enlarged. In a pane of 400 by 292, an 800 by 400 sprite gets scale 0.5
  // and is drawn 400 by 200 at (0, 46), while a 200 by 100 one stays at its own size at (100, 96).
  if (scale > 1.0f) scale = 1.0f;
  const int32_t shownWidth = int32_t(float(width) * scale);
  const int32_t shownHeight = int32_t(float(height) * scale);
  dpanalysis::CGdiCanvas back(&m_back);
  const dpanalysis::CGdiCanvas image(&m_image);
  back.StretchBlt((backWidth - shownWidth) / 2, (backHeight - shownHeight) / 2, shownWidth,
                  shownHeight, image, 0, 0, width, height);
}

void CThumbnailWindow::LoadSettings() {
  win32only::CRegistry key;
  uint32_t value = 0;
  // When the key or value is missing, m_background keeps the colour it had. The mask drops the top
  // byte, leaving the three colour bytes that FillWith uses.
  if (key.Open(win32only::RegistryRoot::kCurrentUser, kRegistryKey) &&
      key.ReadDword(kBackgroundValue, &value))
    m_background = value & 0xFFFFFF;
}

void CThumbnailWindow::SaveSettings() {
  win32only::CRegistry key;
  if (key.Create(win32only::RegistryRoot::kCurrentUser, kRegistryKey))
    key.WriteDword(kBackgroundValue, m_background);
}

void CThumbnailWindow::Present() {
  if (HWND hwnd = GetHwnd()) {
    win32only::InvalidateRect(hwnd);
    win32only::UpdateWindow(hwnd);
  }
}

int64_t CThumbnailWindow::OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) {
  switch (message) {
    case platform::WM_CREATE:
      return 0;
    case platform::WM_SIZE: {
      const int32_t width = platform::LowWord(lParam), height = platform::HighWord(lParam);
      // If the surface cannot be made, m_back is left uncreated, and both Draw and WM_PAINT return
      // early until a later resize succeeds.
      if (!m_back.Create(width, height, 32)) m_back.Destroy();
      Draw();
      Present();
      return 0;
    }
    case platform::WM_PAINT: {
      if (!m_back.IsCreated()) return 0;
      win32only::CWindowSurface surface(hwnd);
      dpanalysis::CGdiCanvas screen(&surface);
      const dpanalysis::CGdiCanvas back(&m_back);
      screen.BitBlt(0, 0, m_back.GetWidth(), m_back.GetHeight(), back, 0, 0);
      return 0;
    }
    case platform::WM_DESTROY:
      // The kit's procedure has already forgotten the handle; the class goes with the object.
      SaveSettings();
      return 0;
    default:
      return Def(hwnd, message, wParam, lParam);
  }
}

}  // namespace dpparts
