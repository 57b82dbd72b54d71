// The HTTPDownloader component: one HTTP GET or POST at a time on a request thread, polled by
// the script; and the library's text conversions. This folder holds it with libcurl, opened on
// the first request, and the HTTPDownloader library.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "iface/library_table.h"
#include "platform/thread.h"

namespace httpdownloader {

struct CurlFunctions;

/*
 * The main thread starts, polls and ends requests. The request thread reads the request fields,
 * which do not change while it runs, and appends to the received bytes under their lock. Stop
 * sets the stop flag and wakes the thread's wait, so that every phase (name lookup, connect,
 * send, a server that never answers) ends promptly; the thread then returns by itself.
 */
class CApp {
 public:
  // The most of a response that is received: 256 MiB. A longer (or endless) body ends the
  // request as a failed read does, keeping what came before.
  static constexpr size_t kMaxBytes = size_t(256) << 20;

  CApp();
  virtual ~CApp();
  CApp(const CApp&) = delete;
  CApp& operator=(const CApp&) = delete;

  // Ends a previous request, then starts this one; false (after its message) when the thread
  // cannot start.
  bool Get(std::string_view url);
  bool Post(std::string_view url, std::string_view data);
  // True while the thread runs; otherwise ends the request and answers false.
  bool IsBusy();
  void Stop();
  int32_t GetSize();
  // False while the thread runs; otherwise ends the request and gives the received bytes, which
  // end at the first NUL, without a copy: the text stays valid until the next request starts.
  bool GetResult(const char*& text);

  // Lowers the limit above (tests use a few bytes); set it between requests.
  void SetByteLimit(size_t limit) { m_byteLimit = limit < kMaxBytes ? limit : kMaxBytes; }
  // The shared library the next request loads libcurl from when none is loaded yet (tests name
  // a missing one); empty for the system's.
  void SetCurlLibrary(std::string soname) { m_curlName = std::move(soname); }
  size_t ByteLimit() const { return m_byteLimit; }
  // The longest the thread waits on a quiet request before it looks at the stop flag by itself
  // (a second). Tests lengthen it, so that only a woken wait ends promptly; set it between
  // requests.
  void SetQuietWaitMs(int ms) { m_quietWaitMs = ms; }

  // The address the thread asks for: scheme, host (with any port), "/" and the object path
  // (spaces escaped).
  std::string RequestURL() const;

 private:
  bool Start(std::string_view url, std::string_view data, const char* verb);
  static unsigned ThreadMain(void* self);
  bool RunRequest_OnWorker();
  static size_t Append_OnWorker(char* data, size_t size, size_t count, void* self);
  static int Progress_OnWorker(void* self, int64_t, int64_t, int64_t, int64_t);

  std::string m_curlName;
  const CurlFunctions* m_curl = nullptr;  // fixed while the thread runs; null when missing
  thread::CThread m_thread;
  std::atomic<bool> m_stop{false};
  std::mutex m_wakeLock;   // guards m_wake against the thread freeing it
  void* m_wake = nullptr;  // the request's curl multi handle while it runs
  std::string m_host;
  std::string m_path;
  bool m_secure = false;
  std::string m_postData;
  std::string m_verb;
  std::mutex m_bytesLock;
  std::string m_bytes;  // the one copy of the response, always NUL-terminated
  size_t m_byteLimit = kMaxBytes;
  int m_quietWaitMs = 1000;
};

// The creation step: ends and deletes an old component, makes a new one; true.
bool CreateHTTPDownloader();
void DestroyHTTPDownloader();
// Null before creation.
CApp* GetHTTPDownloader();

// UTF-8 to the named code page; a character it cannot hold (or a broken sequence) becomes " ".
// False, text unchanged, when the code page is unknown.
bool ConvertUTF8ToCodePage(std::string& text, const char* codePage);
// Each byte b becomes 'A' + b / 26 and 'A' + b % 26.
std::string EncodeLetters(std::string_view text);
// The reverse: pairs (h, l) give (h * 26 + l + 37) mod 256, cut at the first NUL. False for an
// odd length.
bool DecodeLetters(std::string_view text, std::string& out);

const hll::LibraryTable& HTTPDownloaderLibrary();

}  // namespace httpdownloader
