// The lexer under the property texts: splits a double-byte code page text held in memory into
// identifiers, numbers, quoted strings and punctuation, skipping blanks and comments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace murlengine {

enum class TokenKind : int32_t {
  Error = 0,        // unrecognised byte, unclosed string, ';' comment running to the end
  End = 1,          // only blanks and comments were left
  Integer = 2,      // digits, optionally after a leading '-'
  Real = 3,         // like Integer with exactly one '.'
  Identifier = 4,   // letters, digits and double-byte characters, starting with a letter or lead
  String = 5,       // the bytes between two double quotes
  Punctuation = 6,  // one of ( ) * + , / = [ ] { }
};

// Reads the caller's buffer, which must outlive the reader; it is never changed or owned.
class CTokenFile {
 public:
  // The longest token text; a longer token gives Error.
  static constexpr size_t kMaxTokenBytes = 16383;

  CTokenFile(const void* text, size_t length);
  virtual ~CTokenFile() = default;

  // True for kinds Integer to Punctuation; false for Error and End.
  bool NextToken(std::string& text, TokenKind& kind);
  // Consumes the next token when its text equals the given one exactly, whatever its kind;
  // otherwise rewinds and answers false.
  bool Expect(const std::string& text);
  // An Integer or Real token as a float; the token is consumed even when this fails.
  bool ReadFloat(float& out);
  // An Integer token within int32; the token is consumed even when this fails.
  bool ReadInt(int32_t& out);
  // Back to where the last NextToken began.
  void Rewind() { m_position = m_tokenStart; }

 private:
  // Steps past a comment's bytes up to and including the next line feed; false when the text
  // ended first.
  bool SkipToLineEnd();

  const uint8_t* m_position;
  const uint8_t* m_tokenStart;
  const uint8_t* m_end;
};

// The conversions behind ReadInt and ReadFloat (and the property values): the whole text must be
// one number, read without regard to the locale; an integer must fit in int32.
bool ConvertTokenInt(const std::string& text, int32_t& out);
bool ConvertTokenFloat(const std::string& text, float& out);

}  // namespace murlengine
