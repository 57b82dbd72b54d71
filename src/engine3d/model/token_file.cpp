/*
 * Cuts a byte range into tokens on demand with a single forward cursor, then turns number tokens
 * into values. Each read goes through NextToken, which notes where it began before skipping blanks
 * and comments, so a caller can step back by one token but no further. Expect uses that step back
 * on a mismatch, while the number readers leave the token consumed. Double-byte characters are
 * stepped over as pairs, so a second byte that looks like ASCII is not taken for a delimiter.
 */
#include "engine3d/model/token_file.h"

#include <charconv>

namespace murlengine {

namespace {

bool IsLead(uint8_t c) { return c >= 0x81 && c <= 0xFE; }
// Control bytes, line feeds and NUL all count as blank, so a terminating NUL inside the length
// does no more than a space.
bool IsBlank(uint8_t c) { return c <= 0x20 || c == 0x7F; }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool IsLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsPunctuation(uint8_t c) {
  switch (c) {
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case '/':
    case '=':
    case '[':
    case ']':
    case '{':
    case '}':
      return true;
    default:
      return false;
  }
}

}  // namespace

// A null text gives an empty range whatever the length, and the first NextToken then answers End.
CTokenFile::CTokenFile(const void* text, size_t length)
    : m_position(static_cast<const uint8_t*>(text)),
      m_tokenStart(m_position),
      m_end(m_position == nullptr ? m_position : m_position + length) {}

bool CTokenFile::SkipToLineEnd() {
  while (m_position < m_end) {
    const uint8_t c = *m_position;
    if (c == 0x0A) {
      ++m_position;
      return true;
    }
    // A lead byte's partner is skipped with it, but never past the end.
    m_position += (IsLead(c) && m_end - m_position >= 2) ? 2 : 1;
  }
  return false;
}

bool CTokenFile::NextToken(std::string& text, TokenKind& kind) {
  text.clear();
  for (;;) {
    // Set again after each ';' comment, so Rewind returns to just behind the last of those, but to
    // before any blanks and // comments that followed it.
    m_tokenStart = m_position;
    while (m_position < m_end) {
      const uint8_t c = *m_position;
      if (IsBlank(c)) {
        ++m_position;
      } else if (c == '/' && m_end - m_position >= 2 && m_position[1] == '/') {
        m_position += 2;
        // The result is ignored: a // comment may end the text without a line feed, whereas a ';'
        // comment that does so is an Error.
        SkipToLineEnd();
      } else {
        break;
      }
    }
    if (m_position >= m_end) {
      kind = TokenKind::End;
      return false;
    }
    const uint8_t first = *m_position;
    if (first != ';') break;
    ++m_position;
    if (!SkipToLineEnd()) {
      kind = TokenKind::Error;
      return false;
    }
  }

  const uint8_t* start = m_position;
  const uint8_t first = *start;
  if (IsLetter(first) || IsLead(first)) {
    kind = TokenKind::Identifier;
    while (m_position < m_end) {
      const uint8_t c = *m_position;
      if (IsLetter(c) || IsDigit(c)) {
        ++m_position;
      } else if (IsLead(c)) {
        // A lead byte that is the very last byte is taken alone, so the cursor never passes the
        // end.
        m_position += m_end - m_position >= 2 ? 2 : 1;
      } else {
        break;
      }
    }
  } else if (IsDigit(first) || first == '-') {
    // Only the shape is checked here. A lone "-" is an Integer that fails on conversion, and
    // "12ab" splits into the Integer 12 and the Identifier ab.
    kind = TokenKind::Integer;
    ++m_position;
    while (m_position < m_end) {
      const uint8_t c = *m_position;
      if (IsDigit(c)) {
        ++m_position;
      } else if (c == '.' && kind == TokenKind::Integer) {
        // Only the first '.' is accepted: "1.2.3" yields the Real 1.2, and the next call meets '.'
        // and answers Error.
        kind = TokenKind::Real;
        ++m_position;
      } else {
        break;
      }
    }
  } else if (first == '"') {
    ++m_position;
    // The text leaves out both quotes and may span lines. An unclosed string leaves the cursor at
    // the end, so the call after the Error gives End.
    const uint8_t* body = m_position;
    for (;;) {
      if (m_position >= m_end) {
        kind = TokenKind::Error;
        return false;
      }
      const uint8_t c = *m_position;
      if (c == '"') break;
      m_position += (IsLead(c) && m_end - m_position >= 2) ? 2 : 1;
    }
    if (size_t(m_position - body) > kMaxTokenBytes) {
      m_position = start;
      kind = TokenKind::Error;
      return false;
    }
    text.assign(reinterpret_cast<const char*>(body), size_t(m_position - body));
    ++m_position;
    kind = TokenKind::String;
    return true;
  } else if (IsPunctuation(first)) {
    kind = TokenKind::Punctuation;
    ++m_position;
  } else {
    // The cursor stays on the byte, so calling again gives the same Error.
    kind = TokenKind::Error;
    return false;
  }
  // A token too long for the text buffer is refused rather than cut; the position stays on it.
  if (size_t(m_position - start) > kMaxTokenBytes) {
    m_position = start;
    kind = TokenKind::Error;
    return false;
  }
  text.assign(reinterpret_cast<const char*>(start), size_t(m_position - start));
  return true;
}

bool CTokenFile::Expect(const std::string& text) {
  std::string token;
  TokenKind kind;
  if (NextToken(token, kind) && token == text) return true;
  Rewind();
  return false;
}

bool CTokenFile::ReadFloat(float& out) {
  std::string token;
  TokenKind kind;
  if (!NextToken(token, kind)) return false;
  // Whole numbers pass through int32, so 3000000000 fails here although 3000000000.0 is read as a
  // Real.
  if (kind == TokenKind::Integer) {
    int32_t value = 0;
    if (!ConvertTokenInt(token, value)) return false;
    out = float(value);
    return true;
  }
  if (kind == TokenKind::Real) return ConvertTokenFloat(token, out);
  return false;
}

bool CTokenFile::ReadInt(int32_t& out) {
  std::string token;
  TokenKind kind;
  if (!NextToken(token, kind) || kind != TokenKind::Integer) return false;
  return ConvertTokenInt(token, out);
}

bool ConvertTokenInt(const std::string& text, int32_t& out) {
  const char* first = text.data();
  const char* last = first + text.size();
  int32_t value = 0;
  const auto result = std::from_chars(first, last, value);
  // Checking the end pointer refuses a partly read text such as "12a"; out is written only on
  // success.
  if (result.ec != std::errc() || result.ptr != last) return false;
  out = value;
  return true;
}

bool ConvertTokenFloat(const std::string& text, float& out) {
  const char* first = text.data();
  const char* last = first + text.size();
  // A number token holds only digits, one '-' first and one '.', which from_chars reads in its
  // general form; a lone "." or "-." converts nothing.
  float value = 0.0f;
  // The fixed format takes no exponent, so "1e5" stops at the e and fails the end check.
  const auto result = std::from_chars(first, last, value, std::chars_format::fixed);
  if (result.ec != std::errc() || result.ptr != last) return false;
  out = value;
  return true;
}

}  // namespace murlengine
