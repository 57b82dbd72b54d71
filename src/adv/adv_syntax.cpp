// The syntax of ADV sources: parsing functions, listing conditions, expanding into lines.
#include "adv/adv_syntax.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace advengine {
namespace {

bool IsWord(const CToken& t, const char* word) {
  return t.m_kind == TOKEN_WORD && t.m_text == word;
}

// ExpandTokens drops these words together with a parenthesised group right after them. It drops
// braces too, so the body of a loop adds its tokens once, however often the loop would run.
bool IsLoopWord(const CToken& t) {
  return IsWord(t, "for") || IsWord(t, "while") || IsWord(t, "break") || IsWord(t, "continue") ||
         IsWord(t, "return");
}

// Takes "{" and the tokens up to its matching "}" (outer braces dropped; an unclosed brace takes
// the rest), or else exactly one token, as the range [first, last) of the list's own tokens.
// False when no token is left.
bool ReadBranch(CTokenList& list, const CToken*& first, const CToken*& last) {
  if (list.Peek().m_kind == TOKEN_NONE || list.Peek().m_kind == TOKEN_END) return false;
  // A quoted message is a single token, so it can stand as a branch without braces.
  if (list.Peek().m_kind != TOKEN_LBRACE) {
    first = list.Current();
    list.Next();
    last = first + 1;
    return true;
  }
  list.Next();
  // first and last point into the storage behind the list. Nothing is copied, so that storage must
  // outlive the range.
  first = list.Current();
  int depth = 1;
  for (;;) {
    const CToken& t = list.Peek();
    if (t.m_kind == TOKEN_NONE || t.m_kind == TOKEN_END) break;
    if (t.m_kind == TOKEN_LBRACE) ++depth;
    if (t.m_kind == TOKEN_RBRACE && --depth == 0) {
      // The end is taken before the cursor steps over the closing brace, so that brace stays
      // outside the range. "{ a { b } c }" gives a { b } c, with the inner braces kept.
      last = list.Current();
      list.Next();
      return true;
    }
    list.Next();
  }
  last = list.Current();
  return true;
}

}  // namespace

// Texts are joined without separators and inner parentheses are kept: "(a (b) c)" gives "a(b)c".
// Quoted tokens add their content without the quotes. An unclosed group returns what was gathered
// before the tokens ran out.
std::string ReadParenthesised(CTokenList& list) {
  std::string text;
  if (list.Peek().m_kind != TOKEN_LPAREN) return text;
  list.Next();
  int depth = 1;
  for (;;) {
    const CToken& t = list.Peek();
    if (t.m_kind == TOKEN_NONE || t.m_kind == TOKEN_END) return text;
    list.Next();
    if (t.m_kind == TOKEN_LPAREN) ++depth;
    if (t.m_kind == TOKEN_RPAREN && --depth == 0) return text;
    text += t.m_text;
  }
}

/* ===== values and lines ===== */

bool CValueSyntax::Parse(CTokenList& list) {
  // "-a.b" sets m_negative, stores the tokens a . b and makes the text "-a.b". The string case is
  // tested before the sign, so a minus in front of a string fails. A failure can leave tokens
  // consumed and m_tokens partly filled.
  m_tokens.clear();
  m_negative = false;
  if (list.Peek().m_kind == TOKEN_DQUOTE) {
    m_tokens.push_back(list.Next());
  } else {
    if (list.Peek().m_kind == TOKEN_MINUS) {
      m_negative = true;
      // m_minus keeps its old token when a later parse finds no sign, so it means something only
      // while m_negative is set.
      m_minus = list.Next();
    }
    const CToken& first = list.Next();
    if (first.m_kind == TOKEN_INT || first.m_kind == TOKEN_REAL) {
      m_tokens.push_back(first);
    } else if (first.m_kind == TOKEN_WORD) {
      m_tokens.push_back(first);
      while (list.Peek().m_kind == TOKEN_DOT) {
        m_tokens.push_back(list.Next());
        if (list.Peek().m_kind != TOKEN_WORD) return false;
        m_tokens.push_back(list.Next());
      }
    } else {
      return false;
    }
  }
  m_text = m_negative ? "-" : "";
  for (const CToken& t : m_tokens) m_text += t.m_text;
  return true;
}

ValueKind CValueSyntax::GetKind() const {
  if (m_tokens.empty()) return ValueKind::kNone;
  // Only a dotted name stores more than one token, so the count alone decides here.
  if (m_tokens.size() > 1) return ValueKind::kName;
  const CToken& t = m_tokens[0];
  switch (t.m_kind) {
    case TOKEN_INT:
      return ValueKind::kInt;
    case TOKEN_REAL:
      return ValueKind::kFloat;
    case TOKEN_DQUOTE:
      return ValueKind::kString;
    default:
      return IsWord(t, "true") || IsWord(t, "false") ? ValueKind::kBool : ValueKind::kName;
  }
}

namespace {

// The text holds digits and at most one dot, because ReadNumber leaves out an "f" suffix.
// from_chars ignores the locale, and it leaves the initial 0 in place when it cannot deliver a
// value.
double LiteralNumber(const CToken& t) {
  double value = 0;
  std::from_chars(t.m_text.data(), t.m_text.data() + t.m_text.size(), value);
  return value;
}

// Converting a double outside the int32 range is undefined in C++, so the limits are tested before
// the cast. 3000000000 becomes 2147483647 and -2.9 becomes -2. NaN would pass both comparisons
// unnoticed, hence its own test.
int32_t SaturateToInt(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  if (value >= kMax) return std::numeric_limits<int32_t>::max();
  if (value <= kMin) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);  // truncates toward zero
}

}  // namespace

bool CValueSyntax::GetInt(int32_t& out) const {
  const double sign = m_negative ? -1.0 : 1.0;
  switch (GetKind()) {
    case ValueKind::kInt:
    case ValueKind::kFloat:
      // The sign goes in before saturation, so -2147483648 comes out exactly; saturating the bare
      // literal first would lose one.
      out = SaturateToInt(sign * LiteralNumber(m_tokens[0]));
      return true;
    case ValueKind::kBool:
      out = IsWord(m_tokens[0], "true") ? (m_negative ? -1 : 1) : 0;
      return true;
    default:
      return false;
  }
}

// A bool literal is refused here, although GetInt accepts it as 1, -1 or 0. On failure out is left
// untouched.
bool CValueSyntax::GetFloat(float& out) const {
  const ValueKind kind = GetKind();
  if (kind != ValueKind::kInt && kind != ValueKind::kFloat) return false;
  out = static_cast<float>((m_negative ? -1.0 : 1.0) * LiteralNumber(m_tokens[0]));
  return true;
}

bool CValueSyntax::GetBool(bool& out) const {
  switch (GetKind()) {
    case ValueKind::kInt:
    case ValueKind::kFloat:
      // Only zero or non-zero matters, so the sign is not consulted: -2 is true.
      out = LiteralNumber(m_tokens[0]) != 0;
      return true;
    case ValueKind::kBool:
      out = IsWord(m_tokens[0], "true");
      return true;
    default:
      return false;
  }
}

bool CValueSyntax::GetString(std::string& out) const {
  if (GetKind() != ValueKind::kString) return false;
  out = m_tokens[0].m_text;
  return true;
}

bool CMessageSyntax::Parse(CTokenList& list) {
  // The kind is checked by a peek, so a refusal consumes nothing and keeps the old token.
  if (list.Peek().m_kind != TOKEN_SQUOTE) return false;
  m_token = list.Next();
  return true;
}

// The parentheses are optional: "f;" is a call without arguments. The closing semicolon is
// required. A failure does not rewind the list.
bool CFunctionCallSyntax::Parse(CTokenList& list) {
  m_arguments.clear();
  if (list.Peek().m_kind != TOKEN_WORD) return false;
  m_name = list.Next();
  if (list.Peek().m_kind == TOKEN_LPAREN && !ParseArguments(list)) return false;
  return list.Next().m_kind == TOKEN_SEMICOLON;
}

// The caller has already seen the "(". "f(1,,2)" gives three arguments, the middle one without
// tokens, and "f(1,)" gives two. The first argument cannot be omitted in this way: "f(,1)" fails,
// while "f()" has no arguments at all.
bool CFunctionCallSyntax::ParseArguments(CTokenList& list) {
  list.Next();  // "("
  if (list.Peek().m_kind == TOKEN_RPAREN) {
    list.Next();
    return true;
  }
  m_arguments.emplace_back();
  if (!m_arguments.back().Parse(list)) return false;
  for (;;) {
    const int32_t kind = list.Peek().m_kind;
    if (kind == TOKEN_NONE) return true;  // running out closes the list
    if (kind == TOKEN_RPAREN) {
      list.Next();
      return true;
    }
    if (kind != TOKEN_COMMA) return false;
    list.Next();
    m_arguments.emplace_back();
    const int32_t after = list.Peek().m_kind;
    if (after == TOKEN_COMMA || after == TOKEN_RPAREN || after == TOKEN_NONE) continue;  // omitted
    if (!m_arguments.back().Parse(list)) return false;
  }
}

// The text is rebuilt rather than copied from the source, so spacing is uniform and "f;" reads
// "f();". An omitted argument leaves its place empty, as in "f(1, , 2);", and string arguments
// appear without quotes.
std::string CFunctionCallSyntax::GetText() const {
  std::string text = m_name.m_text + "(";
  for (size_t i = 0; i < m_arguments.size(); ++i) {
    if (i > 0) text += ", ";
    text += m_arguments[i].m_text;
  }
  return text + ");";
}

// The Push is matched by exactly one Drop or Restore. The members are set only after a successful
// parse, so a failed line has neither, and Kind, GetText and FirstToken must not be used on it.
bool CLineSyntax::Parse(CTokenList& list) {
  m_call.reset();
  m_message.reset();
  list.Push();
  auto message = std::make_unique<CMessageSyntax>();
  if (message->Parse(list)) {
    list.Drop();
    m_message = std::move(message);
    return true;
  }
  list.Restore();
  auto call = std::make_unique<CFunctionCallSyntax>();
  if (!call->Parse(list)) return false;
  m_call = std::move(call);
  return true;
}

/* ===== functions ===== */

bool CFunctionSyntax::Parse(CTokenList& list) {
  m_parameters.clear();
  m_body.clear();
  if (list.Peek().m_kind != TOKEN_WORD) return false;
  m_returnType = list.Next();
  if (list.Peek().m_kind != TOKEN_WORD) return false;
  m_name = list.Next();
  if (list.Next().m_kind != TOKEN_LPAREN) return false;
  // "(int a, int b)" stores the four tokens int, a, int, b. A comma before the closing parenthesis
  // is accepted, because the next round then meets the ")" first.
  for (bool first = true;; first = false) {
    if (list.Peek().m_kind == TOKEN_END) break;
    const CToken& type = list.Next();
    if (type.m_kind == TOKEN_RPAREN) break;
    if (type.m_kind != TOKEN_WORD) return false;
    // A lone void means no parameters, but only in first place and directly before ")".
    if (first && IsWord(type, "void") && list.Peek().m_kind == TOKEN_RPAREN) {
      list.Next();
      break;
    }
    if (list.Peek().m_kind != TOKEN_WORD) return false;
    m_parameters.push_back(type);
    m_parameters.push_back(list.Next());
    const int32_t kind = list.Peek().m_kind;
    if (kind == TOKEN_END) break;
    list.Next();
    if (kind == TOKEN_RPAREN) break;
    if (kind != TOKEN_COMMA) return false;
  }
  if (list.Peek().m_kind == TOKEN_END) return false;  // a body needs a token
  if (list.Peek().m_kind != TOKEN_LBRACE) {
    m_body.push_back(list.Next());
    return true;
  }
  list.Next();
  int depth = 1;
  // TOKEN_END is never stored in the body, so later walks over m_body stop at TOKEN_NONE instead.
  // An unclosed body takes everything up to the end of the text.
  while (list.Peek().m_kind != TOKEN_END) {
    const CToken& t = list.Next();
    if (t.m_kind == TOKEN_LBRACE) ++depth;
    if (t.m_kind == TOKEN_RBRACE && --depth == 0) break;
    m_body.push_back(t);
  }
  return true;
}

// The body is walked flat, so nested ifs, else-ifs and ifs in branches not taken are all listed in
// source order. The index in this list is the index of the outcome character given to Expand.
void CFunctionSyntax::ListConditions() {
  m_conditions.clear();
  CTokenList list(m_body.data(), m_body.data() + m_body.size());
  while (list.Peek().m_kind != TOKEN_NONE) {
    const CToken& t = list.Next();
    if (IsWord(t, "if")) m_conditions.emplace_back(t, ReadParenthesised(list));
  }
}

// Tokens are copied around, so an if is recognised by its line and column. With the result "OXO"
// conditions 0 and 2 are true and 1 is false. A result that is too short, or an if that is not
// listed, counts as false.
bool CFunctionSyntax::IsConditionTrue(const CToken& ifToken, const std::string& result) const {
  for (size_t i = 0; i < m_conditions.size(); ++i) {
    const CToken& t = m_conditions[i].first;
    if (t.m_line == ifToken.m_line && t.m_column == ifToken.m_column) {
      return result.size() > i && result[i] == 'O';
    }
  }
  return false;
}

/* Each walked branch is one level of recursion; the depth is bounded so that a crafted source
 * cannot exhaust the stack. */
bool CFunctionSyntax::ExpandTokens(CTokenList& list, const std::string& result, int depth,
                                   std::vector<CToken>& out, CToken& failing) const {
  const CToken* first = nullptr;
  const CToken* last = nullptr;
  while (list.Peek().m_kind != TOKEN_NONE) {
    const CToken& t = list.Next();
    if (t.m_kind == TOKEN_LBRACE || t.m_kind == TOKEN_RBRACE) continue;
    if (IsLoopWord(t)) {
      ReadParenthesised(list);
      continue;
    }
    if (!IsWord(t, "if")) {
      out.push_back(t);
      continue;
    }
    // The outermost level has depth 0, so ifs are accepted at depths 0 to 255. Branches not taken
    // are not walked and cannot trip the limit.
    if (depth >= kMaxBranchDepth) {
      failing = t;
      return false;
    }
    ReadParenthesised(list);
    if (list.Peek().m_kind == TOKEN_NONE) return true;
    const bool truth = IsConditionTrue(t, result);
    // The branch is read whether or not it is taken, because the cursor must move past it to find
    // an else.
    ReadBranch(list, first, last);
    if (truth) {
      CTokenList inner(first, last);
      if (!ExpandTokens(inner, result, depth + 1, out, failing)) return false;
      // Once a branch is taken, the whole else chain is passed over without consulting its
      // outcomes. For "if (a) A else if (b) B else C", the result "OO" gives only A.
      while (IsWord(list.Peek(), "else")) {
        const CToken elseToken = list.Next();
        if (IsWord(list.Peek(), "if")) {
          list.Next();
          ReadParenthesised(list);
        }
        if (!ReadBranch(list, first, last)) {
          failing = elseToken;
          return false;
        }
      }
    } else if (IsWord(list.Peek(), "else")) {
      list.Next();
      // An "if" after the else is left in the list, and the main loop handles it as an ordinary if
      // at the same depth. Long else-if chains therefore add no recursion: "XO" skips A and gives
      // B.
      if (!IsWord(list.Peek(), "if") && ReadBranch(list, first, last)) {
        CTokenList inner(first, last);
        if (!ExpandTokens(inner, result, depth + 1, out, failing)) return false;
      }
    }
  }
  return true;
}

// ListConditions must have run on this body before, otherwise every if counts as false. The chosen
// tokens are collected first and then cut into lines, so a line is parsed from taken tokens only.
bool CFunctionSyntax::Expand(const std::string& result, CToken& failing) {
  m_lines.clear();
  failing = CToken();
  std::vector<CToken> out;
  CTokenList body(m_body.data(), m_body.data() + m_body.size());
  if (!ExpandTokens(body, result, 0, out, failing)) return false;
  CTokenList list(out.data(), out.data() + out.size());
  while (list.Peek().m_kind != TOKEN_NONE) {
    // Kept before parsing, since Parse moves the cursor and the report should name the start of
    // the line.
    const CToken first = list.Peek();
    auto line = std::make_unique<CLineSyntax>();
    if (!line->Parse(list)) {
      m_lines.clear();
      failing = first;
      return false;
    }
    m_lines.push_back(std::move(line));
  }
  return true;
}

/* ===== the file ===== */

bool CFuncFile::Parse(const char* start, const char* end) {
  const std::vector<CToken> tokens = TokenizeAll(start, end);
  CTokenList list(tokens.data(), tokens.data() + tokens.size());
  while (list.Peek().m_kind != TOKEN_END) {
    auto function = std::make_unique<CFunctionSyntax>();
    if (!function->Parse(list)) return false;
    std::string name = function->m_name.m_text;
    m_functions.emplace_back(std::move(name), std::move(function));
  }
  return true;
}

// The file owns its functions, so pointers obtained from Find are invalid after this.
void CFuncFile::Clear() {
  m_functions.clear();
  m_path.clear();
}

// When a name occurs twice, the first one in the file wins. The pointer survives later additions,
// because the vector holds the functions by unique_ptr.
CFunctionSyntax* CFuncFile::Find(const std::string& name) const {
  for (const auto& [n, f] : m_functions) {
    if (n == name) return f.get();
  }
  return nullptr;
}

}  // namespace advengine
