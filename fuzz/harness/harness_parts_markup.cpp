// The text markup harness: the first two bytes choose the sprite's options (PartsMarkupInput), the
// rest is its text. The text is laid out, placed, revealed and measured through the fixed-metric
// sprite stand-in; its record must load back to the same text and runs.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "harness/harness.h"
#include "parts/sprites/sprite_engine_port.h"
#include "parts/sprites/text_sprite.h"

namespace omrfuzz {

namespace {

[[noreturn]] void RoundTripFailed() {
  std::fprintf(stderr, "parts_markup: the text sprite's record does not load back\n");
  std::abort();
}

}  // namespace

std::vector<uint8_t> PartsMarkupInput(uint8_t options, uint8_t placing, const std::string& text) {
  std::vector<uint8_t> input{options, placing};
  input.insert(input.end(), text.begin(), text.end());
  return input;
}

int RunPartsMarkup(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  PartsSprites sprites;
  partsengine::CTextSprite sprite(partsengine::GetPartsSpriteEngine());
  const uint8_t options = data[0], placing = data[1];
  sprite.SetTagProcessing((options & 1) != 0);
  sprite.SetShowLineBreaks((options & 2) != 0);
  sprite.SetCharDisplayTime(((options >> 2) & 3) * 30);
  sprite.SetTextPosition(options >> 4);
  if (placing & 0x80) sprite.SetSurfaceArea(placing & 0x0F, (placing >> 4) & 7, 40, 24);
  sprite.SetHighlight(1, 3, 255, 0, 0);
  sprite.AddHighlight(-2, 40, 0, 0, 255);
  sprite.SetText(std::string(reinterpret_cast<const char*>(data) + 2, size - 2));

  partsengine::SpriteTransform t;
  t.x = 7, t.y = 9, t.originMode = placing % 10;
  sprite.SetTransform(t);
  sprite.Update(45);
  sprite.SetAlpha(255);
  sprite.SetZ(3);
  sprite.SetShow(true);
  sprite.HitTest(10, 12, t, true);
  sprite.GetWidth(), sprite.GetHeight();
  std::vector<int32_t> numbers;
  sprite.CollectSurfaceNumbers(numbers);

  fileimage::CFileImageMaker out;
  sprite.SaveBinary(out);
  partsengine::CTextSprite back(partsengine::GetPartsSpriteEngine());
  fileimage::CFileImageAnalyser in(out.GetImage().data(), out.GetImage().size());
  if (!back.LoadBinary(7, in) || back.GetText() != sprite.GetText() ||
      back.GetRuns().size() != sprite.GetRuns().size())
    RoundTripFailed();
  back.DeleteFirstLine();
  back.SetTransform(t);
  return 0;
}

}  // namespace omrfuzz
