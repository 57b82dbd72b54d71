// The text cache key's order.
#include "sprite/text_sprite_property.h"

#include <cmath>
#include <limits>
#include <tuple>

namespace {
// A NaN radius would break the map's order (it compares unequal yet neither less nor greater);
// it draws as no radius, so it sorts with minus infinity.
float Ordered(float radius) {
  return std::isnan(radius) ? -std::numeric_limits<float>::infinity() : radius;
}
auto Fields(const CTextSpriteProperty& s) {
  return std::make_tuple(s.m_type, s.m_size, s.m_colour.r, s.m_colour.g, s.m_colour.b, s.m_colour.a,
                         Ordered(s.m_bold), Ordered(s.m_edge), s.m_edgeColour.r, s.m_edgeColour.g,
                         s.m_edgeColour.b, s.m_edgeColour.a);
}
}  // namespace

bool CTextSpriteCacheProperty::operator<(const CTextSpriteCacheProperty& other) const {
  const auto a = Fields(m_style);
  const auto b = Fields(other.m_style);
  if (a != b) return a < b;
  // char_traits<char> compares as unsigned bytes, a prefix first.
  return m_text < other.m_text;
}
