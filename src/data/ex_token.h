// Tokens of EX text and the token list: tokenizing, #include splicing, numeral checks and
// #define expansion (the stages before definitions are parsed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

namespace exfile {

class CDebugOutputWrapper;

// Token types; their names are printed in messages.
enum TokenType : int32_t {
  TOKEN_NONE = 0,  // end of text; a word containing '.'
  TOKEN_DATATYPE = 1,
  TOKEN_SYSTEM = 2,
  TOKEN_SEMICOLON = 3,
  TOKEN_COMMA = 4,
  TOKEN_BLOCK_DEFINE_S = 5,  // (
  TOKEN_BLOCK_DEFINE_E = 6,  // )
  TOKEN_BLOCK_DATA_S = 7,    // {
  TOKEN_BLOCK_DATA_E = 8,    // }
  TOKEN_BLOCK_ARRAY_S = 9,   // [
  TOKEN_BLOCK_ARRAY_E = 10,  // ]
  TOKEN_EQUAL = 11,
  TOKEN_ASTERISK = 12,
  TOKEN_SLASH = 13,
  TOKEN_PLUS = 14,
  TOKEN_MINUS = 15,
  TOKEN_NUMERAL = 16,
  TOKEN_STRING = 17,
  TOKEN_DATANAME = 18,
  TOKEN_LT = 19,
  TOKEN_GT = 20,
  TOKEN_MONADIC = 21,  // unary operator or cast, made by the expression converter
  TOKEN_LSHIFT = 22,
  TOKEN_RSHIFT = 23,
  TOKEN_PERCENT = 24,
  TOKEN_AND = 25,
  TOKEN_OR = 26,
  TOKEN_XOR = 27,
  TOKEN_TILDE = 28,
  TOKEN_AT = 29,
  COMMENT = 30,  // never produced
};

// The printed name of a type code; empty outside the table.
const char* TokenTypeName(int32_t type);

class CToken {
 public:
  CToken() = default;
  CToken(std::string text, int32_t type, int32_t line = 0)
      : m_text(std::move(text)), m_type(type), m_line(line) {}
  virtual ~CToken() = default;

  bool Is(int32_t type) const { return m_type == type; }
  // "【Line：%d】【Name：%s】【Type：%s】" in the system code page.
  std::string Describe() const;

  std::string m_text;
  int32_t m_type = TOKEN_NONE;
  int32_t m_line = 0;
};

// Reports a message, followed by a full-width space and the token's description when a token
// is given.
void ReportAtToken(CDebugOutputWrapper& errors, const std::string& message, const CToken* token);

class CTokenList {
 public:
  using Iterator = std::list<CToken>::iterator;

  explicit CTokenList(CDebugOutputWrapper& errors) : m_errors(&errors) {}
  virtual ~CTokenList() = default;
  CTokenList(const CTokenList&) = delete;
  CTokenList& operator=(const CTokenList&) = delete;

  // Remembers the path and tokenizes the whole file; an unreadable file gives no tokens.
  void Load(std::string_view path);
  // Empties the list and the path and tokenizes the bytes.
  void SetText(const char* data, size_t size);

  // Files included below this one, counted along one chain.
  static constexpr size_t kMaxIncludeDepth = 64;

  bool ExpandIncludes(std::vector<std::string>& includedPaths);
  bool CheckNumerals();
  bool ExpandDefines();

  // Cursor: the current token or none (at the end).
  void Rewind() { m_cursor = m_tokens.begin(); }
  CToken* Current() { return m_cursor == m_tokens.end() ? nullptr : &*m_cursor; }
  CToken* Next();
  void Back();

  const std::string& GetPath() const { return m_path; }
  std::list<CToken>& Tokens() { return m_tokens; }
  CDebugOutputWrapper& Errors() { return *m_errors; }

 private:
  void Tokenize(const char* data, size_t size);
  bool ExpandIncludesGuarded(std::vector<std::string>& includedPaths,
                             std::vector<std::string>& includedFiles, size_t depth);

  std::string m_path;
  std::list<CToken> m_tokens;
  Iterator m_cursor = m_tokens.end();
  CDebugOutputWrapper* m_errors;
};

}  // namespace exfile
