// The plain line of a message that has no memory left to be formatted.
#include "platform/within_memory.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace platform {

namespace {

// A line gathered on the stack and written in pieces as it fills.
class PlainLine {
 public:
  // Whatever is still in the buffer is written when the line goes out of scope, so WritePlainLine
  // needs no explicit flush.
  ~PlainLine() { Flush(); }
  void Put(char c) {
    // Emptying a full buffer before storing keeps m_used within the 512 bytes, however long the
    // text is.
    if (m_used == sizeof m_bytes) Flush();
    m_bytes[m_used++] = c;
  }
  void Put(std::string_view text) {
    for (char c : text) Put(c);
  }
  void PutEscaped(std::string_view name) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (char c : name) {
      // Made unsigned because a plain char may be negative, which would break the range test and
      // the digit index. Byte 0x8A is written as \x8A.
      const auto byte = static_cast<unsigned char>(c);
      if (byte >= 0x20 && byte < 0x7F) {
        Put(c);
        continue;
      }
      Put("\\x");
      Put(kDigits[byte >> 4]);
      Put(kDigits[byte & 15]);
    }
  }
  void PutNumber(int64_t number) {
    char digits[24];
    size_t n = 0;
    // Negating as unsigned also covers the lowest int64_t, whose magnitude does not fit the signed
    // type.
    uint64_t magnitude = number < 0 ? 0 - uint64_t(number) : uint64_t(number);
    // The body runs at least once, so 0 prints as "0". Digits come out lowest first and are
    // written back in reverse.
    do {
      digits[n++] = char('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude > 0);
    if (number < 0) Put('-');
    while (n > 0) Put(digits[--n]);
  }

 private:
  void Flush() {
    const char* p = m_bytes;
    while (m_used > 0) {
      const ssize_t written = write(STDERR_FILENO, p, m_used);
      // An interrupted write is tried again; after another failure the rest of the buffer is
      // dropped.
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) break;
      p += written;
      m_used -= size_t(written);
    }
    m_used = 0;
  }

  char m_bytes[512];
  size_t m_used = 0;
};

}  // namespace

void WritePlainLine(const char* utf8, std::string_view name, int64_t number) noexcept {
  std::string_view text = utf8 ? utf8 : "";
  if (text.ends_with('\n')) text.remove_suffix(1);
  PlainLine line;
  for (size_t i = 0; i < text.size(); ++i) {
    // Any other percent sign, including one at the end, is written as it stands.
    if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 's' || text[i + 1] == 'd')) {
      if (text[i + 1] == 's')
        line.PutEscaped(name);
      else
        line.PutNumber(number);
      ++i;
      continue;
    }
    line.Put(text[i]);
  }
  line.Put('\n');
}

}  // namespace platform
