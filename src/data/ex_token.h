// Tokens of EX text and the token list: tokenizing, #include splicing, numeral checks and
// #define expansion (the stages before definitions are parsed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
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
  CToken(const CToken&) = default;
  CToken(CToken&&) noexcept = default;
  CToken& operator=(const CToken&) = default;
  CToken& operator=(CToken&&) noexcept = default;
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

/* The tokens of one text, read as they are needed rather than held all at once: each stage is
   one pass over the text, which splices included files in as it meets them (after
   ExpandIncludes) and puts the recorded values in place of #define names (after ExpandDefines).
   So reading costs the text itself, the included files' texts and the #define values, not a
   token object per symbol. Each token is written over one of a few kept tokens, so a pass
   allocates nothing once they have grown to the longest token.

   A pass stops for good (Refused) where the text would cost more than its size allows: at a run
   of more '*' than a tree may be deep, met as the first pass reads it, and where #define values
   would be copied past the expansion budget. */
class CTokenList {
 public:
  explicit CTokenList(CDebugOutputWrapper& errors);
  virtual ~CTokenList();
  CTokenList(const CTokenList&) = delete;
  CTokenList& operator=(const CTokenList&) = delete;

  // Remembers the path and reads the whole file; an unreadable file gives no tokens.
  void Load(std::string_view path);
  // Empties the list and the path and reads the bytes, which must stay while the list is read.
  // The name is what messages call a text without a path (the file it came from, if any).
  void SetText(const char* data, size_t size, std::string_view name = {});

  // Files included below this one, counted along one chain.
  static constexpr size_t kMaxIncludeDepth = 64;
  // The deepest tree level a text may define, so the longest run of '*' tokens.
  static constexpr int32_t kMaxTreeDepth = 1024;
  /* What copies of #define values may add to one pass: this many bytes per byte of the text and
     its included files, and a fixed allowance for small texts. A copied token is charged what it
     takes in memory, its object and its text. A use of a name takes as little as three bytes of
     text ("X, ") and a one-token value's copy about 50, so ordinary data that uses its numbers
     and short strings as densely as it can stays below; a text that copies a long value over and
     over, as strings to keep or into one expression, is refused before the copies take memory
     of many times its size. */
  static constexpr uint64_t kExpansionPerTextByte = 32;
  static constexpr uint64_t kExpansionAllowance = uint64_t(1) << 20;

  bool ExpandIncludes(std::vector<std::string>& includedPaths);
  // How many times an included file's text was read from its first byte, over every pass since
  // the list was made: each file with tokens once a pass, each file without tokens once.
  uint64_t IncludedTextReads() const { return m_includedTextReads; }
  // Records every #define (the first for a name wins) and checks the numerals on the way; a list
  // whose texts hold no "#define" at all needs no pass for it.
  bool ExpandDefines();
  // True once a pass was stopped for good; the reason has been reported.
  bool Refused() const { return m_refused; }

  // Cursor: the current token or none (at the end), from the first token after Rewind. A token
  // stays in place until the cursor has moved two tokens past it; Back steps back one token.
  void Rewind();
  const CToken* Current() const {
    return m_position < m_count ? &m_window[(m_first + m_position) % kWindow] : nullptr;
  }
  const CToken* Next();
  void Back();

  const std::string& GetPath() const { return m_path; }
  // Every token from the start, read at once (for tests and tools).
  const std::list<CToken>& Tokens();
  CDebugOutputWrapper& Errors() { return *m_errors; }

 private:
  struct Source;
  // One #define directive's name and value tokens, read by pull (one token per call, none at
  // the end); fails at the token where it stops, which stays current.
  // On entry `current` is the "#define"; on success it is the token after the value (`have`
  // false at the end).
  bool ReadDefine(CToken& current, bool& have, std::string& name, std::vector<CToken>* value);
  // Starts a pass from the first byte of the text.
  void Restart();
  // The next token with included files spliced in; none at the end or after a failed include.
  bool PullSpliced(CToken& out);
  // The next token with #define directives removed and their names replaced; none at the end
  // and once the pass is refused.
  bool Pull(CToken& out);
  // Charges one use of a define's value to the pass's budget; reports and refuses past it.
  bool ChargeExpansion(const CToken& use, const std::vector<CToken>& value);
  bool CheckStarRun(const CToken& token);
  // Whether some text of the list holds "#define" at all.
  bool MayHoldDefines() const;
  bool OpenInclude(const CToken& literal);
  void FailInclude(const char* utf8Message, const CToken* at);
  // Reads the pass to its end.
  void Drain();
  // The name messages give the text a token came from.
  std::string SourceName() const;

  std::string m_path;
  std::string m_name;
  std::vector<uint8_t> m_ownText;
  const char* m_text = nullptr;
  size_t m_size = 0;
  CDebugOutputWrapper* m_errors;

  std::vector<std::unique_ptr<Source>> m_sources;       // the text and the files it is inside of
  std::map<std::string, std::vector<uint8_t>> m_files;  // included files' texts, by path
  std::vector<std::string>* m_includedPaths = nullptr;
  std::vector<std::string> m_includedFiles;
  /* Files found to hold no tokens, by the file on disk and by each spelling that named one. Such
     a file splices nothing and is not counted as included, so a text may name it any number of
     times: each later #include of it is answered from here instead of reading it again. */
  std::set<std::string> m_tokenlessFiles;
  std::set<std::string> m_tokenlessPaths;
  uint64_t m_includedTextReads = 0;
  bool m_splice = false;      // ExpandIncludes succeeded
  bool m_validating = false;  // ExpandIncludes is running
  bool m_includeFailed = false;
  bool m_replace = false;  // ExpandDefines succeeded
  bool m_quiet = false;    // the first pass has said what it had to
  bool m_refused = false;
  std::map<std::string, std::vector<CToken>> m_defines;
  std::vector<CToken> m_pending;  // the rest of a replaced name's value, from m_pendingAt
  size_t m_pendingAt = 0;
  uint64_t m_expansionLeft = 0;
  int32_t m_starRun = 0;

  // The current token and up to two before it, in a ring from m_first; the next token is read
  // into m_spare and swapped in, so a failed read leaves the window as it was.
  static constexpr size_t kWindow = 3;
  CToken m_window[kWindow];
  size_t m_first = 0;
  size_t m_count = 0;
  size_t m_position = 0;
  CToken m_spare;
  std::list<CToken> m_all;
};

}  // namespace exfile
