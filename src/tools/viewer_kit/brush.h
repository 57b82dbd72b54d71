// A solid brush: a colour the viewers fill with, kept with its red, green and blue.
#pragma once

#include <cstdint>

namespace dpparts {

class CBrush {
 public:
  virtual ~CBrush() = default;
  // Replaces any brush held with one of the colour.
  bool Create(int32_t red, int32_t green, int32_t blue);
  bool IsCreated() const { return m_created; }
  // The colour as a COLORREF (red in the low byte).
  uint32_t Colour() const;

  int32_t m_red = 0;
  int32_t m_green = 0;
  int32_t m_blue = 0;

 private:
  bool m_created = false;
};

}  // namespace dpparts
