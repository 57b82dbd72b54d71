// A plug-in module for the start-up tests: it takes the component supplier and exports script
// functions of a library named after the module ("TestPlugin").
#include <link.h>

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "iface/decode_cg.h"
#include "iface/graph.h"
#include "iface/main_system.h"
#include "iface/main_window.h"
#include "iface/surface.h"
#include "platform/host/window.h"
#include "platform/string_wrapper.h"

namespace {

IComponentSupplier* g_supplier = nullptr;
int g_suppliedCount = 0;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void SetComponentSupplier(IComponentSupplier* supplier) {
  g_supplier = supplier;
  ++g_suppliedCount;
}

// What the tests read back.
__attribute__((visibility("default"))) IComponentSupplier* TestPlugin_LastSupplier() {
  return g_supplier;
}
__attribute__((visibility("default"))) int TestPlugin_SuppliedCount() { return g_suppliedCount; }

// Script functions. AddMixed(7, 2.5, "abc") answers 7 + 25 + 3 = 35.
__attribute__((visibility("default"))) int AddMixed(int a, float b, IString* text) {
  const char* s = text ? text->Get() : nullptr;
  return a + int(b * 10.0f) + int(s ? std::strlen(s) : 0);
}
__attribute__((visibility("default"))) float Halve(float x) { return x / 2.0f; }
__attribute__((visibility("default"))) bool IsPositive(int x) { return x > 0; }
// Appends "!" to the script's string in place.
__attribute__((visibility("default"))) void Exclaim(IString* text) {
  if (!text) return;
  const char* s = text->Get();
  char buffer[256];
  std::strncpy(buffer, s ? s : "", sizeof buffer - 2);
  buffer[sizeof buffer - 2] = '\0';
  std::strcat(buffer, "!");
  text->Set(buffer);
}

// Takes the surface factory and the graph object from the supplier, fills two 2 x 2 surfaces with
// (200, 100, 0) and (100, 100, 200), adds the second onto the first and answers the sum of the
// colour bytes of pixel (1, 1): 255 + 200 + 200 = 655. -1 when a service is missing.
__attribute__((visibility("default"))) int AddedPixelSum() {
  if (!g_supplier) return -1;
  auto* factory = static_cast<ISurfaceFactory*>(g_supplier->GetInterface(kGuidSurfaceFactory));
  auto* graph = static_cast<IGraph*>(g_supplier->GetInterface(kGuidGraph));
  if (!factory || !graph) {
    if (factory) factory->Release();
    return -1;
  }
  ISurface* dst = factory->CreateSurface(2, 2, 32);
  ISurface* src = factory->CreateSurface(2, 2, 32);
  factory->Release();
  int sum = -1;
  if (dst && src) {
    graph->FillPixel(dst, 0, 0, 2, 2, 200, 100, 0);
    graph->FillPixel(src, 0, 0, 2, 2, 100, 100, 200);
    graph->AddPixel(dst, 0, 0, src, 0, 0, 2, 2);
    const uint8_t* p = dst->GetPixelAddress(1, 1);
    sum = p[0] + p[1] + p[2];
  }
  if (dst) dst->Release();
  if (src) src->Release();
  return sum;
}

// Decodes the named picture file of the current folder with the supplied decoder and answers
// (width × 100 + height) × 1000 + the first byte of pixel (1, 0); -1 when anything fails.
__attribute__((visibility("default"))) int DecodeSummary(IString* name) {
  const char* file = name ? name->Get() : nullptr;
  if (!g_supplier || !file) return -1;
  std::vector<uint8_t> bytes;
  if (std::FILE* f = std::fopen(file, "rb")) {
    uint8_t buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
      bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
  }
  auto* decoder = static_cast<IDecodeCG2*>(g_supplier->GetInterface(kGuidDecodeCG2));
  if (!decoder) return -1;
  ICGSurface* picture = decoder->Decode(bytes.data(), int32_t(bytes.size()));
  decoder->Release();
  if (!picture) return -1;
  int answer = -1;
  if (picture->GetWidth() > 1 && picture->HasPixel())
    answer = (picture->GetWidth() * 100 + picture->GetHeight()) * 1000 +
             picture->GetPixelAddress(1, 0)[0];
  picture->Release();
  return answer;
}

// 1 when a shared object whose file name starts with the name ("libcurl.so") is loaded in the
// process, else 0; -1 without a name.
__attribute__((visibility("default"))) int IsLibraryLoaded(IString* name) {
  const char* wanted = name ? name->Get() : nullptr;
  if (!wanted || !*wanted) return -1;
  auto visit = [](dl_phdr_info* info, size_t, void* data) -> int {
    std::string_view path = info->dlpi_name ? info->dlpi_name : "";
    std::string_view file = path.substr(path.find_last_of('/') + 1);
    return file.starts_with(static_cast<const char*>(data)) ? 1 : 0;
  };
  return dl_iterate_phdr(visit, const_cast<char*>(wanted));
}

// Posts the menu command to the main window as the menu strip does when a person chooses it
// (the close command, a development tool's entry); 1 when posted, 0 without the window.
__attribute__((visibility("default"))) int ChooseMenuCommand(int command) {
  IMainSystem* system = g_supplier ? g_supplier->GetMainSystem() : nullptr;
  auto* window = system ? static_cast<IWindow*>(system->GetInterface(kGuidWindow)) : nullptr;
  auto* host = window ? static_cast<platform::Window*>(window->GetHandle()) : nullptr;
  if (!host) return 0;
  host->PostMessage({platform::WM_COMMAND, uint64_t(uint32_t(command) & 0xFFFF), 0});
  return 1;
}

}  // extern "C"
