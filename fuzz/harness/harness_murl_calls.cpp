// The murl-calls harness: the input is a run of MurlEngine calls of functions 0-335 made through
// the library's table (form of library_calls.cpp) on a fresh library object over fakes (a view
// that records instead of drawing, the base folder an empty scratch folder). A number whose
// position is not built yet reads no arguments. Every present entry must answer true, and no
// view may outlive the library. The run's current folder is the scratch folder: function 11
// saves light parameters and function 167 a particle effect where its path says, so a path that
// could leave it is not called.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine3d/core/error_queue.h"
#include "engine3d/core/murl_app.h"
#include "engine3d/library/murl_table.h"
#include "harness/harness.h"
#include "harness/library_calls.h"
#include "harness/scratch.h"
#include "iface/library_slots.h"
#include "platform/file_path.h"
#include "platform/path_resolver.h"
#include "support/engine3d/fake_quarl_view.h"
#include "support/engine3d/plugin_rig.h"

namespace omrfuzz {

namespace {

constexpr size_t kMaxCalls = 256;

[[noreturn]] void Failed(const char* why, int32_t number) {
  std::fprintf(stderr, "murl_calls: %s (function %d)\n", why, number);
  std::abort();
}

// A relative path without a ".." component or a drive.
bool StaysInScratch(const char* path) {
  return path[0] != '/' && path[0] != '\\' && !std::strstr(path, "..") && !std::strchr(path, ':');
}

void Call(CallReader& in, CallCells& cells) {
  const int32_t number = in.Number(murlengine::murllib::kFunctionCount);
  const hll::Function* entry = murlengine::MurlEngineLibrary().At(number);
  if (!entry) return;
  intptr_t slots[hll::Parameters::kMax + 1] = {};
  ReadArguments(in, *entry, cells, slots);
  if ((number == 11 || number == 167) && !StaysInScratch(hll::Text(slots, 2))) return;
  intptr_t result = 0;
  if (!murlengine::MurlEngineDispatch(number, slots, &result))
    Failed("a present entry failed", number);
}

// The process base folder, the scratch folder for the life of the object.
class ScratchBaseFolder {
 public:
  ScratchBaseFolder() : m_previous(filesystem::GetProcessBaseFolder()) {
    filesystem::SetProcessBaseFolder(platform::HostToGamePath(ScratchFolder()));
  }
  ~ScratchBaseFolder() { filesystem::SetProcessBaseFolder(m_previous); }
  ScratchBaseFolder(const ScratchBaseFolder&) = delete;
  ScratchBaseFolder& operator=(const ScratchBaseFolder&) = delete;

 private:
  std::string m_previous;
};

}  // namespace

int RunMurlCalls(const uint8_t* data, size_t size) {
  QuietBoxes boxes;
  ScratchBase current;
  ScratchBaseFolder base;
  {
    omrtest::ScopedFakeView view;
    omrtest::PluginRig rig;
    murlengine::InitLibrary(&rig.m_supplier);
    {
      CallCells cells;
      CallReader in(data, size);
      for (size_t calls = 0; calls < kMaxCalls && !in.AtEnd(); ++calls) Call(in, cells);
    }
    murlengine::DeleteLibrary();
    if (view.log.alive != 0) Failed("a view outlived the library", -1);
  }
  // Reports of the worker wait for a flush; nothing is left for the next input.
  murlengine::FlushErrors();
  murlengine::SetErrorMainThread(std::thread::id{});
  return 0;
}

}  // namespace omrfuzz
