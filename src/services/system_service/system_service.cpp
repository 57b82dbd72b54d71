// SystemService's binding, screen capture, manual path and memory figures.
#include "services/system_service/system_service.h"

#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>

#include "iface/component_registry.h"
#include "iface/graph.h"
#include "iface/graph_engine_maker.h"
#include "iface/halm0_ini.h"
#include "iface/surface.h"
#include "platform/file_util.h"

namespace systemservice {

namespace {

// The slot is a function-local static, so it is built on first use, whatever the order in which
// globals are set up. It is empty before CreateSystemService and after DestroySystemService.
std::unique_ptr<CApp>& AppSlot() {
  static std::unique_ptr<CApp> s_app;
  return s_app;
}

// Stores the main system's object and answers whether it was there.
template <class T>
bool Fetch(T*& slot) {
  slot = Lookup<T>(GetMainSystem());
  return slot != nullptr;
}

// Releases an interface reference when it goes out of scope.
template <class T>
struct Held {
  T* p = nullptr;
  explicit Held(T* pointer) : p(pointer) {}
  ~Held() {
    if (p) p->Release();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
};

}  // namespace

bool CApp::BindMainSystem() {
  // Once bound, the pointers are not looked up again. After a failure m_bound stays false, so the
  // next call runs the whole sequence from the top.
  if (m_bound) return true;
  if (!GetMainSystem()) return false;
  if (!Fetch(m_gameVersion)) return false;
  // The graph object's component is made before this one and destroyed after it.
  m_graph = Lookup<IGraph>(m_supplier).get();
  if (!m_graph) return false;
  if (!Fetch(m_fullScreen) || !Fetch(m_dxOption) || !Fetch(m_ini) || !Fetch(m_path) ||
      !Fetch(m_windowSetting) || !Fetch(m_cursorConfig) || !Fetch(m_screensaver) ||
      !Fetch(m_mainWindow) || !Fetch(m_openWeb) || !Fetch(m_reset))
    return false;
  m_messages.Clear();
  m_bound = true;
  return true;
}

IVolumeValancer* CApp::Volumes() { return Lookup<IVolumeValancer>(GetMainSystem()).get(); }

bool CApp::ValidGroup(int32_t group) {
  IVolumeValancer* volumes = Volumes();
  return volumes && group >= 0 && group < volumes->GetNumof();
}

bool CApp::GetViewSize(int32_t& width, int32_t& height) {
  width = height = 0;
  if (!BindMainSystem()) return false;
  width = m_mainWindow->GetViewWidth();
  height = m_mainWindow->GetViewHeight();
  return true;
}

bool CApp::CaptureScreenToArray(IVMArray* array, int32_t scale) {
  if (!BindMainSystem()) return false;
  // 3 rounds up to 4 and is refused, 4 stays 4 and passes. A scale above 2^30 rounds to 0 and so
  // fails as well.
  if (scale <= 0 || scale != RoundUpToPowerOfTwo(scale) || !GetMainSystem() || !array) return false;
  int32_t w = m_mainWindow->GetViewWidth();
  int32_t h = m_mainWindow->GetViewHeight();
  if (w <= 0 || h <= 0) return false;
  // The division drops the remainder: a 1366 × 768 view at scale 4 gives 341 × 192. A scale larger
  // than either side gives 0 and is refused before a surface is made.
  int32_t w2 = w / scale;
  int32_t h2 = h / scale;
  if (w2 <= 0 || h2 <= 0) return false;
  RefPtr<ISurfaceFactory> factory = Lookup<ISurfaceFactory>(m_supplier);
  if (!factory) return false;
  Held<ISurface> full(factory->CreatePixelSurface(w, h, 32));
  if (!full.p) return false;
  Held<ISurface> scaled(scale != 1 ? factory->CreatePixelSurface(w2, h2, 32) : nullptr);
  if (scale != 1 && !scaled.p) return false;
  {
    // The inner block gives the engine reference back once the frame is in the full surface,
    // before any scaling.
    Held<IGraphEngine> engine(RequestGraphEngine(GetMainSystem()));
    if (!engine.p || !engine.p->CaptureScreen(full.p)) return false;
  }
  ISurface* result = full.p;
  if (scale != 1) {
    // The source is the whole view, so pixels lost in the division above are squeezed in rather
    // than cut off at the edge.
    m_graph->StretchBilinear(scaled.p, 0, 0, float(w2), float(h2), full.p, 0, 0, float(w),
                             float(h));
    result = scaled.p;
  }
  int count = w2 * h2;
  if (!array->Alloc(&count, 1)) return false;
  int* out = array->GetIntPointer(0);
  uint8_t* pixels = result->GetPixelAddress(0, 0);
  if (!out || !pixels) return false;
  // Copied row by row because the surface's pitch may exceed the row's bytes, while the array is
  // packed: row r starts at int r * w2.
  for (int32_t row = 0; row < h2; ++row)
    std::memcpy(out + int64_t(row) * w2, pixels + int64_t(row) * result->GetPitch(),
                size_t(w2) * 4);
  return true;
}

std::string CApp::GetManualPath() {
  if (!BindMainSystem()) return {};
  const char* folder = m_path->GetGameFolder();
  return std::string(folder ? folder : "") + "Manual\\index.html";
}

bool CApp::ExistManual() {
  // When unbound the path is empty, which answers false without asking the file system.
  std::string path = GetManualPath();
  return !path.empty() && filesystem::FileExists(path);
}

namespace {

struct IntMessage : bridgemessage::CBridgeMessage {
  int32_t value = 0;
};

}  // namespace

bool CApp::HasMessage() { return BindMainSystem() && m_messages.Size() > 0; }

bool CApp::PopMessage(int32_t& value) {
  if (!BindMainSystem()) return false;
  std::unique_ptr<bridgemessage::CBridgeMessage> message = m_messages.Pop();
  if (!message) return false;
  // The cast is unchecked, so whatever is put into m_messages has to be an IntMessage.
  value = static_cast<IntMessage*>(message.get())->value;
  return true;
}

int32_t RoundUpToPowerOfTwo(int32_t n) {
  if (n > (1 << 30)) return 0;  // no int power of two lies above
  // For 5, p runs 1, 2, 4, 8 and 8 is returned. The guard above keeps the shift from overflowing.
  int32_t p = 1;
  while (p < n) p <<= 1;
  return p;
}

bool ReadMemorySize(int32_t& totalMB, int32_t& usedMB, const char* meminfoPath) {
  std::ifstream in(meminfoPath);
  std::string line;
  int64_t totalKB = -1, availableKB = -1;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string key;
    int64_t value = 0;
    // "MemTotal: 16318480 kB" gives the key with its colon and the number; the unit is ignored. A
    // line without a number in second place is skipped.
    if (!(fields >> key >> value)) continue;
    if (key == "MemTotal:") totalKB = value;
    if (key == "MemAvailable:") availableKB = value;
  }
  if (totalKB < 0 || availableKB < 0) return false;
  // Bytes shifted right by 20 are kB shifted right by 10.
  totalMB = int32_t(totalKB >> 10);
  // The difference is taken in kB and rounded down once: 16318480 total and 8000000 available give
  // 15936 and 8123.
  usedMB = int32_t((totalKB - availableKB) >> 10);
  return true;
}

namespace {
NowFunction g_now = nullptr;
}  // namespace

void SetNowFunction(NowFunction now) { g_now = now; }

int64_t Now() { return g_now ? g_now() : int64_t(time(nullptr)); }

bool CreateSystemService(IComponentSupplier* supplier) {
  // The new object takes its supplier reference before the assignment deletes the old one, so a
  // supplier shared by both keeps a reference throughout.
  AppSlot() = std::make_unique<CApp>(supplier);
  return true;
}

void DestroySystemService() { AppSlot().reset(); }

CApp* GetSystemService() { return AppSlot().get(); }

}  // namespace systemservice
