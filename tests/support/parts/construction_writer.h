// Builds binary images of a construction sprite's record for tests and fuzz seeds, step by step
// and field by field, so a test can also write what the reader must refuse (a step count above
// what follows, a step cut short).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace omrtest {

class ConstructionImageWriter {
 public:
  /* Each appends one step: its command, then the fields the command carries. */
  // 0 (or 1 with pixelOnly): width, height.
  ConstructionImageWriter& Create(int32_t width, int32_t height, bool pixelOnly = false);
  // 2: the CG name with its NUL.
  ConstructionImageWriter& CreateCG(const std::string& cg);
  // 3 and 10: x, y, width, height, r, g, b.
  ConstructionImageWriter& Fill(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g,
                                int32_t b, int32_t command = 3);
  // 4 and 6: x, y, width, height, r, g, b, a.
  ConstructionImageWriter& FillRGBA(int32_t command, int32_t x, int32_t y, int32_t w, int32_t h,
                                    int32_t r, int32_t g, int32_t b, int32_t a);
  // 5: x, y, width, height, a.
  ConstructionImageWriter& AlphaFill(int32_t x, int32_t y, int32_t w, int32_t h, int32_t a);
  // 7 and 8: x, y, text, type, size, r, g, b, weight (float), edge r, g, b, edge width
  // (float), character spacing, line spacing.
  ConstructionImageWriter& Text(int32_t command, int32_t x, int32_t y, const std::string& text,
                                int32_t size, int32_t charSpacing = 0, int32_t lineSpacing = 0);
  // 9: x, y, width, height, top r, g, b, bottom r, g, b.
  ConstructionImageWriter& Gradient(int32_t x, int32_t y, int32_t w, int32_t h, int32_t top,
                                    int32_t bottom);
  // 11-14, 19-22: CG name; source x, y, width, height; dest x, y, width, height; interpolation.
  ConstructionImageWriter& CGPiece(int32_t command, const std::string& cg,
                                   const std::vector<int32_t>& source,
                                   const std::vector<int32_t>& dest, int32_t interpolation);
  // 15: x, y, width, height, whole (one byte); 16 and 17 add r, g, b before the flag.
  ConstructionImageWriter& Filter(int32_t command, int32_t x, int32_t y, int32_t w, int32_t h,
                                  bool whole);
  // 18: x1, y1, x2, y2, r, g, b, a.
  ConstructionImageWriter& Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t alpha);
  // Any other command: the command alone.
  ConstructionImageWriter& Command(int32_t command);

  // The step count (default: the steps written), the steps, then the surface area x, y, w, h.
  std::optional<int32_t> m_count;
  std::vector<int32_t> m_area = {0, 0, 0, 0};
  std::vector<uint8_t> Build() const;

 private:
  void Int(int32_t value);
  void Ints(std::initializer_list<int32_t> values);
  void String(const std::string& text);

  int32_t m_steps = 0;
  std::vector<uint8_t> m_body;
};

}  // namespace omrtest
