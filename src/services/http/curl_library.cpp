// libcurl through dlopen, its functions resolved by name once.
#include "services/http/curl_library.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/shared_module.h"

namespace httpdownloader {

namespace {

// Resolves one function; false when the library lacks it.
template <class Fn>
bool Resolve(void* library, const char* name, Fn*& out) {
  out = reinterpret_cast<Fn*>(platform::GetModuleExport(library, name));
  return out != nullptr;
}

std::unique_ptr<CurlFunctions> Load(const char* soname) {
  void* library = platform::OpenSystemLibrary(soname);
  if (!library) return nullptr;
  auto f = std::make_unique<CurlFunctions>();
  bool ok = Resolve(library, "curl_global_init", f->global_init) &&
            Resolve(library, "curl_easy_init", f->easy_init) &&
            Resolve(library, "curl_easy_setopt", f->easy_setopt) &&
            Resolve(library, "curl_easy_cleanup", f->easy_cleanup) &&
            Resolve(library, "curl_multi_init", f->multi_init) &&
            Resolve(library, "curl_multi_add_handle", f->multi_add_handle) &&
            Resolve(library, "curl_multi_remove_handle", f->multi_remove_handle) &&
            Resolve(library, "curl_multi_perform", f->multi_perform) &&
            Resolve(library, "curl_multi_poll", f->multi_poll) &&
            Resolve(library, "curl_multi_wakeup", f->multi_wakeup) &&
            Resolve(library, "curl_multi_info_read", f->multi_info_read) &&
            Resolve(library, "curl_multi_cleanup", f->multi_cleanup) &&
            Resolve(library, "curl_slist_append", f->slist_append) &&
            Resolve(library, "curl_slist_free_all", f->slist_free_all);
  if (!ok) {
    // Nothing of it ran: it may go again.
    platform::CloseModule(library);
    return nullptr;
  }
  if (f->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
  return f;
}

}  // namespace

const CurlFunctions* OpenCurl(const char* soname) {
  // The loaded libraries stay to the process end, past the static objects: a downloader that
  // ends with them still calls its library.
  static std::mutex s_lock;
  static auto* s_loaded = new std::map<std::string, std::unique_ptr<CurlFunctions>>;
  std::lock_guard lock(s_lock);
  auto [at, added] = s_loaded->try_emplace(soname ? soname : "");
  if (added) at->second = Load(soname);
  return at->second.get();
}

}  // namespace httpdownloader
