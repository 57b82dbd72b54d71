// The tokenizer of the start-up ini.
#include "app/token_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/file_util.h"
#include "platform/text_util.h"

namespace startup {

namespace {

// Cuts the start-up ini, held whole in m_text, into tokens. Open or SetText loads the text and
// resets the reading state; NextToken then skips blanks and comments and chooses the kind of token
// by its first byte, and Expect and ReadInt build on it. m_endState keeps the last failure even
// after a later successful read, so it means something only right after a read returned false.
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
// Without the cast, bytes from 128 up would be negative where char is signed and would pass as
// blanks.
bool IsBlank(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b <= 32 || b == 127;
}
// strchr also finds the terminating zero, so that byte has to be ruled out separately.
bool IsSymbol(char c) { return std::strchr(",=[]{}", c) != nullptr && c != '\0'; }

// Scans like "%d": leading blanks, an optional sign, at least one digit; the rest is ignored.
bool ScanInt32(const std::string& text, int32_t& value) {
  const char* p = text.c_str();
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  const char* digits = (*p == '+' || *p == '-') ? p + 1 : p;
  // The digit must follow the sign directly. For a lone "-" strtoll would give 0 without setting
  // errno.
  if (!IsAsciiDigit(*digits)) return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(p, &end, 10);
  // ERANGE covers what 64 bits cannot hold, the comparisons what 32 bits cannot: 2147483648 is
  // refused and value stays unchanged.
  if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

}  // namespace

bool CTokenFile::Open(const char* path) {
  std::vector<uint8_t> bytes;
  // A failed load returns before anything is touched, so the former text and position remain.
  if (!filesystem::LoadFileToVector(path ? path : "", bytes)) return false;
  m_text.assign(bytes.begin(), bytes.end());
  m_pos = 0;
  m_endState = kNotEnded;
  return true;
}

void CTokenFile::SetText(std::string_view text) {
  m_text.assign(text.begin(), text.end());
  m_pos = 0;
  m_endState = kNotEnded;
}

void CTokenFile::SkipBlanksAndComments() {
  const size_t end = m_text.size();
  while (m_pos < end) {
    const char c = m_text[m_pos];
    if (IsBlank(c)) {
      ++m_pos;
      continue;
    }
    const bool comment = c == ';' || (c == '/' && m_pos + 1 < end && m_text[m_pos + 1] == '/');
    if (!comment) return;
    // A comment runs up to and including the line feed; the second byte of a two-byte character
    // is never taken for it.
    while (m_pos < end) {
      const char b = m_text[m_pos];
      if (b == '\n') {
        ++m_pos;
        break;
      }
      m_pos += IsLeadByte(b) ? 2 : 1;
    }
    // A lead byte at the very end makes the two-byte step overshoot by one.
    if (m_pos > end) m_pos = end;
  }
}

bool CTokenFile::ReadQuoted(std::string& token) {
  const size_t end = m_text.size();
  size_t p = m_pos + 1;
  while (p < end) {
    const char b = m_text[p];
    if (b == '"') {
      // Two adjacent quotes give an empty token with a true result, so callers must test the
      // result, not the token.
      token.assign(m_text.data() + m_pos + 1, p - m_pos - 1);
      m_pos = p + 1;
      return true;
    }
    p += IsLeadByte(b) ? 2 : 1;
  }
  // Unclosed: the position stays on the opening quote.
  token.clear();
  m_endState = kLexicalError;
  return false;
}

bool CTokenFile::NextToken(std::string& token) {
  token.clear();
  SkipBlanksAndComments();
  const size_t end = m_text.size();
  if (m_pos >= end) {
    m_endState = kCleanEnd;
    return false;
  }
  const size_t start = m_pos;
  const char c = m_text[start];
  if (c == '"') return ReadQuoted(token);
  if (IsAsciiLetter(c)) {
    size_t p = start + 1;
    while (p < end && (IsAsciiLetter(m_text[p]) || IsAsciiDigit(m_text[p]))) ++p;
    token.assign(m_text.data() + start, p - start);
    m_pos = p;
    return true;
  }
  // "12.5" is one token; "1.2.3" gives "1.2", and the second "." is then a lexical error. "5-3"
  // gives "5" and "-3".
  if (IsAsciiDigit(c) || c == '-') {
    size_t p = start + 1;
    bool dot = false;
    while (p < end) {
      const char b = m_text[p];
      if (IsAsciiDigit(b)) {
        ++p;
      } else if (b == '.' && !dot) {
        dot = true;
        ++p;
      } else {
        break;
      }
    }
    token.assign(m_text.data() + start, p - start);
    m_pos = p;
    return true;
  }
  if (IsSymbol(c)) {
    token.assign(1, c);
    m_pos = start + 1;
    return true;
  }
  m_endState = kLexicalError;
  return false;
}

bool CTokenFile::Expect(const char* text) {
  // Taken before blanks and comments are skipped, so after a mismatch the next read skips them
  // again.
  const size_t before = m_pos;
  std::string token;
  if (!NextToken(token)) return false;
  if (token == text) return true;
  m_pos = before;
  return false;
}

bool CTokenFile::ReadInt(int32_t& value) {
  std::string token;
  if (!NextToken(token)) return false;
  // Unlike in Expect, a token that is no number stays consumed. "12.5" reads as 12.
  return ScanInt32(token, value);
}

}  // namespace startup
