// The condition parser: the token readers, the literal readers and the one-pass loop that attaches
// each token to the tree.
#include "tools/debugger/condition_parser.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/text_util.h"

namespace dpanalysis {

namespace {

// Parses a condition text into a token tree in one pass from left to right. ParseCondition
// alternates between two states, operand and operator, and the state decides which reader sees the
// next character: a "-" is a sign in one and a subtraction in the other. A reader returns a token
// with its length, and AttachToken places it in the tree. Parentheses, subscripts and the middle
// of a conditional recurse through ParseInner one level deeper. A reader that returns no token
// makes the whole parse fail, so no partial tree gets out.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

TokenRead Read(TokenPtr token, size_t length) { return {std::move(token), length}; }

TokenRead IntLiteral(int32_t value, size_t length) {
  return Read(std::make_unique<CValueLiteralToken>(CTokenResult::Int(value)), length);
}

// Digits of one base from start up to a delimiter or the end, accumulated in 32 bits with
// wrap-around; false on any other character. count is the number of digits.
bool ReadDigits(std::string_view rest, size_t start, uint32_t base, uint32_t& value,
                size_t& count) {
  value = 0;
  count = 0;
  for (size_t i = start; i < rest.size() && !IsTokenDelimiter(rest[i]); ++i, ++count) {
    const char c = rest[i];
    // The base itself stands for "no digit", so one test below rejects letters outside the base
    // and digits too large for it, such as 2 in binary. "12ab" thus fails as a whole instead of
    // giving 12.
    uint32_t digit = base;
    if (IsDigit(c))
      digit = uint32_t(c - '0');
    else if (c >= 'a' && c <= 'f')
      digit = uint32_t(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      digit = uint32_t(c - 'A' + 10);
    if (digit >= base) return false;
    // The unsigned type makes the wrap-around well defined: 4294967295 later becomes -1 as an
    // int32_t.
    value = value * base + digit;
  }
  return true;
}

// A name, or one of the words that are literals or casts. The first character is taken whatever
// it is (a stray ")" where an operand belongs is a name no variable has); a two-byte character
// is never split, so its second byte never ends the word.
TokenRead ReadWord(std::string_view rest, Expect& expect) {
  size_t length = 0;
  do {
    length += IsLeadByte(rest[length]) && length + 1 < rest.size() ? 2 : 1;
  } while (length < rest.size() && !IsTokenDelimiter(rest[length]));
  const std::string_view word = rest.substr(0, length);
  expect = Expect::kOperator;
  if (word == "true" || word == "false")
    return Read(std::make_unique<CValueLiteralToken>(CTokenResult::Bool(word == "true")), length);
  if (word == "NULL") return Read(std::make_unique<CNullToken>(), length);
  int32_t cast = 0;
  if (word == "int")
    cast = 10;
  else if (word == "float")
    cast = 11;
  else if (word == "string")
    cast = 12;
  else if (word == "bool")
    cast = 47;
  if (cast != 0) {
    // A cast word acts as a prefix: in "int x" the loop must read x as an operand next.
    expect = Expect::kOperand;
    return Read(std::make_unique<CCastToken>(cast), length);
  }
  return Read(std::make_unique<CVariableToken>(std::string(word)), length);
}

// The sub-expression after an opening character, up to its closer; the token's length counts the
// opener and the closer, also when the text ended first.
ConditionParse ParseInner(std::string_view rest, char closer, int level) {
  // One character is cut off for the opener. In "(1)" the inner parse takes 1, and adding 2 gives
  // the token's 3.
  ConditionParse inner = ParseCondition(rest.substr(1), closer, level + 1);
  inner.consumed += 2;
  return inner;
}

enum class OperatorKind { kBinary, kModulus, kSame, kNotSame, kDot, kSubscript, kConditional };

// operation is set only for kBinary rows; the other kinds choose their own token class in
// ReadOperatorToken. A smaller priority stands for tighter binding: 50 for "*", 60 for "+", 140
// for "||".
struct OperatorRow {
  std::string_view text;
  OperatorKind kind;
  BinaryOperation operation;
  int priority;
};

// Longer texts before the texts they begin with, so the first match is the longest.
const OperatorRow kOperators[] = {
    {"===", OperatorKind::kSame, nullptr, 90},
    {"!==", OperatorKind::kNotSame, nullptr, 90},
    {"==", OperatorKind::kBinary, &CTokenResult::Equal, 90},
    {"!=", OperatorKind::kBinary, &CTokenResult::NotEqual, 90},
    {"<<", OperatorKind::kBinary, &CTokenResult::LeftShift, 70},
    {">>", OperatorKind::kBinary, &CTokenResult::RightShift, 70},
    {"<=", OperatorKind::kBinary, &CTokenResult::LessEqual, 80},
    {">=", OperatorKind::kBinary, &CTokenResult::GreaterEqual, 80},
    {"&&", OperatorKind::kBinary, &CTokenResult::LogicalAnd, 130},
    {"||", OperatorKind::kBinary, &CTokenResult::LogicalOr, 140},
    {".", OperatorKind::kDot, nullptr, 20},
    {"[", OperatorKind::kSubscript, nullptr, 20},
    {"*", OperatorKind::kBinary, &CTokenResult::Multiply, 50},
    {"/", OperatorKind::kBinary, &CTokenResult::Divide, 50},
    {"%", OperatorKind::kModulus, nullptr, 50},
    {"+", OperatorKind::kBinary, &CTokenResult::Add, 60},
    {"-", OperatorKind::kBinary, &CTokenResult::Subtract, 60},
    {"<", OperatorKind::kBinary, &CTokenResult::Less, 80},
    {">", OperatorKind::kBinary, &CTokenResult::Greater, 80},
    {"&", OperatorKind::kBinary, &CTokenResult::BitAnd, 100},
    {"^", OperatorKind::kBinary, &CTokenResult::BitNot, 110},
    {"|", OperatorKind::kBinary, &CTokenResult::BitOr, 120},
    {"?", OperatorKind::kConditional, nullptr, 150},
};

}  // namespace

bool IsTokenDelimiter(char c) {
  // The set also ends numbers: the point in it is what splits "1.25" into two digit runs.
  static constexpr std::string_view kDelimiters = " \t\r\n()[]<>{}.,;*+-/%&|~^=";
  return kDelimiters.find(c) != std::string_view::npos;
}

EscapeRead ReadEscape(std::string_view rest) {
  if (rest.size() >= 2) {
    switch (rest[1]) {
      case '"':
        return {'"', 2};
      case '\'':
        return {'\'', 2};
      case '\\':
        return {'\\', 2};
      case 'n':
        return {'\n', 2};
      case 'r':
        return {'\r', 2};
      case 't':
        return {'\t', 2};
      default:
        break;
    }
  }
  // Any other character leaves the backslash as itself with length 1, so the next character is
  // read on its own: "\q" yields both.
  return {'\\', 1};
}

TokenRead ReadNumberLiteral(std::string_view rest) {
  uint32_t value = 0;
  size_t digits = 0;
  // The size test sends a bare "0x" to the decimal reader, which rejects the x.
  if (rest.size() >= 3 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
    if (!ReadDigits(rest, 2, 16, value, digits) || digits == 0) return {};
    return IntLiteral(int32_t(value), 2 + digits);
  }
  if (rest.size() >= 3 && rest[0] == '0' && rest[1] == 'b') {
    if (!ReadDigits(rest, 2, 2, value, digits)) return {};
    return IntLiteral(int32_t(value), 2 + digits);
  }
  if (!ReadDigits(rest, 0, 10, value, digits)) return {};
  if (digits >= rest.size() || rest[digits] != '.') return IntLiteral(int32_t(value), digits);
  // The places keep leading zeros: "1.05" has fraction 5 and 2 places, so 1 + 5 / 100. "2." has
  // none and gives 2 + 0 / 1.
  uint32_t fraction = 0;
  size_t places = 0;
  if (!ReadDigits(rest, digits + 1, 10, fraction, places)) return {};
  // Single precision throughout, the power included.
  const float number =
      float(int32_t(value)) + float(int32_t(fraction)) / std::pow(10.0f, float(places));
  return Read(std::make_unique<CValueLiteralToken>(CTokenResult::Float(number)),
              digits + 1 + places);
}

TokenRead ReadCharLiteral(std::string_view rest) {
  if (rest.size() < 3) return {};
  if (rest[1] == '\\') {
    const EscapeRead escape = ReadEscape(rest.substr(1));
    // An escape counts only when a quote follows it. For a lone backslash between quotes the
    // escape takes the closing quote as its character; unless another quote follows, this test
    // fails and the one below returns 92 with length 3.
    if (1 + escape.length < rest.size() && rest[1 + escape.length] == '\'')
      return IntLiteral(uint8_t(escape.character), escape.length + 2);
  }
  if (rest[2] == '\'') return IntLiteral(uint8_t(rest[1]), 3);
  // Two bytes combine high first: with 0x82 as a lead byte, 0x82 0xA0 gives 130 * 256 + 160 =
  // 33440. The uint8_t casts keep bytes above 127 from turning negative.
  if (rest.size() >= 4 && IsLeadByte(rest[1]) && rest[3] == '\'')
    return IntLiteral(int32_t(uint8_t(rest[1])) * 256 + uint8_t(rest[2]), 4);
  return {};
}

TokenRead ReadStringLiteral(std::string_view rest) {
  std::string text;
  for (size_t i = 1; i < rest.size();) {
    if (rest[i] == '"')
      return Read(std::make_unique<CValueLiteralToken>(CTokenResult::String(std::move(text))),
                  i + 1);
    if (rest[i] == '\\' && i + 1 < rest.size()) {
      const EscapeRead escape = ReadEscape(rest.substr(i));
      text += escape.character;
      i += escape.length;
    } else {
      text += rest[i++];
    }
  }
  return {};
}

TokenRead ReadOperandToken(std::string_view rest, Expect& expect, int level) {
  // rest must not be empty, here and in ReadWord; ParseCondition calls only while text is left.
  UnaryOperation prefix = nullptr;
  switch (rest[0]) {
    case '!':
      prefix = &CTokenResult::LogicalNot;
      break;
    case '+':
      prefix = &CTokenResult::Plus;
      break;
    case '-':
      prefix = &CTokenResult::Negate;
      break;
    case '~':
      prefix = &CTokenResult::Complement;
      break;
    default:
      break;
  }
  if (prefix) {
    // An operand is still due after a prefix, so prefixes can follow each other, and a sign is
    // never part of a number literal: "-5" is two tokens.
    expect = Expect::kOperand;
    return Read(std::make_unique<CUnaryOperatorToken>(prefix, 30), 1);
  }
  expect = Expect::kOperator;
  if (rest[0] == '"') return ReadStringLiteral(rest);
  if (rest[0] == '\'') return ReadCharLiteral(rest);
  if (IsDigit(rest[0])) return ReadNumberLiteral(rest);
  if (rest[0] == '(') {
    ConditionParse inner = ParseInner(rest, ')', level);
    if (!inner.root) return {};
    return Read(std::make_unique<CParenthesisToken>(std::move(inner.root)), inner.consumed);
  }
  return ReadWord(rest, expect);
}

TokenRead ReadOperatorToken(std::string_view rest, Expect& expect, int level) {
  for (const OperatorRow& row : kOperators) {
    if (!rest.starts_with(row.text)) continue;
    const size_t length = row.text.size();
    expect = Expect::kOperand;
    switch (row.kind) {
      case OperatorKind::kBinary:
        return Read(std::make_unique<CBinaryOperatorToken>(row.operation, row.priority), length);
      case OperatorKind::kModulus:
        return Read(std::make_unique<CModulusToken>(), length);
      case OperatorKind::kSame:
      case OperatorKind::kNotSame:
        return Read(std::make_unique<CRefCompareToken>(row.kind == OperatorKind::kSame), length);
      case OperatorKind::kDot:
        return Read(std::make_unique<CDotOperatorToken>(), length);
      case OperatorKind::kSubscript: {
        ConditionParse index = ParseInner(rest, ']', level);
        if (!index.root) return {};
        // The subscript is complete with its closer, so an operator comes next, as after an
        // operand.
        expect = Expect::kOperator;
        return Read(std::make_unique<CArraySubscriptToken>(std::move(index.root)), index.consumed);
      }
      case OperatorKind::kConditional: {
        // Only the middle part is parsed here. For "a ? b : c" the token covers "? b :", 3 + 2
        // characters, and the caller's loop reads c as the next operand.
        ConditionParse then = ParseInner(rest, ':', level);
        if (!then.root) return {};
        return Read(std::make_unique<CConditionalToken>(std::move(then.root)), then.consumed);
      }
    }
  }
  // A lone "=" or "!", a closing parenthesis, and whatever begins no operator.
  return {};
}

ConditionParse ParseCondition(std::string_view text, char terminator, int level) {
  if (level > kMaxConditionNesting) return {};
  TokenPtr root;
  Expect expect = Expect::kOperand;
  size_t i = 0;
  while (i < text.size()) {
    // Only characters between tokens are compared, so a ")" inside a string literal does not end
    // the parse. The terminator is not counted in i; ParseInner adds it.
    if (text[i] == terminator) break;
    if (IsBlank(text[i])) {
      ++i;
      continue;
    }
    const std::string_view rest = text.substr(i);
    TokenRead read = expect == Expect::kOperand ? ReadOperandToken(rest, expect, level)
                                                : ReadOperatorToken(rest, expect, level);
    if (!read.token) return {};
    i += read.length;
    // A null result from AttachToken ends the parse below. The height test there is needed besides
    // the level test: "!!!!x" deepens the tree while the loop stays at one level.
    root = root ? AttachToken(std::move(root), std::move(read.token)) : std::move(read.token);
    // The tree at this level may reach the bound's remaining depth, no further.
    if (!root || level + root->m_height > kMaxConditionNesting + 1) return {};
  }
  return {std::move(root), i};
}

}  // namespace dpanalysis
