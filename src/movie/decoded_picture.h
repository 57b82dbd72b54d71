// CDecodedPicture: one decoded picture of a movie, 16-bit signed Y'CbCr planes (4:2:0) padded to
// whole macroblocks. Samples are not clipped while decoding.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

namespace movie {

// The movie size rounded up to whole 16 x 16 macroblocks.
inline int PaddedSize(int size) { return (size + 15) / 16 * 16; }

class CDecodedPicture {
 public:
  // Sizes the planes for a movie of width x height (kept when already so sized).
  void Prepare(int width, int height) {
    m_width = PaddedSize(width);
    m_height = PaddedSize(height);
    const size_t luma = size_t(m_width) * size_t(m_height);
    m_y.resize(luma);
    m_cb.resize(luma / 4);
    m_cr.resize(luma / 4);
    m_reference.store(false);
  }

  // Gives the planes' memory back (the next Prepare sizes them again).
  void Free() {
    m_width = m_height = 0;
    std::vector<int16_t>().swap(m_y);
    std::vector<int16_t>().swap(m_cb);
    std::vector<int16_t>().swap(m_cr);
    m_reference.store(false);
  }

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int16_t* Y() { return m_y.data(); }
  int16_t* Cb() { return m_cb.data(); }
  int16_t* Cr() { return m_cr.data(); }
  const int16_t* Y() const { return m_y.data(); }
  const int16_t* Cb() const { return m_cb.data(); }
  const int16_t* Cr() const { return m_cr.data(); }

  // Set while the picture decoder predicts from this picture. The decoder thread writes it and
  // the main thread reads it when it drops pictures, so it is atomic.
  bool IsReference() const { return m_reference.load(std::memory_order_acquire); }
  void SetReference(bool on) { m_reference.store(on, std::memory_order_release); }

 private:
  int m_width = 0;
  int m_height = 0;
  std::vector<int16_t> m_y;
  std::vector<int16_t> m_cb;
  std::vector<int16_t> m_cr;
  std::atomic<bool> m_reference{false};
};

}  // namespace movie
