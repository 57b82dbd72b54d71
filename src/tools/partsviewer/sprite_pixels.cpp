// Copying a sprite's surface into the parts viewer's pixel controller.
#include "tools/partsviewer/sprite_pixels.h"

#include "iface/component_registry.h"
#include "iface/main_window.h"
#include "sprite/tesk_sprite.h"
#include "tools/partsviewer/sprite_engine_access.h"

namespace dpparts {

// Looks sprites up by number and copies their surfaces into a pixel controller, swapping the
// colour bytes on the way. CopySpritePixels chains FindSprite and CopySurfacePixels, so a missing
// sprite stops the copy before a surface is asked for. The game screen's size is read separately,
// from the main window's interface.
tarvolin::CSprite* FindSprite(int32_t number) {
  return number < 0 ? nullptr : CSpriteEngine::Find(number);
}

bool CopySurfacePixels(ISurface* surface, CPixelController* pixels) {
  if (!surface || !pixels) return false;
  const int64_t width = surface->GetWidth(), height = surface->GetHeight();
  const int32_t bits = surface->GetBitsPerPixel();
  const int64_t pitch = surface->GetPitch();
  if (width < 0 || height < 0 || (bits != 24 && bits != 32)) return false;
  const int64_t sourceBytes = bits / 8;
  if (width == 0 || height == 0) {
    pixels->Clear();
    return true;
  }
  const uint8_t* base = surface->GetPixelAddress(0, 0);
  // Rows may be padded: a 24-bit surface 5 pixels wide needs a pitch of at least 15, and 16 passes
  // too. A negative pitch is refused here as well.
  if (!base || pitch < width * sourceBytes) return false;
  if (!pixels->Create(uint32_t(width), uint32_t(height))) return false;
  // A surface without alpha is drawn opaque, whatever its fourth bytes hold.
  const bool alpha = bits == 32 && surface->HasAlpha();
  for (int64_t y = 0; y < height; ++y) {
    const uint8_t* source = base + y * pitch;
    uint8_t* out = pixels->Row(uint32_t(y));
    // A 24-bit source pixel 255, 128, 0 is stored as 0, 128, 255, 255.
    for (int64_t x = 0; x < width; ++x, source += sourceBytes, out += 4) {
      out[0] = source[2];
      out[1] = source[1];
      out[2] = source[0];
      out[3] = alpha ? source[3] : 255;
    }
  }
  return true;
}

bool CopySpritePixels(int32_t number, CPixelController* pixels) {
  tarvolin::CSprite* sprite = FindSprite(number);
  return sprite && CopySurfacePixels(sprite->GetSurface(), pixels);
}

void GetGameScreenSize(int32_t* width, int32_t* height) {
  *width = *height = 0;
  IMainSystem* system = GetMainSystem();
  auto* window = Lookup<IMainWindow2>(system);
  if (!window) return;
  *width = window->GetInitialViewWidth();
  *height = window->GetInitialViewHeight();
}

}  // namespace dpparts
