// The property-text lexer: kinds, comments, double-byte characters, limits and the read helpers.
#include "engine3d/model/token_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using murlengine::CTokenFile;
using murlengine::TokenKind;

struct Token {
  TokenKind kind;
  std::string text;
  bool operator==(const Token&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Token& t) {
  return out << "{" << int(t.kind) << ", \"" << t.text << "\"}";
}

// Every token up to and including End (at most eight); the text is copied into a buffer of its
// exact size so that any read past it is caught.
std::vector<Token> Lex(const std::string& input) {
  std::vector<char> bytes(input.begin(), input.end());
  CTokenFile tokens(bytes.data(), bytes.size());
  std::vector<Token> out;
  for (int i = 0; i < 8; ++i) {
    Token t{TokenKind::Error, {}};
    const bool read = tokens.NextToken(t.text, t.kind);
    EXPECT_EQ(read, t.kind != TokenKind::Error && t.kind != TokenKind::End) << input;
    out.push_back(t);
    if (t.kind == TokenKind::End) break;
  }
  return out;
}

constexpr auto E = TokenKind::Error;
constexpr auto End = TokenKind::End;
constexpr auto Int = TokenKind::Integer;
constexpr auto Real = TokenKind::Real;
constexpr auto Id = TokenKind::Identifier;
constexpr auto Str = TokenKind::String;
constexpr auto P = TokenKind::Punctuation;

TEST(TokenFile, SplitsTextsIntoKinds) {
  using namespace std::string_literals;
  struct Case {
    std::string input;
    std::vector<Token> want;
  };
  const std::vector<Case> cases = {
      {"", {{End, ""}}},
      {" \t\r\n\x7f\0// note\n//last"s, {{End, ""}}},
      {"a1b2", {{Id, "a1b2"}, {End, ""}}},
      // The underscore is no identifier byte and an unknown byte is not consumed.
      {"a_b", {{Id, "a"}, {E, ""}, {E, ""}, {E, ""}, {E, ""}, {E, ""}, {E, ""}, {E, ""}}},
      {"-", {{Int, "-"}, {End, ""}}},
      {"5. -.5 -12", {{Real, "5."}, {Real, "-.5"}, {Int, "-12"}, {End, ""}}},
      {"1.2.3", {{Real, "1.2"}, {E, ""}, {E, ""}, {E, ""}, {E, ""}, {E, ""}, {E, ""}, {E, ""}}},
      {"1e5", {{Int, "1"}, {Id, "e5"}, {End, ""}}},
      {"x-1", {{Id, "x"}, {Int, "-1"}, {End, ""}}},
      {"()*+,/=[]{}",
       {{P, "("}, {P, ")"}, {P, "*"}, {P, "+"}, {P, ","}, {P, "/"}, {P, "="}, {P, "["}}},
      // Double-byte characters: a second byte 0x22 stays inside a string, 0x0A inside a comment.
      {"\"a\x81\x22z\" \x82\x41x", {{Str, "a\x81\x22z"}, {Id, "\x82\x41x"}, {End, ""}}},
      {"// \x81\x0a x\nq", {{Id, "q"}, {End, ""}}},
      {"\"\"", {{Str, ""}, {End, ""}}},
      {"\"open", {{E, ""}, {End, ""}}},
      {"; note\nz", {{Id, "z"}, {End, ""}}},
      {"; note", {{E, ""}, {End, ""}}},
      {"z // note", {{Id, "z"}, {End, ""}}},
      // A lead byte as the last byte ends the token there.
      {"ab\x81", {{Id, "ab\x81"}, {End, ""}}},
      {"\x81", {{Id, "\x81"}, {End, ""}}},
      {"// \x81", {{End, ""}}},
      {"\"\x81", {{E, ""}, {End, ""}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lex(c.input), c.want) << c.input;
}

TEST(TokenFile, TokensLongerThanTheBufferFail) {
  for (const char quote : {'\0', '"'}) {
    for (const size_t length : {CTokenFile::kMaxTokenBytes, CTokenFile::kMaxTokenBytes + 1}) {
      std::string body(length, 'a');
      const std::string input = quote ? "\"" + body + "\"" : body;
      const auto tokens = Lex(input);
      if (length <= CTokenFile::kMaxTokenBytes) {
        ASSERT_EQ(tokens.size(), 2u);
        EXPECT_EQ(tokens[0].text, body);
      } else {
        EXPECT_EQ(tokens[0].kind, E) << "quoted: " << bool(quote);
        EXPECT_TRUE(tokens[0].text.empty());
      }
    }
  }
}

TEST(TokenFile, ExpectComparesTextOnlyAndRewindsOnAMiss) {
  const std::string text = "( \")\" x";
  CTokenFile tokens(text.data(), text.size());
  EXPECT_FALSE(tokens.Expect(")"));
  EXPECT_TRUE(tokens.Expect("("));
  EXPECT_FALSE(tokens.Expect("x"));
  EXPECT_TRUE(tokens.Expect(")"));  // the quoted string
  EXPECT_FALSE(tokens.Expect("xy"));
  EXPECT_TRUE(tokens.Expect("x"));
  EXPECT_FALSE(tokens.Expect(""));  // End
  std::string t;
  TokenKind kind;
  EXPECT_FALSE(tokens.NextToken(t, kind));
  EXPECT_EQ(kind, End);
}

TEST(TokenFile, ReadIntAndReadFloatConvertAndAlwaysConsume) {
  const std::string text =
      "3 2.5 name -7 2147483647 2147483648 -2147483648 -2147483649 - 1.5 \"4\" 9";
  CTokenFile tokens(text.data(), text.size());
  float f = -1.0f;
  int32_t i = -1;
  EXPECT_TRUE(tokens.ReadFloat(f));
  EXPECT_EQ(f, 3.0f);
  EXPECT_TRUE(tokens.ReadFloat(f));
  EXPECT_EQ(f, 2.5f);
  f = -1.0f;
  EXPECT_FALSE(tokens.ReadFloat(f));  // the identifier, consumed
  EXPECT_EQ(f, -1.0f);
  EXPECT_TRUE(tokens.ReadInt(i));
  EXPECT_EQ(i, -7);
  EXPECT_TRUE(tokens.ReadInt(i));
  EXPECT_EQ(i, 2147483647);
  EXPECT_FALSE(tokens.ReadInt(i));  // past int32
  EXPECT_TRUE(tokens.ReadInt(i));
  EXPECT_EQ(i, -2147483647 - 1);
  EXPECT_FALSE(tokens.ReadFloat(f));  // an integer past int32 fails as a float too
  EXPECT_FALSE(tokens.ReadInt(i));    // a lone minus converts nothing
  EXPECT_FALSE(tokens.ReadInt(i));    // a real is not an integer
  EXPECT_FALSE(tokens.ReadInt(i));    // nor is a string
  EXPECT_TRUE(tokens.ReadInt(i));
  EXPECT_EQ(i, 9);
  EXPECT_FALSE(tokens.ReadInt(i));
}

}  // namespace
