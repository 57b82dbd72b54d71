// The request thread over libcurl, and the text conversions of the HTTPDownloader library.
#include "services/http/http_downloader.h"

#include <iconv.h>

#include <memory>

#include "platform/codepage.h"
#include "platform/message_box.h"
#include "services/http/curl_library.h"

namespace httpdownloader {

namespace {

std::unique_ptr<CApp>& AppSlot() {
  static std::unique_ptr<CApp> s_app;
  return s_app;
}

// The host names the server to connect to and nothing else. libcurl would read user details
// ("name@"), a query or a fragment out of it and connect elsewhere; such a host names no
// server, so its request fails.
bool IsPlainHost(std::string_view host) {
  for (char c : host) {
    auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F || c == '@' || c == '?' || c == '#' || c == '\\') return false;
  }
  return true;
}

}  // namespace

CApp::CApp() = default;

CApp::~CApp() { Stop(); }

bool CApp::Get(std::string_view url) { return Start(url, "", "GET"); }

bool CApp::Post(std::string_view url, std::string_view data) { return Start(url, data, "POST"); }

bool CApp::Start(std::string_view url, std::string_view data, const char* verb) {
  Stop();
  {
    std::lock_guard lock(m_bytesLock);
    m_bytes.clear();
    m_bytes.shrink_to_fit();  // a large earlier response is not held on
  }
  m_secure = false;
  if (url.starts_with("http://")) {
    url.remove_prefix(7);
  } else if (url.starts_with("https://")) {
    url.remove_prefix(8);
    m_secure = true;
  }
  size_t slash = url.find('/');
  m_host = std::string(url.substr(0, slash));
  m_path = slash == std::string_view::npos ? std::string() : std::string(url.substr(slash + 1));
  m_postData = std::string(data);
  m_verb = verb;
  m_stop = false;
  // Loaded by the first request; without it the request fails as an unreachable server does.
  m_curl = OpenCurl(m_curlName.empty() ? kCurlLibraryName : m_curlName.c_str());
  if (!m_thread.Start(ThreadMain, this)) {
    ErrorBox("%s", platform::Sys("スレッドの作成に失敗しました"));
    return false;
  }
  return true;
}

bool CApp::IsBusy() {
  if (m_thread.IsRunning()) return true;
  Stop();
  return false;
}

void CApp::Stop() {
  m_stop = true;
  {
    std::lock_guard lock(m_wakeLock);
    if (m_wake) m_curl->multi_wakeup(static_cast<CURLM*>(m_wake));
  }
  m_thread.Close();
}

int32_t CApp::GetSize() {
  std::lock_guard lock(m_bytesLock);
  return int32_t(m_bytes.size());
}

bool CApp::GetResult(const char*& text) {
  if (m_thread.IsRunning()) return false;
  Stop();
  std::lock_guard lock(m_bytesLock);
  text = m_bytes.c_str();
  return true;
}

std::string CApp::RequestURL() const {
  std::string url = std::string(m_secure ? "https://" : "http://") + m_host + "/";
  // A space cannot stand in a request line and libcurl refuses it: it goes out escaped, so a
  // path a script built with spaces still makes its request.
  for (char c : m_path) {
    if (c == ' ')
      url += "%20";
    else
      url.push_back(c);
  }
  return url;
}

unsigned CApp::ThreadMain(void* self) {
  return static_cast<CApp*>(self)->RunRequest_OnWorker() ? 0u : unsigned(-1);
}

size_t CApp::Append_OnWorker(char* data, size_t size, size_t count, void* self) {
  auto* app = static_cast<CApp*>(self);
  size_t n = size * count;
  std::lock_guard lock(app->m_bytesLock);
  size_t room = app->m_byteLimit - app->m_bytes.size();
  app->m_bytes.append(data, std::min(n, room));
  // Answering less than was given ends the transfer with an error, as a failed read would.
  return n <= room ? n : 0;
}

int CApp::Progress_OnWorker(void* self, int64_t, int64_t, int64_t, int64_t) {
  return static_cast<CApp*>(self)->m_stop ? 1 : 0;
}

// One request through a multi handle, so that Stop can wake the wait at once.
bool CApp::RunRequest_OnWorker() {
  const CurlFunctions* curl = m_curl;
  if (!curl) return false;
  CURL* easy = curl->easy_init();
  CURLM* multi = curl->multi_init();
  struct curl_slist* headers = nullptr;
  bool ok = easy && multi && IsPlainHost(m_host);
  if (ok) {
    std::string url = RequestURL();
    curl->easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    // A secure request stays secure: a redirect may not hand it to plain HTTP.
    curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, m_secure ? "https" : "http,https");
    curl->easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl->easy_setopt(easy, CURLOPT_USERAGENT, "Downloader");
    curl->easy_setopt(easy, CURLOPT_REFERER, m_host.c_str());
    curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl->easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl->easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, Append_OnWorker);
    curl->easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl->easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl->easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, Progress_OnWorker);
    curl->easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    // The request names no accepted types, and a POST sends its body at once: without these
    // two lines libcurl would add "Accept: */*" and, for large bodies, wait on "Expect".
    headers = curl->slist_append(headers, "Accept:");
    if (m_verb == "POST") {
      headers = curl->slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
      headers = curl->slist_append(headers, "Expect:");
      curl->easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_postData.size()));
      curl->easy_setopt(easy, CURLOPT_POSTFIELDS, m_postData.data());
    }
    curl->easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    ok = curl->multi_add_handle(multi, easy) == CURLM_OK;
  }
  if (ok) {
    {
      std::lock_guard lock(m_wakeLock);
      m_wake = multi;
    }
    int running = 1;
    while (ok && running > 0 && !m_stop) {
      ok = curl->multi_perform(multi, &running) == CURLM_OK;
      if (ok && running > 0 && !m_stop)
        ok = curl->multi_poll(multi, nullptr, 0, m_quietWaitMs, nullptr) == CURLM_OK;
    }
    int left = 0;
    while (CURLMsg* message = curl->multi_info_read(multi, &left))
      if (message->msg == CURLMSG_DONE && message->data.result != CURLE_OK) ok = false;
    if (m_stop) ok = false;
    {
      std::lock_guard lock(m_wakeLock);
      m_wake = nullptr;
    }
    curl->multi_remove_handle(multi, easy);
  }
  curl->slist_free_all(headers);
  if (multi) curl->multi_cleanup(multi);
  if (easy) curl->easy_cleanup(easy);
  return ok;
}

bool CreateHTTPDownloader() {
  AppSlot().reset();
  AppSlot() = std::make_unique<CApp>();
  return true;
}

void DestroyHTTPDownloader() { AppSlot().reset(); }

CApp* GetHTTPDownloader() { return AppSlot().get(); }

namespace {

// The length of the UTF-8 sequence starting the text; 0 for a broken one.
size_t SequenceLength(std::string_view text) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(0);
  size_t n = lead < 0x80           ? 1
             : (lead >> 5) == 0x6  ? 2
             : (lead >> 4) == 0xE  ? 3
             : (lead >> 3) == 0x1E ? 4
                                   : 0;
  if (n == 0 || n > text.size()) return 0;
  for (size_t i = 1; i < n; ++i)
    if ((byte(i) & 0xC0) != 0x80) return 0;
  return n;
}

}  // namespace

bool ConvertUTF8ToCodePage(std::string& text, const char* codePage) {
  if (text.empty()) return true;
  iconv_t cd = iconv_open(codePage, "UTF-8");
  if (cd == iconv_t(-1)) return false;
  std::string out;
  std::string_view rest = text;
  while (!rest.empty()) {
    size_t n = SequenceLength(rest);
    char buffer[16];
    char* in = const_cast<char*>(rest.data());
    size_t inLeft = n;
    char* dst = buffer;
    size_t dstLeft = sizeof(buffer);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (n > 0 && iconv(cd, &in, &inLeft, &dst, &dstLeft) != size_t(-1) && inLeft == 0)
      out.append(buffer, size_t(dst - buffer));
    else
      out.push_back(' ');
    rest.remove_prefix(n > 0 ? n : 1);
  }
  iconv_close(cd);
  text = std::move(out);
  return true;
}

std::string EncodeLetters(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) {
    unsigned b = static_cast<unsigned char>(c);
    out.push_back(char('A' + b / 26));
    out.push_back(char('A' + b % 26));
  }
  return out;
}

bool DecodeLetters(std::string_view text, std::string& out) {
  if (text.size() % 2 != 0) return false;
  out.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    unsigned h = static_cast<unsigned char>(text[i]);
    unsigned l = static_cast<unsigned char>(text[i + 1]);
    char b = char((h * 26 + l + 37) % 256);
    if (b == '\0') break;
    out.push_back(b);
  }
  return true;
}

}  // namespace httpdownloader
