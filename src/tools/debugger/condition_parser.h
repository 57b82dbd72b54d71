// The breakpoint condition language read in one left-to-right pass into a token tree: token
// kinds, literal forms, operator priorities and grouping. The parser gives no messages; it builds
// a tree or fails.
#pragma once

#include <cstddef>
#include <string_view>

#include "tools/debugger/tokens.h"

namespace dpanalysis {

// Sub-expressions (parentheses, element indices, then-parts) nested deeper than this, or a tree
// more levels deep than this plus one, fail the parse: no typed text can exhaust the stack in
// parsing, evaluating or deleting its tree.
inline constexpr int kMaxConditionNesting = 256;

// What the parser reads next; a token reader may switch it.
enum class Expect { kOperand, kOperator };

// A token read at the start of the remaining text; no token means failure.
struct TokenRead {
  TokenPtr token;
  size_t length = 0;
};

// The root, or none on failure, and the characters consumed. The count may pass the text's
// length when a sub-expression runs to the end unclosed (its missing closer is counted).
struct ConditionParse {
  TokenPtr root;
  size_t consumed = 0;
};

// Parses from the start of text up to the terminator or the end; a whole condition passes the
// character 0. Sub-expressions are parsed over views of the same text at level + 1.
ConditionParse ParseCondition(std::string_view text, char terminator, int level = 0);

// One token at the start of rest (never empty), where an operand or an operator is expected.
TokenRead ReadOperandToken(std::string_view rest, Expect& expect, int level);
TokenRead ReadOperatorToken(std::string_view rest, Expect& expect, int level);

// Literals at the start of rest: a digit, a single quote or a double quote comes first.
TokenRead ReadNumberLiteral(std::string_view rest);
TokenRead ReadCharLiteral(std::string_view rest);
TokenRead ReadStringLiteral(std::string_view rest);

// The escape at the backslash that starts rest: the character and the length read (2, or 1 for
// a backslash that starts no escape, so such a sequence stays as typed).
struct EscapeRead {
  char character = '\\';
  size_t length = 1;
};
EscapeRead ReadEscape(std::string_view rest);

// The 25 characters that end a name or a number.
bool IsTokenDelimiter(char c);

}  // namespace dpanalysis
