// CPU pictures shared by the engines: ISurface, the factory that makes them and the decoded
// picture with its origin.
//
// Pixel layout of every factory surface: 4 bytes a pixel in the order red, green, blue, alpha
// (a little-endian 32-bit word reads 0xAABBGGRR); rows top to bottom, each pitch bytes apart,
// the pitch being width × 4 rounded up to a multiple of 16; pixel (0, 0) on an 8-byte boundary.
// Alpha is byte 3 of each pixel: factory surfaces have no separate alpha plane. The has-pixel
// and has-alpha flags say which bytes carry meaning; the memory layout is the same for all.
#pragma once

#include <cstdint>

#include "iface/lookup.h"
#include "platform/interface.h"

inline constexpr GUID kGuidSurfaceFactory = MakeGUID("{379EAAEC-3599-4511-8B31-43F3EC8F516D}");

class ISurface : public IInterface {
 public:
  // No bounds check: callers stay inside the surface.
  virtual uint8_t* GetPixelAddress(int32_t x, int32_t y) = 0;
  // Null for surfaces that keep alpha in byte 3 of the pixel.
  virtual uint8_t* GetAlphaAddress(int32_t x, int32_t y) = 0;
  virtual int32_t GetWidth() = 0;
  virtual int32_t GetHeight() = 0;
  virtual int32_t GetBitsPerPixel() = 0;
  virtual int32_t GetPitch() = 0;
  virtual int32_t GetAlphaPitch() = 0;
  virtual bool HasPixel() = 0;
  virtual bool HasAlpha() = 0;
};

// Each creation answers a new surface with one reference owned by the caller, zero-filled, or
// null (size below 1 × 1, bits per pixel other than 32, too large, or no memory).
class ISurfaceFactory : public IInterface {
 public:
  // Colour and alpha.
  virtual ISurface* CreateSurface(int32_t width, int32_t height, int32_t bitsPerPixel) = 0;
  // Colour only.
  virtual ISurface* CreatePixelSurface(int32_t width, int32_t height, int32_t bitsPerPixel) = 0;
  // Alpha only (still 4 bytes a pixel).
  virtual ISurface* CreateAlphaSurface(int32_t width, int32_t height) = 0;
};

// A decoded picture: a surface together with the picture's origin.
class ICGSurface : public ISurface {
 public:
  // Kept in its place in the slot order; answers false.
  virtual bool ReservedQuery(int32_t value) = 0;
  virtual int32_t GetX() = 0;
  virtual int32_t GetY() = 0;
};

// The surface factory comes with a reference.
template <>
struct LookupRow<ISurfaceFactory> : OwnedRow<kGuidSurfaceFactory> {};
