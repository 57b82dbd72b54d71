// The ADV source tokenizer: comments and blanks, numbers, strings, words with two-byte
// characters, positions, and the cursor over a token list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adv/adv_token.h"

namespace advtest {
namespace {

using advengine::CToken;
using namespace advengine;  // token kinds

struct Tok {
  int32_t kind;
  std::string text;
};

std::vector<Tok> Lex(const std::string& source) {
  std::vector<Tok> out;
  for (const CToken& t : TokenizeAll(source.data(), source.data() + source.size())) {
    out.push_back({t.m_kind, t.m_text});
  }
  return out;
}

std::string Show(const std::vector<Tok>& tokens) {
  std::string s;
  for (const Tok& t : tokens) s += std::to_string(t.kind) + ":" + t.text + " ";
  return s;
}

TEST(ADVToken, SourcesSplitIntoKindsAndTexts) {
  const struct {
    std::string source;
    std::vector<Tok> tokens;  // TOKEN_END left out
  } cases[] = {
      {" \t\r\n// c\n/* x */ ## y\n", {}},
      {"/* a /* b */ c */ x", {{TOKEN_WORD, "x"}}},
      {"/*/ x */y", {{TOKEN_WORD, "y"}}},  // the opener's star closes nothing
      {"/* a */*/ x", {{TOKEN_WORD, "*"}, {TOKEN_WORD, "/"}, {TOKEN_WORD, "x"}}},
      {"/* never closed x", {}},
      {".skip me\n x", {{TOKEN_WORD, "x"}}},
      {" .a b", {{TOKEN_DOT, "."}, {TOKEN_WORD, "a"}, {TOKEN_WORD, "b"}}},
      {"x\n.c\ny", {{TOKEN_WORD, "x"}, {TOKEN_WORD, "y"}}},
      {"a ## b\n#x", {{TOKEN_WORD, "a"}, {TOKEN_WORD, "#x"}}},
      {"1.2.3", {{TOKEN_REAL, "1.2"}, {TOKEN_DOT, "."}, {TOKEN_INT, "3"}}},
      {"1.5f;", {{TOKEN_REAL, "1.5"}, {TOKEN_SEMICOLON, ";"}}},
      {"1.5f", {{TOKEN_REAL, "1.5"}}},
      {"15f", {{TOKEN_INT, "15"}, {TOKEN_WORD, "f"}}},
      {"1.5fx", {{TOKEN_REAL, "1.5"}, {TOKEN_WORD, "fx"}}},
      {"a==1 x.y", {{TOKEN_WORD, "a==1"}, {TOKEN_WORD, "x"}, {TOKEN_DOT, "."}, {TOKEN_WORD, "y"}}},
      {"f(-1,[2]){};",
       {{TOKEN_WORD, "f"},
        {TOKEN_LPAREN, "("},
        {TOKEN_MINUS, "-"},
        {TOKEN_INT, "1"},
        {TOKEN_COMMA, ","},
        {TOKEN_LBRACKET, "["},
        {TOKEN_INT, "2"},
        {TOKEN_RBRACKET, "]"},
        {TOKEN_RPAREN, ")"},
        {TOKEN_LBRACE, "{"},
        {TOKEN_RBRACE, "}"},
        {TOKEN_SEMICOLON, ";"}}},
      {"'it\\'s' \"a\\\"b\\n\"", {{TOKEN_SQUOTE, "it's"}, {TOKEN_DQUOTE, "a\"b\\n"}}},
      {"'a\\\"'", {{TOKEN_SQUOTE, "a\\\""}}},  // only the string's own quote is escaped
      {"\"open\nx", {{TOKEN_DQUOTE, "open"}, {TOKEN_WORD, "x"}}},
      {"'open", {{TOKEN_SQUOTE, "open"}}},
      // A two-byte character whose second byte is a quote, backslash or delimiter stays whole.
      {"'\x83\x27'", {{TOKEN_SQUOTE, "\x83\x27"}}},
      {"\x82\xa0\x83\x5c\x81\x40x", {{TOKEN_WORD, "\x82\xa0\x83\x5c"}, {TOKEN_WORD, "x"}}},
      {"a\x81\x40\x81\x40"
       "b",
       {{TOKEN_WORD, "a"}, {TOKEN_WORD, "b"}}},
      // A lone slash is a word of its own, so a caller reading on always moves forward.
      {"a / b/", {{TOKEN_WORD, "a"}, {TOKEN_WORD, "/"}, {TOKEN_WORD, "b"}, {TOKEN_WORD, "/"}}},
      // A lead byte as the last byte is one character; nothing is read past the text.
      {"ab\x82", {{TOKEN_WORD, "ab\x82"}}},
      {"'\x82", {{TOKEN_SQUOTE, "\x82"}}},
      {"'\\", {{TOKEN_SQUOTE, "\\"}}},
      {"// \x82", {}},
  };
  for (const auto& c : cases) {
    std::vector<Tok> want = c.tokens;
    want.push_back({TOKEN_END, ""});
    EXPECT_EQ(Show(Lex(c.source)), Show(want)) << testing::PrintToString(c.source);
  }
}

TEST(ADVToken, EndOfTextRepeats) {
  const std::string source = "  /* only */ // comments\n";
  CTokenAnalyser analyser(source.data(), source.data() + source.size());
  for (int i = 0; i < 3; ++i) {
    CToken token;
    analyser.NextToken(token);
    EXPECT_EQ(token.m_kind, TOKEN_END);
    EXPECT_EQ(token.m_text, "");
  }
}

TEST(ADVToken, LinesAndColumnsCountCharacters) {
  // Three one-byte and one two-byte character before "x"; a string cut by its line end.
  const std::string source = "a\nbcd\x82\xa0(x\n\"cut\n  y\x81\x40z";
  const auto tokens = TokenizeAll(source.data(), source.data() + source.size());
  const struct {
    std::string text;
    int32_t line, column;
  } want[] = {{"a", 1, 1},   {"bcd\x82\xa0", 2, 1}, {"(", 2, 5}, {"x", 2, 6},
              {"cut", 3, 1}, {"y", 4, 3},           {"z", 4, 5}};
  ASSERT_EQ(tokens.size(), std::size(want) + 1);
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(tokens[i].m_text, want[i].text);
    EXPECT_EQ(tokens[i].m_line, want[i].line) << want[i].text;
    EXPECT_EQ(tokens[i].m_column, want[i].column) << want[i].text;
  }
  EXPECT_EQ(tokens.back().m_line, -1);
}

TEST(ADVToken, AnalyserRewindsAndRestoresPositions) {
  const std::string source = "a b c";
  CTokenAnalyser analyser(source.data(), source.data() + source.size());
  CToken token;
  analyser.NextToken(token);
  analyser.PushPosition();
  analyser.NextToken(token);
  EXPECT_EQ(token.m_text, "b");
  analyser.RewindToTokenStart();
  analyser.NextToken(token);
  EXPECT_EQ(token.m_text, "b");
  analyser.NextToken(token);
  EXPECT_EQ(token.m_text, "c");
  analyser.RestorePosition();
  analyser.NextToken(token);
  EXPECT_EQ(token.m_text, "b");
  analyser.PushPosition();
  analyser.NextToken(token);
  analyser.DropPosition();
  analyser.NextToken(token);
  EXPECT_EQ(token.m_kind, TOKEN_END);
}

TEST(ADVToken, ListCursorAnswersEmptyTokenPastItsEnd) {
  const std::string source = "a b";
  const auto tokens = TokenizeAll(source.data(), source.data() + source.size());
  CTokenList list(tokens.data(), tokens.data() + 2);  // the end-of-text token left out
  list.Back();                                        // at the first token: stays
  EXPECT_EQ(list.Peek().m_text, "a");
  list.Push();
  EXPECT_EQ(list.Next().m_text, "a");
  EXPECT_EQ(list.Next().m_text, "b");
  EXPECT_EQ(list.Next().m_kind, TOKEN_NONE);
  EXPECT_EQ(list.Peek().m_kind, TOKEN_NONE);
  list.Back();
  EXPECT_EQ(list.Peek().m_text, "b");
  list.Restore();
  EXPECT_EQ(list.Peek().m_text, "a");
  list.Push();
  list.Next();
  list.Drop();
  EXPECT_EQ(list.Peek().m_text, "b");
}

}  // namespace
}  // namespace advtest
