// The construction harness: the input is a construction sprite's record. It is loaded without a
// maker (so nothing is built yet), its dump is written, and a list whose sizes stay within the
// budget below is built on real surfaces through the engine's executor, twice, so the second
// build comes from the cache. A record that loads must save to bytes that load and save again to
// the same bytes.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "parts/sprites/construction_sprite.h"
#include "parts/sprites/construction_surface_maker.h"
#include "parts/sprites/sprite_engine_port.h"
#include "platform/file_image.h"

namespace omrfuzz {

namespace {

using partsengine::CConstructionProcess;

/* Real surfaces of any size the script may ask for (a canvas, a stretched piece, a run of bars
 * as wide as its spacing makes it) would let the fuzzer spend its memory limit and time on one
 * step; the harness builds only lists whose surfaces stay small. */
constexpr int64_t kPixelBudget = int64_t(1) << 16;
constexpr int32_t kFontBudget = 256;

bool WithinBudget(const CConstructionProcess& s) {
  const auto pixels = [](int64_t w, int64_t h) { return w * h <= kPixelBudget; };
  return pixels(s.m_destWidth, s.m_destHeight) && pixels(s.m_srcWidth, s.m_srcHeight) &&
         pixels(s.m_destWidth, s.m_srcHeight) && pixels(s.m_srcWidth, s.m_destHeight) &&
         s.m_font.m_size <= kFontBudget && s.m_font.m_weight <= kFontBudget &&
         s.m_font.m_edge <= kFontBudget && std::abs(int64_t(s.m_charSpacing)) <= kFontBudget &&
         std::abs(int64_t(s.m_lineSpacing)) <= kFontBudget;
}

}  // namespace

int RunPartsConstruction(const uint8_t* data, size_t size) {
  PartsSprites sprites;
  partsengine::IPartsSpriteEngine* engine = partsengine::GetPartsSpriteEngine();
  fileimage::CFileImageAnalyser in(data, size);
  auto* loaded = new partsengine::CConstructionSprite(engine, nullptr);
  const bool read = loaded->LoadBinary(7, in);
  std::string dump;
  loaded->DumpText("", dump);
  if (read) {
    // Compared as bytes: a NaN weight read back is a step unequal to itself.
    fileimage::CFileImageMaker out;
    loaded->SaveBinary(out);
    fileimage::CFileImageAnalyser again(out.GetImage().data(), out.GetImage().size());
    auto* copy = new partsengine::CConstructionSprite(engine, nullptr);
    fileimage::CFileImageMaker second;
    if (!copy->LoadBinary(7, again) || !copy->SaveBinary(second) ||
        second.GetImage() != out.GetImage()) {
      std::fprintf(stderr, "parts_construction: a saved record does not load back the same\n");
      std::abort();
    }
    copy->Release();
  }
  bool small = true;
  for (const CConstructionProcess& step : loaded->m_steps.GetSteps())
    small = small && WithinBudget(step);
  if (small) {
    partsengine::CConstructionSurfaceMaker maker;
    auto* first = new partsengine::CConstructionSprite(engine, &maker);
    auto* second = new partsengine::CConstructionSprite(engine, &maker);
    first->m_steps = loaded->m_steps;
    second->m_steps = loaded->m_steps;
    const bool built = first->Build();
    if (second->Build() != built) {
      std::fprintf(stderr, "parts_construction: a cached build answers otherwise\n");
      std::abort();
    }
    first->Release();
    second->Release();
  }
  loaded->Release();
  return 0;
}

}  // namespace omrfuzz
