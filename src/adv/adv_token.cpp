// The tokenizer of ADV sources.
#include "adv/adv_token.h"

#include <algorithm>

#include "platform/check.h"

namespace advengine {
namespace {

// Tells the first byte of a two-byte character. The cast is needed because plain char may be
// signed, and these bytes would then compare as negative.
bool IsLead(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x81 && b <= 0xFE;
}

bool IsBlankByte(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// TOKEN_NONE means the character is no punctuation, and ReadToken goes on to its other cases.
int32_t PunctuationKind(char c) {
  switch (c) {
    case '(':
      return TOKEN_LPAREN;
    case ')':
      return TOKEN_RPAREN;
    case ',':
      return TOKEN_COMMA;
    case '-':
      return TOKEN_MINUS;
    case '.':
      return TOKEN_DOT;
    case ';':
      return TOKEN_SEMICOLON;
    case '[':
      return TOKEN_LBRACKET;
    case ']':
      return TOKEN_RBRACKET;
    case '{':
      return TOKEN_LBRACE;
    case '}':
      return TOKEN_RBRACE;
    default:
      return TOKEN_NONE;
  }
}

}  // namespace

// The text is not copied and must outlive the analyser. m_lineStarts holds the offset of each
// line's first byte and is never empty: "a\nbc" gives 0 and 2.
CTokenAnalyser::CTokenAnalyser(const char* start, const char* end)
    : m_start(start), m_end(end), m_pos(start), m_tokenStart(start) {
  m_lineStarts.push_back(0);
  for (const char* p = start; p < end; ++p) {
    if (*p == '\n') m_lineStarts.push_back(static_cast<size_t>(p + 1 - start));
  }
}

// A lead byte at the very end of the text counts as one byte, so stepping by this length never
// passes m_end.
size_t CTokenAnalyser::CharLength(const char* p) const {
  return IsLead(*p) && p + 1 < m_end ? 2 : 1;
}

bool CTokenAnalyser::AtFullWidthSpace(const char* p) const {
  return p + 1 < m_end && static_cast<unsigned char>(p[0]) == 0x81 &&
         static_cast<unsigned char>(p[1]) == 0x40;
}

// The end of the text counts as a delimiter, which spares ReadWord a bounds test. Characters not
// listed belong to words: "a+b" is one word, while "a-b" is three tokens.
bool CTokenAnalyser::AtDelimiter(const char* p) const {
  if (p >= m_end) return true;
  switch (*p) {
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '"':
    case '\'':
    case '(':
    case ')':
    case ',':
    case '-':
    case '.':
    case '/':
    case ';':
    case '[':
    case ']':
    case '{':
    case '}':
      return true;
    default:
      return AtFullWidthSpace(p);
  }
}

// Comments and blanks can alternate, so both are tried until neither moves. The position is taken
// after this skipping and before ReadToken, which moves m_pos.
void CTokenAnalyser::NextToken(CToken& token) {
  m_tokenStart = m_pos;
  while (m_pos < m_end) {
    const bool comment = SkipComment();
    const bool blank = SkipBlanks();
    if (!comment && !blank) break;
  }
  GetPosition(token.m_line, token.m_column);
  ReadToken(token);
}

// Only m_pos goes back. The cached line and column may then lie ahead of it, which GetPosition
// detects.
void CTokenAnalyser::RestorePosition() {
  OMR_CHECK(!m_stack.empty());
  m_pos = m_stack.back();
  m_stack.pop_back();
}

void CTokenAnalyser::DropPosition() {
  OMR_CHECK(!m_stack.empty());
  m_stack.pop_back();
}

bool CTokenAnalyser::SkipComment() {
  if (m_pos >= m_end) return false;
  const char c = *m_pos;
  const char next = m_pos + 1 < m_end ? m_pos[1] : '\0';
  if ((c == '/' && next == '/') || (c == '#' && next == '#')) {
    SkipLine();
    return true;
  }
  if (c == '/' && next == '*') {
    SkipBlockComment();
    return true;
  }
  // A dot opens a comment line only at the very start of a line; elsewhere it is a token, as in
  // "a.b". Testing for m_start first keeps m_pos[-1] inside the text.
  if (c == '.' && (m_pos == m_start || m_pos[-1] == '\n' || m_pos[-1] == '\0')) {
    SkipLine();
    return true;
  }
  return false;
}

// The newline is consumed as well, so the next line begins with '\n' just behind m_pos, as the dot
// test in SkipComment needs.
void CTokenAnalyser::SkipLine() {
  while (m_pos < m_end) {
    const char c = *m_pos;
    m_pos += CharLength(m_pos);
    if (c == '\n') return;
  }
}

/* Block comments nest. A two-byte character is never part of a marker, and after a marker the
 * previous character is forgotten, so star-slash-star closes a level without reopening one. */
void CTokenAnalyser::SkipBlockComment() {
  m_pos += 2;
  int depth = 1;
  char prev = '\0';
  while (m_pos < m_end) {
    const size_t len = CharLength(m_pos);
    const char c = len == 2 ? '\0' : *m_pos;
    m_pos += len;
    if (c == '/' && prev == '*') {
      if (--depth == 0) return;
      prev = '\0';
    } else if (c == '*' && prev == '/') {
      ++depth;
      prev = '\0';
    } else {
      prev = c;
    }
  }
}

bool CTokenAnalyser::SkipBlanks() {
  const char* before = m_pos;
  while (m_pos < m_end && IsBlankByte(*m_pos)) ++m_pos;
  // One call takes at most one full-width space; the loop in NextToken calls again for more.
  if (AtFullWidthSpace(m_pos)) m_pos += 2;
  return m_pos != before;
}

void CTokenAnalyser::ReadToken(CToken& token) {
  token.m_text.clear();
  if (m_pos >= m_end) {
    token.m_kind = TOKEN_END;
    return;
  }
  const char c = *m_pos;
  if (IsLead(c)) return ReadWord(token);
  if (c == '"' || c == '\'') return ReadQuoted(token, c);
  // A minus is a token of its own even before a digit: "-5" gives TOKEN_MINUS and TOKEN_INT, which
  // CValueSyntax::Parse joins again.
  if (const int32_t kind = PunctuationKind(c); kind != TOKEN_NONE) {
    token.m_kind = kind;
    token.m_text.assign(1, c);
    ++m_pos;
    return;
  }
  if (IsDigit(c)) return ReadNumber(token);
  if (c == '/') {
    // A slash that opens no comment would stop a word at once; it is a word of its own so
    // that reading always moves on.
    token.m_kind = TOKEN_WORD;
    token.m_text.assign(1, c);
    ++m_pos;
    return;
  }
  ReadWord(token);
}

// Must not be called at a delimiter, where it would give an empty word and not move. ReadToken
// handles those characters before it gets here.
void CTokenAnalyser::ReadWord(CToken& token) {
  token.m_kind = TOKEN_WORD;
  const char* begin = m_pos;
  while (!AtDelimiter(m_pos)) m_pos += CharLength(m_pos);
  token.m_text.assign(begin, m_pos);
}

// Only one dot is taken: "1.2.3" gives the real "1.2", a dot and the integer "3". "5." is a real
// too.
void CTokenAnalyser::ReadNumber(CToken& token) {
  const char* begin = m_pos;
  bool dot = false;
  while (m_pos < m_end) {
    if (IsDigit(*m_pos)) {
      ++m_pos;
    } else if (*m_pos == '.' && !dot) {
      dot = true;
      ++m_pos;
    } else {
      break;
    }
  }
  token.m_kind = dot ? TOKEN_REAL : TOKEN_INT;
  token.m_text.assign(begin, m_pos);
  // The suffix is skipped and stays out of the text: "1.5f" gives "1.5". In "1.5foo" the f is left
  // to start the word "foo".
  if (dot && m_pos < m_end && *m_pos == 'f' && AtDelimiter(m_pos + 1)) ++m_pos;
}

void CTokenAnalyser::ReadQuoted(CToken& token, char quote) {
  token.m_kind = quote == '"' ? TOKEN_DQUOTE : TOKEN_SQUOTE;
  ++m_pos;
  while (m_pos < m_end) {
    const char c = *m_pos;
    if (c == '\n' || c == '\r') return;  // an unclosed string ends at its line
    if (c == quote) {
      ++m_pos;
      return;
    }
    // A backslash before the token's own quote character gives just that quote. Before anything
    // else the backslash is kept, so \n stays two characters here.
    if (c == '\\' && m_pos + 1 < m_end) {
      ++m_pos;
      if (*m_pos == quote) {
        token.m_text.push_back(quote);
        ++m_pos;
        continue;
      }
      token.m_text.push_back('\\');
    }
    // Copying a two-byte character whole keeps its second byte from being taken for a quote or a
    // backslash.
    const size_t len = CharLength(m_pos);
    token.m_text.append(m_pos, len);
    m_pos += len;
  }
}

// Lines and columns count from 1, and a two-byte character is one column. At the end of the text
// both are -1. The method is const but updates the cached line and column.
void CTokenAnalyser::GetPosition(int32_t& line, int32_t& column) const {
  if (m_pos < m_start || m_pos >= m_end) {
    line = -1;
    column = -1;
    return;
  }
  const size_t offset = static_cast<size_t>(m_pos - m_start);
  // Tokens are read forward: the line is mostly the last one asked for or one of the next few.
  size_t index = m_colLine;
  const auto starts = [this](size_t i) { return m_lineStarts[i]; };
  const size_t lines = m_lineStarts.size();
  // A cached line that starts beyond the offset is useless after a step back; SIZE_MAX then asks
  // for the binary search.
  if (index >= lines || starts(index) > offset) {
    index = SIZE_MAX;
  } else {
    for (int step = 0; step < 4 && index + 1 < lines && starts(index + 1) <= offset; ++step)
      ++index;
    if (index + 1 < lines && starts(index + 1) <= offset) index = SIZE_MAX;
  }
  if (index == SIZE_MAX) {
    const auto it = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset);
    index = static_cast<size_t>(it - m_lineStarts.begin()) - 1;
  }
  line = static_cast<int32_t>(index + 1);
  // Counting goes on from the last column asked for, and restarts at the line's start only for
  // another line or a step back. Otherwise each token on a long line would recount it from the
  // beginning.
  if (m_colLine != index || m_colOffset > offset) {
    m_colLine = index;
    m_colOffset = m_lineStarts[index];
    m_colValue = 1;
  }
  while (m_colOffset < offset) {
    m_colOffset += CharLength(m_start + m_colOffset);
    ++m_colValue;
  }
  column = m_colValue;
}

// Takes back the cursor saved by the matching Push. Drop forgets that position and leaves the
// cursor where it is.
void CTokenList::Restore() {
  OMR_CHECK(!m_stack.empty());
  m_cur = m_stack.back();
  m_stack.pop_back();
}

void CTokenList::Drop() {
  OMR_CHECK(!m_stack.empty());
  m_stack.pop_back();
}

// The result always ends with one TOKEN_END, which the parsers rely on to stop. The loop finishes
// because every other token moves the analyser forward.
std::vector<CToken> TokenizeAll(const char* start, const char* end) {
  CTokenAnalyser analyser(start, end);
  std::vector<CToken> tokens;
  tokens.reserve(static_cast<size_t>(end - start) / 6 + 1);  // about one token in six bytes
  for (;;) {
    tokens.emplace_back();
    analyser.NextToken(tokens.back());
    if (tokens.back().m_kind == TOKEN_END) return tokens;
  }
}

}  // namespace advengine
