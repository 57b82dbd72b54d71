// IGraph: the software pixel operations engines use to edit surfaces on the CPU.
//
// Unless stated otherwise an operation takes the destination surface and its top-left pixel,
// the source surface and its top-left pixel, then the width and height in pixels. Channels c are
// red, green and blue (bytes 0-2); alpha is byte 3. Rectangles that leave a surface are clipped
// (destination and source together, so each written pixel takes the value it would have had);
// sizes of 0 or less, null surfaces and rates outside 0-255 do nothing. Colour arguments use
// their low byte.
#pragma once

#include <cstdint>

#include "iface/lookup.h"
#include "iface/surface.h"
#include "platform/interface.h"

inline constexpr GUID kGuidGraph = MakeGUID("{A3D3E0BE-2B8F-417F-B817-EA5C075DB470}");

// The one graph object is owned by its component: AddRef answers 1 and Release 0, and neither
// changes its life.
class IGraph : public IInterface {
 public:
  // True takes the vector paths the processor offers; false forces the scalar path.
  virtual void Init(bool useExtensions) = 0;
  // d.c = s.c; alpha unchanged.
  virtual void CopyPixel(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                         int32_t sy, int32_t width, int32_t height) = 0;
  // d.alpha = s.alpha.
  virtual void CopyAlpha(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                         int32_t sy, int32_t width, int32_t height) = 0;
  // d.c = M[rate][s.c] + M[255 - rate][d.c].
  virtual void BlendPixelRate(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                              int32_t sy, int32_t width, int32_t height, int32_t rate) = 0;
  // d.c = min(s.c + d.c, 255).
  virtual void AddPixel(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                        int32_t sy, int32_t width, int32_t height) = 0;
  // d.c moves toward s.c by the source alpha; alpha unchanged on the scalar path.
  virtual void AlphaBlendPixel(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                               int32_t sy, int32_t width, int32_t height) = 0;
  // Paints (red, green, blue) through the source alpha.
  virtual void ColorByAlpha(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                            int32_t sy, int32_t width, int32_t height, int32_t red, int32_t green,
                            int32_t blue) = 0;
  // As the scalar AlphaBlendPixel, then d.alpha = max(d.alpha, s.alpha).
  virtual void AlphaBlendPixelMaxAlpha(ISurface* dst, int32_t dx, int32_t dy, ISurface* src,
                                       int32_t sx, int32_t sy, int32_t width, int32_t height) = 0;
  // d.c = M[d.c][s.c].
  virtual void MultiplyPixel(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                             int32_t sy, int32_t width, int32_t height) = 0;
  virtual void FillPixel(ISurface* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                         int32_t red, int32_t green, int32_t blue) = 0;
  virtual void FillAlpha(ISurface* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                         int32_t alpha) = 0;
  // d.c = M[rate][given c] + M[255 - rate][d.c].
  virtual void FillPixelRate(ISurface* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                             int32_t red, int32_t green, int32_t blue, int32_t rate) = 0;
  // Nearest-pixel scaling of the colour channels.
  virtual void StretchPixel(ISurface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                            ISurface* src, float sx, float sy, float sw, float sh) = 0;
  // Area-average scaling of the colour channels; both surfaces must have 32 bits per pixel.
  virtual void ReducePixel(ISurface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                           ISurface* src, int32_t sx, int32_t sy, int32_t sw, int32_t sh) = 0;
  // Area-average scaling of all four channels.
  virtual void ReducePixelAlpha(ISurface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                                ISurface* src, int32_t sx, int32_t sy, int32_t sw, int32_t sh) = 0;
  // Colour channels with each row reversed.
  virtual void CopyPixelMirrorX(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                                int32_t sy, int32_t width, int32_t height) = 0;
  // Colour channels with the rows in reverse order.
  virtual void CopyPixelMirrorY(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                                int32_t sy, int32_t width, int32_t height) = 0;
  virtual void CopyAlphaMirrorX(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                                int32_t sy, int32_t width, int32_t height) = 0;
  virtual void CopyAlphaMirrorY(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                                int32_t sy, int32_t width, int32_t height) = 0;
  // Horizontal box blur of the colour channels over 2 × radius + 1 pixels, row ends repeated.
  virtual void BlurPixelX(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                          int32_t sy, int32_t width, int32_t height, int32_t radius) = 0;
  // The same along each column.
  virtual void BlurPixelY(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                          int32_t sy, int32_t width, int32_t height, int32_t radius) = 0;
  // All four bytes.
  virtual void CopyPixelAlpha(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                              int32_t sy, int32_t width, int32_t height) = 0;
  // The same as CopyAlpha.
  virtual void CopyAlphaOnly(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                             int32_t sy, int32_t width, int32_t height) = 0;
  virtual void FillPixelAlpha(ISurface* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                              int32_t red, int32_t green, int32_t blue, int32_t alpha) = 0;
  // Nearest-pixel scaling of all four bytes.
  virtual void StretchPixelAlpha(ISurface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                                 ISurface* src, float sx, float sy, float sw, float sh) = 0;
  // Bilinear scaling of all four channels.
  virtual void StretchBilinear(ISurface* dst, float dx, float dy, float dw, float dh, ISurface* src,
                               float sx, float sy, float sw, float sh) = 0;
};

// Owned by its component, which may go first.
template <>
struct LookupRow<IGraph> : BorrowedRow<kGuidGraph> {};
