// Shared objects through dlopen with paths we build.
#include "platform/shared_module.h"

#include <dlfcn.h>
#include <link.h>

#include "platform/debug_output.h"
#include "platform/path_resolver.h"
#include "platform/text_util.h"

namespace platform {

// Only the file name is tested for a dot, so a dot in a folder does not count: "v1.2\foo" becomes
// "v1.2\foo.so". A name ending in a bare dot has an empty extension but still holds a dot, so it
// is kept.
std::string HostModuleName(std::string_view entry) {
  std::string ext = PathGetExtension(entry);
  if (ext == "dll") return PathRemoveExtension(entry) + ".so";
  std::string name = PathGetFileName(entry);
  if (name.find('.') == std::string::npos) return std::string(entry) + ".so";
  return std::string(entry);
}

bool HasParentComponent(std::string_view path) {
  size_t start = 0;
  // Runs one step past the last byte so that the final component is tested too: in "a\.." the end
  // comes at i = 4 and the component is the two bytes from 2.
  for (size_t i = 0; i <= path.size(); ++i) {
    bool end = i == path.size();
    // Steps over the second byte of a character, which may have the value of a backslash and would
    // split a component in the wrong place.
    if (!end && IsLeadByte(path[i]) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (end || path[i] == '\\' || path[i] == '/') {
      if (path.substr(start, i - start) == "..") return true;
      start = i + 1;
    }
  }
  return false;
}

bool IsAbsoluteGamePath(std::string_view path) {
  if (path.empty()) return false;
  if (path[0] == '\\' || path[0] == '/') return true;
  // No separator is asked for after the colon, so "C:foo" counts as absolute as well.
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

void* OpenModule(std::string_view folder, std::string_view entry) {
  if (entry.empty() || !IsAbsoluteGamePath(folder) || IsAbsoluteGamePath(entry) ||
      HasParentComponent(entry)) {
    return nullptr;
  }
  std::string gamePath = PathAddSeparator(folder) + HostModuleName(entry);
  std::string host = ResolvePath(gamePath);
  // A path with a slash is opened as it stands: dlopen searches nothing.
  if (host.empty() || host[0] != '/') return nullptr;
  void* module = dlopen(host.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    // dlerror hands out its text once and then forgets it, so the pointer is kept for both the
    // test and the print.
    const char* reason = dlerror();
    if (reason) DebugPrintLine("%s", reason);
  }
  return module;
}

void* GetModuleExport(void* module, const char* name) {
  if (!module || !name || !*name) return nullptr;
  dlerror();
  void* symbol = dlsym(module, name);
  if (!symbol) return nullptr;
  // dlsym also finds symbols of the module's dependencies (the C library's, for one); only the
  // module's own exports count.
  struct link_map* own = nullptr;
  if (dlinfo(module, RTLD_DI_LINKMAP, &own) != 0 || !own) return nullptr;
  Dl_info info;
  struct link_map* holder = nullptr;
  // Finds the loaded object whose memory holds the symbol's address; its link map is then compared
  // by pointer with the module's own.
  if (!dladdr1(symbol, &info, reinterpret_cast<void**>(&holder), RTLD_DL_LINKMAP) || !holder)
    return nullptr;
  return holder == own ? symbol : nullptr;
}

void* OpenSystemLibrary(const char* soname) {
  if (!soname || !*soname || std::string_view(soname).find('/') != std::string_view::npos)
    return nullptr;
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* reason = dlerror();
    if (reason) DebugPrintLine("%s", reason);
  }
  return library;
}

void CloseModule(void* module) {
  // dlopen counts its opens of one object, so each successful open needs its own close.
  if (module) dlclose(module);
}

}  // namespace platform
