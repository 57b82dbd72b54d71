// Conversions between the system code page and UTF-8 through iconv, and the literal cache.
#include "platform/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/codepage_gbk.h"

namespace platform {

namespace {

constexpr const char* kDefaultCodePage = "GB18030";

bool CodePageUsable(const char* name) {
  iconv_t cd = iconv_open("UTF-8", name);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  return true;
}

const std::string& CodePageName() {
  static const std::string s_name = [] {
    const char* env = std::getenv("OMRELRUN_CODEPAGE");
    if (env != nullptr && *env != '\0' && CodePageUsable(env)) return std::string(env);
    return std::string(kDefaultCodePage);
  }();
  return s_name;
}

// One iconv descriptor per thread and direction: a descriptor carries shift state and must not
// be shared between threads.
class Converter {
 public:
  Converter(const char* to, const char* from, bool fromUtf8)
      : m_cd(iconv_open(to, from)), m_fromUtf8(fromUtf8) {}
  ~Converter() {
    if (Ok()) iconv_close(m_cd);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool Ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

  // Converts the whole input; a byte iconv rejects is replaced by `substitute` and skipped.
  std::string Run(std::string_view in, std::string_view substitute) {
    std::string out;
    if (!Ok()) {
      out.assign(in);
      return out;
    }
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    out.reserve(in.size() * 2 + 8);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buf[1024];
    while (srcLeft > 0) {
      char* dst = buf;
      size_t dstLeft = sizeof(buf);
      size_t r = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
      out.append(buf, static_cast<size_t>(dst - buf));
      if (r != static_cast<size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      // EILSEQ (invalid or unrepresentable) or EINVAL (truncated at the end): substitute once
      // and go on after the offending character.
      out.append(substitute);
      size_t skip = SkipLength(src, srcLeft);
      src += skip;
      srcLeft -= skip;
      iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    }
    char* dst = buf;
    size_t dstLeft = sizeof(buf);
    iconv(m_cd, nullptr, nullptr, &dst, &dstLeft);  // flush any shift sequence
    out.append(buf, static_cast<size_t>(dst - buf));
    return out;
  }

 private:
  // One byte of a broken sequence, or a whole well-formed UTF-8 character the target code page
  // cannot hold (so that it gives one '?', not one per byte).
  size_t SkipLength(const char* p, size_t left) const {
    if (!m_fromUtf8) return 1;
    unsigned char lead = static_cast<unsigned char>(p[0]);
    size_t want = lead >= 0xF0 && lead <= 0xF4   ? 4
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xC2 && lead <= 0xDF ? 2
                                                 : 1;
    size_t n = 1;
    while (n < want && n < left && (static_cast<unsigned char>(p[n]) & 0xC0) == 0x80) ++n;
    return n;
  }

  iconv_t m_cd;
  bool m_fromUtf8;
};

Converter& ToUtf8Converter() {
  thread_local Converter t_conv("UTF-8", CodePageName().c_str(), false);
  return t_conv;
}

Converter& FromUtf8Converter() {
  thread_local Converter t_conv(CodePageName().c_str(), "UTF-8", true);
  return t_conv;
}

Converter& Utf8ToGbkConverter() {
  thread_local Converter t_conv("CP936", "UTF-8", true);
  return t_conv;
}

// Node-based map: the cached strings never move once inserted. Never freed, so that the pointers
// handed out outlive every static destructor.
const char* CachedLiteral(const char* utf8Literal, Converter& (*converter)()) {
  if (utf8Literal == nullptr) return "";
  static std::mutex s_lock;
  static auto* s_cache = new std::unordered_map<std::string, std::string>();
  std::lock_guard<std::mutex> lock(s_lock);
  // One cache for both targets: the key carries which one.
  std::string key = converter == &Utf8ToGbkConverter ? "G" : "S";
  key += utf8Literal;
  auto it = s_cache->find(key);
  if (it == s_cache->end()) it = s_cache->emplace(key, converter().Run(utf8Literal, "?")).first;
  return it->second.c_str();
}

// Converts the whole input or nothing: false at the first byte iconv rejects.
bool ConvertWhole(const char* to, const char* from, std::string_view in, std::string& out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string converted;
  converted.reserve(in.size() * 2 + 8);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  bool ok = true;
  char buf[1024];
  while (ok && srcLeft > 0) {
    char* dst = buf;
    size_t dstLeft = sizeof(buf);
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    converted.append(buf, static_cast<size_t>(dst - buf));
    ok = r != static_cast<size_t>(-1) || errno == E2BIG;
  }
  iconv_close(cd);
  if (ok) out = std::move(converted);
  return ok;
}

const char* Utf16Name(Utf16Order order) {
  return order == Utf16Order::kLittleEndian ? "UTF-16LE" : "UTF-16BE";
}

}  // namespace

bool Utf16ToUtf8(std::string_view utf16, Utf16Order order, std::string& utf8) {
  return ConvertWhole("UTF-8", Utf16Name(order), utf16, utf8);
}

bool Utf8ToUtf16(std::string_view utf8, Utf16Order order, std::string& utf16) {
  return ConvertWhole(Utf16Name(order), "UTF-8", utf8, utf16);
}

const char* SystemCodePageName() { return CodePageName().c_str(); }

const char* Sys(const char* utf8Literal) { return CachedLiteral(utf8Literal, &FromUtf8Converter); }

const char* Gbk(const char* utf8Literal) { return CachedLiteral(utf8Literal, &Utf8ToGbkConverter); }

std::string ToUtf8(std::string_view sysText) {
  return ToUtf8Converter().Run(sysText, "\xEF\xBF\xBD");
}

std::string FromUtf8(std::string_view utf8) { return FromUtf8Converter().Run(utf8, "?"); }

}  // namespace platform
