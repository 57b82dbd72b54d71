// The tokenizer of the start-up ini: identifiers, numbers, quoted texts and one-byte symbols.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace startup {

// Reads tokens from a whole file held in memory.
//
// Tokens: an identifier (a letter, then letters and digits), a number (a digit or "-", then
// digits with at most one "."; a lone "-" is a token of its own), a quoted text (the bytes between
// two double quotes, double-byte aware, no escapes) and the one-byte symbols , = [ ] { }.
// Blanks (bytes 0-32 and 127) and comments (";" or "//" up to and including the line feed) are
// skipped. A byte that starts no token, or a quote that is never closed, is a lexical error: the
// read position stays on it, so every later read fails the same way.
class CTokenFile {
 public:
  // What the last failing read found.
  enum EndState : int32_t {
    kNotEnded = -1,     // nothing failed yet
    kCleanEnd = 0,      // the end of the text was reached between tokens
    kLexicalError = 1,  // a byte or an unclosed quote that starts no token
  };

  // Reads the whole file (through the case-insensitive path resolver). An empty file leaves no
  // text to read.
  bool Open(const char* path);
  // Takes the text directly; the read position goes back to the start.
  void SetText(std::string_view text);

  // The next token without its quotes. False at the end of the text or on a lexical error; the
  // token is then empty and EndState tells which.
  bool NextToken(std::string& token);
  // Reads the next token; true when it equals text. When it differs the position goes back to
  // before it; when no token could be read the position stays where the read stopped.
  bool Expect(const char* text);
  // The next token scanned as a signed decimal int32 (leading blanks, a sign, then digits; what
  // follows the digits is ignored). False when no token or no number, or out of range.
  bool ReadInt(int32_t& value);

  int32_t GetEndState() const { return m_endState; }

 private:
  void SkipBlanksAndComments();
  bool ReadQuoted(std::string& token);

  std::vector<char> m_text;
  size_t m_pos = 0;
  int32_t m_endState = kNotEnded;
};

}  // namespace startup
