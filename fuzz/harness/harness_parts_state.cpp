// The parts-state harness: the first byte picks the form (0: the bytes are the script int array
// itself, four bytes an element; else: the bytes are the unpacked image, packed by the harness so
// that the fuzzer reaches the records). The state is loaded into an engine (the GUI views
// registered, buttons and check boxes within a pixel budget), run for a frame, and a state that
// loads must save to bytes that load, and saves of those must repeat.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/zpk_factory.h"
#include "harness/cg_decoder.h"
#include "harness/harness.h"
#include "harness/scratch.h"
#include "iface/vm_access.h"
#include "parts/core/gui_engine.h"
#include "parts/core/state_packing.h"
#include "support/fake_main_system.h"
#include "support/forwarding_surfaces.h"
#include "support/parts/bounded_controls.h"
#include "support/parts/fake_parts.h"
#include "support/parts/fake_sprite_engine.h"
#include "support/parts/movie_files.h"

namespace omrfuzz {

namespace {

// A script int array of one dimension.
class IntArray : public IVMArray {
 public:
  int GetElementType() override { return 0; }
  const char* GetStructName() override { return nullptr; }
  int GetNumof() override { return int(m_values.size()); }
  int GetRank() override { return m_values.empty() ? -1 : 1; }
  int* GetIntPointer(int index) override { return In(index) ? &m_values[size_t(index)] : nullptr; }
  float* GetFloatPointer(int) override { return nullptr; }
  IString* GetString(int) override { return nullptr; }
  IVMStruct* GetStruct(int) override { return nullptr; }
  IVMArray* GetSubArray(int) override { return nullptr; }
  bool SetInt(int index, int value) override {
    if (!In(index)) return false;
    m_values[size_t(index)] = value;
    return true;
  }
  bool SetFloat(int, float) override { return false; }
  bool SetString(int, const char*) override { return false; }
  bool Alloc(const int* sizes, int count) override {
    if (count != 1 || sizes[0] < 0) return false;
    m_values.assign(size_t(sizes[0]), 0);
    return true;
  }
  bool Realloc(const int* sizes, int count) override { return Alloc(sizes, count); }
  bool Free() override {
    m_values.clear();
    return true;
  }

  std::vector<int> m_values;

 private:
  bool In(int index) const { return index >= 0 && size_t(index) < m_values.size(); }
};

[[noreturn]] void RoundTripFailed() {
  std::fprintf(stderr, "parts_state: the saved state does not load back unchanged\n");
  std::abort();
}

std::vector<uint8_t> Unpacked(IntArray& array) {
  std::vector<uint8_t> image;
  if (!partsengine::UnpackFileImage(&array, image)) RoundTripFailed();
  return image;
}

// Buttons and check boxes build real surfaces: faces above this many pixels are left unbuilt, as
// the construction harness keeps its lists small.
constexpr int64_t kControlPixelBudget = int64_t(1) << 16;

}  // namespace

std::string PartsStateMovie() {
  static const std::string s_path = [] {
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path(error) / "omrfuzz-parts-state";
    std::filesystem::create_directories(folder, error);
    return omrtest::WriteMovieFile(
        folder, "movie.ivex", omrtest::MakeIvex(omrtest::WhiteThenBlackMovie(16, 16, 500, 1000)));
  }();
  return s_path;
}

// Surfaces of the sprite stand-in while a pixel budget lasts.
class BudgetedSurfaces : public omrtest::ForwardingSurfaces {
 public:
  BudgetedSurfaces(ISurfaceFactory* inner, int64_t pixels)
      : ForwardingSurfaces(inner), m_left(pixels) {}
  ISurface* CreateSurface(int32_t width, int32_t height, int32_t bits) override {
    return Take(width, height) ? ForwardingSurfaces::CreateSurface(width, height, bits) : nullptr;
  }
  ISurface* CreatePixelSurface(int32_t width, int32_t height, int32_t bits) override {
    return Take(width, height) ? ForwardingSurfaces::CreatePixelSurface(width, height, bits)
                               : nullptr;
  }
  ISurface* CreateAlphaSurface(int32_t width, int32_t height) override {
    return Take(width, height) ? ForwardingSurfaces::CreateAlphaSurface(width, height) : nullptr;
  }

 private:
  // Sizes the factory refuses itself cost nothing.
  bool Take(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return true;
    const int64_t pixels = int64_t(width) * height;
    if (pixels > m_left) return false;
    m_left -= pixels;
    return true;
  }

  int64_t m_left;
};

struct PartsSprites::Parts {
  omrtest::FakePartsHost host;
  omrtest::FakeSpriteEngine sprites;
  omrtest::FakeTimer clock;  // stands still, so a movie's saved time repeats
  omrtest::FakeLayerPlugins plugins;
  // The development game's services.
  zpkfactory::CZPKFactory* archives = nullptr;
  omrtest::FakeMainSystem::Ini ini;
  omrtest::FakeMainSystem debug;
  omrtest::RecordingChannelSets sets;
};

PartsSprites::PartsSprites() : PartsSprites(Options{}) {}

PartsSprites::PartsSprites(const Options& options) : m_parts(new Parts) {
  if (options.pixelBudget > 0)
    m_parts->sprites.m_factory =
        new BudgetedSurfaces(m_parts->sprites.m_factory, options.pixelBudget);
  m_parts->host.m_surfaceFactory = m_parts->sprites.m_factory;
  m_parts->host.m_graph = &m_parts->sprites.m_graph;
  m_parts->host.m_timer = &m_parts->clock;
  m_parts->host.m_layerPlugins = &m_parts->plugins;
  m_parts->sprites.m_cgs = {{"cg", {6, 4}}, {"v3", {2, 2}}, {"v4", {2, 2}}};
  if (options.development) {
    m_parts->archives = new zpkfactory::CZPKFactory();
    m_parts->debug.m_debugMode = true;
    m_parts->host.m_archives = m_parts->archives;
    m_parts->host.m_ini = &m_parts->ini;
    m_parts->host.m_debugMode = &m_parts->debug;
    m_parts->host.m_decoder = CGDecoder();
    m_parts->host.m_soundSets = &m_parts->sets;
  }
}

PartsSprites::~PartsSprites() {
  m_parts->host.m_soundSets = nullptr;
  if (m_parts->archives) m_parts->archives->Release();
  delete m_parts;
}

std::vector<uint8_t> PartsStateInput(bool packedByHarness, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> input{uint8_t(packedByHarness ? 1 : 0)};
  input.insert(input.end(), bytes.begin(), bytes.end());
  return input;
}

int RunPartsState(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  QuietBoxes boxes;  // a refused cycle in the stored tree shows a box
  PartsSprites sprites;
  IntArray array;
  if (data[0] == 0) {
    array.m_values.resize((size - 1) / 4);
    if (!array.m_values.empty())
      std::memcpy(array.m_values.data(), data + 1, array.m_values.size() * 4);
  } else if (!partsengine::PackFileImage(std::vector<uint8_t>(data + 1, data + size), &array)) {
    return 0;
  }
  partsengine::CGUIEngine engine;
  omrtest::RegisterBoundedGUIViews(engine.GetFactory(), kControlPixelBudget);
  const bool loaded = engine.LoadState(&array);
  engine.Frame(16, false, false);
  if (!loaded) return 0;
  // A state without a current controller loads with the top one current (the two act alike),
  // so the first save may differ from what it loads as; from there on saves must repeat.
  IntArray once;
  if (!engine.SaveState(&once)) return 0;
  partsengine::CGUIEngine second;
  omrtest::RegisterBoundedGUIViews(second.GetFactory(), kControlPixelBudget);
  if (!second.LoadState(&once)) RoundTripFailed();
  IntArray twice;
  if (!second.SaveState(&twice)) RoundTripFailed();
  partsengine::CGUIEngine third;
  omrtest::RegisterBoundedGUIViews(third.GetFactory(), kControlPixelBudget);
  if (!third.LoadState(&twice)) RoundTripFailed();
  IntArray thrice;
  if (!third.SaveState(&thrice) || Unpacked(thrice) != Unpacked(twice)) RoundTripFailed();
  return 0;
}

}  // namespace omrfuzz
