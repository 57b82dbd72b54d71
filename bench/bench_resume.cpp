// Resume snapshot speed: a heap of about 100,000 pages (a global array of that many strings) is
// saved and loaded in memory and as a file, beside zlib level 1 of the same image bytes.
// Prints milliseconds. Usage: bench_resume [pages] (default 100,000).
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/file_path.h"
#include "support/fake_main_system.h"
#include "support/program_writer.h"
#include "support/temp_home.h"
#include "vm/dorvy_vm.h"
#include "vm/resume.h"

namespace {

using halm3vm::VMT_INT;
using omrtest::Var;

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace

// Returns 2 for a bad page count, 1 when the heap cannot be built or a save, load or compression
// fails, and 0 otherwise.
int main(int argc, char** argv) {
  setenv("OMRELRUN_HEADLESS", "1", 1);
  // Text that is not a number parses as 0 and so ends in the usage message. The upper bound also
  // keeps the later cast to int32_t exact.
  const long long parsed = argc > 1 ? std::atoll(argv[1]) : 100000LL;
  if (parsed < 1 || parsed > 4000000LL) {
    std::fprintf(stderr, "usage: %s [pages from 1 to 4000000]\n", argv[0]);
    return 2;
  }
  const int32_t count = int32_t(parsed);
  omrtest::TempHome home;
  omrtest::TempDir dir;
  // The VM side gets its paths with backslashes, so /tmp/x becomes \tmp\x; the folders below add
  // the trailing one.
  std::string base = dir.Path().string();
  for (char& c : base)
    if (c == '/') c = '\\';
  filesystem::SetProcessBaseFolder(base);

  omrtest::ProgramWriter w;
  w.AddGlobal(Var("texts", halm3vm::VMT_ARRAY_STRING, -1, 1));
  const int main = w.AddFunction("main", VMT_INT);
  w.SetMain(main);
  w.BeginFunction(main);
  w.Emit("CALLSYS", {20});
  w.Emit("RETURN");
  w.EndFunction(main);
  if (!w.Write(dir.Path() / "code.zub")) return 1;
  omrtest::FakeMainSystem mainSystem;
  mainSystem.m_path.m_gameFolder = base + "\\";
  mainSystem.m_path.m_saveFolder = base + "\\";
  auto* vm = static_cast<halm3vm::CDorvyVM*>(halm3vm::CreateVM(nullptr));
  if (!vm) return 1;
  mainSystem.m_vm = vm;
  bool ok = vm->Init(&mainSystem, &mainSystem);
  halm3vm::CPageManager& pages = vm->Pages();
  // texts is the only global added, so cell 0 of the global page holds the number of the array's
  // page.
  halm3vm::CPage* global = pages.GetPage(vm->GlobalPage());
  halm3vm::CPage* texts = global ? pages.GetPage(global->Cells()[0]) : nullptr;
  ok = ok && texts && texts->AllocArray(1, &count, halm3vm::Construct::Skip);
  // Each array cell holds the page number of its own string, and the index makes every text
  // different. A failed step above leaves ok false and skips the loop.
  for (int32_t i = 0; ok && i < count; ++i)
    pages.GetPage(texts->Cells()[i])->SetString("text " + std::to_string(i));
  if (!ok) {
    std::fprintf(stderr, "cannot build the heap\n");
    vm->Release();
    return 1;
  }
  std::printf("heap: %d pages\n", pages.LivePageCount());

  halm3vm::CMemoryFileCompress compress;
  compress.Init();
  halm3vm::CResumeManager manager(&compress);
  const std::string folder = base + "\\";
  // Write comes before Read under one name, since the load takes back what the save made. Both
  // passes use the same VM, so the second saves the heap as the first load left it. A failure is
  // kept in ok, but the next pass still runs.
  for (const char* name : {"<memory>bench", "bench.sav"}) {
    halm3vm::CResume resume;
    auto start = std::chrono::steady_clock::now();
    const bool saved = resume.Write(folder, name, *vm, "key", manager);
    const double saveMs = MsSince(start);
    start = std::chrono::steady_clock::now();
    const bool loaded = resume.Read(folder, name, *vm, "key", manager);
    const double loadMs = MsSince(start);
    std::printf("%-14s save %8.1f ms, load %8.1f ms%s\n", name, saveMs, loadMs,
                saved && loaded ? "" : " (FAILED)");
    ok = ok && saved && loaded;
  }

  std::vector<uint8_t> image;
  auto start = std::chrono::steady_clock::now();
  halm3vm::CResume::BuildImage(*vm, "key", {}, image);
  const double buildMs = MsSince(start);
  // compressBound gives the worst-case size, so compress2 cannot run out of room; packedSize goes
  // in as the capacity and comes out as the compressed length.
  std::vector<uint8_t> packed(compressBound(uLong(image.size())));
  uLongf packedSize = uLongf(packed.size());
  start = std::chrono::steady_clock::now();
  const int z = compress2(packed.data(), &packedSize, image.data(), uLong(image.size()), 1);
  const double zlibMs = MsSince(start);
  std::printf("image %zu bytes: built in %.1f ms; zlib level 1 alone %.1f ms (%lu bytes)\n",
              image.size(), buildMs, zlibMs, static_cast<unsigned long>(packedSize));
  vm->Release();
  return ok && z == Z_OK ? 0 : 1;
}
