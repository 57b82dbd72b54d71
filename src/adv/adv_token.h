// The tokenizer of ADV sources: tokens with kind, text, line and column, the analyser that reads
// them from a byte range of code-page text, and the cursor the parser walks them with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace advengine {

enum TokenKind : int32_t {
  TOKEN_END = -3,    // end of text; empty
  TOKEN_NONE = 0,    // a fresh token, or a cursor past its end; empty
  TOKEN_WORD = 1,    // the word's bytes
  TOKEN_INT = 2,     // the digits
  TOKEN_REAL = 3,    // digits with one dot; a trailing f is left out
  TOKEN_DQUOTE = 4,  // text between double quotes, escapes resolved
  TOKEN_SQUOTE = 5,  // the same for single quotes
  TOKEN_LPAREN = 6,
  TOKEN_RPAREN = 7,
  TOKEN_COMMA = 8,
  TOKEN_DOT = 9,
  TOKEN_SEMICOLON = 12,
  TOKEN_LBRACKET = 13,
  TOKEN_RBRACKET = 14,
  TOKEN_LBRACE = 15,
  TOKEN_RBRACE = 16,
  TOKEN_MINUS = 18,
};

class CToken {
 public:
  CToken() = default;
  CToken(const CToken&) = default;
  CToken& operator=(const CToken&) = default;
  CToken(CToken&&) = default;
  CToken& operator=(CToken&&) = default;
  virtual ~CToken() = default;

  int32_t m_kind = TOKEN_NONE;
  std::string m_text;
  int32_t m_line = 0;    // 1-based
  int32_t m_column = 0;  // 1-based, a two-byte character counting once
};

/* Reads tokens from [start, end), which it does not own and which needs no terminating NUL:
 * every read and look-ahead stays inside the range. Bytes 0x81..0xFE lead a two-byte character
 * that is never split; a lead byte as the very last byte is a one-byte character. */
class CTokenAnalyser {
 public:
  CTokenAnalyser(const char* start, const char* end);
  virtual ~CTokenAnalyser() = default;

  // Skips blanks and comments and reads one token; at the end of the text, always TOKEN_END.
  void NextToken(CToken& token);
  // Sets the position back to where the last NextToken began, to read that token again.
  void RewindToTokenStart() { m_pos = m_tokenStart; }

  void PushPosition() { m_stack.push_back(m_pos); }
  void RestorePosition();
  void DropPosition();

  // Line and column of the current position; line -1 (and column -1) outside the text.
  void GetPosition(int32_t& line, int32_t& column) const;
  const char* Position() const { return m_pos; }

 private:
  bool SkipComment();
  bool SkipBlanks();
  void SkipLine();
  void SkipBlockComment();
  void ReadToken(CToken& token);
  void ReadWord(CToken& token);
  void ReadNumber(CToken& token);
  void ReadQuoted(CToken& token, char quote);
  size_t CharLength(const char* p) const;
  bool AtDelimiter(const char* p) const;
  bool AtFullWidthSpace(const char* p) const;

  const char* m_start;
  const char* m_end;
  const char* m_pos;
  const char* m_tokenStart;
  std::vector<const char*> m_stack;
  std::vector<size_t> m_lineStarts;  // offset of each line's first byte
  // The last column computed, so that walking a long line stays linear.
  mutable size_t m_colLine = SIZE_MAX;
  mutable size_t m_colOffset = 0;
  mutable int32_t m_colValue = 0;
};

// A cursor over tokens it does not own; past the end it answers an empty token.
class CTokenList {
 public:
  CTokenList(const CToken* first, const CToken* end) : m_first(first), m_end(end), m_cur(first) {}
  virtual ~CTokenList() = default;

  const CToken& Next() { return m_cur < m_end ? *m_cur++ : m_empty; }
  const CToken& Peek() const { return m_cur < m_end ? *m_cur : m_empty; }
  void Back() {
    if (m_cur > m_first) --m_cur;
  }
  void Push() { m_stack.push_back(m_cur); }
  void Restore();
  void Drop();
  const CToken* Current() const { return m_cur; }

 private:
  const CToken* m_first;
  const CToken* m_end;
  const CToken* m_cur;
  std::vector<const CToken*> m_stack;
  CToken m_empty;
};

// Tokenizes the whole text; the list ends with the end-of-text token.
std::vector<CToken> TokenizeAll(const char* start, const char* end);

}  // namespace advengine
