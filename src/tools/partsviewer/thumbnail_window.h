// CThumbnailWindow: the pane above the sprite list that shows one sprite scaled down to fit,
// blended by its alpha over a background colour. The sprite is copied when the pane is told to
// show it; later changes of the same sprite show only after it is set again.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32only/dib_surface.h"
#include "tools/viewer_kit/pixel_controller.h"
#include "tools/viewer_kit/viewer_window.h"

namespace dpparts {

class CThumbnailWindow : public CWindow {
 public:
  static constexpr char kRegistryKey[] = "Software\\ZodurUzir\\DPParts";
  static constexpr char kBackgroundValue[] = "CThumbnailWindowBGColor";
  static constexpr uint32_t kDefaultBackground = 0xFF00FF;  // COLORREF magenta
  static constexpr uint32_t kFrameColour = 0xC8C8C8;        // RGB(200, 200, 200)

  explicit CThumbnailWindow(std::string className = "ThumbnailWindow");
  // Takes the window down while the object is whole, so that WM_DESTROY saves the settings.
  ~CThumbnailWindow() override;

  int64_t OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) override;

  // Copies the sprite and makes the image: its pixels blended over the background colour. A
  // sprite that cannot be copied changes nothing; the old image stays.
  void SetSprite(int32_t number);
  // Paints the back buffer: grey, with the image centred, scaled down to fit (never enlarged).
  void Draw();
  // The background colour from the settings (its low 24 bits); a missing value keeps the
  // current one.
  void LoadSettings();
  void SaveSettings();

  int32_t m_currentSprite = 0;  // set by the sprite page
  uint32_t m_background = kDefaultBackground;
  CPixelController m_pixels;
  win32only::CDIBSurface m_back;   // the client size
  win32only::CDIBSurface m_image;  // the sprite's size

 private:
  void Present();
};

}  // namespace dpparts
