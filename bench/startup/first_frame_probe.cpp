// Preloaded by bench/startup.sh into the runtime and the bare window alike: the wall-clock time
// of the first SDL_GL_SwapWindow, the first presented frame, goes to the file named by
// OMR_FIRST_FRAME_FILE (seconds since the epoch, as bash's EPOCHREALTIME); then the call goes on
// to SDL.
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
std::atomic<bool> g_seen{false};
}  // namespace

extern "C" __attribute__((visibility("default"))) void SDL_GL_SwapWindow(void* window) {
  using SwapFn = void (*)(void*);
  static auto next = reinterpret_cast<SwapFn>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
  if (!g_seen.exchange(true)) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (const char* path = std::getenv("OMR_FIRST_FRAME_FILE")) {
      if (std::FILE* out = std::fopen(path, "w")) {
        std::fprintf(out, "%lld.%06ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec / 1000);
        std::fclose(out);
      }
    }
  }
  if (next) next(window);
}
