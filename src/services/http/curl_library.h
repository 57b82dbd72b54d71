// libcurl, opened when the first request needs it: a game that makes no request never loads it
// or the two dozen libraries it pulls in.
#pragma once

#include <curl/curl.h>

namespace httpdownloader {

// The name the system's libcurl goes by.
inline constexpr char kCurlLibraryName[] = "libcurl.so.4";

// The libcurl functions the request thread calls, resolved once from the library.
struct CurlFunctions {
  CURLcode (*global_init)(long flags);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...);
  void (*easy_cleanup)(CURL* easy);
  CURLM* (*multi_init)();
  CURLMcode (*multi_add_handle)(CURLM* multi, CURL* easy);
  CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* easy);
  CURLMcode (*multi_perform)(CURLM* multi, int* running);
  CURLMcode (*multi_poll)(CURLM* multi, struct curl_waitfd extra[], unsigned count, int timeoutMs,
                          int* ready);
  CURLMcode (*multi_wakeup)(CURLM* multi);
  CURLMsg* (*multi_info_read)(CURLM* multi, int* left);
  CURLMcode (*multi_cleanup)(CURLM* multi);
  struct curl_slist* (*slist_append)(struct curl_slist* list, const char* text);
  void (*slist_free_all)(struct curl_slist* list);
};

// The library of that name with every function resolved and its global set-up done, loaded by
// the first call for the name and kept for the process; null when the library, one of the
// functions or the set-up is missing (and for every later call with the name). Main thread.
const CurlFunctions* OpenCurl(const char* soname = kCurlLibraryName);

}  // namespace httpdownloader
