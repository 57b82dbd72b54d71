// Text sprites of parts: SetText of 2,000 characters with markup (tags on) with the character
// cache warm and cold, and 2,000 one-character AddText calls, each laying the whole text out
// again; beside them the plain layout of the same characters with FreeType alone (each glyph
// rendered into a cleared work image and the pen advanced), as the text bench draws them. The
// characters are rendered by the sprite engine's own text cache behind a light sprite map.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "graphics/graphics_components.h"
#include "iface/surface.h"
#include "parts/sprites/text_sprite.h"
#include "platform/codepage.h"
#include "platform/win32only/font.h"
#include "sprite/glyph_raster.h"
#include "sprite/text_sprite_manager.h"
#include "support/parts/fake_sprite_engine.h"

namespace {

using partsengine::EngineSprite;

// Times whole text layouts in CTextSprite against a bare loop of FreeType glyph draws over the
// same characters. Each parts benchmark builds a CachedTextEngine, which registers itself as the
// parts sprite engine, takes the surface factory and graph from one shared Services object, and
// hands out numbered sprites whose surfaces come from its text cache. The style set last through
// SetTextProperty is shared state: both drawing and measuring read it. Sprites are reference
// counted, with the number map as one holder and callers of AcquireSprite as others.
constexpr int32_t kSize = 16;
constexpr int32_t kCharacters = 2000;

// Creates the surface factory and the graph once for the whole process. The destructor undoes the
// steps in reverse, giving back its own factory pointer before the factory itself is released.
struct Services {
  Services() {
    surfacefactory::CreateSurfaceFactory();
    graph::CreateGraph();
    factory = surfacefactory::GetSurfaceFactory();
  }
  ~Services() {
    factory->Release();
    graph::DeleteGraph();
    surfacefactory::ReleaseSurfaceFactory();
  }
  ISurfaceFactory* factory;
};

// Being a function-local static, the services are built when the first engine asks for them and
// live until the process exits, so they outlast the engines, which are locals of the benchmarks.
Services& TheServices() {
  static Services s_services;
  return s_services;
}

// 2,000 characters, one in five in a font tag: Latin, kana and kanji.
std::string MarkedText() {
  const std::vector<std::string> pieces = {
      "A", "b", "C", "d", platform::Sys("あ"), platform::Sys("漢"), platform::Sys("字"), "e"};
  std::string text;
  for (int32_t i = 0; i < kCharacters; ++i) {
    // A tag opens before characters 0, 5, 10 and so on and closes after 4, 9, 14, so each pair
    // spans five characters and the text holds 400 pairs. Its 40 line breaks fall after a closing
    // tag, since 49 % 5 is 4.
    if (i % 5 == 0) text += "@font size=20@";
    text += pieces[size_t(i) % pieces.size()];
    if (i % 5 == 4) text += "@/font@";
    if (i % 50 == 49) text += "\n";
  }
  return text;
}

/* A sprite map of numbered, counted sprites whose text surfaces come from the sprite engine's
 * text cache in the current text property; numbers and sprite objects are reused, so a layout
 * costs what the parts side and the cache cost. */
class CachedTextEngine : public partsengine::IPartsSpriteEngine {
 public:
  // The cache's creator gets its factory and graph here, before a text can be asked for. The
  // engine also becomes the process-wide parts sprite engine until its destructor clears that
  // pointer, so two engines must not be alive at once.
  CachedTextEngine() {
    m_cache.Creater().SetServices(TheServices().factory, graph::GetGraph());
    partsengine::SetPartsSpriteEngine(this);
  }
  ~CachedTextEngine() override { partsengine::SetPartsSpriteEngine(nullptr); }

  void ClearCache() { m_cache.Clear(); }

  // Only proposes a number: the lowest freed one, or else the first past the end of the map. Make
  // is what takes it, so two calls in a row give the same answer. After 5 and 3 are deleted the
  // next number is 3; in a new engine it is 1, because slot 0 is already filled with null.
  int32_t GetFreeNumber() override {
    if (!m_free.empty()) return m_free.top();
    return int32_t(m_byNumber.size());
  }
  // The surface is fetched before the sprite is made, so a failed text leaves the map and the free
  // numbers untouched. SetSurface adds the sprite's own reference, and the one that came from the
  // cache is then given back.
  bool SetSpriteText(int32_t number, const std::string& text) override {
    ISurface* surface = m_cache.GetTextSprite(m_style, text);
    if (!surface) return false;
    SetSurface(Make(number), surface);
    surface->Release();
    return true;
  }
  // Measures in the current style without making a sprite; a failed measurement counts as width 0.
  int32_t GetTextWidth(const std::string& text) override {
    int32_t width = 0;
    return m_cache.Creater().MeasureWidth(m_style, text, &width) ? width : 0;
  }
  void SetTextProperty(const partsengine::TextProperty& p) override {
    // Unpacks a colour from its lowest byte upwards: 0x04030201 becomes the components 1, 2, 3, 4.
    auto colour = [](uint32_t v) {
      return CTextSpriteProperty::Colour{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16),
                                         uint8_t(v >> 24)};
    };
    m_style.m_type = p.type, m_style.m_size = p.size;
    m_style.m_colour = colour(p.colour), m_style.m_edgeColour = colour(p.edgeColour);
    m_style.m_bold = p.weight, m_style.m_edge = p.edge;
  }
  // Unmaps the number and frees it for reuse at once, then drops the map's reference. A sprite
  // still held through AcquireSprite lives on without a place in the map.
  bool DeleteSprite(int32_t number) override {
    EngineSprite* sprite = Find(number);
    if (!sprite) return false;
    m_byNumber[size_t(number)] = nullptr;
    m_free.push(number);
    Drop(sprite);
    return true;
  }
  // Adds a reference that the caller must return through ReleaseSprite; an unmapped number gives
  // null and counts nothing.
  EngineSprite* AcquireSprite(int32_t number) override {
    EngineSprite* sprite = Find(number);
    if (sprite) ++sprite->refs;
    return sprite;
  }
  void ReleaseSprite(EngineSprite* sprite) override { Drop(sprite); }
  int32_t GetNumber(const EngineSprite* sprite) override { return sprite->number; }
  // Compares the pointer and not just the number, because the number of a deleted but still held
  // sprite may already belong to another one.
  bool IsMapped(const EngineSprite* sprite) override { return Find(sprite->number) == sprite; }
  // Neither surface getter adds a reference, so the pointer is good only while the sprite keeps
  // this surface.
  ISurface* GetSurface(const EngineSprite* sprite) override { return sprite->surface; }
  ISurface* GetWritableSurface(EngineSprite* sprite) override { return sprite->surface; }
  void SetSurface(EngineSprite* sprite, ISurface* surface) override {
    // The new surface is referenced before the old one is released, so setting the same surface
    // again cannot destroy it in between. The size is copied into the sprite, and becomes 0 × 0
    // for a null surface.
    if (surface) surface->AddRef();
    if (sprite->surface) sprite->surface->Release();
    sprite->surface = surface;
    sprite->width = surface ? surface->GetWidth() : 0;
    sprite->height = surface ? surface->GetHeight() : 0;
  }
  int32_t GetWidth(const EngineSprite* sprite) override { return sprite->width; }
  int32_t GetHeight(const EngineSprite* sprite) override { return sprite->height; }
  void SetPosition(EngineSprite* sprite, float x, float y) override {
    sprite->x = x, sprite->y = y;
  }
  void GetPlace(const EngineSprite* sprite, partsengine::SpritePlace& place) override {
    place.x = sprite->x, place.y = sprite->y, place.width = sprite->width;
    place.height = sprite->height;
  }
  void SetAlpha(EngineSprite* sprite, int32_t alpha) override { sprite->alpha = alpha; }
  void SetZ(EngineSprite* sprite, int32_t z) override { sprite->z = z; }
  void SetShow(EngineSprite* sprite, bool show) override { sprite->show = show; }

  // Not on the text path.
  bool SetSpriteCG(int32_t, const std::string&) override { return false; }
  bool SetSpriteCGFile(int32_t, const std::string&) override { return false; }
  bool SetSpriteCGRect(int32_t, const std::string&, int32_t, int32_t, int32_t, int32_t) override {
    return false;
  }
  bool CreateSpriteFilled(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {
    return false;
  }
  bool CreateSpritePixelOnly(int32_t, int32_t, int32_t) override { return false; }
  bool SetSpriteSurface(int32_t, ISurface*) override { return false; }
  bool SaveSpriteCG(int32_t, const std::string&) override { return false; }
  bool CaptureScreenToSprite(int32_t) override { return false; }
  bool CreateDashTextSprite(int32_t, int32_t, int32_t) override { return false; }
  bool GetCGSize(const std::string&, int32_t&, int32_t&) override { return false; }
  bool ExistsCG(const std::string&) override { return false; }
  ISurface* LoadCGSurface(const std::string&) override { return nullptr; }
  void SetSurfaceArea(EngineSprite*, int32_t, int32_t, int32_t, int32_t) override {}
  void SetQuad(EngineSprite*, const partsengine::SpriteQuad&) override {}
  void GetQuad(const EngineSprite*, partsengine::SpriteQuad&) override {}
  void SetAddColor(EngineSprite*, int32_t, int32_t, int32_t) override {}
  void SetMultiplyColor(EngineSprite*, int32_t, int32_t, int32_t) override {}
  void SetDrawFilter(EngineSprite*, int32_t) override {}
  void SetClipSprite(EngineSprite*, int32_t) override {}
  void SetTextureFilter(EngineSprite*, int32_t, bool) override {}
  void SetMovie(EngineSprite*, bool) override {}
  void SetScreenOffset(int32_t, int32_t) override {}

 private:
  // Gives null for 0, negative numbers, numbers past the end and freed slots, so callers need only
  // one check.
  EngineSprite* Find(int32_t number) const {
    return number > 0 && size_t(number) < m_byNumber.size() ? m_byNumber[size_t(number)] : nullptr;
  }
  // Returns the sprite already mapped to the number, keeping its state and references, or maps a
  // fresh one, growing the map with null slots if needed.
  EngineSprite* Make(int32_t number) {
    if (EngineSprite* sprite = Find(number)) return sprite;
    if (size_t(number) >= m_byNumber.size()) m_byNumber.resize(size_t(number) + 1, nullptr);
    // A number proposed by GetFreeNumber from the heap is its top, so this is where it stops being
    // free.
    if (!m_free.empty() && m_free.top() == number) m_free.pop();
    EngineSprite* sprite;
    // Reuses a dropped sprite if there is one. Resetting it to defaults loses no surface
    // reference, as Drop has already released it.
    if (!m_spare.empty()) {
      sprite = m_spare.back();
      m_spare.pop_back();
      *sprite = EngineSprite();
    } else {
      m_all.push_back(std::make_unique<EngineSprite>());
      sprite = m_all.back().get();
    }
    sprite->number = number;
    return m_byNumber[size_t(number)] = sprite;
  }
  // The last reference releases the surface and parks the object for Make; its memory stays with
  // m_all until the engine is destroyed.
  void Drop(EngineSprite* sprite) {
    if (--sprite->refs > 0) return;
    SetSurface(sprite, nullptr);
    m_spare.push_back(sprite);
  }

  CTextSpriteManager m_cache;
  CTextSpriteProperty m_style;
  std::vector<EngineSprite*> m_byNumber{nullptr};  // number 0 is never used
  // With std::greater the queue is a min-heap, so its top is the lowest freed number.
  std::priority_queue<int32_t, std::vector<int32_t>, std::greater<int32_t>> m_free;
  // Owns every sprite object. The pointers elsewhere stay valid when this vector grows, because
  // each object is allocated on its own.
  std::vector<std::unique_ptr<EngineSprite>> m_all;
  std::vector<EngineSprite*> m_spare;
};

void SetText(benchmark::State& state, bool warm) {
  CachedTextEngine engine;
  const std::string text = MarkedText();
  // Declared after the engine and so destroyed before it, which keeps the engine alive for as long
  // as the sprite may use it.
  partsengine::CTextSprite sprite(&engine);
  sprite.SetTagProcessing(true);
  sprite.SetText(text);  // warms the cache
  // Read after the first layout, so allocations of that warm-up do not count towards the loop's
  // figure.
  const uint64_t before = benchrig::LargeAllocationCount();
  for (auto _ : state) {
    // The cold run empties the cache before each iteration with the clock stopped, so the time
    // shows the rendering of the characters but not the clearing.
    if (!warm) {
      state.PauseTiming();
      engine.ClearCache();
      state.ResumeTiming();
    }
    sprite.SetText("");
    sprite.SetText(text);
    benchmark::DoNotOptimize(sprite.GetRuns().size());
  }
  // Allocations of 4 KiB or more (picture blocks, and the layout's own lists of 2,000 runs).
  state.counters["large_blocks_per_change"] =
      double(benchrig::LargeAllocationCount() - before) / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * kCharacters);
}

void BM_SetTextWarm(benchmark::State& state) { SetText(state, true); }
void BM_SetTextCold(benchmark::State& state) { SetText(state, false); }

// Each call lays out the whole text so far: 2,000 calls make about 2 million characters.
void BM_AddTextOneByOne(benchmark::State& state) {
  CachedTextEngine engine;
  const std::string text = platform::Sys("あいうえお漢字ABCDE");
  const size_t count = text.size();
  for (auto _ : state) {
    partsengine::CTextSprite sprite(&engine);
    // Walks the sample one character at a time, taking a byte of 0x81 or more as the first of two.
    // The step always ends on a character boundary, so the remainder returns to exactly 0 at the
    // end of the sample.
    for (int32_t i = 0, at = 0; i < kCharacters; ++i) {
      const size_t bytes = (unsigned char)text[size_t(at)] >= 0x81 ? 2 : 1;
      sprite.AddText(text.substr(size_t(at), bytes));
      at = int32_t((size_t(at) + bytes) % count);
    }
    benchmark::DoNotOptimize(sprite.GetRuns().size());
  }
  // Counts the characters added, not those laid out again: 2,000 per iteration, against 1 + 2 +
  // ... + 2,000 = 2,001,000 laid out.
  state.SetItemsProcessed(state.iterations() * kCharacters);
}

// The baseline: the same 2,000 characters each drawn by FreeType into a cleared work image and
// the pen advanced by the em size.
void BM_FreeTypeLayout(benchmark::State& state) {
  win32only::CFont font;
  font.SetFaceName("IPAGothic");
  CGlyphRaster raster;
  if (!font.Create() || !raster.SetFont(font.File(), kSize)) {
    state.SkipWithError("no font");
    return;
  }
  std::vector<uint32_t> codes;
  const std::string text = MarkedText();
  // Collects the code points before the timed loop, so parsing is not measured. Line breaks are
  // left out, which leaves 2,000 codes.
  for (size_t at = 0; at < text.size();) {
    if (text[at] == '@') {
      // Jumps past the closing @ of a tag: for "@font size=20@" at 0 it is found at 13 and reading
      // goes on at 14. Each @ must have a partner, since a failed find plus 1 wraps to 0 and the
      // walk would start over.
      at = text.find('@', at + 1) + 1;
      continue;
    }
    const size_t bytes = (unsigned char)text[at] >= 0x81 ? 2 : 1;
    if (text[at] != '\n') codes.push_back(CGlyphRaster::CodePointOf(text.substr(at, bytes)));
    at += bytes;
  }
  CSurface8bpp work;
  for (auto _ : state) {
    int32_t pen = 0;
    for (uint32_t code : codes) {
      // Creating the 64 × 64 image again for each glyph is part of the measured work.
      work.Create(4 * kSize, 4 * kSize);
      raster.Draw(code, work, 4 * kSize, 4 * kSize);
      pen += kSize;
    }
    benchmark::DoNotOptimize(pen);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(codes.size()));
}

BENCHMARK(BM_FreeTypeLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetTextWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetTextCold)->Unit(benchmark::kMillisecond);
// The iteration count is fixed at two because a single iteration already performs 2,000 growing
// layouts.
BENCHMARK(BM_AddTextOneByOne)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
