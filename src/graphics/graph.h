// graph::CGraph: the software pixel operations behind IGraph, with their lookup tables and the
// choice between the scalar and the vector paths.
#pragma once

#include <cstdint>

#include "graphics/array_2d.h"
#include "iface/graph.h"

namespace graph {

// Declares the software implementation of IGraph: copies, blends, fills, scaling, mirroring and
// blurs on rectangles of surfaces. Its own state is two lookup tables and three processor flags.
// The constructor fills the tables and then calls Init, so an object is ready once it is built.
// Init can be called again to choose the paths anew; it rewrites the flags and leaves the tables
// alone. PixelPair is just named here, which is enough because the private row helpers take it by
// reference.
struct PixelPair;

class CGraph : public IGraph {
 public:
  // Builds the tables and runs Init (true).
  CGraph();
  ~CGraph() override = default;

  // The object is owned by its component, not by its references.
  int AddRef() override { return 1; }
  // Deletes nothing, so a result of 0 does not mean that the object is gone.
  int Release() override { return 0; }
  // Asks the processor for its features only when useExtensions is true; otherwise the flags come
  // from a default CpuFeatures. All three flags are set on each call, so nothing carries over from
  // an earlier one.
  void Init(bool useExtensions) override;

  // The argument order used by the copying and blending calls: destination and its corner, source
  // and its corner, then one size that serves both sides. Both surfaces have the same type, so
  // swapped arguments still compile.
  void CopyPixel(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx, int32_t sy,
                 int32_t width, int32_t height) override;
  void CopyAlpha(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx, int32_t sy,
                 int32_t width, int32_t height) override;
  void BlendPixelRate(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx, int32_t sy,
                      int32_t width, int32_t height, int32_t rate) override;
  void AddPixel(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx, int32_t sy,
                int32_t width, int32_t height) override;
  void AlphaBlendPixel(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx, int32_t sy,
                       int32_t width, int32_t height) override;
  void ColorByAlpha(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx, int32_t sy,
                    int32_t width, int32_t height, int32_t red, int32_t green,
                    int32_t blue) override;
  void AlphaBlendPixelMaxAlpha(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                               int32_t sy, int32_t width, int32_t height) override;
  void MultiplyPixel(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx, int32_t sy,
                     int32_t width, int32_t height) override;
  // The fills have no source surface; the colour is passed as separate red, green and blue
  // integers, in that order.
  void FillPixel(ISurface* dst, int32_t x, int32_t y, int32_t width, int32_t height, int32_t red,
                 int32_t green, int32_t blue) override;
  void FillAlpha(ISurface* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                 int32_t alpha) override;
  void FillPixelRate(ISurface* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                     int32_t red, int32_t green, int32_t blue, int32_t rate) override;
  // The destination rectangle is in whole pixels, while the source rectangle is in floats and can
  // begin or end inside a pixel.
  void StretchPixel(ISurface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, ISurface* src,
                    float sx, float sy, float sw, float sh) override;
  // Unlike StretchPixel, both rectangles are in whole pixels, each with its own size.
  void ReducePixel(ISurface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, ISurface* src,
                   int32_t sx, int32_t sy, int32_t sw, int32_t sh) override;
  void ReducePixelAlpha(ISurface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                        ISurface* src, int32_t sx, int32_t sy, int32_t sw, int32_t sh) override;
  void CopyPixelMirrorX(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                        int32_t sy, int32_t width, int32_t height) override;
  void CopyPixelMirrorY(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                        int32_t sy, int32_t width, int32_t height) override;
  void CopyAlphaMirrorX(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                        int32_t sy, int32_t width, int32_t height) override;
  void CopyAlphaMirrorY(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                        int32_t sy, int32_t width, int32_t height) override;
  void BlurPixelX(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx, int32_t sy,
                  int32_t width, int32_t height, int32_t radius) override;
  void BlurPixelY(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx, int32_t sy,
                  int32_t width, int32_t height, int32_t radius) override;
  void CopyPixelAlpha(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx, int32_t sy,
                      int32_t width, int32_t height) override;
  void CopyAlphaOnly(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx, int32_t sy,
                     int32_t width, int32_t height) override;
  void FillPixelAlpha(ISurface* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                      int32_t red, int32_t green, int32_t blue, int32_t alpha) override;
  void StretchPixelAlpha(ISurface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                         ISurface* src, float sx, float sy, float sw, float sh) override;
  // Here the destination rectangle is in floats too, so this call does not fit the signature of
  // the private Stretch.
  void StretchBilinear(ISurface* dst, float dx, float dy, float dw, float dh, ISurface* src,
                       float sx, float sy, float sw, float sh) override;

  // M[i][j] = (2 × i × j + 1) / 510 and S[k] = min(k, 255), for i, j in 0-255 and k in 0-510.
  uint8_t Multiply(int i, int j) const { return m_multiply[size_t(i)][size_t(j)]; }
  // The table is read without a range check, so k must stay within 0 to 510, the range of a sum of
  // two bytes. 200 gives 200 and 300 gives 255.
  uint8_t Saturate(int k) const { return m_saturate[k]; }
  // The flags Init set.
  bool HasMmx() const { return m_mmx; }
  // Needs both MMX and SSE, so it can be false while HasMmx is true.
  bool HasMmxWithSse() const { return m_mmxSse; }
  // Needs SSE and SSE2 but does not look at MMX, so it must not be taken as proof that HasMmx
  // holds.
  bool HasSse2() const { return m_sse2; }

 private:
  // The extra argument of Stretch and Reduce; the rest of their parameters match StretchPixel and
  // StretchPixelAlpha, and ReducePixel and ReducePixelAlpha.
  enum class Channels { kColour, kAll };
  void Stretch(ISurface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, ISurface* src,
               float sx, float sy, float sw, float sh, Channels channels);
  void Reduce(ISurface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, ISurface* src,
              int32_t sx, int32_t sy, int32_t sw, int32_t sh, Channels channels);
  void CopyColourRows(const PixelPair& pair);
  void CopyAlphaRows(const PixelPair& pair);

  // Holds i × j / 255 rounded down: 128 × 127 = 16256 gives 32513 / 510 = 63, though the exact
  // quotient is 63.75. A factor of 255 returns the other value unchanged, and 0 gives 0.
  CArray2D<uint8_t> m_multiply{256, 256};
  // 511 entries, because two bytes add up to at most 510.
  uint8_t m_saturate[511] = {};
  // The flags are false just until the constructor reaches Init (true).
  bool m_mmx = false;
  bool m_mmxSse = false;
  bool m_sse2 = false;
};

}  // namespace graph
