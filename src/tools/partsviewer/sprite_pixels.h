// The parts viewer's copy of a sprite's pixels: the sprite is looked up in the sprite engine's
// current list (never made), and its surface is copied into a pixel controller once, so that the
// panes draw from a picture that later changes of the sprite do not touch. Also the game screen's
// size, which the pixel view lays sprites out on.
#pragma once

#include <cstdint>

#include "iface/surface.h"
#include "tools/viewer_kit/pixel_controller.h"

namespace tarvolin {
class CSprite;
}

namespace dpparts {

// The sprite of the number in the engine's current list; null without an engine, for a
// negative number, or when the list has no sprite of that number.
tarvolin::CSprite* FindSprite(int32_t number);

/* Copies the surface into the controller: each source pixel's bytes 0, 1, 2 are red, green and
 * blue, byte 3 its alpha at 32 bits a pixel when the surface has alpha (255 at 24 bits and for a
 * surface of colour only, which the game draws opaque); the controller stores blue, green, red,
 * alpha. A surface of width or height 0 leaves the controller empty and answers true.
 *
 * The surface's own numbers are checked, in 64 bits, before a byte is read: only 24 and 32 bits
 * a pixel, no negative size, pixels present, and a pitch that holds a whole row. A surface that
 * does not fit answers false and copies nothing. */
bool CopySurfacePixels(ISurface* surface, CPixelController* pixels);

// Finds the sprite and copies its surface; false, copying nothing, when the number is
// negative, the sprite is missing, it has no surface, or the surface does not fit.
bool CopySpritePixels(int32_t number, CPixelController* pixels);

// The game screen's size as the main window was made for it; 0 × 0 without the main window's
// interface.
void GetGameScreenSize(int32_t* width, int32_t* height);

}  // namespace dpparts
