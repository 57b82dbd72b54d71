// Decoding and encoding a 1920 × 1080 colour-and-alpha QNT next to plain zlib inflate and
// level-9 deflate of the same planes, and decoding the same picture as a PNG next to a bare
// libpng read into a new buffer (both orders, and with the heap given back before each pass).
// Every figure is in bytes of picture (4 a pixel) a second.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "graphics/decode_cg.h"
#include "graphics/encode_cg.h"
#include "graphics/graphics_components.h"
#include "support/picture_writers.h"
#include "support/qnt_writer.h"
#include "support/zpk_writer.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int64_t kPictureBytes = int64_t(kWidth) * kHeight * 4;

// Gradients with a little noise: compresses about as well as drawn game pictures do.
struct Picture {
  std::vector<uint8_t> rgba;
  std::vector<uint8_t> colourPlanes, alphaPlane;   // inflated
  std::vector<uint8_t> colourStream, alphaStream;  // deflated
  std::vector<uint8_t> qnt, png;

  Picture() {
    std::mt19937 rng(7);
    rgba.resize(size_t(kPictureBytes));
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        uint8_t* p = rgba.data() + (size_t(y) * kWidth + x) * 4;
        const int noise = int(rng() % 5);
        p[0] = uint8_t(x / 8 + noise);
        p[1] = uint8_t(y / 5 + (x * y) / 4096);
        p[2] = uint8_t(128 + ((x - y) / 16) + noise);
        p[3] = uint8_t(x < 600 ? 255 : (x + y) / 12);
      }
    colourPlanes = omrtest::QntColourPlanes(kWidth, kHeight, rgba);
    alphaPlane = omrtest::QntAlphaPlane(kWidth, kHeight, rgba);
    colourStream = omrtest::ZlibPack(colourPlanes);
    alphaStream = omrtest::ZlibPack(alphaPlane);
    omrtest::QntWriter w;
    w.width = kWidth;
    w.height = kHeight;
    w.colourStream = colourStream;
    w.alphaStream = alphaStream;
    qnt = w.Build();
    png = omrtest::BuildPng(kWidth, kHeight, PNG_COLOR_TYPE_RGB_ALPHA, 8, rgba);
  }
};

const Picture& GetPicture() {
  static const Picture picture;
  return picture;
}

IDecodeCG2* Decoder() {
  static IDecodeCG2* decoder = [] {
    surfacefactory::CreateSurfaceFactory();
    decodecg::CreateDecodeCG();
    return decodecg::GetDecodeCG();
  }();
  return decoder;
}

void BM_QntDecode(benchmark::State& state) {
  const Picture& p = GetPicture();
  for (auto _ : state) {
    ICGSurface* s = Decoder()->Decode(p.qnt.data(), int32_t(p.qnt.size()));
    if (!s) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(s);
    if (s) s->Release();
  }
  state.SetBytesProcessed(state.iterations() * kPictureBytes);
}
BENCHMARK(BM_QntDecode)->Unit(benchmark::kMillisecond);

// Making the (zero-filled) surface alone: part of every decode, outside the codec.
void BM_SurfaceCreate(benchmark::State& state) {
  Decoder();  // makes the global factory
  ISurfaceFactory* factory = surfacefactory::GetSurfaceFactory();
  for (auto _ : state) {
    ISurface* s = factory->CreateSurface(kWidth, kHeight, 32);
    benchmark::DoNotOptimize(s);
    s->Release();
  }
  state.SetBytesProcessed(state.iterations() * kPictureBytes);
  factory->Release();
}
BENCHMARK(BM_SurfaceCreate)->Unit(benchmark::kMillisecond);

void BM_ZlibInflatePlanes(benchmark::State& state) {
  const Picture& p = GetPicture();
  std::vector<uint8_t> colour(p.colourPlanes.size()), alpha(p.alphaPlane.size());
  for (auto _ : state) {
    uLongf c = uLongf(colour.size()), a = uLongf(alpha.size());
    uncompress(colour.data(), &c, p.colourStream.data(), uLong(p.colourStream.size()));
    uncompress(alpha.data(), &a, p.alphaStream.data(), uLong(p.alphaStream.size()));
    benchmark::DoNotOptimize(colour.data());
  }
  state.SetBytesProcessed(state.iterations() * kPictureBytes);
}
BENCHMARK(BM_ZlibInflatePlanes)->Unit(benchmark::kMillisecond);

void BM_QntEncode(benchmark::State& state) {
  const Picture& p = GetPicture();
  ICGSurface* s = Decoder()->Decode(p.qnt.data(), int32_t(p.qnt.size()));
  IEncodeCG* encoder = CreateEncodeCG(kGuidEncodeCG);
  for (auto _ : state) {
    IMemory* m = encoder->Encode(s);
    if (!m) state.SkipWithError("encode failed");
    benchmark::DoNotOptimize(m);
    if (m) m->Release();
  }
  state.SetBytesProcessed(state.iterations() * kPictureBytes);
  encoder->Release();
  s->Release();
}
BENCHMARK(BM_QntEncode)->Unit(benchmark::kMillisecond);

void BM_ZlibDeflatePlanes(benchmark::State& state) {
  const Picture& p = GetPicture();
  std::vector<uint8_t> out(compressBound(uLong(p.colourPlanes.size())));
  for (auto _ : state) {
    uLongf c = uLongf(out.size());
    compress2(out.data(), &c, p.colourPlanes.data(), uLong(p.colourPlanes.size()), 9);
    c = uLongf(out.size());
    compress2(out.data(), &c, p.alphaPlane.data(), uLong(p.alphaPlane.size()), 9);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * kPictureBytes);
}
BENCHMARK(BM_ZlibDeflatePlanes)->Unit(benchmark::kMillisecond);

// Gives the freed heap back to the system before each timed pass when asked, so that the
// pictures made in the pass come from fresh pages, as after a game let its memory go.
void GiveHeapBack(benchmark::State& state, bool trim) {
  if (!trim) return;
  state.PauseTiming();
  malloc_trim(0);
  state.ResumeTiming();
}

void PngDecode(benchmark::State& state, bool trim) {
  const Picture& p = GetPicture();
  Decoder();
  for (auto _ : state) {
    GiveHeapBack(state, trim);
    ICGSurface* s = Decoder()->Decode(p.png.data(), int32_t(p.png.size()));
    if (!s) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(s);
    if (s) s->Release();
  }
  state.SetBytesProcessed(state.iterations() * kPictureBytes);
}

struct Source {
  const uint8_t* data;
  size_t position;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
  auto* s = static_cast<Source*>(png_get_io_ptr(png));
  std::memcpy(out, s->data + s->position, count);
  s->position += count;
}

// libpng alone decoding the same file into a new picture buffer of its own (not filled first),
// as the decoder makes a new surface for each picture.
void PngBareRead(benchmark::State& state, bool trim) {
  const Picture& p = GetPicture();
  std::vector<png_bytep> rows(kHeight);
  for (auto _ : state) {
    GiveHeapBack(state, trim);
    std::unique_ptr<uint8_t[]> image(new uint8_t[size_t(kPictureBytes)]);
    for (int y = 0; y < kHeight; ++y) rows[y] = image.get() + size_t(y) * kWidth * 4;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Source source{p.png.data(), 0};
    png_set_read_fn(png, &source, ReadBytes);
    png_read_info(png, info);
    png_read_update_info(png, info);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(image.get());
  }
  state.SetBytesProcessed(state.iterations() * kPictureBytes);
}

// The pairs run in both orders, and once more with the heap given back before each pass.
void BM_PngDecode(benchmark::State& state) { PngDecode(state, false); }
void BM_PngBareRead(benchmark::State& state) { PngBareRead(state, false); }
void BM_PngDecodeHeapGivenBack(benchmark::State& state) { PngDecode(state, true); }
void BM_PngBareReadHeapGivenBack(benchmark::State& state) { PngBareRead(state, true); }
BENCHMARK(BM_PngDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngBareRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecode)->Name("BM_PngDecode/after_bare")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecodeHeapGivenBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngBareReadHeapGivenBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecodeHeapGivenBack)
    ->Name("BM_PngDecodeHeapGivenBack/after_bare")
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
