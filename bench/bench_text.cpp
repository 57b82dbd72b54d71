// Text sprites per second: characters made without and with bold and edge (the creator alone,
// every call a miss), cache hits through the manager, and next to them FreeType alone drawing
// the same characters from the same face at four times the size into a cleared work image of
// the same cell as the creator's.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "graphics/graphics_components.h"
#include "platform/codepage.h"
#include "platform/win32only/font.h"
#include "sprite/glyph_raster.h"
#include "sprite/text_sprite_manager.h"

namespace {

constexpr int32_t kSize = 24;

std::vector<std::string> Characters() {
  std::vector<std::string> texts;
  for (char c = 'A'; c <= 'Z'; ++c) texts.emplace_back(1, c);
  for (const char* utf8 : {"あ", "い", "う", "漢", "字", "永", "語", "ー"})
    texts.emplace_back(platform::Sys(utf8));
  return texts;
}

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

Services& TheServices() {
  static Services s_services;
  return s_services;
}

CTextSpriteProperty Style(float bold, float edge) {
  CTextSpriteProperty style;
  style.m_size = kSize;
  style.m_bold = bold;
  style.m_edge = edge;
  return style;
}

void Create(benchmark::State& state, float bold, float edge) {
  ISurfaceFactory* factory = TheServices().factory;  // makes the graph object too
  CTextSpriteCreater creater;
  creater.SetServices(factory, graph::GetGraph());
  const std::vector<std::string> texts = Characters();
  const CTextSpriteProperty style = Style(bold, edge);
  size_t i = 0;
  for (auto _ : state) {
    ISurface* s = creater.Create(style, texts[i++ % texts.size()]);
    if (!s) {
      state.SkipWithError("no surface");
      break;
    }
    s->Release();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_CreatePlain(benchmark::State& state) { Create(state, 0, 0); }
void BM_CreateBold(benchmark::State& state) { Create(state, 1.5f, 0); }
void BM_CreateBoldAndEdge(benchmark::State& state) { Create(state, 1.0f, 2.0f); }

void BM_CacheHit(benchmark::State& state) {
  ISurfaceFactory* factory = TheServices().factory;
  CTextSpriteManager manager;
  manager.Creater().SetServices(factory, graph::GetGraph());
  const std::vector<std::string> texts = Characters();
  const CTextSpriteProperty style = Style(1.0f, 2.0f);
  for (const std::string& text : texts) {
    if (ISurface* s = manager.GetTextSprite(style, text)) s->Release();
  }
  size_t i = 0;
  for (auto _ : state) {
    ISurface* s = manager.GetTextSprite(style, texts[i++ % texts.size()]);
    benchmark::DoNotOptimize(s);
    if (s) s->Release();
  }
  state.SetItemsProcessed(state.iterations());
}

// The baseline: FreeType's monochrome rendering into a cleared work image, nothing else: the
// face font type 0 names, each character in its own cell (half the size wide for a single byte).
void BM_FreeTypeAlone(benchmark::State& state) {
  win32only::CFont font;
  font.SetFaceName(platform::Sys("黑体"));
  CGlyphRaster raster;
  if (!font.Create() || !raster.SetFont(font.File(), 4 * kSize, font.Face().index)) {
    state.SkipWithError("no font");
    return;
  }
  struct Glyph {
    uint32_t code;
    int32_t width;
  };
  std::vector<Glyph> glyphs;
  for (const std::string& text : Characters())
    glyphs.push_back(
        {CGlyphRaster::CodePointOf(text), 4 * CTextSpriteCreater::NominalWidth(kSize, text)});
  CSurface8bpp work;
  size_t i = 0;
  for (auto _ : state) {
    const Glyph& glyph = glyphs[i++ % glyphs.size()];
    work.Create(glyph.width, 4 * kSize);
    raster.Draw(glyph.code, work, glyph.width, 4 * kSize);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_FreeTypeAlone);
BENCHMARK(BM_CreatePlain);
BENCHMARK(BM_CreateBold);
BENCHMARK(BM_CreateBoldAndEdge);
BENCHMARK(BM_CacheHit);

}  // namespace

BENCHMARK_MAIN();
